// The checkpoint courses through the mission director on the sample world:
// a whole run of each of the seven modules with its checkpoints collected
// in a random order, the medals and money by cases, the fail rows, the
// player out of the course vehicle, the checkpoint blips, the target line
// and course 75's gate, and the kit's runs over each module; and the
// courses' tables and the medal arithmetic without the game. One game
// serves the program.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <initializer_list>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/core/FrameCounters.h"
#include "engine/core/ProgressRecord.h"
#include "engine/core/SaveGame.h"
#include "engine/foundation/ByteOrder.h"
#include "engine/foundation/Seam.h"
#include "engine/vehicles/Vehicle.h"
#include "missions/ambient/GateManager.h"
#include "missions/main/GarageManager.h"
#include "missions/main/MainScript.h"
#include "missions/main/PlayerCarPreserver.h"
#include "missions/races/CheckpointCourses.h"
#include "gui/minigames/touch/PlayerControl.h"
#include "script/runtime/EntityCreation.h"
#include "script/runtime/HUDText.h"
#include "script/runtime/HelpText.h"
#include "script/runtime/MissionEnd.h"
#include "script/runtime/MissionRequests.h"
#include "script/runtime/ModelRequest.h"
#include "script/runtime/PdaScriptCommands.h"
#include "script/runtime/ScriptPlayer.h"
#include "script/runtime/ScriptProbe.h"
#include "tests/missions/MissionKit.h"
#include "tests/script/runtime/HeadlessScriptRunner.h"

namespace {

constexpr uint32_t kSeed = 11;

sFixedVector V(double x, double y) {
    return {static_cast<int32_t>(x * 4096.0 + (x < 0 ? -0.5 : 0.5)),
            static_cast<int32_t>(y * 4096.0 + (y < 0 ? -0.5 : 0.5)), 0};
}
bool Same(const sFixedVector& a, const sFixedVector& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }

// --- the tables, without the game ---------------------------------------------------------------

TEST(CheckpointCourseTables, MedalsByTheTimesAndRewardsByTheLevel) {
    // 65 / 70 / 75 seconds.
    const struct {
        int32_t frames;
        int32_t medal;
    } rows[] = {{0, 0},    {1, 3},    {1950, 3}, {1951, 2}, {2100, 2},
                {2101, 1}, {2250, 1}, {2251, 0}, {9000, 0}, {-5, 0}};
    for (const auto& row : rows) EXPECT_EQ(races::CourseMedal(row.frames, 1950, 2100, 2250), row.medal) << row.frames;
    const int32_t rewards[] = {0, 100, 250, 500};
    for (int32_t level = 0; level < 4; ++level) EXPECT_EQ(races::CourseReward(level), rewards[level]) << level;
    // 1:23 and 15 frames: 50 hundredths; minutes past nine wrap.
    EXPECT_EQ(races::cCheckpointTT::Digits(1800 + 23 * 30 + 15), (std::array<int32_t, 5>{1, 2, 3, 5, 0}));
    EXPECT_EQ(races::cCheckpointTT::Digits(11 * 1800)[0], 1);
}

TEST(CheckpointCourseTables, EveryCourseHasItsRow) {
    const struct {
        uint32_t id;
        int32_t row;
        int32_t activity;
        int32_t model;
        size_t count;
        sFixedVector start;
        int32_t heading;
        int32_t gold, silver, bronze;
        sFixedVector first, last;
    } rows[] = {
        {845, 21, 69, 24, 29, V(-1213.93, -1733.55), -12, 65, 70, 75, V(-815.06, -1529.99), V(-1140.18, -1290.03)},
        {846, 22, 70, 61, 35, V(-1864.66, -669.07), 0, 70, 75, 80, V(-1320.13, 101.41), V(-1489.97, -446.72)},
        {847, 23, 71, 16, 39, V(-1161.75, 1161.85), 12, 65, 70, 75, V(-1635.97, 1360.05), V(-1694.67, 985.04)},
        {848, 24, 72, 65, 35, V(-196.58, 649.97), 0, 70, 75, 80, V(-198.64, 693.44), V(-10.00, 740.00)},
        {850, 25, 73, 59, 39, V(465.62, -1513.10), -150, 50, 55, 60, V(449.66, -1529.74), V(-50.00, -1317.50)},
        {851, 26, 74, 12, 39, V(92.88, -615.44), 185, 65, 70, 75, V(92.52, -633.84), V(55.11, -796.34)},
        {854, 27, 75, 14, 39, V(145.53, 1581.00), 0, 65, 70, 75, V(155.67, 1609.87), V(-669.65, 1093.32)},
    };
    ASSERT_EQ(races::CheckpointCourses().size(), std::size(rows));
    for (const auto& row : rows) {
        SCOPED_TRACE(row.id);
        const races::sCheckpointCourse* course = races::FindCheckpointCourse(row.id);
        ASSERT_NE(course, nullptr);
        EXPECT_EQ(course->row, row.row);
        EXPECT_EQ(course->activity, row.activity);
        EXPECT_EQ(course->vehicleModel, row.model);
        ASSERT_EQ(course->checkpoints.size(), row.count);
        EXPECT_LE(course->checkpoints.size(), static_cast<size_t>(races::kMaxCheckpoints));
        EXPECT_TRUE(Same(*course->start, row.start));
        // The start point follows the list directly.
        EXPECT_EQ(course->start, course->checkpoints.data() + course->checkpoints.size());
        EXPECT_EQ(course->heading, row.heading);
        EXPECT_EQ(course->goldSeconds, row.gold);
        EXPECT_EQ(course->silverSeconds, row.silver);
        EXPECT_EQ(course->bronzeSeconds, row.bronze);
        EXPECT_TRUE(Same(course->checkpoints.front(), row.first));
        EXPECT_TRUE(Same(course->checkpoints.back(), row.last));
        // No two checkpoints so close that reaching one collects the other.
        for (size_t a = 0; a < course->checkpoints.size(); ++a) {
            EXPECT_EQ(course->checkpoints[a].z, 0);
            for (size_t b = a + 1; b < course->checkpoints.size(); ++b) {
                const double dx = (course->checkpoints[a].x - course->checkpoints[b].x) / 4096.0;
                const double dy = (course->checkpoints[a].y - course->checkpoints[b].y) / 4096.0;
                EXPECT_GT(dx * dx + dy * dy, 20.0 * 20.0) << a << " " << b;
            }
        }
    }
    EXPECT_EQ(races::FindCheckpointCourse(849), nullptr);
}

// --- the game ------------------------------------------------------------------------------------

races::cCheckpointTT* Engine() { return races::RunningCheckpointCourse(); }
std::u16string Text(const uint16_t* text) {
    std::u16string out;
    for (; text != nullptr && *text != 0; ++text) out.push_back(static_cast<char16_t>(*text));
    return out;
}
const ScriptPlayer& Player() { return GetScriptPlayer(0); }

// The progress record's stored medal of an activity, written as the record
// lays it out (two bits an entry): the record itself only raises it.
void SetStoredMedal(uint32_t activity, uint32_t level) {
    uint8_t* word = GetSaveScriptData() + progress::kActivityLevels + 4 * (activity / 16);
    const uint32_t shift = 2 * (activity % 16);
    WriteLittleEndian32(word, (ReadLittleEndian32(word) & ~(3u << shift)) | (level & 3u) << shift);
}
void SetStoredCourse(int32_t activity, uint32_t level, int32_t bestFrames) {
    SetStoredMedal(static_cast<uint32_t>(activity), level);
    cProgressRecord::SetSingleValue(races::kCourseBestEntry + static_cast<uint32_t>(activity - 69),
                                    static_cast<uint16_t>(bestFrames));
}
int32_t StoredBest(int32_t activity) {
    return cProgressRecord::GetSingleValue(races::kCourseBestEntry + static_cast<uint32_t>(activity - 69));
}

// What the runs saw, read by their acts.
struct sSeen {
    std::vector<int32_t> order;
    size_t next = 0;
    int32_t finishClock = -1;
    uint16_t resultText = 0;
    uint8_t gotMedal = 0;
    uint8_t medalChanged = 0;
    int32_t paid = -1;
    uint16_t targetText = 0;
    std::array<int32_t, 5> targetDigits{};
    int32_t gateMode = -1;
    bool allMarkersGone = false;
    bool vehicleMarked = false;
    bool markersBack = false;
    bool collectedStayGone = false;
    int32_t clockOnFoot = -1;
    int32_t clockLater = -1;
    int32_t countdownInOther = -1;
    int32_t countdownLater = -1;
    std::array<bool, 5> blipSteps{};
    bool helpUpAtEnd = true;
    sFixedVector courseCarAt{};
    int32_t keptAtEnd = -1;
    bool countShown = false;
    int32_t collectedThen = 0;
    int32_t canSkipFrame = 0;
    int32_t endFrame = 0;
};
sSeen gSeen;
int32_t gClockAtLast = -1;
// The player's own kept car, made by the fixture, and where it stands.
Vehicle gKeptCar;
sFixedVector gKeptCarAt{};

// The next checkpoint of the shuffled order, the vehicle moved onto it;
// before the last one the clock is set to the row's time and held.
bool DriveThroughNext() {
    races::cCheckpointTT* engine = Engine();
    const Vehicle car = Player().GetVehicle();
    if (engine == nullptr || !car.IsValid() || gSeen.next >= gSeen.order.size()) return false;
    if (gSeen.next + 1 == gSeen.order.size() && gClockAtLast >= 0) {
        engine->clock.SetValue(gClockAtLast);
        engine->clock.Pause();
    }
    const sFixedVector point = engine->checkpoints[gSeen.order[gSeen.next++]];
    return car.SetPosition(point, 0, 1);
}
bool Shuffle() {
    races::cCheckpointTT* engine = Engine();
    if (engine == nullptr) return false;
    gSeen.order.resize(static_cast<size_t>(engine->checkpointCount));
    for (size_t k = 0; k < gSeen.order.size(); ++k) gSeen.order[k] = static_cast<int32_t>(k);
    std::mt19937 draw(kSeed + static_cast<uint32_t>(engine->activity));
    std::shuffle(gSeen.order.begin(), gSeen.order.end(), draw);
    gSeen.next = 0;
    gSeen.targetText = engine->targetText;
    gSeen.targetDigits = engine->targetDigits;
    return true;
}
bool AtResults() {
    races::cCheckpointTT* engine = Engine();
    if (engine == nullptr) return false;
    gSeen.finishClock = engine->timeDigits[0] * 1800 + (engine->timeDigits[1] * 10 + engine->timeDigits[2]) * 30;
    gSeen.resultText = engine->resultText;
    gSeen.gotMedal = engine->gotMedal;
    gSeen.medalChanged = engine->medalChanged;
    gSeen.paid = engine->paid;
    return engine->passed != 0 && engine->collectedCount == engine->checkpointCount;
}
bool LookAtTheGate() {
    if (!gScriptMain.HasGateManager()) return false;
    cGateManager& gates = gScriptMain.GateManager();
    const int32_t gate = gates.FindGate(V(-669.96, 1139.35));
    if (gate == cGateManager::kNoGate) return false;
    gSeen.gateMode = gates.Gate(gate)->mode;
    return true;
}
bool QuitFromThePda() {
    if (Engine() == nullptr || !Engine()->quitPrompt.IsWatching()) return false;
    FireHudQuitCallback();
    return true;
}
// The course vehicle dies with the player in it, who lives on.
bool WreckTheCar() {
    races::cCheckpointTT* engine = Engine();
    return engine != nullptr && engine->vehicle.GetEntity() != nullptr && engine->vehicle.GetEntity()->Kill();
}
bool IntoTheWater() {
    const Vehicle car = Player().GetVehicle();
    // As the water's test marks a vehicle that floats in it.
    if (Engine() == nullptr || car.GetEntity() == nullptr) return false;
    car.GetEntity()->SetInWater(true);
    return true;
}
bool RunTheClockOut() {
    if (Engine() == nullptr || !Engine()->clock.Exists()) return false;
    Engine()->clock.SetValue(races::cCheckpointTT::kClockLimit - 10);
    return true;
}
// The course vehicle taken from the world altogether, the player on foot.
bool MakeTheCarVanish() {
    races::cCheckpointTT* engine = Engine();
    if (engine == nullptr || !engine->vehicle.IsValid() || Player().GetVehicle().IsValid()) return false;
    return engine->vehicle.Delete(0);
}
bool KeptCarIsBack() {
    GarageManager* manager = FindGarageManager();
    if (!gKeptCar.IsValid() || manager == nullptr || manager->CarPreserver().IsParked()) return false;
    const sFixedVector at = gKeptCar.GetPosition();
    return PreservedCar().Equals(gKeptCar) && std::abs(at.x - gKeptCarAt.x) + std::abs(at.y - gKeptCarAt.y) < 2 * 4096;
}

// --- out of the vehicle ---
bool NoMarkers() {
    races::cCheckpointTT* engine = Engine();
    if (engine == nullptr) return false;
    bool none = true;
    for (int32_t k = 0; k < engine->checkpointCount; ++k) {
        const races::cCheckpointBlips& blip = engine->blips[static_cast<size_t>(k)];
        none = none && !blip.HasMarker() && !blip.HasProp() && !blip.HasArea();
    }
    gSeen.allMarkersGone = none;
    // The count's line: the seconds left, once a second.
    const std::array<int32_t, 1> left{engine->outOfCarCountdown + 1};
    const std::u16string shown = Text(GetCurrentObjectiveText());
    gSeen.countShown = !shown.empty() && shown == Text(FormatText(1332, left));
    gSeen.vehicleMarked = engine->vehicleMarker.IsValid();
    gSeen.clockOnFoot = engine->clock.GetValue();
    gSeen.courseCarAt = engine->vehicle.GetPosition();
    return true;
}
bool InTheOtherCar() {
    races::cCheckpointTT* engine = Engine();
    if (engine == nullptr) return false;
    gSeen.countdownInOther = engine->outOfCarCountdown;
    bool none = true;
    for (int32_t k = 0; k < engine->checkpointCount; ++k) {
        none = none && !engine->blips[static_cast<size_t>(k)].HasMarker();
    }
    gSeen.allMarkersGone = gSeen.allMarkersGone && none;
    return true;
}
bool LaterInTheOtherCar() {
    if (Engine() == nullptr) return false;
    gSeen.countdownLater = Engine()->outOfCarCountdown;
    gSeen.clockLater = Engine()->clock.GetValue();
    return true;
}
sFixedVector CourseCarAt() { return gSeen.courseCarAt; }
sFixedVector gOtherCarAt{};
bool NoteTheOtherCar() {
    const Vehicle car = Player().GetVehicle();
    if (!car.IsValid()) return false;
    gOtherCarAt = car.GetPosition();
    return true;
}
sFixedVector OtherCarAt() { return gOtherCarAt; }
bool BackInTheCourseCar() {
    races::cCheckpointTT* engine = Engine();
    if (engine == nullptr) return false;
    bool back = true;
    bool gone = true;
    for (int32_t k = 0; k < engine->checkpointCount; ++k) {
        const races::cCheckpointBlips& blip = engine->blips[static_cast<size_t>(k)];
        if (blip.IsCollected()) {
            gone = gone && !blip.HasMarker();
        } else {
            back = back && blip.HasMarker();
        }
    }
    gSeen.markersBack = back && !engine->vehicleMarker.IsValid();
    gSeen.collectedStayGone = gone && engine->collectedCount >= 2;
    gSeen.collectedThen = engine->collectedCount;
    return true;
}

// --- the blips: one checkpoint approached step by step ---
sFixedVector gBlipPoint{};
races::cCheckpointBlips* gBlip = nullptr;
bool PickAFarBlip() {
    races::cCheckpointTT* engine = Engine();
    const Vehicle car = Player().GetVehicle();
    if (engine == nullptr || !car.IsValid()) return false;
    // The checkpoint farthest from the start, away from every other.
    const int32_t k = engine->distanceOrder[static_cast<size_t>(engine->distanceOrderLength - 1)];
    gBlip = &engine->blips[static_cast<size_t>(k)];
    gBlipPoint = engine->checkpoints[k];
    gSeen.blipSteps[0] = gBlip->HasMarker() && !gBlip->HasProp() && !gBlip->IsArmed();
    return true;
}
bool CarAt(int32_t dx, int32_t dy) {
    const Vehicle car = Player().GetVehicle();
    return car.IsValid() && car.SetPosition({gBlipPoint.x + dx * 4096, gBlipPoint.y + dy * 4096, gBlipPoint.z}, 0, 1);
}
bool Near() { return CarAt(60, 0); }
bool LookNear() {
    gSeen.blipSteps[1] = gBlip->HasProp() && !gBlip->IsArmed() && !gBlip->IsCollected();
    return true;
}
bool Close() { return CarAt(0, 20); }
bool LookClose() {
    gSeen.blipSteps[2] = gBlip->HasProp() && gBlip->IsArmed() && gBlip->enterSubscribed != 0 && !gBlip->IsCollected();
    return true;
}
bool Away() { return CarAt(75, 0); }
bool LookAway() {
    gSeen.blipSteps[3] = !gBlip->HasProp() && !gBlip->IsArmed() && gBlip->HasMarker();
    return true;
}
bool Onto() { return CarAt(0, 0); }
bool LookCollected() {
    gSeen.blipSteps[4] = gBlip->IsCollected() && !gBlip->HasMarker() && !gBlip->HasProp();
    return true;
}

// What the course asks of the mission flow, handed on to the director's
// answers; the autosave requests are counted on the way.
class cAutosaveCount final : public iMissionRequests {
public:
    explicit cAutosaveCount(iMissionRequests& answers) : mAnswers(answers) {}
    void ToggleEnvironmentOverlay(bool load) override { mAnswers.ToggleEnvironmentOverlay(load); }
    void RequestMission(uint32_t missionId) override { mAnswers.RequestMission(missionId); }
    bool IsMissionStandIn(uint32_t missionId) const override { return mAnswers.IsMissionStandIn(missionId); }
    void ReplaceRunningMission(uint32_t missionId) override { mAnswers.ReplaceRunningMission(missionId); }
    void SetMissionActive(bool active) override { mAnswers.SetMissionActive(active); }
    bool IsFirstMissionForced() const override { return mAnswers.IsFirstMissionForced(); }
    bool IsEndGameStarted() const override { return mAnswers.IsEndGameStarted(); }
    bool GetEntryCost(int32_t recordIndex, uint32_t& item, uint32_t& amount) const override {
        return mAnswers.GetEntryCost(recordIndex, item, amount);
    }
    bool HasNoPendingPrerequisites(uint32_t missionId) const override {
        return mAnswers.HasNoPendingPrerequisites(missionId);
    }
    bool IsMission947Reached() const override { return mAnswers.IsMission947Reached(); }
    void SetMissionStatus(uint32_t missionId, uint32_t status) override {
        mAnswers.SetMissionStatus(missionId, status);
    }
    void SetAmbientMissionsStopped(bool stopped) override { mAnswers.SetAmbientMissionsStopped(stopped); }
    void CheckCompletionAwards() override { mAnswers.CheckCompletionAwards(); }
    void AutosaveAfterPass() override {
        ++requests;
        mAnswers.AutosaveAfterPass();
    }

    int32_t requests = 0;

private:
    iMissionRequests& mAnswers;
};

// The end report, handed on to the director; whether the kept car was
// back by then is noted on the way (the world's refresh after the end
// forgets it).
class cEndWatch final : public iMissionEndReports {
public:
    explicit cEndWatch(iMissionEndReports& next) : mNext(next) {}
    void OnMissionEnd(bool passed, uint32_t kind, uint32_t textId) override {
        if (gSeen.keptAtEnd < 0) gSeen.keptAtEnd = KeptCarIsBack() ? 1 : 0;
        mNext.OnMissionEnd(passed, kind, textId);
    }

private:
    iMissionEndReports& mNext;
};
bool NoteTheFrame() {
    gSeen.canSkipFrame = static_cast<int32_t>(ScriptFrameCounter());
    return true;
}
bool NoteTheHelpAtTheEnd() {
    gSeen.helpUpAtEnd = GetCurrentHelpText() != kNoHelpText;
    gSeen.endFrame = static_cast<int32_t>(ScriptFrameCounter());
    return true;
}

class CheckpointCourseGameTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(StartKitGame(sRunner, kSeed)); }
    static void TearDownTestSuite() {
        gKeptCar.Reset();
        sRunner.reset();
    }
    void SetUp() override {
        iMissionEndReports* reports = cSeam<iMissionEndReports>::Find();
        ASSERT_NE(reports, nullptr);
        mEndWatch = std::make_unique<cEndWatch>(*reports);
        mEndWatching = std::make_unique<cSeamRegistration<iMissionEndReports>>(*mEndWatch);
        gSeen = {};
        gClockAtLast = -1;
        RestPlayerAt(*sRunner, V(367, 32), 10);
        KeepTheCar();
        sRunner->RunFrames(5);
    }

    // A kept car of the player's own beside him, which every course stows
    // and must give back by the time it reports. (The world's refresh after
    // a mission forgets the kept car of a game never saved, so each run
    // hands it over afresh.)
    static void KeepTheCar() {
        const sFixedVector home = V(367, 32);
        if (!gKeptCar.IsValid()) {
            ModelRequest model;
            ASSERT_TRUE(model.Request(2));
            sRunner->RunFrames(5);
            gKeptCar = creation::CreateVehicle(model, 0, -1, 0);
            ASSERT_TRUE(gKeptCar.IsValid());
        }
        gKeptCar.SetPosition({home.x + 5 * 4096, home.y, 0}, 0, 1);
        PreserveCar(gKeptCar);
        sRunner->RunFrames(5);
        gKeptCarAt = gKeptCar.GetPosition();
        gSeen.keptAtEnd = -1;
        ASSERT_TRUE(KeptCarIsBack());
    }
    // Up to the course: the count-in over, the shuffled order drawn.
    static std::vector<sKitStep> ToTheStart() {
        return {
            {.kind = eKitStep::kAwaitState, .state = "cCheckpointTT::ClockIn_3", .limit = 400},
            {.kind = eKitStep::kAct, .act = Shuffle},
            {.kind = eKitStep::kAwaitState, .state = "cCheckpointTT::StartState", .limit = 200},
        };
    }
    // The first count checkpoints of the drawn order, then (all of them
    // collected) the results.
    static void Collect(std::vector<sKitStep>& steps, size_t count, bool toResults = true) {
        for (size_t i = 0; i < count; ++i) {
            steps.push_back({.kind = eKitStep::kAct, .act = DriveThroughNext});
            steps.push_back({.kind = eKitStep::kFrames, .value = 6});
        }
        if (!toResults) return;
        steps.push_back({.kind = eKitStep::kAwaitState, .state = "cCheckpointTT::Results", .limit = 30});
        steps.push_back({.kind = eKitStep::kAct, .act = AtResults});
    }
    static std::vector<sKitStep> WholeRun(uint32_t id, bool button) {
        std::vector<sKitStep> steps = ToTheStart();
        Collect(steps, races::FindCheckpointCourse(id)->checkpoints.size());
        if (button) {
            steps.push_back({.kind = eKitStep::kAwaitState, .state = "cCheckpointTT::Results_CanSkip", .limit = 70});
            steps.push_back({.kind = eKitStep::kFireWait, .state = "cCheckpointTT::Set_EndTheMission"});
        }
        return steps;
    }
    sKitMission Mission(uint32_t id, std::vector<sKitStep> steps, sKitReport report, int32_t earnings = 0) {
        mSteps = std::move(steps);
        sKitMission mission;
        mission.missionId = id;
        mission.pass = mSteps;
        mission.passReport = report;
        mission.earnings = earnings;
        mission.seed = kSeed;
        return mission;
    }
    std::vector<std::string> RunKit(const sKitMission& mission) { return cMissionKit(*sRunner).RunPass(mission); }

    void TearDown() override {
        mEndWatching.reset();
        mEndWatch.reset();
    }

    static inline std::unique_ptr<cHeadlessScriptRunner> sRunner;
    std::vector<sKitStep> mSteps;
    std::unique_ptr<cEndWatch> mEndWatch;
    std::unique_ptr<cSeamRegistration<iMissionEndReports>> mEndWatching;
};

// Each module launched by its id: every checkpoint collected in a random
// order, the results, and one (0, 4, 0) once the new medal's message has
// gone. A fast first run earns gold and its 500.
TEST_F(CheckpointCourseGameTest, EachModuleRunsItsCourseToItsResults) {
    for (const races::sCheckpointCourse& course : races::CheckpointCourses()) {
        SCOPED_TRACE(course.scriptId);
        gSeen = {};
        SetStoredCourse(course.activity, 0, 0);
        const int32_t money = Player().GetMoney();
        const std::vector<std::string> failures =
            RunKit(Mission(course.scriptId, WholeRun(course.scriptId, false), {false, 4, 0}, 500));
        EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
        EXPECT_EQ(gSeen.next, course.checkpoints.size());
        EXPECT_EQ(Player().GetMoney() - money, 500);
        EXPECT_EQ(GetActivityMedalLevel(static_cast<uint32_t>(course.activity)), 3);
        EXPECT_GT(StoredBest(course.activity), 0);
        EXPECT_EQ(gSeen.resultText, races::cCheckpointTT::kNewBestText);
    }
}

// The medals and money by cases on two courses, in an order in which the
// stored values are what each row needs; the time is set on the clock
// before the last checkpoint. Without a new medal the results end by the
// button, or 150 frames after their 60-frame lock.
TEST_F(CheckpointCourseGameTest, MedalsMoneyAndBestTimesByCases) {
    constexpr int32_t kKeep = -1;
    const struct {
        const char* what;
        uint32_t id;
        int32_t storedLevel;
        int32_t storedBest;
        int32_t seconds;
        int32_t medal;
        int32_t money;
        bool stored;
        bool autosave;
        bool button;
    } rows[] = {
        {"a first run without a medal", 848, 0, 0, 100, 0, 0, true, false, false},
        {"bronze", 848, kKeep, kKeep, 78, 1, 100, true, true, false},
        {"bronze to silver", 848, kKeep, kKeep, 73, 2, 150, true, true, false},
        {"silver to gold on the gold time", 848, kKeep, kKeep, 70, 3, 250, true, true, false},
        {"a new best with the same medal", 848, kKeep, kKeep, 65, 3, 0, true, false, true},
        {"the stored best again", 848, kKeep, kKeep, 65, 3, 0, true, false, false},
        {"slower than the best", 848, kKeep, kKeep, 68, 3, 0, false, false, true},
        {"none to gold", 845, 0, 0, 60, 3, 500, true, true, false},
    };
    iMissionRequests* answers = cSeam<iMissionRequests>::Find();
    ASSERT_NE(answers, nullptr);
    cAutosaveCount count(*answers);
    const cSeamRegistration<iMissionRequests> counting(count);
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        const races::sCheckpointCourse& course = *races::FindCheckpointCourse(row.id);
        if (row.storedLevel != kKeep) {
            SetStoredCourse(course.activity, static_cast<uint32_t>(row.storedLevel), row.storedBest);
        }
        const int32_t bestBefore = StoredBest(course.activity);
        const int32_t levelBefore = GetActivityMedalLevel(static_cast<uint32_t>(course.activity));
        gSeen = {};
        KeepTheCar();
        gClockAtLast = row.seconds * 30;
        std::vector<sKitStep> steps = WholeRun(row.id, row.button);
        if (!row.button) {
            // A new medal's message holds the end until it has gone; else
            // the end comes 150 frames after the lock.
            steps.push_back({.kind = eKitStep::kAwaitState, .state = "cCheckpointTT::Results_CanSkip", .limit = 70});
            steps.push_back({.kind = eKitStep::kAct, .act = NoteTheFrame});
            steps.push_back({.kind = eKitStep::kAwaitState, .state = "cCheckpointTT::EndTheMissionregardless",
                             .limit = 900});
            steps.push_back({.kind = eKitStep::kAct, .act = NoteTheHelpAtTheEnd});
        }
        const int32_t money = Player().GetMoney();
        count.requests = 0;
        const std::vector<std::string> failures = RunKit(Mission(row.id, std::move(steps), {false, 4, 0}, row.money));
        EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
        EXPECT_EQ(gSeen.finishClock, row.seconds * 30);
        EXPECT_EQ(Player().GetMoney() - money, row.money);
        EXPECT_EQ(gSeen.paid, row.money);
        EXPECT_EQ(GetActivityMedalLevel(static_cast<uint32_t>(course.activity)), std::max(levelBefore, row.medal));
        EXPECT_EQ(gSeen.gotMedal, row.medal >= 1 ? 1 : 0);
        EXPECT_EQ(StoredBest(course.activity), row.stored ? row.seconds * 30 : bestBefore);
        EXPECT_EQ(gSeen.resultText, row.stored ? races::cCheckpointTT::kNewBestText : 0);
        EXPECT_EQ(gSeen.medalChanged, row.medal != levelBefore && row.stored ? 1 : 0);
        EXPECT_EQ(count.requests, row.autosave ? 1 : 0);
        if (row.medal > levelBefore) {
            EXPECT_FALSE(gSeen.helpUpAtEnd) << "the medal's message is gone first";
        } else if (!row.button) {
            EXPECT_GE(gSeen.endFrame - gSeen.canSkipFrame, 150);
            EXPECT_LE(gSeen.endFrame - gSeen.canSkipFrame, 152);
        }
    }
}

// Each failure by its cause with its report; the kept car is back after
// each.
TEST_F(CheckpointCourseGameTest, EachFailureEndsWithItsReport) {
    const struct {
        const char* what;
        std::vector<sKitStep> then;
        sKitReport report;
    } rows[] = {
        {"the vehicle wrecked", {{.kind = eKitStep::kAct, .act = WreckTheCar}}, {false, 3, 1346}},
        {"the vehicle in the water", {{.kind = eKitStep::kAct, .act = IntoTheWater}}, {false, 3, 1346}},
        {"five minutes", {{.kind = eKitStep::kAct, .act = RunTheClockOut}}, {false, 3, 1347}},
        {"thirty seconds out of the vehicle",
         {{.kind = eKitStep::kVehicleOut}, {.kind = eKitStep::kFrames, .value = 31 * 30}},
         {false, 3, 1348}},
        {"the vehicle gone while he is out of it",
         {{.kind = eKitStep::kVehicleOut},
          {.kind = eKitStep::kAwaitState, .state = "cCheckpointTT::OutOfCar", .limit = 30},
          {.kind = eKitStep::kAct, .act = MakeTheCarVanish}},
         {false, 3, 1346}},
        {"death", {{.kind = eKitStep::kKill}}, {false, 0, 0}},
        {"arrest", {{.kind = eKitStep::kBust}}, {false, 0, 0}},
        {"quit", {{.kind = eKitStep::kAct, .act = QuitFromThePda}}, {false, 1, 0}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        gSeen = {};
        KeepTheCar();
        std::vector<sKitStep> steps = ToTheStart();
        Collect(steps, 2, false);
        steps.insert(steps.end(), row.then.begin(), row.then.end());
        steps.push_back({.kind = eKitStep::kFrames, .value = 60});
        const std::vector<std::string> failures = RunKit(Mission(846, std::move(steps), row.report));
        EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
    }
}

// Out of the course vehicle: the markers go and the vehicle is marked, the
// clock runs on; another vehicle brings nothing back and the count goes
// on; the course vehicle brings back the markers of what is left.
TEST_F(CheckpointCourseGameTest, OutOfTheVehicleAndBackIn) {
    std::vector<sKitStep> steps = ToTheStart();
    Collect(steps, 2, false);
    const std::vector<sKitStep> rest = {
        {.kind = eKitStep::kVehicleOut},
        {.kind = eKitStep::kAwaitState, .state = "cCheckpointTT::OutOfCar", .limit = 30},
        {.kind = eKitStep::kFrames, .value = 1},
        {.kind = eKitStep::kAct, .act = NoMarkers},
        // A car of his own: made and left, then entered as the game hears it.
        {.kind = eKitStep::kVehicleIn, .value = 2},
        {.kind = eKitStep::kAct, .act = NoteTheOtherCar},
        {.kind = eKitStep::kVehicleOut},
        {.kind = eKitStep::kFrames, .value = 2},
        {.kind = eKitStep::kEnterVehicleAt, .pointOf = OtherCarAt},
        {.kind = eKitStep::kAwaitState, .state = "cCheckpointTT::BackInCar", .limit = 30},
        {.kind = eKitStep::kFrames, .value = 2},
        {.kind = eKitStep::kAct, .act = InTheOtherCar},
        {.kind = eKitStep::kFrames, .value = 95},
        {.kind = eKitStep::kAct, .act = LaterInTheOtherCar},
        {.kind = eKitStep::kVehicleOut},
        {.kind = eKitStep::kFrames, .value = 2},
        {.kind = eKitStep::kEnterVehicleAt, .pointOf = CourseCarAt},
        {.kind = eKitStep::kAwaitState, .state = "cCheckpointTT::StartState", .value = 2, .limit = 30},
        {.kind = eKitStep::kFrames, .value = 6},
        {.kind = eKitStep::kAct, .act = BackInTheCourseCar},
        {.kind = eKitStep::kAct, .act = QuitFromThePda},
        {.kind = eKitStep::kFrames, .value = 30},
    };
    steps.insert(steps.end(), rest.begin(), rest.end());
    const std::vector<std::string> failures = RunKit(Mission(847, std::move(steps), {false, 1, 0}));
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
    EXPECT_TRUE(gSeen.allMarkersGone);
    EXPECT_TRUE(gSeen.countShown) << "objective 1332 with the seconds left";
    EXPECT_TRUE(gSeen.vehicleMarked);
    EXPECT_GT(gSeen.clockLater, gSeen.clockOnFoot + 90) << "the clock keeps running";
    EXPECT_LT(gSeen.countdownLater, gSeen.countdownInOther) << "another vehicle stops no count";
    EXPECT_TRUE(gSeen.markersBack);
    EXPECT_TRUE(gSeen.collectedStayGone) << gSeen.collectedThen;
}

// An undrivable course vehicle leaves the count on foot waiting: no line,
// no second gone, the markers where they were.
bool BreakTheCar() {
    races::cCheckpointTT* engine = Engine();
    return engine != nullptr && engine->vehicle.SetHealth(10);
}
bool LookAtTheWait() {
    races::cCheckpointTT* engine = Engine();
    if (engine == nullptr) return false;
    gSeen.countdownLater = engine->outOfCarCountdown;
    bool shown = true;
    for (int32_t k = 0; k < engine->checkpointCount; ++k) {
        const races::cCheckpointBlips& blip = engine->blips[static_cast<size_t>(k)];
        if (!blip.IsCollected()) shown = shown && blip.HasMarker();
    }
    gSeen.markersBack = shown && !engine->vehicleMarker.IsValid();
    return true;
}
TEST_F(CheckpointCourseGameTest, AnUndrivableVehicleLeavesTheCountWaiting) {
    std::vector<sKitStep> steps = ToTheStart();
    const std::vector<sKitStep> rest = {
        {.kind = eKitStep::kAct, .act = BreakTheCar},
        {.kind = eKitStep::kVehicleOut},
        {.kind = eKitStep::kAwaitState, .state = "cCheckpointTT::OutOfCar", .limit = 30},
        {.kind = eKitStep::kFrames, .value = 90},
        {.kind = eKitStep::kAct, .act = LookAtTheWait},
        {.kind = eKitStep::kAct, .act = QuitFromThePda},
        {.kind = eKitStep::kFrames, .value = 30},
    };
    steps.insert(steps.end(), rest.begin(), rest.end());
    const std::vector<std::string> failures = RunKit(Mission(848, std::move(steps), {false, 1, 0}));
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
    EXPECT_EQ(gSeen.countdownLater, races::cCheckpointTT::kOutOfCarSeconds);
    EXPECT_TRUE(gSeen.markersBack) << "the markers stay and the vehicle is not marked";
}

// One checkpoint approached step by step: far it shows its marker only; in
// the 70-unit square its prop; in the 25-unit square it arms; out again the
// prop goes; reaching it between two updates collects it.
TEST_F(CheckpointCourseGameTest, AChecksPointsPropArmingAndCollection) {
    std::vector<sKitStep> steps = ToTheStart();
    const std::vector<sKitStep> rest = {
        {.kind = eKitStep::kAct, .act = PickAFarBlip},
        {.kind = eKitStep::kAct, .act = Near},
        {.kind = eKitStep::kFrames, .value = 6},
        {.kind = eKitStep::kAct, .act = LookNear},
        {.kind = eKitStep::kAct, .act = Close},
        {.kind = eKitStep::kFrames, .value = 6},
        {.kind = eKitStep::kAct, .act = LookClose},
        {.kind = eKitStep::kAct, .act = Away},
        {.kind = eKitStep::kFrames, .value = 6},
        {.kind = eKitStep::kAct, .act = LookAway},
        {.kind = eKitStep::kAct, .act = Close},
        {.kind = eKitStep::kFrames, .value = 6},
        // Onto it right after an update: its circle's entry collects it
        // before the next.
        {.kind = eKitStep::kFireWait, .state = "cCheckpointTT::UpdateRace"},
        {.kind = eKitStep::kAct, .act = Onto},
        {.kind = eKitStep::kFrames, .value = 2},
        {.kind = eKitStep::kAct, .act = LookCollected},
        {.kind = eKitStep::kAct, .act = QuitFromThePda},
        {.kind = eKitStep::kFrames, .value = 30},
    };
    steps.insert(steps.end(), rest.begin(), rest.end());
    const std::vector<std::string> failures = RunKit(Mission(851, std::move(steps), {false, 1, 0}));
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
    EXPECT_TRUE(gSeen.blipSteps[0]) << "far: the marker only";
    EXPECT_TRUE(gSeen.blipSteps[1]) << "in the 70-unit square: the prop";
    EXPECT_TRUE(gSeen.blipSteps[2]) << "in the 25-unit square: armed";
    EXPECT_TRUE(gSeen.blipSteps[3]) << "outside the 70-unit square: the prop gone, unarmed";
    EXPECT_TRUE(gSeen.blipSteps[4]) << "between two updates: collected";
}

// The target line by the stored medal; course 75 opens its gate at the
// set-up.
TEST_F(CheckpointCourseGameTest, TheTargetLineByTheStoredMedalAndTheGate) {
    const struct {
        uint32_t id;
        uint32_t level;
        int32_t best;
        uint16_t text;
        int32_t frames;
    } rows[] = {
        {850, 0, 0, 1340, 60 * 30},
        {850, 1, 1700, 1339, 55 * 30},
        {850, 2, 1600, 1338, 50 * 30},
        {854, 3, 1234, 1337, 1234},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.level);
        gSeen = {};
        const races::sCheckpointCourse& course = *races::FindCheckpointCourse(row.id);
        SetStoredCourse(course.activity, row.level, row.best);
        std::vector<sKitStep> steps = ToTheStart();
        if (row.id == 854) steps.push_back({.kind = eKitStep::kAct, .act = LookAtTheGate});
        steps.push_back({.kind = eKitStep::kAct, .act = QuitFromThePda});
        steps.push_back({.kind = eKitStep::kFrames, .value = 30});
        const std::vector<std::string> failures = RunKit(Mission(row.id, std::move(steps), {false, 1, 0}));
        EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
        EXPECT_EQ(gSeen.targetText, row.text);
        EXPECT_EQ(gSeen.targetDigits, races::cCheckpointTT::Digits(row.frames));
        if (row.id == 854) {
            EXPECT_EQ(gSeen.gateMode, cGate::kHeldOpen);
        }
    }
}

// A list longer than the engine's blips is cut to them: no blip is asked
// for past the last.
TEST_F(CheckpointCourseGameTest, ACourseListLongerThanTheBlipsIsCutToThem) {
    std::array<sFixedVector, races::kMaxCheckpoints + 6> points{};
    for (size_t k = 0; k < points.size(); ++k) {
        points[k] = V(-196.58 + 30.0 * static_cast<double>(k % 8), 700.0 + 30.0 * static_cast<double>(k / 8));
    }
    const sFixedVector start = V(-196.58, 649.97);
    auto engine = std::make_unique<races::cCheckpointTT>();
    engine->Start(72, 65, points, &start, 0, sCallbackHandle{}, 70, 75, 80);
    EXPECT_EQ(engine->checkpointCount, races::kMaxCheckpoints);
    engine->Cleanup();
    RestorePlayerControl(0, 1);
    engine.reset();
    sRunner->RunFrames(5);
}

// The kit over each module: the pass, then the player's death and his
// arrest after each state it entered, and its waits fired at random. The
// course is stored at gold with a best no run beats, so no run pays.
class CheckpointCourseKitTest : public CheckpointCourseGameTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    void RunDerived(std::initializer_list<cMissionKit::eRun> kinds) {
        const uint32_t id = GetParam();
        const races::sCheckpointCourse& course = *races::FindCheckpointCourse(id);
        SetStoredCourse(course.activity, 3, 1);
        sKitMission mission = Mission(id, WholeRun(id, false), {false, 4, 0});
        // Death and arrest in the results end them as a pass: any report.
        mission.deathReport.reset();
        mission.arrestReport.reset();
        std::vector<std::string> runs;
        const std::vector<std::string> failures = cMissionKit(*sRunner).RunAll(mission, kinds, &runs);
        EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
        EXPECT_GE(runs.size(), 2u);
    }
};

TEST_P(CheckpointCourseKitTest, DeathAfterEveryStateEntered) { RunDerived({cMissionKit::eRun::kDeath}); }

TEST_P(CheckpointCourseKitTest, ArrestAfterEveryStateEntered) { RunDerived({cMissionKit::eRun::kArrest}); }

TEST_P(CheckpointCourseKitTest, ThePassAndTheRunsWithWaitsFiredAtRandom) { RunDerived({cMissionKit::eRun::kRandom}); }

INSTANTIATE_TEST_SUITE_P(Courses, CheckpointCourseKitTest, ::testing::Values(845u, 846u, 847u, 848u, 850u, 851u, 854u));

}  // namespace
