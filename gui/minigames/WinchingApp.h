#pragma once
// The winch: the player turns a handle by circling a finger around its hub,
// one way only. The rope on the drum scrolls with the turning, a ratchet
// sound follows the speed and every full turn tells the task's script. The
// game never ends by itself: the script ends it once enough turns are made.

#include <array>
#include <cstdint>

#include "engine/renderer/SpriteFrames.h"
#include "gui/minigames/MiniGameApp.h"
#include "gui/minigames/touch/RatchetSound.h"
#include "gui/minigames/touch/TurnHint.h"

namespace Gui {

class cSpriteWindow;

class cWinchingApp final : public cMiniGameApp {
public:
    static constexpr int32_t kAppId = 77;
    static constexpr const char* kSpriteSetName = "SS_WINCHING.bin";
    // Variant 0 turns the handle on the right, 1 on the left; any other
    // builds no screen and still turns.
    static constexpr int32_t kRightWinch = 0;
    static constexpr int32_t kLeftWinch = 1;
    static constexpr int32_t kGrabRadius = 168;
    static constexpr int32_t kRopeRepeat = 20;
    static constexpr int32_t kHintFrames = cTurnHint::kFrames;
    static constexpr int32_t kRatchetSound = cRatchetSound::kSound;
    static constexpr int32_t kClickSound = 864;
    static constexpr int32_t kRatchetMax = cRatchetSound::kMaxVolume;
    static constexpr int32_t kRatchetStep = cRatchetSound::kVolumeStep;
    static constexpr uint8_t kNoVoice = cRatchetSound::kNoVoice;
    static constexpr int16_t kTurnLimit = 29999;
    static constexpr uint16_t kHelpRight = 387;
    static constexpr uint16_t kHelpLeft = 388;
    // Where the help box stands over the right winch's screen.
    static constexpr int32_t kRightHelpLine = 320;
    // The pictures behind the winch, entries of the screen's background
    // texture table: the right winch's two, the left winch's still one and
    // its bobbing one.
    static constexpr uint32_t kRightBackPicture = 230;
    static constexpr uint32_t kRightFrontPicture = 231;
    static constexpr uint32_t kLeftStillPicture = 2;
    static constexpr uint32_t kLeftBobbingPicture = 1;
    // The right winch's camera glide, 10.0 units in 4.12.
    static constexpr int32_t kCameraDistance = 10 * 4096;

    enum eElement : uint8_t { kHandle, kHubCap, kDrumMark, kDrum, kRope, kHint, kElementCount };

    cWinchingApp() : cMiniGameApp(kAppId, 64) { SetProjectionFlags(kRightAligned); }

    bool Init() override;
    void DeInit() override;
    void Update() override;
    void OnStart() override { SlideIn(); }
    void OnClosed() override { SlideOut(); }
    // Only the script ends the winch.
    bool IsFinished() const override { return false; }

    void OnTouchBegin(GuiEvent& event) override;
    void OnDrag(GuiEvent& event) override;
    void OnDragEnd(GuiEvent& event) override;
    // The right winch's rope shows only inside the winch's opening.
    void DrawPost(int32_t layer) override;
    // The left winch's bobbing picture likewise.
    void DrawCustomPass(int32_t layer, const std::array<float, 16>& matrix) override;

    // The counted turns, which the scripts read as the winch's progress.
    uint16_t Progress() const { return static_cast<uint16_t>(mTurnCount); }
    void SetProgress(uint16_t progress) { mTurnCount = static_cast<int16_t>(progress); }

    int32_t Variant() const { return mVariant; }
    bool IsGrabbed() const { return mGrabbed != 0; }
    int16_t HandleAngle() const { return mHandleAngle; }
    int32_t RatchetVolume() const { return mRatchet.Volume(); }
    uint8_t RatchetVoice() const { return mRatchet.Voice(); }
    int8_t Bob() const { return mBob; }
    // Null for a variant that builds no screen.
    cSpriteWindow* Element(eElement element) const { return mElements[element]; }
    // The left winch's bobbing picture's window; null in the others.
    cWnd* BobbingPicture() const;

private:
    struct sHub {
        int32_t x;
        int32_t y;
    };
    sHub Hub() const;
    // One frame of the handle; true when it completed a counted turn.
    bool TurnStep();
    bool StepController(int32_t& delta);
    void ShowHint(bool show);
    void BuildScreen();
    void EnterCamera() const;
    cSpriteWindow* AddElement(int32_t frame, int32_t x, int32_t y, int32_t layer);
    void DrawDepthShape(const std::array<sHub, 4>& strip) const;

    int32_t mVariant = 0;
    int8_t mBob = 0;
    uint8_t mBobbingPicture = 0;
    std::array<cSpriteWindow*, kElementCount> mElements{};
    uint16_t mTargetAngle = 0;
    uint16_t mPreviousAngle = 0;
    int16_t mHandleAngle = 1;
    int16_t mTurnCount = 0;
    uint8_t mGrabbed = 0;
    cRatchetSound mRatchet;
    cTurnHint mTurnHint;
    float mControllerSum = 0.0f;
    uint8_t mControllerTurning = 0;
    int16_t mLastClickAngle = 1;
    cSpriteFrames mSprites;
};

}  // namespace Gui
