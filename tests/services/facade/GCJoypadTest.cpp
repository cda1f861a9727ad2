#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "services/facade/GCJoypadManager.h"
#include "services/facade/GCJoypadState.h"
#include "services/facade/Log.h"
#include "services/facade/Zentrik.h"
#include "tests/services/ServicesTestHost.h"

// The handler table has no registration of its own; tests fill it here.
class GCJoypadManagerTestSeam {
public:
    static void AddHandler(GCJoypadManager& manager, GCJoypadHandler handler) {
        std::string name = handler.name;
        manager.mJoypadHandlers.insert_or_assign(std::move(name), std::move(handler));
    }
};

namespace {

using eSource = GCJoypadEventSource;

void ExpectFresh(const GCJoypadState& state, int64_t index) {
    EXPECT_EQ(state.index(), index);
    EXPECT_FALSE(state.connected());
    for (const float axis : {state.leftThumbStickX(), state.leftThumbStickY(), state.rightThumbStickX(),
                             state.rightThumbStickY(), state.dPadX(), state.dPadY()}) {
        EXPECT_EQ(axis, 0.0f);
    }
    for (const bool flag : {state.buttonA(), state.buttonB(), state.buttonX(), state.buttonY(), state.leftTrigger(),
                            state.rightTrigger(), state.leftShoulder(), state.rightShoulder(),
                            state.leftThumbStickButton(), state.rightThumbStickButton()}) {
        EXPECT_FALSE(flag);
    }
}

// ---- States, events and their sources

TEST(GCJoypadStateTest, AFreshStateHoldsItsIndexAndNothingElse) {
    ExpectFresh(GCJoypadState(3), 3);
    GCJoypadState state(0);
    state.setButtonA(true);
    EXPECT_TRUE(state.buttonA());
    state.setButtonA(false);
    EXPECT_FALSE(state.buttonA());
}

TEST(GCJoypadStateTest, OnlyTheRawValuesZeroToTwentyEightAreSources) {
    EXPECT_EQ(GCJoypadEventSourceFromRaw(0), eSource::noChange);
    EXPECT_EQ(GCJoypadEventSourceFromRaw(14), eSource::dPadUpPressed);
    EXPECT_EQ(GCJoypadEventSourceFromRaw(28), eSource::rightShoulderReleased);
    EXPECT_EQ(GCJoypadEventSourceFromRaw(29), std::nullopt);
    EXPECT_EQ(GCJoypadEventSourceFromRaw(-1), std::nullopt);
    for (int64_t raw = 0; raw <= 28; ++raw) EXPECT_EQ(RawValue(*GCJoypadEventSourceFromRaw(raw)), raw);
}

TEST(GCJoypadStateTest, AnEventShowsItsStateAsItIsNowNotAsItWas) {
    const auto state = std::make_shared<GCJoypadState>(1);
    const GCJoypadEvent event(state, eSource::buttonBPressed, nullptr, nullptr);
    state->setButtonB(true);
    state->setLeftThumbStickX(-0.5f);
    EXPECT_EQ(event.joypad(), state);
    EXPECT_TRUE(event.joypad()->buttonB());
    EXPECT_EQ(event.joypad()->leftThumbStickX(), -0.5f);
    EXPECT_EQ(event.rawGamepad(), nullptr);
    EXPECT_EQ(event.rawElement(), nullptr);
}

// ---- The manager

struct sSeenEvent {
    eSource source;
    int64_t index;
    bool raw;  // came with a gamepad and an element
    bool operator==(const sSeenEvent&) const = default;
};

void PrintTo(const sSeenEvent& event, std::ostream* out) {
    *out << "{source " << RawValue(event.source) << ", state " << event.index << (event.raw ? ", raw}" : "}");
}

class JoypadManagerTest : public testing::Test {
protected:
    JoypadManagerTest() {
        GCJoypadManagerTestSeam::AddHandler(
            Zentrik::joypadManager(), {"recorder", [this](const std::shared_ptr<GCJoypadEvent>& event) {
                                           const bool raw = event->rawGamepad() != nullptr;
                                           EXPECT_EQ(raw, event->rawElement() != nullptr);
                                           events.push_back({event->source(), event->joypad()->index(), raw});
                                       }});
    }

    // The extended gamepad of the shell's controller.
    std::shared_ptr<cExtendedGamepad> Gamepad(int64_t id) { return host.gameControllers.Find(id)->ExtendedGamepad(); }

    // The shell's reading of the controller, events of it only.
    std::vector<sSeenEvent> Feed(int64_t id, const sGamepadReading& reading) {
        events.clear();
        host.gameControllers.Update(id, reading);
        return events;
    }

    const GCJoypadState& State(size_t index) const { return *Zentrik::joypads().at(index); }

    cServicesTestHost host;
    std::vector<sSeenEvent> events;
};

TEST_F(JoypadManagerTest, BeforeAnyConnectionThereIsOneFreshStateOfIndexZero) {
    const std::vector<std::shared_ptr<GCJoypadState>> states = Zentrik::joypads();
    ASSERT_EQ(states.size(), 1u);
    EXPECT_EQ(Zentrik::joypad(), states[0]);
    ExpectFresh(*states[0], 0);
    EXPECT_TRUE(events.empty());
}

TEST_F(JoypadManagerTest, TheFirstExtendedGamepadConnectsStateZeroOnce) {
    host.gameControllers.Connect(40, true);
    EXPECT_EQ(host.gameControllers.Find(40)->PlayerIndex(), 0);
    EXPECT_TRUE(Zentrik::joypad()->connected());
    EXPECT_EQ(events, (std::vector<sSeenEvent>{{eSource::controllerConnected, 0, false}}));

    host.notificationCenter.Post(cGameControllers::kDidConnect);
    EXPECT_EQ(events.size(), 1u) << "a repeated notification makes no event";
    EXPECT_EQ(Zentrik::joypads().size(), 1u);
}

TEST_F(JoypadManagerTest, ControllersWithoutTheExtendedProfileAreSkipped) {
    host.gameControllers.Connect(1, false);
    host.gameControllers.Connect(2, true);
    EXPECT_EQ(host.gameControllers.Find(1)->PlayerIndex(), cGameController::kPlayerIndexUnset);
    EXPECT_EQ(host.gameControllers.Find(2)->PlayerIndex(), 0);
    EXPECT_EQ(Zentrik::joypads().size(), 1u);
    EXPECT_EQ(events, (std::vector<sSeenEvent>{{eSource::controllerConnected, 0, false}}));
}

TEST_F(JoypadManagerTest, GamepadsAreRenumberedAtEveryConnectionAndStatesConnectOnlyOnce) {
    host.gameControllers.Connect(1, true);
    host.gameControllers.Connect(2, true);
    host.gameControllers.Disconnect(1);
    EXPECT_FALSE(State(0).connected());
    EXPECT_TRUE(State(1).connected()) << "the second gamepad still holds index 1";

    host.gameControllers.Connect(3, true);
    EXPECT_EQ(host.gameControllers.Find(2)->PlayerIndex(), 0);
    EXPECT_EQ(host.gameControllers.Find(3)->PlayerIndex(), 1);
    EXPECT_EQ(events, (std::vector<sSeenEvent>{{eSource::controllerConnected, 0, false},
                                               {eSource::controllerConnected, 1, false},
                                               {eSource::controllerDisconnected, 0, false},
                                               {eSource::controllerConnected, 0, false}}));
    EXPECT_EQ(Zentrik::joypads().size(), 2u);
}

// One button-like element: where the shell reads it, the state's flag and
// its sources.
struct sButtonCase {
    const char* name;
    float sGamepadReading::*reading;
    bool (GCJoypadState::*flag)() const;
    eSource pressed;
    eSource released;
};

class JoypadButtonTest : public JoypadManagerTest, public testing::WithParamInterface<sButtonCase> {};

TEST_P(JoypadButtonTest, AnyValueAboveZeroIsPressedAndOnlyZeroReleases) {
    const sButtonCase& button = GetParam();
    host.gameControllers.Connect(1, true);
    sGamepadReading reading;
    struct sStep {
        float value;
        bool held;
        std::vector<sSeenEvent> events;
    };
    const sStep steps[] = {
        {0.01f, true, {{button.pressed, 0, true}}},
        {0.3f, true, {}},
        {0.8f, true, {}},
        {0.0f, false, {{button.released, 0, true}}},
    };
    for (const sStep& step : steps) {
        reading.*button.reading = step.value;
        EXPECT_EQ(Feed(1, reading), step.events) << "at " << step.value;
        EXPECT_EQ((State(0).*button.flag)(), step.held) << "at " << step.value;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Elements, JoypadButtonTest,
    testing::Values(
        sButtonCase{"A", &sGamepadReading::buttonA, &GCJoypadState::buttonA, eSource::buttonAPressed,
                    eSource::buttonAReleased},
        sButtonCase{"B", &sGamepadReading::buttonB, &GCJoypadState::buttonB, eSource::buttonBPressed,
                    eSource::buttonBReleased},
        sButtonCase{"X", &sGamepadReading::buttonX, &GCJoypadState::buttonX, eSource::buttonXPressed,
                    eSource::buttonXReleased},
        sButtonCase{"Y", &sGamepadReading::buttonY, &GCJoypadState::buttonY, eSource::buttonYPressed,
                    eSource::buttonYReleased},
        sButtonCase{"LeftTrigger", &sGamepadReading::leftTrigger, &GCJoypadState::leftTrigger,
                    eSource::leftTriggerPressed, eSource::leftTriggerReleased},
        sButtonCase{"RightTrigger", &sGamepadReading::rightTrigger, &GCJoypadState::rightTrigger,
                    eSource::rightTriggerPressed, eSource::rightTriggerReleased},
        sButtonCase{"LeftShoulder", &sGamepadReading::leftShoulder, &GCJoypadState::leftShoulder,
                    eSource::leftShoulderPressed, eSource::leftShoulderReleased},
        sButtonCase{"RightShoulder", &sGamepadReading::rightShoulder, &GCJoypadState::rightShoulder,
                    eSource::rightShoulderPressed, eSource::rightShoulderReleased}),
    [](const testing::TestParamInfo<sButtonCase>& info) { return info.param.name; });

struct sPadCase {
    const char* name;
    float fromX, fromY, toX, toY;
    std::vector<eSource> sources;
};

class JoypadPadTest : public JoypadManagerTest, public testing::WithParamInterface<sPadCase> {};

TEST_P(JoypadPadTest, EachAxisReleasesItsOldSideBeforePressingItsNewOne) {
    const sPadCase& pad = GetParam();
    host.gameControllers.Connect(1, true);
    sGamepadReading reading;
    reading.dPadX = pad.fromX;
    reading.dPadY = pad.fromY;
    Feed(1, reading);
    reading.dPadX = pad.toX;
    reading.dPadY = pad.toY;
    std::vector<sSeenEvent> expected;
    for (const eSource source : pad.sources) expected.push_back({source, 0, true});
    EXPECT_EQ(Feed(1, reading), expected);
    EXPECT_EQ(State(0).dPadX(), pad.toX);
    EXPECT_EQ(State(0).dPadY(), pad.toY);
}

INSTANTIATE_TEST_SUITE_P(
    Moves, JoypadPadTest,
    testing::Values(
        sPadCase{"LeftToRight", -1.0f, 0.0f, 1.0f, 0.0f, {eSource::dPadLeftReleased, eSource::dPadRightPressed}},
        sPadCase{"CentreToUpLeft", 0.5f, 0.0f, -1.0f, 1.0f,
                 {eSource::dPadRightReleased, eSource::dPadLeftPressed, eSource::dPadUpPressed}},
        sPadCase{"CentreToUpLeftFromRest", 0.0f, 0.0f, -1.0f, 1.0f,
                 {eSource::dPadLeftPressed, eSource::dPadUpPressed}},
        sPadCase{"DownRightToUpLeft", 1.0f, -1.0f, -1.0f, 1.0f,
                 {eSource::dPadRightReleased, eSource::dPadLeftPressed, eSource::dPadDownReleased,
                  eSource::dPadUpPressed}},
        sPadCase{"UpToCentre", 0.0f, 1.0f, 0.0f, 0.0f, {eSource::dPadUpReleased}},
        sPadCase{"DownPressed", 0.0f, 0.0f, 0.0f, -0.5f, {eSource::dPadDownPressed}},
        sPadCase{"SameSidesStoredSilently", 0.5f, -0.5f, 1.0f, -1.0f, {}}),
    [](const testing::TestParamInfo<sPadCase>& info) { return info.param.name; });

TEST_F(JoypadManagerTest, EverySticksChangeIsAMoveTheReturnToTheCentreIncluded) {
    host.gameControllers.Connect(1, true);
    sGamepadReading reading;
    reading.rightStickX = 0.01f;
    reading.rightStickY = -0.25f;
    EXPECT_EQ(Feed(1, reading), (std::vector<sSeenEvent>{{eSource::rightThumbStickMoved, 0, true}}));
    EXPECT_EQ(State(0).rightThumbStickX(), 0.01f);
    EXPECT_EQ(State(0).rightThumbStickY(), -0.25f);
    reading = {};
    reading.leftStickY = 1.0f;
    EXPECT_EQ(Feed(1, reading), (std::vector<sSeenEvent>{{eSource::leftThumbStickMoved, 0, true},
                                                        {eSource::rightThumbStickMoved, 0, true}}));
    EXPECT_EQ(State(0).leftThumbStickY(), 1.0f);
    EXPECT_EQ(State(0).rightThumbStickX(), 0.0f);
}

TEST_F(JoypadManagerTest, InputFromAnIndexWithoutAStateIsLoggedAndChangesNothing) {
    host.gameControllers.Connect(1, true);
    host.gameControllers.Connect(2, true);
    host.gameControllers.Find(2)->SetPlayerIndex(5);
    host.systemLog.Clear();
    events.clear();
    sGamepadReading reading;
    reading.buttonA = 1.0f;
    EXPECT_TRUE(Feed(2, reading).empty());
    EXPECT_FALSE(State(1).buttonA());
    EXPECT_FALSE(State(0).buttonA());
    ASSERT_EQ(host.systemLog.Entries().size(), 1u);
    EXPECT_EQ(host.systemLog.Entries()[0].argument, GCJoypadManager::kUnknownIndexLine);
    EXPECT_EQ(host.systemLog.Entries()[0].type, eSystemLogType::Info);
}

TEST_F(JoypadManagerTest, InputReconnectsADisconnectedStateSilentlyAndAStickClickOnlyThat) {
    host.gameControllers.Connect(1, true);
    const std::shared_ptr<cExtendedGamepad> gone = Gamepad(1);
    host.gameControllers.Disconnect(1);
    ASSERT_FALSE(State(0).connected());
    events.clear();

    // The departed gamepad still reports, under the index it held.
    sGamepadReading reading;
    reading.leftStickButton = 1.0f;
    gone->Apply(reading);
    EXPECT_TRUE(State(0).connected());
    EXPECT_FALSE(State(0).leftThumbStickButton());
    EXPECT_FALSE(State(0).buttonA());
    EXPECT_EQ(State(0).leftThumbStickX(), 0.0f);
    EXPECT_TRUE(events.empty());

    host.gameControllers.Connect(2, true);
    EXPECT_TRUE(events.empty()) << "state 0 is already connected";
}

TEST_F(JoypadManagerTest, AnEndedManagerLeavesItsGamepadsHandlersHarmless) {
    host.gameControllers.Connect(1, true);
    Zentrik::endJoypadManager();
    sGamepadReading reading;
    reading.buttonA = 1.0f;
    host.gameControllers.Update(1, reading);
    host.gameControllers.Disconnect(1);
    EXPECT_EQ(host.notificationCenter.ObserverCount(cGameControllers::kDidConnect), 0u);
    ExpectFresh(*Zentrik::joypad(), 0);
}

}  // namespace
