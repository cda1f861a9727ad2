// The tank field: its rules on their own (medals, best time, the start's
// message, the results' target line, the target table), then runs in the
// game on the sample city through the director, each one checked by the
// mission kit: the fail rows, the medal and best-time cases with the first
// clock set just before the finish, and the player's places after a quit.

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/Entity.h"
#include "engine/core/ProcessLists.h"
#include "engine/core/ProgressRecord.h"
#include "engine/vehicles/Vehicle.h"
#include "missions/rampages/TankField.h"
#include "script/runtime/HUDText.h"
#include "script/runtime/HelpText.h"
#include "script/runtime/Overlay.h"
#include "script/runtime/PdaScreenCommands.h"
#include "script/runtime/ScriptProcess.h"
#include "script/runtime/ScriptPlayer.h"
#include "tests/missions/MissionKit.h"
#include "tests/script/runtime/HeadlessScriptRunner.h"

namespace {

using tankfield::cTankField;

// --- the rules -----------------------------------------------------------------------------

TEST(TankFieldRules, MedalAndBestTimeByHeldLevelStoredBestAndSeconds) {
    struct sCase {
        int32_t held, best, seconds;
        int32_t medal;
        bool won, newBest;
    };
    const sCase cases[] = {
        {0, 0, 45, 1, true, true},    {0, 0, 46, 0, false, false},  {0, 0, 30, 2, true, true},
        {0, 0, 20, 3, true, true},    {1, 40, 25, 2, true, true},   {1, 40, 15, 3, true, true},
        {1, 40, 31, 0, false, true},  {2, 25, 21, 0, false, true},  {2, 25, 20, 3, true, true},
        {3, 15, 15, 0, false, false}, {3, 15, 14, 0, false, true},  {3, 0, 45, 0, false, true},
        {3, 15, 46, 0, false, false}, {0, 0, 0, 3, true, true},     {0, 0, 3600, 0, false, false},
    };
    for (const sCase& c : cases) {
        const tankfield::sVerdict v = tankfield::JudgeRun(c.held, c.best, c.seconds);
        EXPECT_EQ(v.medalLevel, c.medal) << c.held << " " << c.best << " " << c.seconds;
        EXPECT_EQ(v.medalWon, c.won) << c.held << " " << c.best << " " << c.seconds;
        EXPECT_EQ(v.newBest, c.newBest) << c.held << " " << c.best << " " << c.seconds;
    }
}

TEST(TankFieldRules, TheStartsMessageAndTheResultsTargetLine) {
    const std::pair<int32_t, uint16_t> messages[] = {{0, 1354}, {46, 1354}, {45, 1355}, {31, 1355},
                                                     {30, 1356}, {21, 1356}, {20, 1357}, {1, 1357}};
    for (const auto& [best, text] : messages) EXPECT_EQ(tankfield::BestTimeMessage(best), text) << best;

    struct sLine {
        int32_t level;
        bool newBest;
        int32_t stored;
        bool shown;
        uint16_t text;
        int32_t seconds;
    };
    const sLine lines[] = {{0, false, 0, true, 1339, 45}, {1, true, 30, true, 1337, 30},
                           {2, false, 25, true, 1335, 20}, {3, false, 75, true, 1358, 75},
                           {3, true, 12, false, 0, 0}};
    for (const sLine& l : lines) {
        uint16_t text = 0;
        int32_t seconds = 0;
        EXPECT_EQ(tankfield::NextTargetLine(l.level, l.newBest, l.stored, text, seconds), l.shown) << l.level;
        if (!l.shown) continue;
        EXPECT_EQ(text, l.text) << l.level;
        EXPECT_EQ(seconds, l.seconds) << l.level;
    }
    // The second clock drops its part-second as the first's was dropped.
    EXPECT_EQ(tankfield::DropPartSecond(29), 0);
    EXPECT_EQ(tankfield::DropPartSecond(301), 300);
}

TEST(TankFieldRules, TheTargetTablesShapes) {
    const auto rows = tankfield::TargetRows();
    // Slots 6 and 7 share their escape point; 6 drives off as it spawns.
    EXPECT_EQ(rows[6].escapePoint.x, rows[7].escapePoint.x);
    EXPECT_EQ(rows[6].escapePoint.y, rows[7].escapePoint.y);
    EXPECT_EQ(rows[6].spawn, 12);
    EXPECT_EQ(rows[6].escape, 12);
    EXPECT_EQ(rows[7].escape, 13);
    // Slot 21 comes with the last checkpoint and goes as the course ends.
    EXPECT_EQ(rows[21].spawn, tankfield::kCheckpoints - 1);
    EXPECT_EQ(rows[21].remove, tankfield::kCheckpoints);
    int32_t penalties = 0;
    for (const tankfield::sTargetRow& row : rows) penalties += row.penalty ? 1 : 0;
    EXPECT_EQ(penalties, 6);
    EXPECT_EQ(tankfield::FinishPropHeading(38), 270);
    EXPECT_EQ(tankfield::FinishPropHeading(37), 0);
}

// --- in the game ---------------------------------------------------------------------------

constexpr uint32_t kSeed = 53;
constexpr sFixedVector kRestart{1633 * kFixedOne, -211 * kFixedOne, 0};

int32_t gClockSeconds = 0;

cTankField* Running() {
    return static_cast<cTankField*>(tankfield::TankFieldModule().MainProcess());
}

bool SetTheFirstClock() {
    cTankField* run = Running();
    if (run == nullptr || !run->visibleTimer.clock.Exists()) return false;
    run->visibleTimer.clock.SetSeconds(gClockSeconds);
    return true;
}

// The tank put into the field's pond. The headless run draws no frames, so
// no physics step finds the water: the tank is told of it as that step
// would.
bool TankIntoThePond() {
    cTankField* run = Running();
    constexpr sFixedVector kPond{1870 * kFixedOne, -460 * kFixedOne, 0};
    if (run == nullptr || !run->tank.IsValid() || !run->tank.SetPosition(kPond, 0, 1)) return false;
    run->tank.GetEntity()->SetInWater(true);
    return true;
}
// The player out of the sinking tank onto land as it goes in (his own
// fate in the water is not the run's).
bool PlayerOutOfThePond() {
    return GetScriptPlayer(0).WarpOutOfVehicleTo({1633 * kFixedOne, 60 * kFixedOne, 0}, 1, 0);
}

bool QuitThroughThePrompt() {
    cTankField* run = Running();
    if (run == nullptr) return false;
    run->Quit();
    return true;
}

// Vehicles of the model standing within a unit of the point.
int32_t VehiclesAt(const sFixedVector& point, int32_t model) {
    int32_t count = 0;
    cProcessListIterator walk;
    for (cEntity* entity = walk.Begin(kAllEntityLists); entity != nullptr; entity = walk.Next()) {
        const auto* vehicle = dynamic_cast<const cVehicle*>(entity);
        if (vehicle == nullptr || vehicle->GetModelIndex(false) != model) continue;
        const sFixedVector at = vehicle->GetPosition();
        const int64_t dx = at.x - point.x;
        const int64_t dy = at.y - point.y;
        if (dx * dx + dy * dy <= int64_t{kFixedOne} * kFixedOne) ++count;
    }
    return count;
}

class TankFieldGameTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(StartKitGame(sRunner, kSeed)); }
    static void TearDownTestSuite() { sRunner.reset(); }
    void SetUp() override { RestPlayerAt(*sRunner, kRestart, 30, true); }

    // The steps to the running course, then the ones given.
    static void Begin() {
        sSteps.clear();
        sSteps.push_back({.kind = eKitStep::kAwaitState, .state = "tankfield::cTankField::Stage1", .limit = 1500});
    }
    static void DriveTheCourse(int32_t seconds) {
        gClockSeconds = seconds;
        const auto course = tankfield::Checkpoints();
        for (size_t i = 0; i < course.size(); ++i) {
            if (i + 1 == course.size()) sSteps.push_back({.kind = eKitStep::kAct, .act = SetTheFirstClock});
            sSteps.push_back({.kind = eKitStep::kDriveTo, .point = course[i]});
            sSteps.push_back({.kind = eKitStep::kFrames, .value = 3});
        }
        sSteps.push_back({.kind = eKitStep::kAwaitState, .state = "tankfield::cTankField::OddjobFinished", .limit = 30});
    }
    static std::vector<std::string> Run(const sKitReport& report, int32_t earnings = 0) {
        sKitMission mission;
        mission.missionId = tankfield::kMissionId;
        mission.pass = sSteps;
        mission.passReport = report;
        mission.earnings = earnings;
        return cMissionKit(*sRunner).RunPass(mission);
    }

    static std::unique_ptr<cHeadlessScriptRunner> sRunner;
    static std::vector<sKitStep> sSteps;
};

std::unique_ptr<cHeadlessScriptRunner> TankFieldGameTest::sRunner;
std::vector<sKitStep> TankFieldGameTest::sSteps;

TEST_F(TankFieldGameTest, TheFailRows) {
    struct sRow {
        const char* name;
        sKitStep step;
        sKitReport report;
        // Done at once after the step.
        bool (*then)() = nullptr;
    };
    const sRow rows[] = {
        {"left the tank", {.kind = eKitStep::kVehicleOut}, {false, 3, 1347}},
        {"left the arena", {.kind = eKitStep::kDriveTo, .point = {1633 * kFixedOne, 60 * kFixedOne, 0}}, {false, 3, 1348}},
        {"tank in water", {.kind = eKitStep::kAct, .act = TankIntoThePond}, {false, 3, 1349}, PlayerOutOfThePond},
        {"quit", {.kind = eKitStep::kAct, .act = QuitThroughThePrompt}, {false, 1, 0}},
        {"death", {.kind = eKitStep::kKill}, {false, 0, 0}},
        {"arrest", {.kind = eKitStep::kBust}, {false, 0, 0}},
    };
    for (const sRow& row : rows) {
        SetUp();
        Begin();
        sSteps.push_back(row.step);
        if (row.then != nullptr) sSteps.push_back({.kind = eKitStep::kAct, .act = row.then});
        const std::vector<std::string> failures = Run(row.report);
        EXPECT_TRUE(failures.empty()) << row.name << "\n" << JoinedFailures(failures);
    }
}

TEST_F(TankFieldGameTest, MedalsAndBestTimesOverRunsInTurn) {
    struct sRow {
        int32_t raiseTo;
        int32_t seconds;
        sKitReport report;
        int32_t cash;
        int32_t levelAfter;
        int32_t bestAfter;
    };
    // Levels only ever rise, so the cases go up the medals in turn.
    const sRow rows[] = {
        {0, 46, {false, 0, 0}, 0, 0, 0},
        {1, 25, {true, 0, 0}, 200, 2, 25},
        {1, 15, {true, 0, 0}, 200, 3, 15},
        {3, 20, {false, 0, 0}, 0, 3, 15},
        {3, 12, {true, 0, 0}, 0, 3, 12},
    };
    for (const sRow& row : rows) {
        SetUp();
        if (row.raiseTo > 0) cProgressRecord::RaiseActivityLevel(tankfield::kActivity, static_cast<uint8_t>(row.raiseTo));
        const int32_t money = GetScriptPlayer(0).GetMoney();
        Begin();
        DriveTheCourse(row.seconds);
        const std::vector<std::string> failures = Run(row.report, row.cash);
        EXPECT_TRUE(failures.empty()) << row.seconds << "\n" << JoinedFailures(failures);
        EXPECT_EQ(GetActivityMedalLevel(tankfield::kActivity), row.levelAfter) << row.seconds;
        EXPECT_EQ(cProgressRecord::GetSingleValue(tankfield::kBestTimeEntry), row.bestAfter) << row.seconds;
        EXPECT_GE(GetScriptPlayer(0).GetMoney() - money, row.cash) << row.seconds;
        // Every finished run leaves a new tank parked and the car for the
        // player in the world; the next run's set-up clears the arena of
        // the earlier ones.
        EXPECT_EQ(VehiclesAt(tankfield::kParkedTank, tankfield::kTankModel), 1) << row.seconds;
        EXPECT_EQ(VehiclesAt(tankfield::kVazuvarSpot, tankfield::kVazuvarModel), 1) << row.seconds;
    }
}

}  // namespace

// --- the course and its targets, in one run -------------------------------------------------

bool HasCallback(const cScriptProcessBase& process, std::string_view name) {
    for (uint32_t i = 0; i < process.CallbackCount(); ++i) {
        const char* entry = process.CallbackName(i);
        if (entry != nullptr && name == entry) return true;
    }
    return false;
}

bool ObjectiveIs(uint16_t id) {
    const uint16_t* shown = GetCurrentObjectiveText();
    const uint16_t* text = GetText(id);
    if (shown == nullptr || text == nullptr) return false;
    for (; *shown != 0 && *shown == *text; ++shown, ++text) {
    }
    return *shown == *text;
}

// Each check is an act of the run: a failure is the test's own, the answer
// only says whether the run was there to look at.
bool CheckTheStart() {
    cTankField* run = Running();
    if (run == nullptr) return false;
    EXPECT_EQ(run->checkpointIndex, 0);
    EXPECT_FALSE(run->finishProp.IsValid()) << "the finish flag before the last checkpoint";
    EXPECT_TRUE(run->nextMarker.IsValid());
    EXPECT_TRUE(run->secondClock.Exists());
    return true;
}

bool CheckTheFirstBonusTarget() {
    cTankField* run = Running();
    if (run == nullptr) return false;
    EXPECT_EQ(run->checkpointIndex, 5);
    EXPECT_TRUE(run->targets[0].active);
    EXPECT_TRUE(ObjectiveIs(1330));
    return true;
}

bool CheckTheCannonHelp() {
    EXPECT_TRUE(GetProgressFlag(7));
    EXPECT_EQ(GetCurrentHelpText(), 305);
    return true;
}

bool DestroyTargetAtFiveSeconds(size_t slot) {
    cTankField* run = Running();
    if (run == nullptr || !run->targets[slot].vehicle.IsValid()) return false;
    run->visibleTimer.clock.SetSeconds(5);
    return run->targets[slot].vehicle.Explode();
}
bool DestroyTheFirstBonusTarget() { return DestroyTargetAtFiveSeconds(0); }
bool DestroyTheFirstPenaltyVehicle() { return DestroyTargetAtFiveSeconds(25); }

bool CheckTheBonusTaken() {
    cTankField* run = Running();
    if (run == nullptr) return false;
    EXPECT_EQ(run->visibleTimer.clock.GetSeconds(), 0);
    EXPECT_EQ(run->bonusCount, 1);
    EXPECT_FALSE(run->targets[0].active);
    EXPECT_TRUE(run->targets[0].popup.showing);
    return true;
}

bool CheckThePopupsFrames() {
    cTankField* run = Running();
    if (run == nullptr) return false;
    // 45 frames steady, then every other frame of the last 15.
    EXPECT_EQ(run->targets[0].popup.drawnFrames, 45 + 8);
    EXPECT_FALSE(run->targets[0].popup.showing);
    return true;
}

bool CheckTheRunnersAtTwelve() {
    cTankField* run = Running();
    if (run == nullptr) return false;
    EXPECT_EQ(run->checkpointIndex, 12);
    EXPECT_TRUE(run->targets[6].driver.IsValid());
    EXPECT_TRUE(run->targets[7].driver.IsValid());
    EXPECT_TRUE(HasCallback(run->targets[6], "tankfield::cTargetVehicle::HaveEscaped")) << "slot 6 waits";
    EXPECT_FALSE(HasCallback(run->targets[7], "tankfield::cTargetVehicle::HaveEscaped")) << "slot 7 drives early";
    return true;
}

bool CheckTheRunnerAtThirteen() {
    cTankField* run = Running();
    if (run == nullptr) return false;
    EXPECT_TRUE(HasCallback(run->targets[7], "tankfield::cTargetVehicle::HaveEscaped"));
    return true;
}

bool CheckTheFirstPenaltyVehicle() {
    cTankField* run = Running();
    if (run == nullptr) return false;
    EXPECT_EQ(run->checkpointIndex, 16);
    EXPECT_TRUE(run->targets[25].active);
    EXPECT_TRUE(ObjectiveIs(1331));
    return true;
}

bool CheckThePenaltyAdded() {
    cTankField* run = Running();
    if (run == nullptr) return false;
    EXPECT_EQ(run->visibleTimer.clock.GetSeconds(), 15);
    EXPECT_EQ(run->penaltyCount, 1);
    EXPECT_TRUE(ObjectiveIs(1331));
    return true;
}

bool CheckBeforeTheLastCheckpoint() {
    cTankField* run = Running();
    if (run == nullptr) return false;
    EXPECT_EQ(run->checkpointIndex, 37);
    EXPECT_FALSE(run->finishProp.IsValid());
    EXPECT_FALSE(run->targets[21].active);
    return true;
}

bool CheckAtTheLastCheckpoint() {
    cTankField* run = Running();
    if (run == nullptr) return false;
    EXPECT_EQ(run->checkpointIndex, 38);
    EXPECT_TRUE(run->finishProp.IsValid());
    EXPECT_TRUE(run->targets[21].active);
    // Destroyed targets count; the ones that escaped or were removed do not.
    EXPECT_EQ(run->bonusCount, 1);
    EXPECT_EQ(run->penaltyCount, 1);
    return true;
}

// The results as they build up: the raw time first, the buttons heard only
// once every line is up.
bool CheckTheResultsFirstLine() {
    cTankField* run = Running();
    if (run == nullptr) return false;
    EXPECT_FALSE(run->quitPrompt.IsWatching()) << "a quit after the finish";
    EXPECT_TRUE(run->outro.lines[0].IsAlive());
    EXPECT_FALSE(run->outro.lines[3].IsAlive());
    EXPECT_FALSE(HasCallback(run->outro, "tankfield::cCutscene_Outro::Finished")) << "buttons before the last line";
    return true;
}

bool CheckTheResultsAllLines() {
    cTankField* run = Running();
    if (run == nullptr) return false;
    for (size_t line : {0u, 1u, 2u, 3u, 5u}) EXPECT_TRUE(run->outro.lines[line].IsAlive()) << line;
    EXPECT_FALSE(run->outro.lines[4].IsAlive()) << "a new-best line without a new best";
    // No medal won: the stored gold's line, the stored best as its target.
    EXPECT_EQ(run->outro.medalLevel, 3);
    EXPECT_EQ(run->outro.targetArgs, (std::array<int32_t, 3>{0, 0, 1}));
    EXPECT_TRUE(HasCallback(run->outro, "tankfield::cCutscene_Outro::Finished"));
    return true;
}

TEST_F(TankFieldGameTest, TheCourseAndItsTargets) {
    // Gold and a best of 1 held: the run, slower, passes nothing.
    cProgressRecord::RaiseActivityLevel(tankfield::kActivity, 3);
    cProgressRecord::SetSingleValue(tankfield::kBestTimeEntry, 1);
    Begin();
    const auto course = tankfield::Checkpoints();
    const auto act = [](bool (*check)()) { sSteps.push_back({.kind = eKitStep::kAct, .act = check}); };
    const auto drive = [&](size_t from, size_t to) {
        for (size_t i = from; i < to; ++i) {
            sSteps.push_back({.kind = eKitStep::kDriveTo, .point = course[i]});
            sSteps.push_back({.kind = eKitStep::kFrames, .value = 3});
        }
    };
    act(CheckTheStart);
    drive(0, 5);
    act(CheckTheFirstBonusTarget);
    sSteps.push_back({.kind = eKitStep::kFrames, .value = 41});
    act(CheckTheCannonHelp);
    act(DestroyTheFirstBonusTarget);
    sSteps.push_back({.kind = eKitStep::kFrames, .value = 2});
    act(CheckTheBonusTaken);
    sSteps.push_back({.kind = eKitStep::kFrames, .value = 62});
    act(CheckThePopupsFrames);
    drive(5, 12);
    act(CheckTheRunnersAtTwelve);
    drive(12, 13);
    act(CheckTheRunnerAtThirteen);
    drive(13, 16);
    act(CheckTheFirstPenaltyVehicle);
    act(DestroyTheFirstPenaltyVehicle);
    sSteps.push_back({.kind = eKitStep::kFrames, .value = 2});
    act(CheckThePenaltyAdded);
    drive(16, 37);
    act(CheckBeforeTheLastCheckpoint);
    drive(37, 38);
    act(CheckAtTheLastCheckpoint);
    drive(38, 39);
    sSteps.push_back({.kind = eKitStep::kAwaitState, .state = "tankfield::cTankField::OddjobFinished", .limit = 30});
    act(CheckTheResultsFirstLine);
    sSteps.push_back({.kind = eKitStep::kFrames, .value = 47});
    act(CheckTheResultsAllLines);
    const std::vector<std::string> failures = Run({false, 0, 0});
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
}

// The first clock at 60:00 ends the run as a finished one that wins
// nothing, within the timer's 10-frame poll.
bool RunTheClockToTheLimit() {
    cTankField* run = Running();
    if (run == nullptr || !run->visibleTimer.clock.Exists()) return false;
    run->visibleTimer.clock.SetSeconds(3600);
    return true;
}

TEST_F(TankFieldGameTest, TheHourLimitEndsTheRunAsFinished) {
    const uint16_t best = cProgressRecord::GetSingleValue(tankfield::kBestTimeEntry);
    Begin();
    sSteps.push_back({.kind = eKitStep::kAct, .act = RunTheClockToTheLimit});
    sSteps.push_back({.kind = eKitStep::kAwaitState, .state = "tankfield::cTankField::OddjobFinished", .limit = 11});
    const std::vector<std::string> failures = Run({false, 0, 0});
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
    EXPECT_EQ(cProgressRecord::GetSingleValue(tankfield::kBestTimeEntry), best);
}

// --- the countdown on its own ---------------------------------------------------------------

// The main process's part: the GO handle.
class cCountdownHost : public cScriptProcess<cCountdownHost, 2> {
public:
    void Go() { ++fired; }
    sCallbackHandle GoHandle() { return MakeCallback(MVK_SCRIPT_FN(cCountdownHost::Go)); }
    int32_t fired = 0;
    tankfield::cCountdown countdown;
};

TEST_F(TankFieldGameTest, TheCountdownsStepsAtFrames1To120) {
    auto host = std::make_unique<cCountdownHost>();
    host->countdown.Start();
    host->countdown.goHandle = host->GoHandle();
    // Three at the next frame, Two at 30, One at 60, Go (and GO fired) at
    // 90, Clear at 120: the frame timers left after each frame.
    struct sAt {
        int32_t frame;
        uint32_t timersLeft;
        int32_t fired;
    };
    const sAt steps[] = {{1, 4, 0}, {29, 4, 0}, {30, 3, 0}, {59, 3, 0}, {60, 2, 0},
                         {89, 2, 0}, {90, 1, 1}, {119, 1, 1}, {120, 0, 1}};
    EXPECT_EQ(FrameTimersOf(host->countdown), 5u);
    int32_t frame = 0;
    for (const sAt& at : steps) {
        sRunner->RunFrames(at.frame - frame);
        frame = at.frame;
        EXPECT_EQ(FrameTimersOf(host->countdown), at.timersLeft) << at.frame;
        EXPECT_EQ(host->fired, at.fired) << at.frame;
        EXPECT_EQ(host->countdown.shown.IsAlive(), at.timersLeft > 0) << at.frame;
    }
    // The player's lock from the countdown goes with the frame's give-back
    // in a run; here it is undone by hand.
    GetScriptPlayer(0).SetCutsceneMode(false);
    GetScriptPlayer(0).SetControlLock(1, 1);
    GetScriptPlayer(0).SetControlState(false, false);
    SetPdaInputAllowed(true);
}
