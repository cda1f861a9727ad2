#pragma once
// The lift gate: the player smashes the padlock hanging on a closed gate of
// two halves (the shared cPadlockSmash); once the broken lock has left the
// screen the halves slide apart and uncover a button, which a finger or pad
// button 0 presses. The halves, the lock and the hidden button show only
// inside the gate's area. The screen reports to the task once the button is
// pressed and never ends the task itself: the script does.

#include <array>
#include <cstdint>

#include "engine/renderer/SpriteFrames.h"
#include "gui/hud/PadlockSmash.h"
#include "gui/minigames/MiniGameApp.h"
#include "gui/minigames/touch/FingerHint.h"

struct cSprite;

namespace Gui {

class cButton;
class cSpriteWindow;

class cLiftGateSmashApp final : public cMiniGameApp {
public:
    static constexpr int32_t kAppId = 69;
    static constexpr const char* kSpriteSetName = "SS_LiftGateSmash.bin";
    static constexpr int32_t kPadlockX = 837;
    static constexpr int32_t kPadlockY = 127;
    static constexpr int32_t kButtonX = 840;
    static constexpr int32_t kButtonY = 166;
    static constexpr int32_t kButtonReach = 50;
    static constexpr int32_t kHintX = 861;
    static constexpr int32_t kHintY = 40;
    static constexpr int32_t kHintIdleFrames = 31;
    static constexpr int32_t kOpenStep = 10;
    static constexpr int32_t kOpenDistance = 129;
    static constexpr int16_t kBreakSound = 638;
    static constexpr int16_t kPressSound = 352;
    static constexpr uint16_t kStartHelp = 422;
    static constexpr uint16_t kOpenHelp = 418;
    static constexpr uint32_t kFixedPicture = 86;
    static constexpr uint32_t kLeftHalfPicture = 76;
    static constexpr uint32_t kRightHalfPicture = 75;
    // The gate area, y up, before the slide's x is added.
    struct sCorner {
        int16_t x;
        int16_t y;
    };
    static constexpr std::array<sCorner, 4> kGateArea{{{656, 768}, {636, 422}, {1024, 768}, {1024, 349}}};

    enum eState : int32_t { kSmash = 0, kOpening = 1, kPress = 2, kDone = 3 };

    cLiftGateSmashApp();
    ~cLiftGateSmashApp() override;

    bool Init() override;
    void DeInit() override;
    void Update() override;
    void OnStart() override { SlideIn(); }
    void OnClosed() override { SlideOut(); }
    // The gate area in the depth buffer, before the layers' sprites (slot
    // 7) and before their pictures (slot 30).
    void DrawPost(int32_t layer) override;
    void DrawCustomPass(int32_t layer, const std::array<float, 16>& matrix) override;
    bool IsFinished() const override { return mFinished != 0; }
    // Never set: the script ends the task.
    int32_t GetResult() const override { return mEndsTask; }

    int32_t GameState() const { return mState; }
    const cPadlockSmash* Padlock() const { return mLock; }
    cButton* Button() const { return mButton; }
    cSpriteWindow* Hint() const;
    cWnd* LeftHalf() const;
    cSpriteWindow* ClosedGate(int32_t which) const;
    bool IsHintRunning() const { return mFingerHint.IsRunning(); }

private:
    cWnd* RightHalf() const;
    static void OnButtonPress(GuiEvent* event);
    void StepSmash();
    void StepOpening();
    void StepPress();
    void DrawGateArea() const;
    const sSpriteFrame* Frame(int32_t index) const;

    int32_t mState = kSmash;
    cSprite* mButtonPicture = nullptr;
    cButton* mButton = nullptr;
    uint8_t mHint = 0;
    cFingerHint mFingerHint;
    uint8_t mChildIds = 89;
    uint8_t mFinished = 0;
    uint8_t mEndsTask = 0;
    cPadlockSmash* mLock = nullptr;
    uint8_t mFrame4 = 0;
    uint8_t mFrame5 = 0;
    uint8_t mLeftHalf = 0;
    uint8_t mRightHalf = 0;
    int32_t mOpenFrames = 0;
    uint8_t mBrokenSeen = 0;
    cSpriteFrames mSprites;
};

}  // namespace Gui
