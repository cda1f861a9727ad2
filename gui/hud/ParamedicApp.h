#pragma once
// The paramedic element: the heart monitor of the paramedic job, beside the
// fire control's place in a vehicle. Five trace columns scroll left and wrap;
// every few wraps one shows a heartbeat. When the patient goes into arrest
// the trace turns red and flat, an alarm loops and the arrest counter runs:
// ten taps on the monitor (or presses of the action button) before it
// reaches 301 revive the patient, else the HUD lets the patient die.

#include <array>
#include <cstdint>

#include "gui/hud/HudAdditionalElement.h"

struct cSprite;
struct sSpriteFrame;
struct sTouchSlot;

namespace Gui {

class cParamedicApp final : public cHudAdditionalElement {
public:
    static constexpr const char* kSpriteSet = "SS_Paramedic.bin";
    // The set's textures count from here in the sprite texture table.
    static constexpr int32_t kTextureBase = 10800;
    static constexpr const char* kPalette = "BottomParamedicPaletteSprites.pal";
    static constexpr int32_t kAlarmSound = 534;
    static constexpr int32_t kAlarmVolume = 80;
    static constexpr int32_t kAlarmPriority = 2;
    static constexpr int32_t kAlarmMode = 2;
    static constexpr int32_t kAlarmPan = 64;
    static constexpr int32_t kNoVoice = 255;
    static constexpr int32_t kBeatSound = 533;
    static constexpr int32_t kShockSound = 721;
    static constexpr int32_t kFlashSound = 860;
    static constexpr int32_t kColumns = 5;
    static constexpr int32_t kTrailSteps = 16;
    static constexpr int32_t kPressesToRevive = 10;
    static constexpr int32_t kShockBlinkFrames = 10;
    static constexpr int32_t kFullFlash = 120;
    // The pad action that shocks like a tap.
    static constexpr int32_t kShockAction = 13;
    // The fire control, which the monitor covers while it is up.
    static constexpr int32_t kFireControl = 11;

    // The HUD builds it at its size; it places itself beside layout entry 19
    // of the touch controls, takes the paramedic palette and switches the
    // fire control off.
    explicit cParamedicApp(uint8_t id = 0, cPdaApp* owner = nullptr, int32_t width = 100, int32_t height = 50);
    // What DeInit gives back, when it has not run: the alarm does not
    // outlive the monitor, nor do its sprites or the fire control's switch.
    ~cParamedicApp() override;

    int32_t Kind() const override { return kParamedic; }
    void Update() override;
    // A tap's press counts one press; the click that ends the same touch
    // counts nothing, and a press of a touch the input hook counted already
    // counts nothing either.
    void OnClick(GuiEvent& event) override;
    void OnPress(GuiEvent& event) override;
    // The HUD's input hook, before the dispatch: a touch that went down this
    // frame inside the monitor shocks.
    void OnTouchSlot(const sTouchSlot& slot);
    // Stops the alarm, switches the fire control on again, frees the sprites
    // and the frames and gives the bottom screen its default sprite palette.
    void DeInit() override;
    // The paramedic palette with its green ramp again.
    void ReloadPalette();

    // Whether the script's patient is aboard. Taking the patient away ends
    // an arrest in progress.
    bool HasPatient() const { return mShown != 0; }
    void SetPatientState(bool shown);

    // On, with a patient aboard: the patient goes into arrest - the PDA's
    // arrest-started event fires, its counter starts at 1, the presses
    // start again and the alarm loops unless it already sounds. Otherwise
    // the arrest ends: the alarm stops, the arrest-ended event fires, and
    // the counter and the presses go back to 0.
    void SetArrest(bool on);

    // Presses counted since the arrest started.
    uint8_t Presses() const { return mPresses; }
    // The alarm's voice; kNoVoice while it is silent.
    int32_t AlarmVoice() const { return mAlarmVoice; }
    // 2, 3 or 4 column wraps per beat; every 128 frames it drifts.
    // For tests, which need a rate that keeps still; outside 2..4 refused.
    bool SetBeatRate(int32_t rate);
    int32_t CurrentColumn() const { return mCurrentColumn; }
    int32_t TrailStep() const { return mTrailStep; }
    bool IsShockBlinking() const { return mShockBlink > 0; }
    const cSprite* Spike(int32_t column) const;
    const cSprite* Baseline(int32_t column) const;

private:
    // A press: the shock sound and the icon's blink; during an arrest the
    // tenth press ends it.
    void Shock();
    void EndArrest();
    void StopAlarm();
    void ApplyPalette() const;
    void BuildSprites();
    void DestroySprites();
    void DriftBeatRate();
    void UpdateTrace(bool arrest);
    void HideTrace();
    void UpdateTrail();
    void TearDown();

    std::array<cSprite*, kColumns> mSpikes{};
    std::array<cSprite*, kColumns> mBaselines{};
    std::array<cSprite*, kTrailSteps> mTrailA{};
    std::array<cSprite*, kTrailSteps> mTrailB{};
    // The column positions (screen x) the sprites follow.
    std::array<int32_t, kColumns> mColumnX{};
    cSprite* mMonitor = nullptr;
    cSprite* mHeart = nullptr;
    cSprite* mShockIcon = nullptr;
    uint8_t mShown = 0;
    uint8_t mPresses = 0;
    uint8_t mTornDown = 0;
    int32_t mBeatRate = 2;
    int32_t mCurrentColumn = -1;
    int32_t mPreviousColumn = -1;
    int32_t mTrailStep = kTrailSteps;
    int32_t mBeatCounter = 0;
    int32_t mAlarmVoice = kNoVoice;
    int32_t mFlash = kFullFlash;
    int32_t mShockBlink = 0;
    // Touches the input hook counted in the frame of mHookFrame; their
    // presses in the same frame's dispatch count nothing more.
    uint32_t mHookFrame = 0;
    int32_t mHookTouches = 0;
};

}  // namespace Gui
