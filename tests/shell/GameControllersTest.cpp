// The game-controller poll: slots in connection order, button events, the
// pause press, the basic profile's direction pad as a stick, and the reads
// outside the table; first through a source the test feeds, then through
// SDL's virtual joysticks.

#include "shell/GameControllers.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "shell/AppDelegate.h"

#include "tests/shell/FakeControllers.h"
#include "tests/shell/ShellFixture.h"

namespace {

// Tests drive the poll by editing the sControllerReading that Connect returns: a value written
// through that reference is seen at the next Poll. Some tests keep two such references at once, so
// a second Connect must leave the first reading where it is.
class GameControllersTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetShellState();
        // The poll keeps a pointer to mSource, which lives only as long as the fixture. That is
        // why TearDown takes it out again before the fixture goes away; otherwise the next test
        // would start with a dangling source.
        SetControllerSourceForTest(&mSource);
        ASSERT_TRUE(InitGameControllers());
    }
    void TearDown() override {
        SetControllerSourceForTest(nullptr);
        ShutdownGameControllers();
        SetPlatformEventObserver(nullptr);
        ResetShellState();
    }

    // The controller events of one poll, as their event types.
    std::vector<int32_t> Poll() {
        // Emptying the queue first leaves just this poll's events in the result, so tests can
        // compare the whole list and also catch events they did not expect. The caller gets a
        // copy, which later polls do not change.
        PlatformEvents().clear();
        PollGameControllers();
        return PlatformEvents();
    }

    cFakeControllers mSource;
};

TEST_F(GameControllersTest, AButtonCountsAsPressedAboveOneEighth) {
    sControllerReading& pad = mSource.Connect(eControllerProfile::Extended);
    struct sCase {
        float value;
        bool pressed;
    };
    // 0.125 has an exact float value, so the second case sits right on the limit and shows that
    // the comparison is strict: one eighth itself is not a press, 0.126 is.
    for (const sCase c : {sCase{0.0f, false}, sCase{0.125f, false}, sCase{0.126f, true}, sCase{1.0f, true}}) {
        SCOPED_TRACE(c.value);
        pad.buttons[kControllerX] = c.value;
        Poll();
        EXPECT_EQ(IOS::IsPadButtonDown(0, kPadBitX), c.pressed);
    }
}

TEST_F(GameControllersTest, EveryButtonSetsItsBit) {
    struct sCase {
        eControllerButton button;
        int32_t bit;
    };
    const sCase cases[] = {
        {kControllerA, kPadBitA},
        {kControllerB, kPadBitB},
        {kControllerX, kPadBitX},
        {kControllerY, kPadBitY},
        {kControllerLeftShoulder, kPadBitLeftShoulder},
        {kControllerRightShoulder, kPadBitRightShoulder},
        {kControllerDpadUp, kPadBitDpadUp},
        {kControllerDpadDown, kPadBitDpadDown},
        {kControllerDpadLeft, kPadBitDpadLeft},
        {kControllerDpadRight, kPadBitDpadRight},
    };
    sControllerReading& pad = mSource.Connect(eControllerProfile::Extended);
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.bit);
        // Releasing everything first keeps the button of the preceding case out of this poll,
        // since the check below compares the whole mask.
        pad.buttons = {};
        pad.buttons[c.button] = 1.0f;
        Poll();
        // Comparing the full mask, not just testing one bit, also fails when a button sets a
        // second bit or lands on the bit of another.
        EXPECT_EQ(GetControllerSlot(0).buttons, 1 << c.bit);
    }
}

TEST_F(GameControllersTest, ABasicControllersDirectionPadDrivesItsLeftStick) {
    sControllerReading& pad = mSource.Connect(eControllerProfile::Basic);
    // These values are deliberately not zero: if the poll took over a basic controller's axes, the
    // right stick and the triggers would read 0.5 in the loop below instead of 0.
    pad.axes = {0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f};  // a basic profile has none
    struct sCase {
        float right, left, down, up;
        float x, y;
    };
    // Each stick axis is the difference of two opposite directions times 1.75, clamped to -1..1,
    // with y positive downwards. So 0.4 right gives 0.7, 0.6 right gives 1.05 and clamps to 1, 0.2
    // up gives -0.35, and 0.3 against 0.3 cancels to 0.
    const sCase cases[] = {
        {0.4f, 0.0f, 0.0f, 0.0f, 0.7f, 0.0f},
        {0.6f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f},
        {0.0f, 0.4f, 0.0f, 0.2f, -0.7f, -0.35f},
        {0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 1.0f},
        {0.3f, 0.3f, 0.0f, 0.0f, 0.0f, 0.0f},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.x);
        // All four directions are written for every case because the reading keeps its values
        // between polls.
        pad.buttons[kControllerDpadRight] = c.right;
        pad.buttons[kControllerDpadLeft] = c.left;
        pad.buttons[kControllerDpadDown] = c.down;
        pad.buttons[kControllerDpadUp] = c.up;
        Poll();
        EXPECT_EQ(GetControllerSlot(0).kind, kControllerKindBasic);
        EXPECT_FLOAT_EQ(GetPadAxis(0, kPadAxisLeftX), c.x);
        EXPECT_FLOAT_EQ(GetPadAxis(0, kPadAxisLeftY), c.y);
        for (const int32_t axis : {kPadAxisRightX, kPadAxisRightY, kPadAxisLeftTrigger, kPadAxisRightTrigger}) {
            EXPECT_EQ(GetPadAxis(0, axis), 0.0f) << axis;
        }
        // The mask keeps bits 8 to 11. An extended controller does set a bit for each of its
        // direction buttons, so this rule depends on the profile and not on the button.
        EXPECT_EQ(GetControllerSlot(0).buttons & 0xF00, 0) << "the direction pad sets no bits";
    }
}

TEST_F(GameControllersTest, HoldingAButtonSendsOnePressAndOneRelease) {
    sControllerReading& pad = mSource.Connect(eControllerProfile::Extended);
    // The first poll after connecting reports the slot's new kind. With no button held, nothing
    // follows it, and taking it here keeps it out of the lists compared below.
    EXPECT_EQ(Poll(), std::vector<int32_t>{kPlatformEventControllerKind});
    pad.buttons[kControllerA] = 1.0f;
    EXPECT_EQ(Poll(), std::vector<int32_t>{kInputControllerButtonDown});
    EXPECT_EQ(Poll(), std::vector<int32_t>{}) << "held";
    pad.buttons[kControllerA] = 0.0f;
    EXPECT_EQ(Poll(), std::vector<int32_t>{kInputControllerButtonUp});
    EXPECT_EQ(PadTypeCode(kControllerKindExtended), kPadTypeExtended);
    EXPECT_EQ(PadTypeCode(kControllerKindBasic), kPadTypeBasic);
}

TEST_F(GameControllersTest, APausePressIsBitFourForOnePoll) {
    sControllerReading& pad = mSource.Connect(eControllerProfile::Basic);
    // This poll uses up the event for the new controller, so that the next list holds the button
    // press alone.
    Poll();
    pad.pausePressed = true;
    EXPECT_EQ(Poll(), std::vector<int32_t>{kInputControllerButtonDown});
    EXPECT_TRUE(IOS::IsPadButtonDown(0, kPadBitPause));
    // The test never sets pausePressed back, yet the second poll releases the bit. A pause press
    // is a one-shot that is used up by one poll, unlike the buttons, which stay down while their
    // value is high.
    EXPECT_EQ(Poll(), std::vector<int32_t>{kInputControllerButtonUp});
    EXPECT_FALSE(IOS::IsPadButtonDown(0, kPadBitPause));
}

TEST_F(GameControllersTest, AnUnpluggedFirstControllerMovesTheOthersDown) {
    sControllerReading& first = mSource.Connect(eControllerProfile::Extended);
    first.axes[kControllerLeftX] = -0.5f;
    first.buttons[kControllerB] = 1.0f;
    // B is held on the first controller and Y on the second, so after the move slot 0 must show a
    // change in both bits.
    mSource.Connect(eControllerProfile::Basic).buttons[kControllerY] = 1.0f;
    Poll();
    EXPECT_EQ(GetControllerSlot(0).kind, kControllerKindExtended);
    EXPECT_EQ(GetControllerSlot(1).kind, kControllerKindBasic);

    // The index counts the controllers still connected. Removing 0 makes the basic one the new
    // index 0, which is why the second Disconnect below names 0 again.
    mSource.Disconnect(0);
    // Slot 0 is compared with what it held before, no matter which controller it belonged to: its
    // mask goes from B to Y, giving one release and one press. Both slots change kind here, yet
    // the list has a single kind event.
    const std::vector<int32_t> events = Poll();
    // Slot 0 changed kind and lost B, got Y; slot 1 is empty with no
    // release sent.
    EXPECT_EQ(events, (std::vector<int32_t>{kPlatformEventControllerKind, kInputControllerButtonUp,
                                            kInputControllerButtonDown}));
    EXPECT_EQ(GetControllerSlot(0).kind, kControllerKindBasic);
    EXPECT_TRUE(IOS::IsPadButtonDown(0, kPadBitY));
    EXPECT_EQ(GetControllerSlot(1).kind, kControllerKindNone);
    EXPECT_EQ(GetControllerSlot(1).buttons, 0);

    mSource.Disconnect(0);
    // Y was still held in slot 0 when its controller went. Code that waits for a release to end an
    // action gets none here and has to act on the kind event.
    EXPECT_EQ(Poll(), std::vector<int32_t>{kPlatformEventControllerKind}) << "a removal sends no release";
    EXPECT_EQ(GetPadAxis(0, kPadAxisLeftX), 0.0f) << "an empty slot reads 0";
}

// Writes down what the poll tells the services library.
class cRecordingHooks final : public cServicesHooks {
public:
    void ControllerConnected(int64_t id, bool extended) override {
        told.push_back("connected " + std::to_string(id) + (extended ? " extended" : " basic"));
    }
    void ControllerDisconnected(int64_t id) override { told.push_back("disconnected " + std::to_string(id)); }
    void ControllerChanged(int64_t id, const sControllerReading& reading) override {
        // std::to_string writes a float with six decimals, hence the "0.000000" and "0.500000" in
        // the expected lines.
        told.push_back("changed " + std::to_string(id) + " A " + std::to_string(reading.buttons[kControllerA]));
    }
    std::vector<std::string> told;
};

// The poll finds the services hooks through the shared application delegate, so installing this
// one is enough to record what it reports.
class cHooksDelegate final : public IOSAppDelegate {
public:
    cServicesHooks& ServicesHooks() override { return hooks; }
    cRecordingHooks hooks;
};

TEST_F(GameControllersTest, TheServicesLibraryHearsOfConnectionsRemovalsAndExtendedElementChanges) {
    cHooksDelegate delegate;
    // The delegate is a local object, while the shared pointer outlives the test body. It has to
    // be cleared at the end of the body, because TearDown runs only after the delegate is
    // destroyed.
    SetSharedApplicationDelegate(&delegate);
    std::vector<std::string>& told = delegate.hooks.told;

    sControllerReading& extended = mSource.Connect(eControllerProfile::Extended);
    sControllerReading& basic = mSource.Connect(eControllerProfile::Basic);
    Poll();
    // Connecting an extended controller also reports its current values once, right after the
    // connection and before the next controller's turn. A basic one reports the connection alone.
    // The fake numbers its controllers from 100.
    EXPECT_EQ(told, (std::vector<std::string>{"connected 100 extended", "changed 100 A 0.000000", "connected 101 basic"}));

    told.clear();
    Poll();
    // A press on the basic controller changes its slot but must not reach the hooks: element
    // changes are reported for the extended profile only.
    basic.buttons[kControllerA] = 1.0f;
    Poll();
    EXPECT_TRUE(told.empty()) << "nothing changed on the extended one";
    extended.buttons[kControllerA] = 0.5f;
    Poll();
    // The second poll sees the same 0.5 and must stay silent, which shows that reports follow a
    // changed value and not a held one.
    Poll();
    EXPECT_EQ(told, std::vector<std::string>{"changed 100 A 0.500000"}) << "once per change";

    told.clear();
    mSource.Disconnect(0);
    Poll();
    // The hooks follow a controller by its id, not by its slot. Controller 101 moves from slot 1
    // to slot 0 here, and that must look like neither a removal nor a new connection.
    EXPECT_EQ(told, std::vector<std::string>{"disconnected 100"}) << "the other one moved down, still connected";
    SetSharedApplicationDelegate(nullptr);
}

TEST_F(GameControllersTest, AFifthControllerIsNotRead) {
    for (int i = 0; i < 5; ++i) mSource.Connect(eControllerProfile::Extended);
    Poll();
    // The table has four slots, so indexes 0 to 3 are read and the fifth controller, index 4, is
    // never asked for its reading.
    EXPECT_EQ(mSource.highestRead, 3);
    EXPECT_EQ(GetControllerSlot(3).kind, kControllerKindExtended);
}

TEST_F(GameControllersTest, ReadsOutsideTheTableGiveNothing) {
    sControllerReading& pad = mSource.Connect(eControllerProfile::Extended);
    // With every button down and every axis at 0.5, a stray read that lands inside the table gives
    // something other than the expected false and 0.
    pad.buttons = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
    pad.axes = {0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f};
    Poll();
    struct sCase {
        int32_t slot;
        int32_t bit;
        int32_t axis;
    };
    // Slots -1 and 4 lie just outside the four slots, and bits -1 and 32 just outside a 32-bit
    // mask, where a shift by that amount would be undefined in C++. Bit 12 fits the mask but no
    // button sets it. 63, 70 and 0 are not axis codes, so they read 0 although slot 0 is
    // connected.
    for (const sCase c : {sCase{-1, 0, kPadAxisLeftX}, sCase{4, 0, kPadAxisLeftX}, sCase{0, -1, 63},
                          sCase{0, 32, 70}, sCase{0, 12, 0}}) {
        SCOPED_TRACE(c.slot * 1000 + c.bit);
        EXPECT_FALSE(IOS::IsPadButtonDown(c.slot, c.bit));
        EXPECT_EQ(GetPadAxis(c.slot, c.axis), 0.0f);
    }
    // These two reads after the same poll show that the table was filled, so the zeros above come
    // from the range checks and not from an empty slot.
    EXPECT_TRUE(IOS::IsPadButtonDown(0, kPadBitA));
    EXPECT_EQ(GetPadAxis(0, kPadAxisRightTrigger), 0.5f);
}

TEST_F(GameControllersTest, WithoutControllersNothingIsRead) {
    mSource.Connect(eControllerProfile::Extended).buttons[kControllerA] = 1.0f;
    SetControllerSourceForTest(nullptr);
    // TearDown makes these two calls again, so both have to bear being repeated.
    ShutdownGameControllers();
    EXPECT_FALSE(IsGameControllerSupported());
    PollGameControllers();
    // After shutdown the poll must return before it touches a source. The held A button on the
    // fake would otherwise show up in slot 0.
    EXPECT_EQ(mSource.updates, 0);
    EXPECT_FALSE(IOS::IsPadButtonDown(0, kPadBitA));
    EXPECT_EQ(GetPadAxis(0, kPadAxisLeftX), 0.0f);
}

// --- SDL's virtual joysticks -------------------------------------------------

// A virtual controller with the given SDL buttons and axes; SDL maps them
// in its button and axis order.
int AttachVirtual(const char* name, uint32_t buttonMask, uint32_t axisMask) {
    SDL_VirtualJoystickDesc description{};
    // SDL refuses a description whose version is not the one it was built with, so this has to be
    // set before attaching.
    description.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    description.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    description.name = name;
    description.button_mask = buttonMask;
    description.axis_mask = axisMask;
    // The counts are taken from the masks so the two agree: the virtual device has exactly one
    // button or axis for each bit set.
    description.nbuttons = static_cast<uint16_t>(__builtin_popcount(buttonMask));
    description.naxes = static_cast<uint16_t>(__builtin_popcount(axisMask));
    return SDL_JoystickAttachVirtualEx(&description);
}

// The virtual joystick's index of an SDL controller button: its place among
// the buttons of the mask.
int VirtualButton(uint32_t buttonMask, SDL_GameControllerButton button) {
    // Counts the mask bits below the button. In kBasic, Start comes after A, B, X and Y and so is
    // index 4; Back and Guide are not in the mask and leave no gap. With kFull the index equals
    // the SDL value. The button must be in the mask, or the result is the place of another one.
    return __builtin_popcount(buttonMask & ((1u << button) - 1u));
}

class SdlControllersTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetShellState();
        // With no test source set, InitGameControllers brings up the SDL one, which these tests
        // read through.
        SetControllerSourceForTest(nullptr);
        ASSERT_TRUE(InitGameControllers()) << "SDL's game controllers start";
    }
    void TearDown() override {
        // Handles are closed first, then the devices are detached, and only then is SDL's
        // controller support shut down, since the calls before it need it running. Detaching index
        // 0 moves the others down, so the loop keeps taking the first.
        for (SDL_Joystick* joystick : mOpened) SDL_JoystickClose(joystick);
        while (SDL_NumJoysticks() > 0) SDL_JoystickDetachVirtual(0);
        ShutdownGameControllers();
        SetPlatformEventObserver(nullptr);
        ResetShellState();
    }

    SDL_Joystick* Open(int index) {
        SDL_Joystick* joystick = SDL_JoystickOpen(index);
        // TearDown closes whatever is listed here, so a test that closes a joystick itself must
        // also remove it from mOpened.
        mOpened.push_back(joystick);
        return joystick;
    }

    static constexpr uint32_t kFull = (1u << SDL_CONTROLLER_BUTTON_MAX) - 1u;
    static constexpr uint32_t kAllAxes = (1u << SDL_CONTROLLER_AXIS_MAX) - 1u;
    // Without sticks, triggers, Back or Guide, the poll takes such a device for the basic profile.
    // Start is included because it serves as the pause button.
    static constexpr uint32_t kBasic =
        (1u << SDL_CONTROLLER_BUTTON_A) | (1u << SDL_CONTROLLER_BUTTON_B) | (1u << SDL_CONTROLLER_BUTTON_X) |
        (1u << SDL_CONTROLLER_BUTTON_Y) | (1u << SDL_CONTROLLER_BUTTON_START) |
        (1u << SDL_CONTROLLER_BUTTON_LEFTSHOULDER) | (1u << SDL_CONTROLLER_BUTTON_RIGHTSHOULDER) |
        (1u << SDL_CONTROLLER_BUTTON_DPAD_UP) | (1u << SDL_CONTROLLER_BUTTON_DPAD_DOWN) |
        (1u << SDL_CONTROLLER_BUTTON_DPAD_LEFT) | (1u << SDL_CONTROLLER_BUTTON_DPAD_RIGHT);

    std::vector<SDL_Joystick*> mOpened;
};

TEST_F(SdlControllersTest, ControllersAreReadInTheOrderTheyConnected) {
    ASSERT_GE(AttachVirtual("extended", kFull, kAllAxes), 0) << SDL_GetError();
    ASSERT_GE(AttachVirtual("basic", kBasic, 0), 0) << SDL_GetError();
    SDL_Joystick* extended = Open(0);
    SDL_Joystick* basic = Open(1);
    PollGameControllers();
    SDL_JoystickSetVirtualButton(extended, VirtualButton(kFull, SDL_CONTROLLER_BUTTON_A), 1);
    // Axis enum values can be used directly as virtual indexes here because kAllAxes has every bit
    // set. Buttons go through VirtualButton, as kBasic has gaps.
    SDL_JoystickSetVirtualAxis(extended, SDL_CONTROLLER_AXIS_LEFTY, 32767);
    SDL_JoystickSetVirtualAxis(extended, SDL_CONTROLLER_AXIS_LEFTX, -16384);
    SDL_JoystickSetVirtualAxis(extended, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767);
    SDL_JoystickSetVirtualButton(basic, VirtualButton(kBasic, SDL_CONTROLLER_BUTTON_DPAD_RIGHT), 1);
    // Values set on a virtual joystick take effect only when SDL next updates its joysticks, so
    // they need another poll before the slots show them.
    PollGameControllers();

    EXPECT_EQ(GetControllerSlot(0).kind, kControllerKindExtended);
    EXPECT_TRUE(IOS::IsPadButtonDown(0, kPadBitA));
    EXPECT_FLOAT_EQ(GetPadAxis(0, kPadAxisLeftY), 1.0f) << "SDL's stick y already points down";
    // The tolerance covers either way of scaling: -16384 is exactly -0.5 when divided by 32768 and
    // about -0.500015 when divided by 32767.
    EXPECT_NEAR(GetPadAxis(0, kPadAxisLeftX), -0.5f, 1e-4f);
    EXPECT_FLOAT_EQ(GetPadAxis(0, kPadAxisRightTrigger), 1.0f);
    EXPECT_EQ(GetControllerSlot(1).kind, kControllerKindBasic);
    EXPECT_FLOAT_EQ(GetPadAxis(1, kPadAxisLeftX), 1.0f) << "a digital direction pad, x 1.75 clamped";

    // Unplugging the first moves the second down to slot 0.
    SDL_JoystickClose(extended);
    // The handle is already closed; leaving it in the list would make TearDown close it a second
    // time.
    mOpened.erase(mOpened.begin());
    ASSERT_EQ(SDL_JoystickDetachVirtual(0), 0);
    PlatformEvents().clear();
    PollGameControllers();
    EXPECT_EQ(GetControllerSlot(0).kind, kControllerKindBasic);
    EXPECT_EQ(GetControllerSlot(1).kind, kControllerKindNone);
    // Only the first event is compared, because the release of the A button held on the removed
    // controller may follow it.
    EXPECT_EQ(PlatformEvents().front(), kPlatformEventControllerKind);
}

TEST_F(SdlControllersTest, TheStartButtonSetsThePauseBitOnce) {
    ASSERT_GE(AttachVirtual("basic", kBasic, 0), 0) << SDL_GetError();
    SDL_Joystick* joystick = Open(0);
    PollGameControllers();
    SDL_JoystickSetVirtualButton(joystick, VirtualButton(kBasic, SDL_CONTROLLER_BUTTON_START), 1);
    PollGameControllers();
    // Start stays down through both polls, so the pause bit has to come from the change to pressed
    // and not from the button's level.
    EXPECT_TRUE(IOS::IsPadButtonDown(0, kPadBitPause));
    PollGameControllers();
    EXPECT_FALSE(IOS::IsPadButtonDown(0, kPadBitPause)) << "held down, it paused once";
}

TEST_F(SdlControllersTest, AControllerWithoutAnAccelerometerGivesNoTilt) {
    ASSERT_GE(AttachVirtual("extended", kFull, kAllAxes), 0) << SDL_GetError();
    PollGameControllers();
    std::array<float, 3> g{};
    // Stops the test before the pointer is used below, should no source be installed.
    ASSERT_NE(GetControllerSource(), nullptr);
    EXPECT_FALSE(GetControllerSource()->ReadAccelerometer(g));
}

}  // namespace
