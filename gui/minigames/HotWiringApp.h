#pragma once
// The hot-wiring screen: the player, sitting in a locked car that has to be
// hot-wired, works under the dashboard to start it. The player's own
// hot-wire task opens it and reads the outcome; the car's hot-wire level
// picks one of three games:
//   1 slide a screwdriver into the ignition, then twist it a full turn
//     anticlockwise, back clockwise and anticlockwise again;
//   2 unscrew a cover's four screws, pull two wires across to touch, then
//     turn the key four full turns;
//   3 pull a cable out, read a four-digit code, then stop four rolling digit
//     wheels on its digits from left to right.
// Once the player has hot-wired a car of that level before, the game is
// timed (unless scripts lifted the limit): when the time runs out the alarm
// goes off, but the car still counts as hot-wired. The close button gives up.
//
// Every level moves the view between its steps through a transition of the
// PDA's zoom rectangle, and shows its pictures only inside a shape it writes
// into the depth buffer. Positions are layout pixels (1024 x 768, y down).
// Game thread only.

#include <array>
#include <cstdint>
#include <memory>

#include "engine/renderer/SpriteFrames.h"
#include "gui/minigames/touch/ButtonRegion.h"
#include "gui/minigames/touch/GlowSprites.h"
#include "gui/minigames/touch/Slider.h"
#include "gui/minigames/touch/StrokeRegion.h"
#include "gui/minigames/touch/TimerBar.h"
#include "gui/pda/PdaApp.h"

struct GuiEvent;
class cVehicle;

namespace Gui {

class cWnd;

class cHotWiringApp final : public cPdaApp {
public:
    static constexpr int32_t kAppId = 62;
    static constexpr uint8_t kChildCapacity = 64;
    static constexpr int32_t kEasy = 1;
    static constexpr int32_t kMedium = 2;
    static constexpr int32_t kHard = 3;
    static constexpr const char* kTextTable = "HWIRE";
    // The help texts' ids less this are their entries in the app's table.
    static constexpr int32_t kFirstHelpText = 1327;
    static constexpr int32_t kSuccessSound = 401;
    static constexpr int32_t kEasyTimeLimit = 300;
    static constexpr int32_t kTimeLimit = 450;
    static constexpr int32_t kWheels = 4;
    static constexpr int32_t kScrews = 4;
    static constexpr int32_t kParts = kScrews + 1;
    static constexpr int32_t kSparks = 3;

    // The easy level's states; the others count their own from 0.
    static constexpr int32_t kEasyScrewdriver = 0;
    static constexpr int32_t kEasyViewMoving = 1;
    static constexpr int32_t kEasyFirstTwist = 2;
    static constexpr int32_t kEasyTwistBack = 3;
    static constexpr int32_t kEasyLastTwist = 4;
    static constexpr int32_t kEasyDone = 5;
    static constexpr int32_t kMediumUnscrewing = 2;
    static constexpr int32_t kMediumMoveOut = 3;
    static constexpr int32_t kMediumWait = 4;
    static constexpr int32_t kMediumWire1 = 5;
    static constexpr int32_t kMediumWire2 = 6;
    static constexpr int32_t kMediumSparks = 7;
    static constexpr int32_t kMediumKey = 8;
    static constexpr int32_t kMediumDone = 10;
    static constexpr int32_t kHardCable = 0;
    static constexpr int32_t kHardReveal = 1;
    static constexpr int32_t kHardEnter = 2;
    static constexpr int32_t kHardRight = 3;
    static constexpr int32_t kHardWrong = 4;
    static constexpr int32_t kHardDone = 5;

    // The easy level's windows.
    enum eEasyWindow : uint8_t {
        kScrewdriverWindow,
        kHighlightWindow,
        kLightAWindow,
        kLightBWindow,
        kIgnitionGlowWindow,
        kKeyFirstHalfWindow,
        kKeySecondHalfWindow,
        kNightLightsWindow,
        kEasyWindowCount
    };

    // A bounded value that keeps moving after the finger stops.
    class cScrewDriverVariable final : public cStrokeVariable_Momentum, public cStrokeRegion::ActualVariable {};

    // A wire or cable end that a slider drags; its prompt glows while it is
    // not held.
    class CableNub final : public cSliderNub, public cPromptAlpha {
    public:
        void SetGrabState(int32_t state) override;
        void SetPosition(sPointF point) override { position = point; }
        bool Contains(sPointF point) const override;

        sPointF position;
        // Left, top, right and bottom offsets from the position.
        std::array<float, 4> hitBox{-5.0f, -5.0f, 50.0f, 100.0f};
        uint8_t grabbed = 0;
    };

    // One digit wheel of the hard level: a square that fires when a fresh
    // finger comes down on it, with its digit picture and a glow that fades
    // out while the finger holds it.
    class DigitButton final : public cRectButtonRegion, public cPromptAlpha, public cButtonRegion_OnDown {
    public:
        static constexpr uint32_t kDigit = 0;
        static constexpr uint32_t kGlow = 1;
        DigitButton() { step = 0.25f; }
        void SetPressed(bool pressed) override { shown = pressed ? 0 : 1; }

        // Window 0 the digit, 1 the glow.
        cMultiSprite picture;
    };

    // What the view shows: the pivot point of the layout drawn at the screen
    // point, scaled.
    struct sView {
        sPointF pivot;
        sPointF screen;
        float scale = 1.0f;
    };
    struct sViewTransition {
        sView current;
        sView target;
        sView shown;
        uint8_t running = 0;
        float progress = 0.0f;
        float step = 0.0f;
    };

    // A screw or the cover of the medium level.
    struct sPart {
        static constexpr int32_t kInPlace = 0;
        static constexpr int32_t kWaiting = 1;
        static constexpr int32_t kFalling = 2;
        static constexpr int32_t kGone = 3;
        int32_t state = kInPlace;
        uint8_t windowId = 0;
        // 20.12 pixels and pixels a frame.
        int32_t x = 0;
        int32_t y = 0;
        int32_t xSpeed = 0;
        int32_t ySpeed = 0;
        int32_t delay = 0;
        int32_t sound = -1;
        int32_t volume = 0;
        int32_t priority = 0;
    };

    // The medium level's sparks: one of three pictures at a time.
    struct sSparks {
        int32_t accumulated = 0;
        int32_t step = 1;
        int32_t threshold = 1;
        int32_t index = 0;
        int32_t cycles = 0;
        uint8_t running = 1;
        std::array<uint8_t, kSparks> windows{};
    };

    cHotWiringApp();
    // Counts one more vehicle broken into.
    ~cHotWiringApp() override;

    bool Init() override;
    void DeInit() override;
    void Update() override;
    void RequestClose() override;
    void OnStart() override { SlideIn(); }
    void OnClosed() override { SlideOut(); }
    bool IsFinished() const override { return mFinished != 0; }
    // The hot-wired byte: what the hot-wire task takes as the outcome.
    int32_t GetResult() const override { return mHotWired != 0 ? kResultPass : kResultFail; }
    // The close button was pressed before the game was decided.
    bool HasExitRequest() const override { return IsQuitRequested(); }
    // Left half hot-wired: the car's alarm.
    void OnAbandoned() override { SoundVehicleAlarm(); }
    void DrawCustomPass(int32_t layer, const std::array<float, 16>& matrix) override;
    void DrawLayerExtra(int32_t layer) override;
    void DrawPost(int32_t layer) override;

    bool IsQuitRequested() const { return mQuit != 0; }

    int32_t Level() const { return mLevel; }
    int32_t HotWireCount() const { return mHotWireCount; }
    int32_t GameState() const { return mState; }
    bool IsHotWired() const { return mHotWired != 0; }
    bool IsLevelDone() const { return mLevelDone != 0; }
    int32_t HelpText() const { return mHelpText; }
    MiniGameTimerBar* TimerBar() const { return mTimerBar.get(); }
    int32_t TimerBarLayer() const { return mTimerBarLayer; }
    const sViewTransition& View() const { return mView; }
    // The zoom rectangle last written (left, top, right, bottom).
    const std::array<int32_t, 4>& ZoomRectangle() const { return mZoomRect; }
    const cSpriteFrames& SpriteSet() const { return mSprites; }

    const cScrewDriverVariable& Screwdriver() const { return mScrewdriver; }
    const cWinderPrompt& Winder() const { return mWinder; }
    cWnd* EasyWindow(eEasyWindow window) const { return Child(mEasyWindows[window]); }

    int32_t ScrewIndex() const { return mScrewIndex; }
    const sPart& Part(int32_t i) const { return mParts[static_cast<size_t>(i)]; }
    float Turn() const { return mTurn.GetValue(); }
    const cMultiSprite& WireGroup(int32_t wire) const { return mWireGroups[static_cast<size_t>(wire)]; }
    cWnd* Gauge(int32_t i) const { return Child(mGauges[static_cast<size_t>(i)]); }
    cWnd* KeyWindow() const { return Child(mKeyWindow); }
    const cLinearSlider& Slider() const { return mSlider; }
    const cWindingStrokeRegion& Ring() const { return mRing; }

    uint8_t CodeDigit(int32_t i) const { return mCode[static_cast<size_t>(i)]; }
    uint8_t WheelDigit(int32_t i) const { return mWheelDigit[static_cast<size_t>(i)]; }
    bool IsWheelStopped(int32_t i) const { return mStopped[static_cast<size_t>(i)] != 0; }
    uint8_t EntryIndex() const { return mEntryIndex; }
    uint8_t Revealed() const { return mRevealed; }
    const DigitButton& Wheel(int32_t i) const { return mWheelButtons[static_cast<size_t>(i)]; }
    cWnd* ProgressWindow(int32_t i) const { return Child(mProgress[static_cast<size_t>(i)]); }

private:
    static void OnCloseButton(GuiEvent* event);
    static cHotWiringApp* Current();
    static cVehicle* PlayerVehicle();
    // The player's car's alarm, forced; nothing on foot.
    void SoundVehicleAlarm() const;

    cWnd* Child(uint8_t id) const;
    const sSpriteFrame* Frame(int32_t index) const;
    // A sprite window of the set's frame in the layer, shown or not.
    uint8_t AddPicture(int32_t frame, int32_t x, int32_t y, int32_t layer, bool shown, int32_t drawType = 1);
    void SetShown(uint8_t id, bool shown) const;
    void SetWindowAlpha(uint8_t id, float alpha) const;
    void SetRotation(uint8_t id, float radians) const;
    void SetFrameOf(uint8_t id, int32_t frame) const;
    void AddTimerBar(std::unique_ptr<MiniGameTimerBar> bar, int32_t layer, int32_t x, int32_t y, int32_t fillX,
                     int32_t fillY, int32_t total);
    static void PlaySound(int32_t sound, int32_t priority, int32_t offset = 0);

    void StartTransition(const sView& target, float step);
    // A frame of the transition; true on the frame it ends (and when none
    // runs).
    bool StepTransition();
    void WriteZoomRectangle();

    void SetUpEasy(bool timed);
    void UpdateEasy();
    void ArmTwist(int32_t mode, float value, uint8_t keyWindow);

    void SetUpMedium(bool timed);
    void UpdateMedium();
    void ArmScrew();
    void ArmWire(int32_t wire);
    void ArmKey();
    bool UpdateParts();
    void StepSparks();
    void StepWire(int32_t wire);

    void SetUpHard(bool timed);
    void UpdateHard();
    void RerollWheel(int32_t i);
    void ShowWheelDigit(int32_t i, float alpha);
    void StepWheels(bool resting);
    void ClearEntry(bool reroll);
    void StepActiveWheel(int32_t i);
    bool PadButton0Pressed() const;

    int32_t mLevel = kEasy;
    int32_t mHotWireCount = 0;
    uint8_t mFinished = 0;
    uint8_t mHotWired = 0;
    uint8_t mQuit = 0;
    int32_t mLevelDone = 0;
    int32_t mHelpText = 0;
    uint8_t mHelpShown = 0;
    int32_t mHelpLayout = 2;
    cSpriteFrames mSprites;
    std::unique_ptr<MiniGameTimerBar> mTimerBar;
    int32_t mTimerBarLayer = 0;
    int32_t mState = 0;
    sViewTransition mView;
    std::array<int32_t, 4> mZoomRect{0, 0, 1024, 768};

    // Easy.
    std::array<uint8_t, kEasyWindowCount> mEasyWindows{};
    cFatLineStrokeRegion mScrewdriverSlot;
    cScrewDriverVariable mScrewdriver;
    cPromptAlpha mScrewdriverPrompt;

    // Turning: the ignition (easy, medium) and the screws (medium).
    cWindingStrokeRegion mRing;
    cWinderPrompt mWinder;
    cStepSound mStepSound;
    uint8_t mTwistWindow = 0;

    // Medium.
    class cTurn final : public cStrokeRegion::ActualVariable {};
    cTurn mTurn;
    int32_t mScrewIndex = 0;
    std::array<sPart, kParts> mParts{};
    std::array<cMultiSprite, 2> mWireGroups;
    std::array<uint8_t, 2> mWireHints{};
    std::array<uint8_t, kScrews> mGauges{};
    uint8_t mScrewdriverTip = 0;
    uint8_t mKeyWindow = 0;
    cLinearSlider mSlider;
    CableNub mWireNub;
    cGlowPulse mGlow;
    sSparks mSparks;
    int32_t mLastFullTurns = 0;
    uint8_t mPadOverride = 0;

    // Hard.
    std::array<uint8_t, kWheels> mCode{};
    std::array<uint8_t, kWheels> mDisplays{};
    uint8_t mRevealed = 0;
    uint8_t mDisplayRoll = 0;
    std::array<DigitButton, kWheels> mWheelButtons;
    std::array<uint8_t, kWheels> mWheelDigit{};
    std::array<uint8_t, kWheels> mRollTimer{};
    std::array<uint8_t, kWheels> mHold{};
    std::array<uint8_t, kWheels> mStopped{};
    uint8_t mEntryIndex = 0;
    std::array<uint8_t, kWheels + 1> mProgress{};
    cLinearSlider mCable;
    CableNub mCableNub;
    cMultiSprite mCableGroup;
    uint8_t mCableOut = 0;
};

}  // namespace Gui
