// The pad record from keys, the first game controller and tilt: the
// keyboard-pad mode, the key and controller mappings, the virtual cursor,
// the tilt flip and the motion start, and the two readers.

#include "shell/PadInput.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>

#include "engine/peds/Player.h"
#include "gui/controls/GameControllerState.h"
#include "gui/controls/InputState.h"
#include "gui/controls/PadControlMap.h"
#include "gui/controls/Pads.h"
#include "gui/pda/PdaApp.h"
#include "platform/base/Clock.h"
#include "shell/GameControllers.h"
#include "tests/engine/peds/PlayerTestSupport.h"
#include "tests/shell/FakeControllers.h"
#include "tests/shell/ShellFixture.h"

namespace {

// Each test runs against mSource, a fake controller source, set before InitGameControllers so that
// start-up already uses it. A test changes the source, the PDA app or the keys and then runs
// Frame, which fills the shared pad record and the raw pad bits that the checks read. Key and
// touch events count only after InputState::Advance, which Frame leaves to the test.
class PadInputTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetShellState();
        SetControllerSourceForTest(&mSource);
        ASSERT_TRUE(InitGameControllers());
        InputState::Advance();
    }
    void TearDown() override {
        // The Pda keeps a plain pointer to the app that mApp owns, so it is cleared before the
        // fixture's members are destroyed; the same goes for the source pointer set to null below.
        ShowApp(-1);
        DestroyPlayers();
        SetControllerSourceForTest(nullptr);
        ShutdownGameControllers();
        SetPlatformEventObserver(nullptr);
        ResetShellState();
    }

    // The PDA app shown; -1 none.
    void ShowApp(int32_t id, int32_t noPointer = 0) {
        mApp.reset();
        if (id >= 0) {
            mApp = std::make_unique<Gui::cPdaApp>(id);
            mApp->SetNoPointerWord(noPointer);
        }
        Pda().SetCurrentApp(mApp.get());
    }

    // A key down, applied as the frame's input advance applies it.
    static void Press(int32_t key) {
        // Advance makes the key just pressed; it stays so until the next Advance, which turns it
        // into a held one. No test sends a key-up, so keys pressed one after the other add up
        // within a test.
        const sKeyEvent event{key, 0};
        InputState::OnEvent(kInputKeyDown, &event);
        InputState::Advance();
    }

    // Polls the controllers and maps controller and keys, as a frame does.
    static void Frame() {
        PollGameControllers();
        ControllerToPad();
        KeysToPad();
    }

    cFakeControllers mSource;
    std::unique_ptr<Gui::cPdaApp> mApp;
};

TEST_F(PadInputTest, TheKeyboardPadModeNeedsTheSettingAndAWorldScreen) {
    struct sCase {
        const char* what;
        bool setting;
        bool smallScreen;
        bool hudBlock;
        bool wheelOpen;
        int32_t layerMode;
        int32_t app;
        bool mode;
    };
    const sCase cases[] = {
        {"on, no app", true, false, false, false, 0, -1, true},
        {"the HUD", true, false, false, false, 1, 16, true},
        {"app 51", true, false, false, false, 0, 51, true},
        {"setting off", false, false, false, false, 0, 16, false},
        {"small screen", true, true, false, false, 0, 16, false},
        {"the HUD blocks it", true, false, true, false, 0, 16, false},
        {"the weapon wheel is open", true, false, false, true, 0, 16, false},
        {"script layout", true, false, false, false, TouchControlLayer::kScriptMode, 16, false},
        {"app 52", true, false, false, false, 0, 52, false},
        {"app 35", true, false, false, false, 0, 35, false},
        {"app 43", true, false, false, false, 0, 43, false},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.what);
        // All the switches are set in each row, as they would otherwise keep their values from the
        // row before.
        SetKeyboardPadSetting(c.setting);
        Pda().SetSmallScreenMode(c.smallScreen);
        SetKeyboardPadBlocked(c.hudBlock);
        GetGameControllerState().weaponWheelOpen = c.wheelOpen ? 1 : 0;
        if (c.layerMode == TouchControlLayer::kScriptMode) {
            TouchControlLayer::EnterScriptMode(0, 0);
        } else {
            TouchControlLayer::Init();
        }
        ShowApp(c.app);
        EXPECT_EQ(IsKeyboardPadMode(), c.mode);
    }
}

TEST_F(PadInputTest, KeysGiveTheirPadBits) {
    SetKeyboardPadSetting(true);
    struct sCase {
        int32_t key;
        uint32_t bits;
    };
    // Two keys may share a button: 53 and 40 both give 0x008. Key 1 gives nothing in this mode,
    // while without the setting its press gives 0x008, as ControllerButtonsGiveTheirPadBits shows.
    const sCase cases[] = {
        {54, 0x001}, {26, 0x004}, {53, 0x008}, {40, 0x008}, {82, 0x010}, {81, 0x020},
        {79, 0x040}, {80, 0x080}, {66, 0x200}, {68, 0x400}, {27, 0x800}, {1, 0x000},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.key);
        InputState::Reset();
        InputState::Advance();
        Press(c.key);
        Frame();
        EXPECT_EQ(TouchControlLayer::RawPadBits(), c.bits);
        InputState::Advance();
        Frame();
        EXPECT_EQ(TouchControlLayer::RawPadBits(), c.bits) << "held";
    }
}

TEST_F(PadInputTest, KeysSteerTheLeftStickAndTakeThePad) {
    SetKeyboardPadSetting(true);
    GameControllerState& pad = GetGameControllerState();
    pad.controllerType = 9;
    Press(42);  // left
    Press(43);  // back
    Frame();
    // A full stick is 4096 units, and y grows backwards, so left and back give -4096 and 4096. The
    // first key is already held and the second just pressed; both steer.
    EXPECT_EQ(pad.leftStickX, -4096);
    EXPECT_EQ(pad.leftStickY, 4096);
    EXPECT_EQ(pad.rightStickX, 0) << "without touch slot 0's third button";
    EXPECT_EQ(pad.inUse, 1);
    EXPECT_EQ(pad.controllerType, 0);

    // The third button of touch slot 0 held copies the stick to the right
    // one and is the left shoulder.
    const sPointerButtonEvent third{0, 2, 0, 0, 0.0, 0.0f, kKeyStateJustPressed};
    // The first Advance makes the button just pressed, the second held, the state in which the
    // stick is copied. Exactly 0x200 then also shows that keys 42 and 43, still down, add no pad
    // bits.
    InputState::OnEvent(kInputPointerButton, &third);
    InputState::Advance();
    InputState::Advance();
    Frame();
    EXPECT_EQ(pad.rightStickX, -4096);
    EXPECT_EQ(pad.rightStickY, 4096);
    EXPECT_EQ(TouchControlLayer::RawPadBits(), 0x200u);
}

TEST_F(PadInputTest, InKeyboardPadModeTheControllerAndTouchesStayOut) {
    SetKeyboardPadSetting(true);
    sControllerReading& controller = mSource.Connect(eControllerProfile::Extended);
    // The controller is pushed as well. Its A button has the same bit 0x001 as key 54, so it is
    // the left stick that tells them apart: a controller let through would make it 4096 instead of
    // 0.
    controller.buttons[kControllerA] = 1.0f;
    controller.axes[kControllerLeftX] = 1.0f;
    ShowApp(16);
    Press(54);
    Frame();
    EXPECT_EQ(TouchControlLayer::RawPadBits(), 0x001u) << "key 54 alone";
    EXPECT_EQ(GetGameControllerState().leftStickX, 0) << "no key steers";

    // A touch goes three steps: HandleTouch reports it, Advance makes it part of the input state,
    // and ForwardTouches passes it on to the touch state, the step this mode holds back.
    HandleTouch(kTouchPhaseBegan, 100.0f, 100.0f, GetSystemUptime(), 0.0f);
    InputState::Advance();
    ForwardTouches();
    EXPECT_EQ(GetActiveTouch(), nullptr) << "the touch reaches only the input state";
    EXPECT_EQ(GetPointerButtonState(0, 0), kKeyStateJustPressed);
}

TEST_F(PadInputTest, OnAMenuScreenATouchIsATapOnItAlsoInKeyboardPadMode) {
    SetKeyboardPadSetting(true);
    ShowApp(31);
    // App 31 with the menu model lets the touch through while the mode itself stays on; in the
    // test above, with app 16, the same touch ends at the input state.
    Pda().SetMemoryModel(Gui::cPda::kMenuModel);
    ASSERT_TRUE(IsKeyboardPadMode()) << "the keys still stand in for the pad";
    HandleTouch(kTouchPhaseBegan, 100.0f, 100.0f, GetSystemUptime(), 0.0f);
    InputState::Advance();
    ForwardTouches();
    EXPECT_NE(GetActiveTouch(), nullptr) << "the menu gets the touch";
    InputState::Advance();
    Press(54);
    Frame();
    EXPECT_EQ(TouchControlLayer::RawPadBits(), 0x001u) << "the held touch is no pad button";
    Pda().SetMemoryModel(Gui::cPda::kGameModel);
}

TEST_F(PadInputTest, ControllerButtonsGiveTheirPadBits) {
    sControllerReading& controller = mSource.Connect(eControllerProfile::Extended);
    struct sCase {
        eControllerButton button;
        uint32_t bits;
    };
    const sCase cases[] = {
        {kControllerA, 0x001},          {kControllerB, 0x002},         {kControllerDpadRight, 0x010},
        {kControllerDpadLeft, 0x020},   {kControllerDpadUp, 0x040},    {kControllerDpadDown, 0x080},
        {kControllerRightShoulder, 0x100}, {kControllerLeftShoulder, 0x200}, {kControllerX, 0x400},
        {kControllerY, 0x800},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.bits);
        controller.buttons = {};
        controller.buttons[c.button] = 1.0f;
        Frame();
        EXPECT_EQ(TouchControlLayer::RawPadBits(), c.bits);
    }
    controller.buttons = {};
    controller.pausePressed = true;
    Frame();
    EXPECT_EQ(TouchControlLayer::RawPadBits(), 0x008u) << "the pause button";
    Press(1);
    Frame();
    EXPECT_EQ(TouchControlLayer::RawPadBits(), 0x008u) << "key 1 just pressed";
    // Nothing here sets pausePressed back, so the zero needs the pause to count for one poll only,
    // besides key 1 acting on its press and not while held.
    InputState::Advance();
    Frame();
    EXPECT_EQ(TouchControlLayer::RawPadBits(), 0x000u) << "key 1 held";
}

// The controller reaches pad 0 the way a frame passes it on: the shell's
// pad bits become the touch control layer's output, which the pad takes.
TEST_F(PadInputTest, TheControllerDrivesPadZerosActionsTapsAndDirection) {
    ShowApp(Gui::cPda::kHudAppId);
    sControllerReading& controller = mSource.Connect(eControllerProfile::Extended);
    cMainPad& pad = *cMainPad::Get(0);
    const cPadControlMap& map = pad.ControlMap();
    // The three calls must keep this order: Frame writes the raw bits, the layer's Update turns
    // them into its output, and the pad's Update takes that as its new state, from which just
    // pressed, held and released follow.
    const auto padFrame = [&pad] {
        Frame();
        TouchControlLayer::Update();
        pad.Update();
    };
    cMainPad::ResetAll();
    padFrame();

    constexpr int32_t kBack = 43;  // button B
    controller.buttons[kControllerB] = 1.0f;
    padFrame();
    EXPECT_TRUE(map.IsJustPressed(kBack));
    padFrame();
    EXPECT_FALSE(map.IsJustPressed(kBack));
    EXPECT_TRUE(map.IsHeld(kBack));
    controller.buttons[kControllerB] = 0.0f;
    padFrame();
    EXPECT_TRUE(map.IsJustReleased(kBack));
    EXPECT_EQ(pad.State().tap, 0x0002) << "a short press";

    // The controller is in use now: its stick, not its pad, gives the
    // direction.
    ASSERT_EQ(GetGameControllerState().inUse, 1);
    // Left on the direction pad contradicts the stick, so the result shows which of the two is in
    // charge; y is negative upwards.
    controller.buttons[kControllerDpadLeft] = 1.0f;
    controller.axes[kControllerLeftX] = 0.7f;
    controller.axes[kControllerLeftY] = -0.7f;
    padFrame();
    EXPECT_EQ(map.GetDirection(), 8192) << "up and to the right";
    // The direction pad's left is still held here, so no direction also means that a resting stick
    // does not hand over to it.
    controller.axes[kControllerLeftX] = 0.15f;
    controller.axes[kControllerLeftY] = 0.0f;
    padFrame();
    EXPECT_EQ(map.GetDirection(), sPadState::kNoDirection) << "inside the dead zone";
}

TEST_F(PadInputTest, TheLeftStickIsTheDirectionPadInSomeScreens) {
    sControllerReading& controller = mSource.Connect(eControllerProfile::Extended);
    // Left and down together are 0x020 | 0x080 = 0x0A0, and deflections as slight as 0.2 and 0.16
    // are enough. App 16 needs PDA mode 3 for it; in mode 0 the same stick gives no bits.
    controller.axes[kControllerLeftX] = -0.2f;
    controller.axes[kControllerLeftY] = 0.16f;
    struct sCase {
        int32_t app;
        int32_t pdaMode;
        uint32_t bits;
    };
    for (const sCase c : {sCase{32, 0, 0x0A0}, sCase{35, 0, 0x0A0}, sCase{36, 0, 0x0A0}, sCase{16, 3, 0x0A0},
                          sCase{16, 0, 0x000}, sCase{33, 0, 0x000}}) {
        SCOPED_TRACE(c.app * 10 + c.pdaMode);
        ShowApp(c.app);
        Pda().SetMode(c.pdaMode);
        Frame();
        EXPECT_EQ(TouchControlLayer::RawPadBits(), c.bits);
    }
    Pda().SetMode(0);
}

TEST_F(PadInputTest, TriggersFireOnFootUnlessTheSchemeHasNoTriggers) {
    // The trigger mapping goes through the player's control map, so a player has to exist; the end
    // of the test shows that without one nothing is pressed.
    cPlayer& player = EnsurePlayer(0);
    sControllerReading& controller = mSource.Connect(eControllerProfile::Extended);
    // Just over the point where the trigger fires: 0.88 does, while 0.87 further down does not.
    controller.axes[kControllerRightTrigger] = 0.88f;
    controller.axes[kControllerLeftTrigger] = 1.0f;
    struct sCase {
        int32_t scheme;
        uint32_t bits;
    };
    // On foot the right trigger is action 2 (0x2000); the left one acts only
    // in a vehicle.
    for (const sCase c : {sCase{0, 0x2000}, sCase{9, 0x2000}, sCase{4, 0}, sCase{10, 0}}) {
        SCOPED_TRACE(c.scheme);
        GetGameControllerState().controllerType = c.scheme;
        Frame();
        EXPECT_EQ(TouchControlLayer::RawPadBits(), c.bits);
    }
    GetGameControllerState().controllerType = 0;
    controller.axes[kControllerRightTrigger] = 0.87f;
    controller.buttons[kControllerRightShoulder] = 1.0f;
    controller.buttons[kControllerDpadLeft] = 1.0f;
    Frame();
    const uint32_t action12 = PadOf(player).ControlMap().Mask(12);
    EXPECT_EQ(TouchControlLayer::RawPadBits(), 0x100u | 0x020u | action12)
        << "the right shoulder with a side of the pad is action 12";

    PadOf(player).ControlMap().Setup(cPadControlMap::kNoScheme);
    controller.buttons = {};
    controller.axes[kControllerRightTrigger] = 1.0f;
    Frame();
    EXPECT_EQ(TouchControlLayer::RawPadBits(), 0u) << "an unassigned action presses no button";
    PadOf(player).ControlMap().Setup(cPadControlMap::kStandardScheme);

    DestroyPlayers();
    controller.axes[kControllerRightTrigger] = 1.0f;
    controller.buttons = {};
    Frame();
    EXPECT_EQ(TouchControlLayer::RawPadBits(), 0u) << "no player, no control layout";
}

TEST_F(PadInputTest, TheControllerFillsTheRecordAndTakesThePadWithItsFirstButton) {
    sControllerReading& controller = mSource.Connect(eControllerProfile::Extended);
    // In order left x and y, right x and y, left and right trigger. Sticks scale by 4096, so 0.5
    // is 2048 and -0.25 is -1024; triggers stay fractions.
    controller.axes = {0.5f, -0.25f, 1.0f, -1.0f, 0.75f, 0.3f};
    Frame();
    const GameControllerState& pad = GetGameControllerState();
    EXPECT_EQ(pad.leftStickX, 2048);
    EXPECT_EQ(pad.leftStickY, -1024);
    EXPECT_EQ(pad.rightStickX, 4096);
    EXPECT_EQ(pad.rightStickY, -4096);
    EXPECT_FLOAT_EQ(pad.leftTrigger, 0.75f);
    EXPECT_FLOAT_EQ(pad.rightTrigger, 0.3f);
    EXPECT_EQ(pad.inUse, 0) << "sticks alone do not take the pad";

    controller.buttons[kControllerB] = 1.0f;
    Frame();
    EXPECT_EQ(pad.inUse, 1);
    EXPECT_EQ(pad.controllerType, kPadTypeExtended);

    // ForwardTouches itself clears inUse: no Frame runs in between, and B is still pressed on the
    // controller.
    HandleTouch(kTouchPhaseBegan, 100.0f, 100.0f, GetSystemUptime(), 0.0f);
    InputState::Advance();
    ForwardTouches();
    EXPECT_EQ(pad.inUse, 0) << "a touch hands control back";
}

TEST_F(PadInputTest, TheCursorMovesWithTheStickInPointerScreens) {
    SetViewSize(1024, 768);
    sVirtualCursor cursor;
    ShowApp(60);
    struct sCase {
        float stick;
        int32_t step;
    };
    for (const sCase c : {sCase{0.0f, 0}, sCase{0.2f, 2}, sCase{1.0f, 29}, sCase{-1.0f, -29}, sCase{0.5f, 11}}) {
        SCOPED_TRACE(c.stick);
        // The call with the stick at rest takes the recentring that a newly shown app brings, so
        // the difference measures the stick alone. Steps are not proportional: half a stick gives
        // 11, less than half of 29.
        MoveVirtualCursor(cursor, 0, 0.0f, 0.0f);
        const int32_t before = cursor.x;
        MoveVirtualCursor(cursor, 0, c.stick, 0.0f);
        EXPECT_EQ(cursor.x - before, c.step);
    }
    ShowApp(72);
    MoveVirtualCursor(cursor, 0, 0.0f, 0.0f);
    EXPECT_EQ(cursor.x, 512) << "entering another app recentres it";
    MoveVirtualCursor(cursor, 0, 1.0f, -1.0f);
    EXPECT_EQ(cursor.x, 512 + 14) << "app 72 halves the speed";
    EXPECT_EQ(cursor.y, 384 - 14);
    // At 14 a call, 100 calls make 1400, well past either edge, so both coordinates must stop at
    // the view size.
    for (int i = 0; i < 100; ++i) MoveVirtualCursor(cursor, 0, 1.0f, 1.0f);
    EXPECT_EQ(cursor.x, 1024) << "kept on the screen";
    EXPECT_EQ(cursor.y, 768);
}

// A touch of the touch state is down and not lifted.
bool IsFingerDown() {
    for (const sTouchSlot& slot : TouchState().Slots()) {
        if (slot.inUse != 0 && slot.lifted == 0) return true;
    }
    return false;
}

TEST_F(PadInputTest, TheCursorPressesWithAAndLetsGoInTouchScreens) {
    SetViewSize(1024, 768);
    sVirtualCursor cursor;
    ShowApp(58);
    MoveVirtualCursor(cursor, 0x001, 1.0f, 1.0f);
    EXPECT_TRUE(cursor.down);
    EXPECT_EQ(TouchState().Slot(0).id, 1u);
    for (int i = 0; i < 3; ++i) MoveVirtualCursor(cursor, 0x001, 1.0f, 1.0f);
    EXPECT_EQ(cursor.x, 512) << "holding A in app 58 keeps the cursor at the centre";
    EXPECT_EQ(cursor.y, 384);

    ShowApp(60);
    MoveVirtualCursor(cursor, 0x001, 1.0f, 0.0f);
    EXPECT_EQ(cursor.x, 512 + 29) << "a pressed cursor drags";
    EXPECT_EQ(TouchState().Slot(0).currentX, 512 + 29);
    MoveVirtualCursor(cursor, 0, 0.0f, 0.0f);
    EXPECT_FALSE(cursor.down);
    EXPECT_FALSE(IsFingerDown());

    MoveVirtualCursor(cursor, 0x001, 0.0f, 0.0f);
    ShowApp(16);
    MoveVirtualCursor(cursor, 0x001, 0.0f, 0.0f);
    EXPECT_FALSE(cursor.down) << "a touch-control screen lets the cursor go";
    EXPECT_FALSE(IsFingerDown());
    // App 60 took the pointer before; now its no-pointer word is 1, and A no longer presses.
    ShowApp(60, 1);
    MoveVirtualCursor(cursor, 0x001, 0.0f, 0.0f);
    EXPECT_FALSE(cursor.down) << "so does an app that takes no pointer";
}

TEST_F(PadInputTest, TurningTheDeviceOverFlipsTheTilt) {
    struct sCase {
        float x, y, z;
        float tiltX, tiltY;
    };
    // Samples in g; tilt in m/s^2 as (y, x), negated while flipped.
    const sCase cases[] = {
        {0.1f, 0.2f, 1.0f, 1.96f, 0.98f},
        {-0.6f, 0.2f, 1.0f, -1.96f, 5.88f},  // past -5: flipped
        {0.4f, 0.2f, 1.0f, -1.96f, -3.92f},  // still flipped below +5
        {0.6f, 0.2f, 1.0f, 1.96f, 5.88f},    // past +5: back
        {0.1f, -0.1f, 1.0f, -0.98f, 0.98f},
    };
    // The rows must run in this order, as the flip carries over from one to the next. An x of 0.4
    // is 3.92 m/s^2, between -5 and 5, so the flip set by -0.6 (-5.88) stays until 0.6 (5.88) ends
    // it. The z value is not negated in either state.
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.x);
        OutputAccelertionData(c.x, c.y, c.z);
        EXPECT_NEAR(GetTilt()[0], c.tiltX, 1e-5f);
        EXPECT_NEAR(GetTilt()[1], c.tiltY, 1e-5f);
        EXPECT_NEAR(GetTilt()[2], 9.8f * c.z, 1e-5f);
    }
    // The record holds the last row's tilt times 4096, rounded: -0.98 gives -4014 and 9.8 gives
    // 40141.
    Frame();
    EXPECT_EQ(GetGameControllerState().tiltX, static_cast<int32_t>(std::lround(-0.98 * 4096)));
    EXPECT_EQ(GetGameControllerState().tiltZ, static_cast<int32_t>(std::lround(9.8f * 4096)));
}

TEST_F(PadInputTest, TheMotionStartSamplesTheAccelerometerEveryFifthOfASecond) {
    cTestMediaClock clock;
    ResetClock();
    mSource.Connect(eControllerProfile::Extended);
    StartMotionUpdates();
    RunMainQueue();
    EXPECT_EQ(mSource.accelerometerReads, 0) << "no motion manager yet";

    CreateMotionManager();
    StartMotionUpdates();
    // The second start must not add a second chain of samples, which would make ten reads instead
    // of five.
    StartMotionUpdates();
    // A little over a second in steps of 50 ms.
    for (int step = 1; step <= 21; ++step) {
        // Samples fall due at 0.2, 0.4, 0.6, 0.8 and 1.0 s; the 21st step, to 1.05 s, leaves room
        // for rounding in the sums and is short of a sixth at 1.2 s.
        clock.Advance(0.05);
        RunMainQueue();
    }
    EXPECT_EQ(mSource.accelerometerReads, 5) << "one start, five samples in a second";
    EXPECT_EQ(GetTilt(), (std::array<float, 3>{})) << "without an accelerometer the tilt stays 0";

    mSource.accelerometer = std::array<float, 3>{0.0f, 0.5f, 1.0f};
    clock.Advance(0.2);
    RunMainQueue();
    EXPECT_NEAR(GetTilt()[0], 4.9f, 1e-5f);
    // The next sample is still queued and could otherwise run in a later test.
    ClearMainQueue();
}

TEST_F(PadInputTest, TheStickAngleAndThePadValues) {
    GameControllerState pad;
    struct sCase {
        int32_t x, y;
        float degrees;
    };
    // Up is negative y, so it gives 90 degrees, and right gives 360, not 0. On the diagonal 2896
    // is 4096 / sqrt(2), rounded.
    for (const sCase c : {sCase{4096, 0, 360.0f}, sCase{0, -4096, 90.0f}, sCase{-4096, 0, 180.0f},
                          sCase{0, 4096, 270.0f}, sCase{2896, -2896, 45.0f}}) {
        SCOPED_TRACE(c.degrees);
        pad.leftStickX = c.x;
        pad.leftStickY = c.y;
        EXPECT_NEAR(GetStickAngle(pad), c.degrees, 0.01f);
    }
    struct sValue {
        int32_t index;
        uint64_t value;
    };
    // The value is the bit of the index, 1 << 5 = 32 for index 5, although the test sets no button
    // on the pad; indexes 12 and -1 give 0.
    for (const sValue v : {sValue{0, 1}, sValue{5, 32}, sValue{11, 2048}, sValue{12, 0}, sValue{-1, 0}}) {
        EXPECT_EQ(GetPadValue(pad, v.index), v.value) << v.index;
    }
}

}  // namespace
