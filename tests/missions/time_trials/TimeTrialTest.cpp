// The time trials in the game on the sample city: a test module of one
// street course (three checkpoints on the trial bank road, three laps)
// launched through the director as the first time-trial module, and the
// shared race over it: laps and their announcements, the ways a run fails,
// the course boxes, the HUD's lines and the countdown, the course table on
// a fresh save and the module's flow; then the mission kit's runs over it.
// A second test module runs the race on the harbour water in a jet ski for
// the boat watcher.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <initializer_list>
#include <span>
#include <string>
#include <vector>

#include "engine/core/FrameCounters.h"
#include "engine/core/ProgressRecord.h"
#include "missions/main/MissionDirector.h"
#include "missions/time_trials/TimeTrialModule.h"
#include "script/runtime/HUDText.h"
#include "script/runtime/HudLeftEdge.h"
#include "script/runtime/Overlay.h"
#include "script/runtime/OverlayManager.h"
#include "script/runtime/ScriptPlayer.h"
#include "script/runtime/VehicleHandle.h"
#include "tests/missions/MissionKit.h"
#include "tests/script/runtime/HeadlessScriptRunner.h"

namespace {

using namespace timetrial;

constexpr uint32_t kSeed = 316;
constexpr int32_t kStreetRow = 7;
constexpr uint32_t kStreetMission = 826;
constexpr int32_t kHarbourRow = 9;
constexpr uint32_t kHarbourMission = 828;

constexpr int32_t U(double v) { return static_cast<int32_t>(v * 4096.0 + (v < 0 ? -0.5 : 0.5)); }

// The places of fixed-points.txt's time-trial groups.
constexpr std::array<sFixedVector, 3> kStreet{{
    {U(-370.42), U(-1393.39), 0},
    {U(-369.32), U(-1355.5), 0},
    {U(-370.0), U(-1300.0), 0},
}};
// The harbour's landed checkpoints lie on the old town's ground in the
// sample world: the boat course runs round the harbour basin.
constexpr std::array<sFixedVector, 3> kHarbour{{
    {U(-480.0), 0, U(-6.0)},
    {U(-420.0), U(60.0), U(-6.0)},
    {U(-380.0), 0, U(-6.0)},
}};
constexpr sFixedVector kLaunchSpot{U(-362.0), U(-1393.0), U(0.25)};
// Off the course's boxes: 200 units east along the bank.
constexpr sFixedVector kFarAway{U(-370.0), U(-1100.0), 0};
// The river beside the bank, inside the street course's boxes.
constexpr sFixedVector kRiver{U(-400.0), U(-1393.0), U(-7.5)};
// The basin clear of the checkpoints.
constexpr sFixedVector kOpenWater{U(-440.0), U(150.0), U(-7.5)};
// The old town's ground south of the basin, where a boat sits beached.
constexpr sFixedVector kBeach{U(-435.0), U(-135.0), 0};

constexpr std::array<sTTCourse, 1> kStreetCourses{{{kStreet, {990, 870, 750}}}};
constexpr std::array<sTTCourse, 1> kHarbourCourses{{{kHarbour, {5250, 4950, 4800}}}};
constexpr sTTModuleDef kStreetDef{kStreetMission, 0, 51, 3, 0x8000, 4, kStreetCourses};
constexpr sTTModuleDef kHarbourDef{kHarbourMission, 2, 43, 2, 0x8000, 12, kHarbourCourses};

class cStreetTrial : public cTimeTrialModule {
public:
    void Launch() { Begin(kStreetDef); }
};
class cHarbourTrial : public cTimeTrialModule {
public:
    void Launch() { Begin(kHarbourDef); }
};

cScriptModule<cStreetTrial, &cStreetTrial::Launch> gStreetModule("CTimeTrial01");
cScriptModule<cHarbourTrial, &cHarbourTrial::Launch> gHarbourModule("CTimeTrial03");

cTimeTrialModule* Running() {
    if (cTimeTrialModule* m = gStreetModule.Process()) return m;
    return gHarbourModule.Process();
}
cTTRace* Race() {
    cTimeTrialModule* m = Running();
    return m != nullptr ? &m->race : nullptr;
}
const ScriptPlayer& Player() { return GetScriptPlayer(0); }

constexpr const char* kCheckPointRace = "timetrial::cTTRace::State_CheckPointRace";
constexpr const char* kCourseSelect = "timetrial::cTimeTrialModule::State_CourseSelect";

std::u16string Copy(const uint16_t* text) {
    std::u16string out;
    for (; text != nullptr && *text != 0; ++text) out.push_back(static_cast<char16_t>(*text));
    return out;
}
std::u16string Shown(const ScriptTextRef& text) { return text.IsAlive() ? Copy(text.Get()->GetString()) : u""; }
std::u16string Formatted(uint16_t id, std::initializer_list<int32_t> values) {
    return Copy(FormatText(id, std::span<const int32_t>(values.begin(), values.size())));
}

// Course 0 of module 0 as a fresh save has it (the record's own setter
// never stores a time of 0).
void ClearStreetRecord() {
    cProgressRecord::SetTimeTrialCourseValue(0, 0, 0);
    cProgressRecord::SetTimeTrialResultA(0, 0, 0);
    cProgressRecord::SetTimeTrialResultB(0, 0, 0);
}

bool LeaveTheSelection() {
    cTimeTrialModule* m = Running();
    if (m == nullptr) return false;
    m->courseSelect.Leave();
    return true;
}
bool LeaveTheVehicle() {
    const Vehicle seated = Player().GetVehicle();
    if (!seated.IsValid()) return false;
    sFixedVector beside = seated.GetPosition();
    beside.x += U(3.0);
    return Player().WarpOutOfVehicleTo(beside, 1, 0);
}

sKitStep Await(const char* state, int32_t times = 1, int32_t limit = 600) {
    return {.kind = eKitStep::kAwaitState, .state = state, .value = times, .limit = limit};
}
sKitStep DriveTo(const sFixedVector& point) { return {.kind = eKitStep::kDriveTo, .point = point}; }
sKitStep Act(bool (*act)()) { return {.kind = eKitStep::kAct, .act = act}; }

// From the launch to the race's first checkpoint, the countdown over.
void AppendStart(std::vector<sKitStep>& steps) { steps.push_back(Await(kCheckPointRace, 1, 900)); }

// Laps first to first + count - 1 of the street course's three: a
// checkpoint entry per drive, the third lap's last crossing into the
// results.
void AppendLaps(std::vector<sKitStep>& steps, int32_t first, int32_t count) {
    const auto n = static_cast<int32_t>(kStreet.size());
    int32_t entries = 1 + first * n;
    for (int32_t lap = first; lap < first + count; ++lap) {
        for (int32_t k = 1; k <= n; ++k) {
            steps.push_back(DriveTo(kStreet[static_cast<size_t>(k % n)]));
            const bool last = lap == kStreetDef.laps - 1 && k == n;
            steps.push_back(last ? Await("timetrial::cTTRace::State_Results", 1, 60)
                                 : Await(kCheckPointRace, ++entries, 60));
        }
    }
}

// A run over, the selection open again, and left.
void AppendLeave(std::vector<sKitStep>& steps, int32_t openings) {
    steps.push_back(Await(kCourseSelect, openings, 900));
    steps.push_back(Act(LeaveTheSelection));
}

class TimeTrialTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        RegisterOverlayModule(kStreetRow, gStreetModule);
        RegisterOverlayModule(kHarbourRow, gHarbourModule);
        ASSERT_TRUE(StartKitGame(sRunner, kSeed));
    }
    static void TearDownTestSuite() { sRunner.reset(); }
    void SetUp() override {
        ClearStreetRecord();
        RestPlayerAt(*sRunner, kLaunchSpot, 30, true);
    }

    static sKitMission Mission(uint32_t id, const std::vector<sKitStep>& steps, sKitReport report) {
        sKitMission mission;
        mission.missionId = id;
        mission.pass = steps;
        mission.passReport = report;
        mission.deathReport = sKitReport{false, 0, 0};
        mission.arrestReport = sKitReport{false, 0, 0};
        mission.seed = 5;
        mission.randomRuns = 3;
        return mission;
    }
    static void Pass(uint32_t id, const std::vector<sKitStep>& steps, sKitReport report = {false, 1, 0}) {
        const std::vector<std::string> failures = cMissionKit(*sRunner).RunPass(Mission(id, steps, report));
        EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
    }

    static std::unique_ptr<cHeadlessScriptRunner> sRunner;
};

std::unique_ptr<cHeadlessScriptRunner> TimeTrialTest::sRunner;

// ---- the pure parts ----

TEST(TimeTrialTimes, ShowAsMinutesSecondsAndHundredths) {
    struct sCase {
        int32_t frames;
        std::array<int32_t, 5> digits;
    };
    for (const sCase& c : {sCase{0, {0, 0, 0, 0, 0}}, sCase{1, {0, 0, 0, 0, 3}}, sCase{29, {0, 0, 0, 9, 6}},
                           sCase{990, {0, 3, 3, 0, 0}}, sCase{kTimeLimit, {9, 5, 9, 0, 0}}}) {
        EXPECT_EQ(TimeDigits(c.frames), c.digits) << c.frames;
    }
}

TEST(TimeTrialTimes, TheRecordLineShowsTheBestOnlyWhenItBeatsBronze) {
    struct sCase {
        int32_t best;
        bool shown;
    };
    for (const sCase& c : {sCase{0, false}, sCase{1, true}, sCase{989, true}, sCase{990, false}, sCase{1200, false},
                           sCase{kTimeLimit, false}}) {
        EXPECT_EQ(BestBeatsBronze(c.best, 990), c.shown) << c.best;
    }
    EXPECT_FALSE(BestBeatsBronze(kTimeLimit, kTimeLimit + 5)) << "a time at the limit is no record";
}

// ---- in the game ----

TEST_F(TimeTrialTest, AFreshSaveOpensCourseZeroOnlyWithNoBestsAndNoMedals) {
    TTCourseTable::Load(20, 4, 4, {});
    for (int32_t c = 0; c < 4; ++c) {
        const sTTCourseRecord* record = CourseTable().Record(c);
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(record->unlocked, c == 0 ? 1 : 0) << c;
        EXPECT_EQ(record->bestLap, 0);
        EXPECT_EQ(record->bestTotal, 0);
        EXPECT_EQ(record->bronze, kDefaultBronze);
        EXPECT_EQ(GetActivityMedalLevel(static_cast<uint32_t>(20 + c)), 0);
    }
    EXPECT_EQ(CourseTable().Record(4), nullptr);
    EXPECT_EQ(CourseTable().Record(-1), nullptr);
}

TEST_F(TimeTrialTest, LapsAreCountedAtCheckpointZeroAndTheRunReturnsToTheSelection) {
    static std::vector<int32_t> sLapEnds;
    sLapEnds.clear();
    std::vector<sKitStep> steps;
    AppendStart(steps);
    steps.push_back(Act([] {
        const cTTRace* race = Race();
        // The countdown released the player into the race vehicle, the
        // target armed on checkpoint 1 only.
        return race != nullptr && Player().GetVehicle().Equals(race->raceVehicle) && race->targetIndex == 1 &&
               race->nextIndex == 2 && race->hud.timer.Exists();
    }));
    // Checkpoint 2 out of turn counts nothing.
    steps.push_back(DriveTo(kStreet[2]));
    steps.push_back({.kind = eKitStep::kFrames, .value = 5});
    steps.push_back(Act([] { return Race()->targetIndex == 1 && Race()->timing.lapsCompleted == 0; }));
    AppendLaps(steps, 0, 1);
    steps.push_back(Act([] {
        const cTTRace* race = Race();
        // A lap ended at checkpoint 0 after checkpoint 2; two to go.
        return race->timing.lapsCompleted == 1 && race->targetIndex == 1 && race->timing.lapTimes[0] > 0 &&
               race->timing.bestLap == race->timing.lapTimes[0] && race->lapTimePopup.IsAlive() &&
               race->lapTimePopup.Get()->X() == MissionHudLeftX() &&
               (race->lapTimePopup.Get()->Y() == 296 || race->lapTimePopup.Get()->Y() == 256) &&
               !Formatted(1364, {2}).empty() && Shown(race->lapAnnouncement) == Formatted(1364, {2}) &&
               Shown(race->hud.lapLine) == Formatted(1341, {2, 3});
    }));
    AppendLaps(steps, 1, 1);
    steps.push_back(Act([] {
        const cTTRace* race = Race();
        return Shown(race->lapAnnouncement) == Copy(GetText(1342)) &&
               Shown(race->hud.lapLine) == Formatted(1341, {3, 3});
    }));
    AppendLaps(steps, 2, 1);
    steps.push_back(Act([] {
        const cTTRace* race = Race();
        const sTTRaceTiming& t = race->timing;
        // No announcement after the last lap, and the lap line stays at 3/3.
        return Shown(race->lapAnnouncement) == Copy(GetText(1342)) &&
               Shown(race->hud.lapLine) == Formatted(1341, {3, 3}) &&
               t.lapsCompleted == 3 && t.totalTime >= t.lapTimes[0] + t.lapTimes[1] + t.lapTimes[2] - 3 &&
               t.bestLap == std::min({t.lapTimes[0], t.lapTimes[1], t.lapTimes[2]});
    }));
    AppendLeave(steps, 2);
    Pass(kStreetMission, steps);
}

TEST_F(TimeTrialTest, AStoredBestLapIsReplacedOnlyByAFasterOne) {
    // The record's best lap is what the next run is seeded with.
    struct sCase {
        uint16_t stored;
        bool replaced;
    };
    for (const sCase c : {sCase{1, false}, sCase{9000, true}}) {
        SCOPED_TRACE(c.stored);
        cProgressRecord::SetTimeTrialCourse(0, 0, 1, c.stored, 0);
        static int32_t sStored;
        sStored = c.stored;
        std::vector<sKitStep> steps;
        AppendStart(steps);
        steps.push_back(Act([] { return Race()->timing.bestLap == sStored; }));
        AppendLaps(steps, 0, 1);
        steps.push_back(Act(c.replaced ? +[] { return Race()->timing.bestLap == Race()->timing.lapTimes[0]; }
                                       : +[] { return Race()->timing.bestLap == sStored; }));
        steps.push_back(Act([] { return LeaveTheVehicle(); }));
        steps.push_back(Await("timetrial::cTTRace::State_ExitedRaceVehicle", 1, 30));
        // Ten seconds out of the vehicle fail the run: back to the selection.
        steps.push_back(Await("timetrial::cTTRace::State_Failed", 1, 400));
        AppendLeave(steps, 2);
        Pass(kStreetMission, steps);
    }
    ClearStreetRecord();
}

TEST_F(TimeTrialTest, FailuresReturnToTheSelectionWithTheirReason) {
    struct sCase {
        const char* name;
        bool (*act)();
        int32_t reason;
    };
    static int32_t sReason;
    const sCase cases[] = {
        {"left the outer box", +[] { return Player().GetVehicle().SetPosition(kFarAway, 0, 1); }, kFailLeftArea},
        {"out of the vehicle", LeaveTheVehicle, kFailVehicleAbandoned},
        {"the van in the water", +[] { return Player().GetVehicle().SetPosition(kRiver, 0, 1); },
         kFailVehicleDestroyed},
        {"out of time", +[] {
             Race()->hud.timer.SetValue(kTimeLimit - 2);
             return true;
         },
         kFailTimeOut},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.name);
        sReason = c.reason;
        std::vector<sKitStep> steps;
        AppendStart(steps);
        steps.push_back(Act(c.act));
        steps.push_back(Await("timetrial::cTTRace::State_Failed", 1, 400));
        // The big message comes 30 frames into the failure.
        steps.push_back({.kind = eKitStep::kFrames, .value = 32});
        steps.push_back(Act([] { return Race()->failReason == sReason && IsBigMessageOnScreen(); }));
        AppendLeave(steps, 2);
        Pass(kStreetMission, steps);
    }
}

TEST_F(TimeTrialTest, TheExitCountdownRunsTenToTwoThenFailsAndOnlyTheRaceVehicleStopsIt) {
    static int32_t sFirst;
    std::vector<sKitStep> steps;
    AppendStart(steps);
    steps.push_back(Act(LeaveTheVehicle));
    steps.push_back(Await("timetrial::cTTRace::State_ExitedRaceVehicle", 1, 30));
    steps.push_back(Act([] {
        sFirst = Race()->exitCountdown;
        return sFirst == 10;
    }));
    // Another car does not stop it.
    steps.push_back({.kind = eKitStep::kVehicleIn, .value = 51});
    steps.push_back({.kind = eKitStep::kFrames, .value = 100});
    steps.push_back(Act([] { return Race()->exitCountdown < 10 && Race()->exitCountdown > 0; }));
    steps.push_back(Await("timetrial::cTTRace::State_Failed", 1, 300));
    steps.push_back(Act([] { return Race()->failReason == kFailVehicleAbandoned; }));
    AppendLeave(steps, 2);
    Pass(kStreetMission, steps);

    // Back in the race vehicle in time: the race goes on with its markers.
    std::vector<sKitStep> back;
    AppendStart(back);
    back.push_back(Act(LeaveTheVehicle));
    back.push_back(Await("timetrial::cTTRace::State_ExitedRaceVehicle", 1, 30));
    back.push_back({.kind = eKitStep::kFrames, .value = 60});
    back.push_back(Act([] { return Player().WarpIntoVehicle(Race()->raceVehicle, -1, 0); }));
    back.push_back(Await(kCheckPointRace, 2, 30));
    back.push_back(Act([] { return Race()->targetMarker.IsValid() && !Race()->vehicleMarker.IsValid(); }));
    // Past the ten seconds the countdown had left.
    back.push_back({.kind = eKitStep::kFrames, .value = 400});
    back.push_back(Act([] { return Race()->failReason == kFailNone; }));
    back.push_back(Act([] {
        Race()->hud.timer.SetValue(kTimeLimit - 2);
        return true;
    }));
    AppendLeave(back, 2);
    Pass(kStreetMission, back);
}

TEST_F(TimeTrialTest, TheCourseBoxesHoldTheCheckpointsWithTheirMargins) {
    std::vector<sKitStep> steps;
    AppendStart(steps);
    steps.push_back(Act([] {
        const cTTRace* race = Race();
        const int32_t midY = (kStreet[0].y + kStreet[2].y) / 2;
        const int32_t midX = (kStreet[0].x + kStreet[1].x) / 2;
        // 70 and 140 units beyond the rectangle's edge, and not further.
        const sFixedVector insideWarning{midX, kStreet[2].y + U(69.0), 0};
        const sFixedVector outsideWarning{midX, kStreet[2].y + U(71.0), 0};
        const sFixedVector insideOuter{midX + U(139.0), midY, 0};
        const sFixedVector outsideOuter{midX + U(141.5), midY, 0};
        return race->warningArea.IsPointInside(insideWarning, 0) &&
               !race->warningArea.IsPointInside(outsideWarning, 0) &&
               race->outerArea.IsPointInside(insideOuter, 0) && !race->outerArea.IsPointInside(outsideOuter, 0);
    }));
    steps.push_back(Act([] {
        Race()->hud.timer.SetValue(kTimeLimit - 2);
        return true;
    }));
    AppendLeave(steps, 2);
    Pass(kStreetMission, steps);
}

TEST_F(TimeTrialTest, ABoatFloatsAndIsRespottedOnlyAfterFourSecondsAground) {
    std::vector<sKitStep> steps;
    AppendStart(steps);
    steps.push_back(Act([] { return Race() != nullptr && Race()->boat && Race()->boatWatcher.boat.IsValid(); }));
    // Afloat for a while: no failure.
    steps.push_back({.kind = eKitStep::kFrames, .value = 150});
    steps.push_back(Act([] { return Race()->failReason == kFailNone; }));
    // 119 frames aground, then afloat again: no respot.
    steps.push_back(Act([] { return Race()->raceVehicle.SetPosition(kBeach, 0, 1); }));
    steps.push_back({.kind = eKitStep::kFrames, .value = 118});
    steps.push_back(Act([] {
        return Race()->boatWatcher.beached >= 1 && Race()->raceVehicle.SetPosition(kOpenWater, 0, 1);
    }));
    steps.push_back({.kind = eKitStep::kFrames, .value = 60});
    steps.push_back(Act([] {
        return Race()->boatWatcher.beached == cTTBeachedBoat::kBeachedFrames &&
               StateEntries(*Race(), "timetrial::cTTRace::State_Respot") == 0;
    }));
    // Aground for good: respotted once onto the checkpoint before the target.
    steps.push_back(Act([] { return Race()->raceVehicle.SetPosition(kBeach, 0, 1); }));
    steps.push_back(Await("timetrial::cTTRace::State_Respot", 1, 140));
    steps.push_back(Await(kCheckPointRace, 2, 90));
    steps.push_back(Act([] {
        const sFixedVector at = Race()->raceVehicle.GetPosition();
        const int32_t dx = at.x - kHarbour[0].x;
        const int32_t dy = at.y - kHarbour[0].y;
        return dx > -U(3.0) && dx < U(3.0) && dy > -U(3.0) && dy < U(3.0) &&
               Player().GetVehicle().Equals(Race()->raceVehicle) && Race()->hud.timer.GetValue() > 300;
    }));
    steps.push_back(Act([] {
        Race()->hud.timer.SetValue(kTimeLimit - 2);
        return true;
    }));
    AppendLeave(steps, 2);
    Pass(kHarbourMission, steps);
}

TEST_F(TimeTrialTest, TheRaceStartsWithTheFourthSignalNinetyFramesAfterTheFirst) {
    static uint32_t sFirst;
    std::vector<sKitStep> steps;
    steps.push_back(Await("timetrial::cTTCountdown::State_Scene1", 1, 600));
    steps.push_back(Act([] {
        sFirst = ScriptFrameCounter();
        // The start is built behind the dark screen before the first number.
        return Race()->raceVehicle.IsValid() && Race()->countdown.signal.IsAlive() && Race()->countdown.count == 3 &&
               StateEntries(*Race(), kCheckPointRace) == 0;
    }));
    steps.push_back(Await("timetrial::cTTCountdown::State_End", 1, 120));
    steps.push_back(Act([] {
        return ScriptFrameCounter() - sFirst == 90 && Race()->countdown.count == 0 &&
               Race()->countdown.signal.IsAlive() && StateEntries(*Race(), kCheckPointRace) == 1 &&
               Race()->hud.timer.Exists() && 
               // Set to 1 at the start, one more a frame: the act comes a
               // frame after the step that awaited the start.
               Race()->hud.timer.GetValue() >= 1 && Race()->hud.timer.GetValue() <= 2 &&
               Shown(Race()->hud.lapLine) == Formatted(1341, {1, 3}) &&
               // No best total stored: the bronze time, 0:33.00.
               Shown(Race()->hud.recordLine) == Formatted(1344, {0, 3, 3, 0, 0});
    }));
    // The signal goes 30 frames later.
    steps.push_back({.kind = eKitStep::kFrames, .value = 31});
    steps.push_back(Act([] { return !Race()->countdown.signal.IsAlive(); }));
    steps.push_back(Act([] {
        Race()->hud.timer.SetValue(kTimeLimit - 2);
        return true;
    }));
    AppendLeave(steps, 2);
    Pass(kStreetMission, steps);
}

TEST_F(TimeTrialTest, TheWarningShowsOncePerExitFromTheWarningBox) {
    // 100 units east of the course: out of the warning box, inside the outer.
    static constexpr sFixedVector kOutside{U(-270.0), U(-1330.0), U(0.25)};
    static constexpr sFixedVector kInside{U(-369.9), U(-1330.0), 0};
    std::vector<sKitStep> steps;
    AppendStart(steps);
    for (int32_t exit = 0; exit < 2; ++exit) {
        steps.push_back(Act([] { return Race()->warningShown == false; }));
        steps.push_back(DriveTo(kOutside));
        steps.push_back({.kind = eKitStep::kFrames, .value = 3});
        steps.push_back(Act([] { return Race()->warningShown && Race()->failReason == kFailNone; }));
        steps.push_back(DriveTo(kInside));
        steps.push_back({.kind = eKitStep::kFrames, .value = 3});
    }
    steps.push_back(Act([] {
        Race()->hud.timer.SetValue(kTimeLimit - 2);
        return true;
    }));
    AppendLeave(steps, 2);
    Pass(kStreetMission, steps);
}

TEST_F(TimeTrialTest, AReopenedSelectionRereadsTheRecord) {
    std::vector<sKitStep> steps;
    AppendStart(steps);
    steps.push_back(Act([] {
        // What a run's results store, written while the race runs.
        cProgressRecord::SetTimeTrialCourse(0, 0, 1, 300, 700);
        return CourseTable().records[0].bestTotal == 0;
    }));
    steps.push_back(Act([] {
        Race()->hud.timer.SetValue(kTimeLimit - 2);
        return true;
    }));
    steps.push_back(Await(kCourseSelect, 2, 900));
    steps.push_back(Act([] {
        const sTTCourseRecord& record = CourseTable().records[0];
        return record.bestLap == 300 && record.bestTotal == 700 && record.bronze == 990;
    }));
    steps.push_back(Act(LeaveTheSelection));
    Pass(kStreetMission, steps);
    ClearStreetRecord();
}

// ---- the mission kit ----

std::vector<sKitStep> KitSteps() {
    std::vector<sKitStep> steps;
    AppendStart(steps);
    AppendLaps(steps, 0, 3);
    AppendLeave(steps, 2);
    return steps;
}

TEST_F(TimeTrialTest, KitDeathAfterEveryStateEntered) {
    const std::vector<sKitStep> steps = KitSteps();
    const std::vector<std::string> failures =
        cMissionKit(*sRunner).RunAll(Mission(kStreetMission, steps, {false, 1, 0}), {cMissionKit::eRun::kDeath});
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
}

TEST_F(TimeTrialTest, KitArrestAfterEveryStateEntered) {
    const std::vector<sKitStep> steps = KitSteps();
    const std::vector<std::string> failures =
        cMissionKit(*sRunner).RunAll(Mission(kStreetMission, steps, {false, 1, 0}), {cMissionKit::eRun::kArrest});
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
}

TEST_F(TimeTrialTest, KitWaitsFiredAtRandom) {
    const std::vector<sKitStep> steps = KitSteps();
    const std::vector<std::string> failures =
        cMissionKit(*sRunner).RunAll(Mission(kStreetMission, steps, {false, 1, 0}), {cMissionKit::eRun::kRandom});
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
}

}  // namespace
