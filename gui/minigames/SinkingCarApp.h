#pragma once
// The sinking car: the player is trapped in a vehicle going down and must
// get out before the water inside reaches the top. In a car he taps the
// side window until it breaks, with the sea scrolling behind the glass and
// bubbles rising; in a tank he turns the hatch wheel until the hatch opens.
// Getting out ends the game with an escape (with an explosion under the
// vehicle and the player out of his seat when the player's own update
// opened it); the water passing the top drowns him. Either way the task is
// only told that the game ended: its result stays the preset pass.

#include <array>
#include <cstdint>
#include <memory>
#include <span>

#include "engine/foundation/ResourceIdHolder.h"
#include "engine/renderer/GlVertex.h"
#include "engine/renderer/SpriteFrames.h"
#include "gui/minigames/MiniGameApp.h"
#include "gui/minigames/SinkingCarGlass.h"

namespace Gfx2d {
class cBg;
}

namespace Gui {

class cSinkingCarApp final : public cMiniGameApp {
public:
    static constexpr int32_t kAppId = 85;
    static constexpr const char* kSpriteSetName = "SS_SinkingCar.bin";
    static constexpr const char* kTankPalette = "TankScreenPaletteBg.pal";
    static constexpr const char* kCarPalette = "SinkingCarPaletteBg.pal";
    static constexpr const char* kSpritePalette = "SinkingCarPaletteSprites.pal";
    static constexpr const char* kSeaTiles = "Seabg_tiles.bin";
    static constexpr const char* kSeaScreen = "Seabg_screen.bin";
    static constexpr uint16_t kNoTexture = 0xFFFF;
    // The byte of the texture-id list that names the water's texture (that
    // of background picture 170).
    static constexpr uint32_t kWaterTextureByte = 340;
    static constexpr int32_t kWaterRise = 9;
    static constexpr int32_t kWaterWarning = 3850;
    static constexpr int32_t kWaterTop = 4096;
    static constexpr int32_t kWarningSound = 555;
    static constexpr int32_t kTankVariant = 5;
    static constexpr int32_t kCarHelp = 412;
    static constexpr int32_t kTankHelp = 426;
    static constexpr int32_t kHelpLine = 428;
    static constexpr int32_t kGrabRadius = 150;
    static constexpr int32_t kCarFadeFrames = 2;
    static constexpr int32_t kLongFadeFrames = 20;
    static constexpr int32_t kEndFrames = 5;
    static constexpr int32_t kEjectEndFrames = 20;
    static constexpr int32_t kFadeStep = 15;
    // The layers the water window lets through: 2 the window or hatch, 3
    // the sea.
    static constexpr uint32_t kMaskLayers = (1u << 2) | (1u << 3);
    // Under the vehicle: z -7.5 in 4.12.
    static constexpr int32_t kExplosionZ = -30720;
    static constexpr int32_t kExplosionKind = 8;
    static constexpr int32_t kCameraDistance = -10 * 4096;

    enum eGameState : int32_t { kStarting = 0, kStarted = 1, kPlaying = 2, kGettingOut = 3, kOut = 4, kDrowned = 5 };

    // The water's texture id in the texture-id list; kNoTexture when the
    // list is too short for it.
    static uint16_t WaterTextureIdAt(std::span<const uint8_t> list);
    // The window type a car plays as: 1 to 3 their own, any other 0.
    static int32_t PlayedWindowType(int32_t variant) { return variant >= 1 && variant <= 3 ? variant : 0; }
    // The water window at the slide's x, in strip order, y up.
    static std::array<cGlVtx2dPC, 4> WaterWindow(int32_t sx, uint8_t grey, uint8_t alpha);

    cSinkingCarApp();
    ~cSinkingCarApp() override;

    bool Init() override;
    void DeInit() override;
    void Update() override;
    void OnStart() override;
    void OnClosed() override;
    void Draw(int32_t pass) override;
    void DrawCustomPass(int32_t layer, const std::array<float, 16>& matrix) override;
    void OnPress(GuiEvent& event) override;
    void OnTouchBegin(GuiEvent& event) override;
    void OnDrag(GuiEvent& event) override;
    void OnDragEnd(GuiEvent& event) override;
    bool IsFinished() const override { return mFinished != 0; }
    bool EndsTaskOnClose() const override { return mGameState == kOut; }

    int32_t Variant() const { return mVariant; }
    int32_t GameState() const { return mGameState; }
    // The controller's escape through the window: the fade and the next
    // state, as a tap's.
    void StartEscape(int32_t fadeFrames);
    int32_t WaterLevel() const { return mWaterLevel; }
    bool IsEject() const { return mEject != 0; }
    int32_t FadeLevel() const { return mFadeLevel; }
    bool IsTurning() const { return mTurning != 0; }
    bool IsCameraSet() const { return mCameraSet != 0; }
    cSinkingCarWindow* Window() const { return mWindow.get(); }
    cSinkingCarHatch* Hatch() const { return mHatch.get(); }
    const cBubbleEmitter* Emitter(int32_t i) const { return mEmitters[static_cast<size_t>(i)].get(); }
    std::span<const sSpriteFrame> SpriteFrames() const { return mSprites.Frames(); }

private:
    void HoldWaterTexture();
    void CameraStep();
    void SeaStep();
    void StateStep();
    void Finish();
    void AddPictures();
    void BuildCar();
    void ShowHatchHint(bool show);
    void DrawWater() const;
    void DrawMask() const;
    void DrawFade() const;

    int32_t mWaterLevel = 0;
    uint16_t mSeaAngle = 0;
    uint8_t mFinished = 0;
    uint8_t mEject = 0;
    uint16_t mEndCounter = 0;
    int32_t mGameState = kStarting;
    uint8_t mTurning = 0;
    std::array<std::unique_ptr<cBubbleEmitter>, 3> mEmitters;
    std::unique_ptr<cSinkingCarWindow> mWindow;
    std::unique_ptr<cSinkingCarHatch> mHatch;
    Gfx2d::cBg* mSea = nullptr;
    int32_t mSeaScrollX = 0;
    int32_t mSeaDrift = 0;
    int32_t mVariant = 0;
    uint8_t mWarned = 0;
    uint8_t mStatsDone = 0;
    int32_t mFadeLevel = 0;
    sResourceIdHolder mWaterTexture;
    uint8_t mCameraSet = 0;
    uint8_t mWindowPicture = 0;
    uint8_t mClosedHatchPicture = 0;
    uint8_t mOpenHatchPicture = 0;
    cSpriteFrames mSprites;
};

}  // namespace Gui
