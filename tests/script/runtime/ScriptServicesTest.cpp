/*
 * Exercises the small services that scripts share with the engine: random draws, the clock,
 * broadcasts to processes, help and HUD requests, and container openings. Broadcasts and help
 * requests are sent both straight to the script side and through the engine's seams, where a
 * registration decides for the length of a block whether anybody is listening. Much of the state
 * behind these services is global, so tests put it in a known condition first, compare counters
 * with their earlier values, or restore what they changed. Tests that create entities or show help
 * share one fixture, which prepares the world's objects ahead of the dispatcher's own set-up.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include <string>
#include <vector>

#include "engine/core/RandomInt.h"
#include "engine/foundation/RandomStreams.h"
#include "engine/renderer/TimeCycle.h"
#include "engine/world/ContainerController.h"
#include "script/runtime/HUDText.h"
#include "script/runtime/HelpText.h"
#include "script/runtime/ScriptProcess.h"
#include "script/runtime/ScriptReports.h"
#include "script/runtime/TimeOfDay.h"
#include "tests/engine/core/DispatcherFixture.h"
#include "tests/engine/core/EntityTestSupport.h"
#include "tests/script/runtime/HelpTextTable.h"
#include "tests/script/runtime/HudTextBoxesDouble.h"
#include "tests/script/runtime/ScriptSeamsInPlace.h"

namespace {

// The bounds are passed by reference and come back sorted: {10, 3} draws what RandomInt(3, 10)
// draws and leaves a at 3 and b at 10.
TEST(RandomIntSorted, EitherOrderDrawsTheSameFromTheOrderedRange) {
    const struct {
        int32_t a;
        int32_t b;
    } cases[] = {{3, 10}, {10, 3}, {-7, -2}, {-2, -7}, {-4, 4}, {5, 5}};
    for (const auto& c : cases) {
        // Seeding with the same number before both draws starts them from the same state, so equal
        // values mean an equal range and the same number of steps taken from the stream.
        SeedRandomStreams(11);
        const int32_t expected = RandomInt(std::min(c.a, c.b), std::max(c.a, c.b));
        SeedRandomStreams(11);
        int32_t a = c.a;
        int32_t b = c.b;
        const int32_t value = RandomIntSorted(a, b);
        EXPECT_EQ(value, expected) << c.a << ", " << c.b;
        EXPECT_EQ(a, std::min(c.a, c.b));
        EXPECT_EQ(b, std::max(c.a, c.b));
        EXPECT_GE(value, std::min(c.a, c.b));
        // The upper bound is exclusive, so 5, 5 has no value below it and only the lower bound can
        // be checked.
        if (c.a != c.b) {
            EXPECT_LT(value, std::max(c.a, c.b));
        }
    }
}

// The result counts 4096 to the hour whatever kHour is: half past thirteen reads 53248 + 2048 =
// 55296. The clock is shared by the whole program, so the saved value is put back.
TEST(TimeOfDay, ReadsTheGameClock) {
    const int32_t saved = TimeCycle().GetClock();
    TimeCycle().SetClock(13 * cTimeCycle::kHour + cTimeCycle::kHour / 2, true);
    EXPECT_EQ(GetTimeOfDay(), 13 * 4096 + 2048);
    TimeCycle().SetClock(saved, true);
}

// Notes every broadcast it hears as "<name> <what> <values>".
class cListeningProcess : public cScriptProcess<cListeningProcess, 1> {
public:
    // The log is kept by reference and must outlive the process; the tests declare it first for
    // that reason.
    cListeningProcess(std::vector<std::string>& log, std::string name) : mLog(log), mName(std::move(name)) {}

    void OnExplosion(const sExplosionReport& explosion) override {
        Note("explosion " + std::to_string(explosion.position.x) + " kind " + std::to_string(explosion.kind));
    }
    void OnVehicleTaken(const sVehicleTakenReport& report) override {
        // The vehicle is looked up from the report at delivery, so the line tells whether it still
        // existed at that moment.
        Note("taken " + std::to_string(report.points) + " police " + std::to_string(report.scriptedPolice) +
             (TakenVehicle(report).IsValid() ? " vehicle" : " none"));
    }
    void OnObjectThrown(const sObjectThrownReport& thrown) override {
        Note("thrown " + std::to_string(thrown.facingX) + "," + std::to_string(thrown.facingY) + " strength " +
             std::to_string(thrown.strength));
    }
    void OnVehicleCreated(const Vehicle& vehicle) override {
        Note(std::string("created") + (vehicle.GetEntity() != nullptr ? " vehicle" : " none"));
    }

private:
    // Processes given the same log append to one vector, so the order of the lines is the order of
    // delivery across processes.
    void Note(const std::string& what) { mLog.push_back(mName + " " + what); }

    std::vector<std::string>& mLog;
    std::string mName;
};


// The world's objects that entities reach and the container controller
// hold empty references from their first use on: made before the fixture
// counts the null proxy's. The help box and the controller start empty.
class cScriptStateTest : public cDispatcherTest {
protected:
    void SetUp() override {
        ProcessLists();
        EntityAttachments();
        SectorGrid();
        ClearAllHelp();
        ContainerController::Reset();
        cDispatcherTest::SetUp();
    }
    // The helps shown go into the HUD's help box.
    cHudTextBoxesDouble mBoxes;
};

using ScriptBroadcasts = cScriptStateTest;

// Each broadcast reaches both processes before the next one starts, the process constructed first
// hearing it first. Five broadcasts to two listeners therefore give ten lines in alternating
// order.
TEST_F(ScriptBroadcasts, EveryProcessHearsEachBroadcastOldestFirstWithTheProducersRecord) {
    std::vector<std::string> log;
    cListeningProcess older(log, "old");
    cListeningProcess newer(log, "new");
    auto* vehicleEntity = new cTestEntity(47);

    cScriptProcessBase::BroadcastExplosion({{4096, 0, 0}, 6});
    sVehicleTakenReport taken{{}, 3, 1, {}};
    taken.SetVehicle(vehicleEntity);
    cScriptProcessBase::BroadcastVehicleTaken(taken);
    cScriptProcessBase::BroadcastObjectThrown({-4096, 0, 9});
    cScriptProcessBase::BroadcastVehicleCreated(Vehicle(vehicleEntity));
    // The report holds the vehicle weakly: once it is gone, its handle on
    // delivery is empty.
    delete vehicleEntity;
    // The emptied handle does not stop the broadcast: both processes still hear it and note
    // "none".
    cScriptProcessBase::BroadcastVehicleCreated(TakenVehicle(taken));

    const std::vector<std::string> expected{
        "old explosion 4096 kind 6",    "new explosion 4096 kind 6",    "old taken 3 police 1 vehicle",
        "new taken 3 police 1 vehicle", "old thrown -4096,0 strength 9", "new thrown -4096,0 strength 9",
        "old created vehicle",          "new created vehicle",           "old created none",
        "new created none"};
    EXPECT_EQ(log, expected);
}

TEST_F(ScriptBroadcasts, TheWorldsReportsReachTheProcessesOnlyWhereTheScriptsAreWired) {
    std::vector<std::string> log;
    cListeningProcess listener(log, "p");
    auto* vehicleEntity = new cTestEntity(47);
    // The seam is looked up anew on each call, so the same three reports go to whichever receiver
    // is registered at the time. The vehicle has to live until the second run is over.
    auto report = [&] {
        WorldReports().Explosion({{4096, 0, 0}, 6});
        WorldReports().ObjectThrown({0, 4096, 2});
        WorldReports().VehicleCreated(vehicleEntity);
    };
    {
        iWorldReports absent;
        // The plain interface swallows the reports. This registration ends with its block, before
        // the scripts are wired in the next one.
        const cSeamRegistration<iWorldReports> noScripts(absent);
        report();
        EXPECT_TRUE(log.empty()) << "without the scripts nobody hears";
    }
    {
        const cScriptSeamsInPlace wired;
        report();
    }
    delete vehicleEntity;
    EXPECT_EQ(log, (std::vector<std::string>{"p explosion 4096 kind 6", "p thrown 0,4096 strength 2",
                                             "p created vehicle"}));
}

using HelpTexts = cScriptStateTest;

// Requests made through the engine's seam and the scripts' own functions are compared in both
// directions: help shown by the engine is read by the scripts, and the pressed byte set by the
// scripts is read by the engine.
TEST_F(HelpTexts, TheEnginesHelpRequestsReachTheScriptsHelpBoxWhereWired) {
    const cHelpTextTable texts({259});
    {
        iHelpBox absent;
        const cSeamRegistration<iHelpBox> noScripts(absent);
        HelpBox().ShowHelp(259, 30, true, true);
        EXPECT_EQ(HelpBox().CurrentHelpText(), kNoHelpText) << "without the scripts nothing shows";
        EXPECT_EQ(GetCurrentHelpText(), kNoHelpText);
    }
    const cScriptSeamsInPlace wired;
    HelpBox().ShowHelp(259, 30, true, true);
    EXPECT_EQ(GetCurrentHelpText(), 259);
    EXPECT_EQ(HelpBox().CurrentHelpText(), 259);
    SetHelpActionPressedByte(1);
    EXPECT_EQ(HelpBox().ActionPressedByte(), 1);
    SetHelpActionPressedByte(0);
    HelpBox().ClearAllHelp();
    // The text is looked at only after one HUD update, so the test does not say whether clearing
    // already shows before it.
    UpdateHudText(false);
    EXPECT_EQ(GetCurrentHelpText(), kNoHelpText);
}

// Arming from the disarmed state forgets an earlier tap, arming again while armed keeps it, and
// disarming clears both the prompt and the tap. The state is global, hence the disarming at the
// start and at the end.
TEST(HelpAcceptance, OnlyATapWhileArmedAcceptsAndDisarmingForgetsIt) {
    SetHelpAcceptArmed(false);
    EXPECT_FALSE(WasHelpAccepted());
    SetHelpActionPressedByte(1);
    EXPECT_FALSE(WasHelpAccepted()) << "a tap with nothing armed";

    SetHelpAcceptArmed(true);
    EXPECT_EQ(HelpPromptByte(), 1);
    EXPECT_FALSE(WasHelpAccepted()) << "arming dropped the earlier tap";
    SetHelpActionPressedByte(1);
    EXPECT_TRUE(WasHelpAccepted());
    SetHelpAcceptArmed(true);
    EXPECT_TRUE(WasHelpAccepted()) << "the offer renewed keeps the tap";

    SetHelpAcceptArmed(false);
    EXPECT_FALSE(WasHelpAccepted());
    EXPECT_EQ(HelpPromptByte(), 0);
    EXPECT_EQ(HelpActionPressedByte(), 0);
    SetHelpAcceptArmed(true);
    EXPECT_FALSE(WasHelpAccepted()) << "the next offer needs a tap of its own";
    SetHelpAcceptArmed(false);
}

// The counter runs on across tests, so only its growth is checked. The last request holds the
// later message alone: text 99 replaces 98.
TEST(HudTexts, BigMessageLinesAreTakenAsAsked) {
    const uint32_t count = BigMessageCount();
    ShowBigMessageLine(kWastedMessage, 5, 125, true, true);
    EXPECT_EQ(BigMessageCount(), count + 1);
    EXPECT_EQ(LastBigMessage().textId, 98);
    ShowBigMessageLine(kBustedMessage, 3, 50, false, true);
    const sBigMessageRequest& last = LastBigMessage();
    EXPECT_EQ(last.textId, 99);
    EXPECT_EQ(last.font, 3);
    EXPECT_EQ(last.frames, 50);
    EXPECT_FALSE(last.showNow);
    EXPECT_TRUE(last.clearObjectives);
    EXPECT_EQ(BigMessageCount(), count + 2);
}

// Both texts count, but only the later one, 1400, is remembered.
TEST(HudTexts, MarkerTextsAreTakenAsAsked) {
    const uint32_t markers = MarkerTextCount();
    ShowMarkerText(412);
    ShowMarkerText(1400);
    EXPECT_EQ(LastMarkerText(), 1400);
    EXPECT_EQ(MarkerTextCount(), markers + 2);
}

using ContainerOpening = cScriptStateTest;

TEST_F(ContainerOpening, OneOpeningAtATimeRecordingWhoWhereAndWhen) {
    auto* player = new cTestEntity(54);
    auto* pickup = new cTestEntity(80);
    EXPECT_TRUE(ContainerController::IsIdle());

    // The frame counter is set ahead of the opening because its value at that moment, 120, becomes
    // the start time.
    SetScriptFrameCounter(120);
    ASSERT_TRUE(ContainerController::StartOpening(*player, *pickup, {4096, 8192, 0}));
    EXPECT_FALSE(ContainerController::IsIdle());
    EXPECT_EQ(ContainerController::Player(), player);
    EXPECT_EQ(ContainerController::Pickup(), pickup);
    EXPECT_EQ(ContainerController::Spot().y, 8192);
    EXPECT_EQ(ContainerController::StartTime(), 120u);
    EXPECT_EQ(ContainerController::OpeningActionCount(), 1u);

    // Busy: a second opening is refused and changes nothing.
    EXPECT_FALSE(ContainerController::StartOpening(*pickup, *player, {}));
    // The refused call had the two entities swapped, so finding the first player here shows that
    // nothing was overwritten.
    EXPECT_EQ(ContainerController::Player(), player);
    EXPECT_EQ(ContainerController::OpeningActionCount(), 1u);

    ContainerController::FinishOpening();
    EXPECT_TRUE(ContainerController::IsIdle());
    // The controller does not own the entities; the test deletes both and then resets the
    // controller for whoever uses it next.
    delete pickup;
    EXPECT_EQ(ContainerController::Pickup(), nullptr);
    delete player;
    ContainerController::Reset();
}

// States 0, 1 and 2 block independently, and openings stay blocked while at least one of them is
// set. After 0 and 2 are both set, clearing 0 still leaves 2 blocking, and only clearing 2 as well
// opens the way. States 3 and -1 have no effect.
TEST(ContainerOpeningBlocks, AnyOfTheThreeScriptStatesBlocksAndOthersAreIgnored) {
    ContainerController::Reset();
    // (state, blocked, blocked afterwards), applied in order.
    struct sStep {
        int32_t state;
        bool blocked;
        bool expected;
    };
    const sStep steps[] = {{0, true, true},  {2, true, true},   {0, false, true}, {2, false, false},
                           {3, true, false}, {-1, true, false}, {1, true, true},  {1, false, false}};
    for (const sStep& step : steps) {
        SCOPED_TRACE(step.state);
        ContainerController::SetOpeningBlocked(step.state, step.blocked);
        EXPECT_EQ(ContainerController::IsOpeningBlocked(), step.expected);
    }
}

}  // namespace
