// XIN_01 through the mission kit on the sample world: the intro by Xin's
// home, the tank taken at the tank field, the wanted level raised and kept,
// the mail read and the tank ditched in the pond south of the field; the
// runs derived from it; the fail rows; the clock's deadline, the mail's
// delay, the wanted monitor's one report, the out-of-tank timer's rules and
// the reward. One game serves the program (or its shard).

#include "missions/kor_xin/XIN01.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Entity.h"
#include "engine/core/ProgressRecord.h"
#include "engine/peds/Player.h"
#include "engine/peds/Wanted.h"
#include "missions/main/MissionDirector.h"
#include "missions/main/MissionRestarter.h"
#include "missions/main/MissionTables.h"
#include "script/runtime/GpsRouteCommands.h"
#include "script/runtime/HUDText.h"
#include "script/runtime/MissionEnd.h"
#include "script/runtime/MissionFrame.h"
#include "script/runtime/PdaMailCommands.h"
#include "script/runtime/ScriptPlayer.h"
#include "script/runtime/ScriptText.h"
#include "tests/missions/MissionKit.h"
#include "tests/script/runtime/HeadlessScriptRunner.h"

namespace {

using xin01::cXIN_01;

constexpr uint32_t kSeed = 43;
constexpr int32_t kNeutralFrames = 30;
constexpr int32_t kLaunchFrames = 1500;
constexpr uint32_t kPrerequisite = 945;

// On foot by Xin's home, where the intro plays.
constexpr sFixedVector kLaunchSpot = xin01::At(348.10, -99.86);
// The pond south of the tank field.
constexpr sFixedVector kPond = xin01::At(1640.0, -530.0);

cXIN_01* Mission() { return xin01::RunningMission(); }
const ScriptPlayer& Player() { return GetScriptPlayer(0); }

sKitStep Await(std::string_view state, int32_t limit = 60) {
    return sKitStep{.kind = eKitStep::kAwaitState, .state = state, .limit = limit};
}
sKitStep Act(bool (*act)()) { return sKitStep{.kind = eKitStep::kAct, .act = act}; }
sKitStep Frames(int32_t frames) { return sKitStep{.kind = eKitStep::kFrames, .value = frames}; }

bool IsObjectiveShown(uint32_t textId) {
    const uint16_t* shown = GetCurrentObjectiveText();
    const uint16_t* text = ScriptTextById(textId);
    if (shown == nullptr || text == nullptr) return false;
    while (*shown != 0 && *shown == *text) ++shown, ++text;
    return *shown == *text;
}

// The mail opened on the PDA, as its mail screen marks it.
bool ReadTheMail() {
    for (uint32_t n = 0; n < cProgressRecord::GetEmailCount(); ++n) {
        const sEmail mail = cProgressRecord::GetEmail(n);
        if (mail.second != xin01::kMailSubject) continue;
        cProgressRecord::SetEmailFlags(n, static_cast<uint8_t>(mail.flags & ~kEmailUnread));
        return true;
    }
    return false;
}

sFixedVector AwayFromTank() {
    cXIN_01* mission = Mission();
    const sFixedVector at = mission != nullptr && mission->tank.IsValid() ? mission->tank.GetPosition() : xin01::kTankPoint;
    return {at.x - 25 * kFixedOne, at.y, 0};
}
bool ExplodeTank() {
    cXIN_01* mission = Mission();
    return mission != nullptr && mission->tank.IsValid() && mission->tank.Explode();
}
// The tank (and whoever sits in it) put into the pond. The headless run
// draws no frames, so no physics step finds the water: the tank is told
// of it as that step would.
bool TankIntoThePond() {
    cXIN_01* mission = Mission();
    if (mission == nullptr || !mission->tank.IsValid() || !mission->tank.SetPosition(kPond, 0, 1)) return false;
    mission->tank.GetEntity()->SetInWater(true);
    return true;
}
// The mail's wait over, as its 2,700 frames end.
bool MailDelayOver() {
    cXIN_01* mission = Mission();
    if (mission == nullptr || StateEntries(*mission, "cXIN_01::KeepWantedLevel") == 0) return false;
    mission->SendEmail();
    return true;
}
// The clock runs out, as its check finds the deadline passed.
bool ClockRunsOut() {
    cXIN_01* mission = Mission();
    if (mission == nullptr || !mission->clock.expiry.IsLive()) return false;
    mission->clock.expiry.Fire();
    return true;
}
bool StillRunning() {
    cXIN_01* mission = Mission();
    return mission != nullptr && !MissionFrame().HasReported();
}

std::vector<sKitStep> ToTank() { return {Await("cXIN_01::IntroOver", kLaunchFrames)}; }
std::vector<sKitStep> InTank() {
    std::vector<sKitStep> steps = ToTank();
    steps.insert(steps.end(), {{.kind = eKitStep::kEnterVehicleAt, .point = xin01::kTankPoint},
                               Await("cXIN_01::CauseCarniage")});
    return steps;
}
std::vector<sKitStep> ToKeep() {
    std::vector<sKitStep> steps = InTank();
    steps.insert(steps.end(), {{.kind = eKitStep::kWantedLevel, .value = 3}, Await("cXIN_01::KeepWantedLevel")});
    return steps;
}
std::vector<sKitStep> ToMail() {
    std::vector<sKitStep> steps = ToKeep();
    steps.insert(steps.end(), {Act(MailDelayOver), Await("cXIN_01::CheckForMailToBeRead")});
    return steps;
}
std::vector<sKitStep> ToDitch() {
    std::vector<sKitStep> steps = ToMail();
    steps.insert(steps.end(), {Act(ReadTheMail), Await("cXIN_01::DitchTank", 90)});
    return steps;
}
std::vector<sKitStep> PassSteps() {
    std::vector<sKitStep> steps = ToDitch();
    steps.insert(steps.end(), {{.kind = eKitStep::kDriveTo, .point = kPond},
                               Act(TankIntoThePond),
                               Await("cXIN_01::TankDitched", 120),
                               {.kind = eKitStep::kVehicleOut}});
    return steps;
}

class Xin01Test : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        ASSERT_TRUE(StartKitGame(sRunner, kSeed));
        MissionDirector().SetMissionDone(kPrerequisite);
        Neutral();
        cMissionKit warmUp(*sRunner);
        warmUp.RunPass(Steps(), &sTrace);
    }
    static void TearDownTestSuite() { sRunner.reset(); }
    void SetUp() override { Neutral(); }

    // On foot, not wanted, at the launch spot, no restart offered; passed
    // once, so that the contact's launch point is gone before and after
    // every run.
    static void Neutral() {
        if (MissionRestarter().IsOffered()) MissionRestarter().Cancel();
        const ScriptPlayer& player = Player();
        if (player.GetVehicle().IsValid()) player.WarpOutOfVehicleTo(kLaunchSpot, 1, 0);
        player.SetWantedLevel(0, false, false, false);
        // A pass leaves its mail in the mailbox; each run starts without.
        while (RemoveEmail(xin01::kMailSender, xin01::kMailSubject, xin01::kMailBody)) {
        }
        if (!MissionDirector().IsComplete(xin01::kMissionId)) MissionDirector().SetMissionDone(xin01::kMissionId);
        MissionDirector().RefreshWorld();
        MissionDirector().RefreshLaunchers(true);
        RestPlayerAt(*sRunner, kLaunchSpot, kNeutralFrames);
    }

    static sKitMission Steps() { return MissionOf(PassSteps(), {true, 0, 0}); }
    static sKitMission MissionOf(std::vector<sKitStep> steps, const sKitReport& report) {
        sSteps = std::move(steps);
        sKitMission mission = StoryKitMission(xin01::kMissionId, sSteps, report);
        // A death and an arrest inside the longest stretches between states too.
        mission.stretchRuns = 4;
        return mission;
    }
    static std::vector<std::string> RunSteps(std::vector<sKitStep> steps, const sKitReport& report) {
        return cMissionKit(*sRunner).RunPass(MissionOf(std::move(steps), report));
    }

    static cXIN_01* LaunchTo(std::string_view state) {
        sRunner->RequestMission(xin01::kMissionId);
        for (int32_t i = 0; i < kLaunchFrames; ++i) {
            sRunner->RunFrames(1);
            cXIN_01* mission = Mission();
            if (mission != nullptr && StateEntries(*mission, state) > 0) return mission;
        }
        return nullptr;
    }
    static void EndByHand() {
        if (Mission() != nullptr) EndMission(false, 0, 0);
        for (int32_t i = 0; i < 600 && Mission() != nullptr; ++i) sRunner->RunFrames(1);
        sRunner->RunFrames(kNeutralFrames);
        if (MissionRestarter().IsOffered()) MissionRestarter().Cancel();
        ClearGpsRouteNow();
        Neutral();
    }
    static bool EnterTheTank(cXIN_01& mission) {
        auto* tank = dynamic_cast<cVehicle*>(mission.tank.GetEntity());
        if (tank == nullptr || !EnterAsAPlayerGetsIn(tank)) return false;
        sRunner->RunFrames(3);
        return true;
    }

    static std::unique_ptr<cHeadlessScriptRunner> sRunner;
    static std::vector<sKitStep> sSteps;
    static cMissionKit::sPassTrace sTrace;
};

std::unique_ptr<cHeadlessScriptRunner> Xin01Test::sRunner;
std::vector<sKitStep> Xin01Test::sSteps;
cMissionKit::sPassTrace Xin01Test::sTrace;

// The pass: one report (1, 0, 0), 30 frames after the player is out of the
// ditched tank; the intro played; the level's report heard once.
TEST_F(Xin01Test, ThePassDitchesTheTank) {
    cMissionKit::sPassTrace trace;
    const std::vector<std::string> failures = cMissionKit(*sRunner).RunPass(Steps(), &trace);
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
    const auto count = [&](std::string_view state) { return std::ranges::count(trace.states, state); };
    EXPECT_EQ(count("cXIN_01::KeepWantedLevel"), 1) << ::testing::PrintToString(trace.states);
    EXPECT_EQ(count("cXIN_01::TankDitched"), 1);
    EXPECT_NE(std::ranges::find(trace.scenes, xin01::kIntroScene), trace.scenes.end());
}

// The deadline as the objective shows it: hours by the shift, then the
// tens and units of the minutes.
TEST(Xin01ClockTest, TheDeadlineSplitsIntoHoursTensAndUnits) {
    struct sCase {
        int32_t time;
        int32_t hours, tens, units;
    };
    for (const sCase c : {sCase{0, 0, 0, 0}, sCase{8192, 2, 0, 0}, sCase{4096 * 13 + 1024, 13, 1, 5},
                          sCase{4096 * 23 + 4095, 23, 5, 9}, sCase{4096 * 9 + 3003, 9, 4, 3}}) {
        const xin01::sClockTime at = xin01::SplitClockTime(c.time);
        EXPECT_EQ(at.hours, c.hours) << c.time;
        EXPECT_EQ(at.tens, c.tens) << c.time;
        EXPECT_EQ(at.units, c.units) << c.time;
    }
}

// The intro's end: Xin gone, the dummy left to the world; the tank at its spot with a two-hour clock that
// warns with 1337 at an hour and a half; a level already at three when the
// player first gets in goes straight to keeping it.
TEST_F(Xin01Test, TheTankWaitsWithItsClock) {
    cXIN_01* mission = LaunchTo("cXIN_01::IntroOver");
    ASSERT_NE(mission, nullptr);
    EXPECT_FALSE(mission->intro.xin.IsValid()) << "Xin belongs to the scene";
    EXPECT_FALSE(mission->intro.dummy.IsValid()) << "the dummy is the world's";
    ASSERT_TRUE(mission->tank.IsValid());
    EXPECT_EQ(mission->clock.duration, xin01::kAllowedTime);
    EXPECT_EQ(mission->clock.warningTimes[0], xin01::kWarningTime);
    EXPECT_EQ(mission->clock.warningTexts[0], xin01::kWarningText);
    Player().SetWantedLevel(4, false, true, true);
    sRunner->RunFrames(3);
    ASSERT_TRUE(EnterTheTank(*mission));
    EXPECT_EQ(StateEntries(*mission, "cXIN_01::KeepWantedLevel"), 1u);
    EXPECT_TRUE(IsObjectiveShown(1343));
    EndByHand();
}

// The level's report comes once however often it drops and rises; the
// out-of-tank timer then runs only once the player has left the tank, and
// getting into another vehicle leaves it running.
TEST_F(Xin01Test, TheLevelIsReportedOnceAndTheTimerRunsOutOfTheTank) {
    cXIN_01* mission = LaunchTo("cXIN_01::IntroOver");
    ASSERT_NE(mission, nullptr);
    ASSERT_TRUE(EnterTheTank(*mission));
    Player().SetWantedLevel(3, false, true, true);
    sRunner->RunFrames(3);
    ASSERT_EQ(StateEntries(*mission, "cXIN_01::KeepWantedLevel"), 1u);
    Player().SetWantedLevel(1, false, true, true);
    sRunner->RunFrames(3);
    Player().SetWantedLevel(3, false, true, true);
    sRunner->RunFrames(3);
    EXPECT_EQ(StateEntries(*mission, "cXIN_01::KeepWantedLevel"), 1u) << "once per mission";
    EXPECT_EQ(mission->tankMonitor.timer.counting, 0) << "in the tank";
    Player().WarpOutOfVehicleTo(AwayFromTank(), 1, 0);
    sRunner->RunFrames(3);
    EXPECT_EQ(mission->tankMonitor.timer.counting, 1);
    EXPECT_TRUE(mission->tankMonitor.tankMarker.IsValid()) << "marked while he is out";
    EXPECT_TRUE(IsObjectiveShown(1334));
    EndByHand();
}

// Dimmed stars are set back to the level once: the refresh is itself a
// change of the level, whose report ends the checking for good.
TEST_F(Xin01Test, DimmedStarsAreRefreshedOnce) {
    cXIN_01* mission = LaunchTo("cXIN_01::IntroOver");
    ASSERT_NE(mission, nullptr);
    ASSERT_TRUE(EnterTheTank(*mission));
    Player().SetWantedLevel(3, false, true, true);
    sRunner->RunFrames(3);
    ASSERT_EQ(StateEntries(*mission, "cXIN_01::KeepWantedLevel"), 1u);
    const xin01::cMonitorWantedLevel& monitor = mission->wantedMonitor;
    constexpr std::string_view kCheck = "cMonitorWantedLevel::StartCheckingForDimmedStars";
    ASSERT_EQ(StateEntries(monitor, kCheck), 1u);
    const auto dim = [] {
        cWanted& wanted = PlayerTable().Get(0)->Wanted();
        for (int32_t i = 0; i < 64 && !Player().IsWantedEvading(); ++i) wanted.AddEvasionPoint();
        return Player().IsWantedEvading();
    };
    ASSERT_TRUE(dim());
    for (int32_t i = 0; i < 215 && StateEntries(monitor, kCheck) < 2; ++i) sRunner->RunFrames(1);
    ASSERT_EQ(StateEntries(monitor, kCheck), 2u) << "the next check";
    EXPECT_FALSE(Player().IsWantedEvading()) << "refreshed";
    EXPECT_EQ(Player().GetWantedLevel(), 3);
    sRunner->RunFrames(5);
    ASSERT_TRUE(dim());
    sRunner->RunFrames(220);
    EXPECT_EQ(StateEntries(monitor, kCheck), 2u) << "no check after the refresh";
    EXPECT_EQ(StateEntries(*mission, "cXIN_01::KeepWantedLevel"), 1u);
    EndByHand();
}

// The mail comes 2,700 frames after the level was first reached.
TEST_F(Xin01Test, TheMailComes2700FramesAfterTheLevel) {
    cXIN_01* mission = LaunchTo("cXIN_01::IntroOver");
    ASSERT_NE(mission, nullptr);
    ASSERT_TRUE(EnterTheTank(*mission));
    Player().SetWantedLevel(3, false, true, true);
    sRunner->RunFrames(1);
    for (int32_t i = 0; i < 5 && StateEntries(*mission, "cXIN_01::KeepWantedLevel") == 0; ++i) sRunner->RunFrames(1);
    ASSERT_EQ(StateEntries(*mission, "cXIN_01::KeepWantedLevel"), 1u);
    // Kept from the police meanwhile, who would end the mission first.
    const auto hold = [&](int32_t frames) {
        for (int32_t i = 0; i < frames; ++i) {
            if (Player().GetWantedLevel() != 3) Player().SetWantedLevel(3, false, true, true);
            sRunner->RunFrames(1);
        }
    };
    hold(xin01::kMailDelay - 10);
    EXPECT_FALSE(IsEmailPresent(xin01::kMailSubject));
    hold(15);
    EXPECT_TRUE(IsEmailPresent(xin01::kMailSubject));
    EXPECT_EQ(StateEntries(*mission, "cXIN_01::CheckForMailToBeRead") >= 1u, true);
    EndByHand();
}

// The fail rows, each its own run to its one report; every failure
// withdraws the mail.
struct sFailRow {
    const char* name;
    std::vector<sKitStep> (*steps)();
    sKitReport report;
};

std::vector<sKitStep> TankInWaterBeforeTheMail() {
    std::vector<sKitStep> steps = InTank();
    steps.insert(steps.end(), {{.kind = eKitStep::kDriveTo, .point = kPond}, Act(TankIntoThePond), Frames(120)});
    return steps;
}
std::vector<sKitStep> TankDestroyedOnLand() {
    std::vector<sKitStep> steps = InTank();
    steps.insert(steps.end(), {{.kind = eKitStep::kVehicleOut},
                               {.kind = eKitStep::kTeleport, .pointOf = AwayFromTank},
                               Act(ExplodeTank),
                               Frames(10)});
    return steps;
}
std::vector<sKitStep> TankDestroyedWhileDitching() {
    std::vector<sKitStep> steps = ToDitch();
    steps.insert(steps.end(), {{.kind = eKitStep::kVehicleOut},
                               {.kind = eKitStep::kTeleport, .pointOf = AwayFromTank},
                               Act(ExplodeTank),
                               Frames(10)});
    return steps;
}
std::vector<sKitStep> ClockOutOnFoot() {
    std::vector<sKitStep> steps = ToTank();
    steps.insert(steps.end(), {Act(ClockRunsOut), Frames(5)});
    return steps;
}
std::vector<sKitStep> ClockOutInTank() {
    std::vector<sKitStep> steps = InTank();
    steps.insert(steps.end(), {Act(ClockRunsOut), Frames(100)});
    return steps;
}
std::vector<sKitStep> OutOfTheTankTooLong() {
    std::vector<sKitStep> steps = ToKeep();
    steps.insert(steps.end(), {{.kind = eKitStep::kVehicleOut},
                               {.kind = eKitStep::kTeleport, .pointOf = AwayFromTank},
                               Frames(xin01::kOutOfTankFrames - 10),
                               Act(StillRunning),
                               Frames(20)});
    return steps;
}
// While the mail waits to be read the player may stay out of the tank as
// long as he likes; he dies there to end the run.
std::vector<sKitStep> OutWhileTheMailWaits() {
    std::vector<sKitStep> steps = ToMail();
    steps.insert(steps.end(), {{.kind = eKitStep::kVehicleOut},
                               {.kind = eKitStep::kTeleport, .pointOf = AwayFromTank},
                               Frames(xin01::kOutOfTankFrames + 60),
                               Act(StillRunning),
                               {.kind = eKitStep::kKill}});
    return steps;
}
// Out of the tank already when it reaches the water: the pass 30 frames on.
std::vector<sKitStep> DitchedFromOutside() {
    std::vector<sKitStep> steps = ToDitch();
    steps.insert(steps.end(), {{.kind = eKitStep::kVehicleOut},
                               {.kind = eKitStep::kTeleport, .point = xin01::At(1640.0, -480.0)},
                               Act(TankIntoThePond),
                               Await("cXIN_01::TankDitched", 120)});
    return steps;
}

class Xin01FailTest : public Xin01Test, public ::testing::WithParamInterface<sFailRow> {};

TEST_P(Xin01FailTest, EndsWithItsOneReport) {
    const std::vector<std::string> failures = RunSteps(GetParam().steps(), GetParam().report);
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
    if (!GetParam().report.passed) {
        EXPECT_FALSE(IsEmailPresent(xin01::kMailSubject)) << "withdrawn";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Rows, Xin01FailTest,
    ::testing::Values(sFailRow{"TankInWaterBeforeTheMail", TankInWaterBeforeTheMail, {false, 3, 1336}},
                      sFailRow{"TankDestroyedOnLand", TankDestroyedOnLand, {false, 3, 1336}},
                      sFailRow{"TankDestroyedWhileDitching", TankDestroyedWhileDitching, {false, 3, 1336}},
                      sFailRow{"ClockOutOnFoot", ClockOutOnFoot, {false, 3, 1339}},
                      sFailRow{"ClockOutInTank", ClockOutInTank, {false, 3, 1340}},
                      sFailRow{"OutOfTheTankTooLong", OutOfTheTankTooLong, {false, 3, 1344}},
                      sFailRow{"OutWhileTheMailWaits", OutWhileTheMailWaits, {false, 0, 0}},
                      sFailRow{"DitchedFromOutside", DitchedFromOutside, {true, 0, 0}}),
    [](const ::testing::TestParamInfo<sFailRow>& info) { return std::string(info.param.name); });

// Every run the pass gives, in chunks that the shards share.
class Xin01RunsTest : public Xin01Test, public ::testing::WithParamInterface<int32_t> {};

constexpr int32_t kRunChunks = 16;

TEST_P(Xin01RunsTest, TheDerivedRunsEndCleanly) {
    const std::vector<cMissionKit::sRun> all = cMissionKit::Derive(Steps(), sTrace);
    ASSERT_GE(all.size(), static_cast<size_t>(kRunChunks));
    const std::vector<cMissionKit::sRun> runs = cMissionKit::ShardOf(all, kRunChunks, GetParam());
    const std::vector<std::string> failures = cMissionKit(*sRunner).RunEach(Steps(), runs);
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
}

INSTANTIATE_TEST_SUITE_P(Chunks, Xin01RunsTest, ::testing::Range(0, kRunChunks));

// The pass pays its reward of 200 once; in replay it pays nothing.
class Xin01ReplayTest : public Xin01Test {};

TEST_F(Xin01ReplayTest, ThePassPays200AndNothingInReplay) {
    EXPECT_EQ(MissionRewardCash(xin01::kMissionId), 200u);
    sKitMission mission = Steps();
    mission.replay = true;
    const std::vector<std::string> failures = cMissionKit(*sRunner).RunPass(mission);
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
}

}  // namespace
