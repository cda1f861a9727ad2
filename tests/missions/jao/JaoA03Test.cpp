// JAO_A03 through the mission director on the sample world: the pass and
// the runs the mission kit derives from it over the three scenes, each
// fail row, and the rules of the fire stage. One game serves the program.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/peds/Player.h"
#include "missions/jao/JaoA03.h"
#include "missions/main/MissionDirector.h"
#include "missions/main/MissionRestarter.h"
#include "missions/main/MissionTables.h"
#include "script/runtime/LocationSearches.h"
#include "script/runtime/MissionControlCommands.h"
#include "script/runtime/Overlay.h"
#include "script/runtime/OverlayManager.h"
#include "script/runtime/ScriptPlayer.h"
#include "script/runtime/ScriptProbe.h"
#include "tests/missions/MissionKit.h"
#include "tests/script/runtime/HeadlessScriptRunner.h"

namespace {

constexpr uint32_t kSeed = 5;
constexpr uint32_t kPrerequisite = 960;

// Where the launch and the runs start: outside Bao's garage.
constexpr sFixedVector kLaunchPlace{347873, 570900, 0};
// Inside the site's box, short of Bao's car.
constexpr sFixedVector kIntoSite{-1400000, -1150000, 0};
// Beside the fires, inside their circle, clear of the three cars.
constexpr sFixedVector kBesideFires{-1416847 + 25 * kFixedOne, -1118085 - 20 * kFixedOne, 0};
// In front of the garage, inside its area.
constexpr sFixedVector kGarageApproach{347668, 573890, 0};
// Frames the car stands at the garage's door before it is parked inside.
constexpr int32_t kGarageDoorFrames = 30;

// --- the running mission --------------------------------------------------------------

jaoa03::cJAO_A03* Mission() {
    const OverlayDescriptor* row = GetOverlayDescriptor(jaoa03::kDescriptor);
    const auto* script = row != nullptr ? dynamic_cast<const Script*>(row->module) : nullptr;
    if (script == nullptr || GetOverlayManager().SlotModule(OverlayManager::kMissionSlot) != row->module) return nullptr;
    return static_cast<jaoa03::cJAO_A03*>(script->MainProcess());
}

sFixedVector PlayerAt() {
    const cPlayer* player = PlayerTable().Get(0);
    return player != nullptr ? player->GetPosition() : sFixedVector{};
}

// Every fire still burning burns out at once, as the hose puts it out.
bool PutOutTheFires() {
    jaoa03::cJAO_A03* mission = Mission();
    if (mission == nullptr) return false;
    for (Fire& fire : mission->fireManager.fires) {
        if (fire.IsValid()) fire.SetBurnTime(1);
    }
    return true;
}

bool ExplodeBaoCar() {
    jaoa03::cJAO_A03* mission = Mission();
    return mission != nullptr && mission->baoCar.IsValid() && mission->baoCar.Explode();
}

bool ExplodeFireTruck() {
    jaoa03::cJAO_A03* mission = Mission();
    return mission != nullptr && mission->fireTruck.IsValid() && mission->fireTruck.Explode();
}

bool ExplodeBurningCar() {
    jaoa03::cJAO_A03* mission = Mission();
    return mission != nullptr && mission->burningCars[0].IsValid() && mission->burningCars[0].Explode();
}

// Bao's car set down inside the garage, upright, as the player parks it.
bool ParkInGarage() {
    const Vehicle vehicle = GetScriptPlayer(0).GetVehicle();
    return vehicle.IsValid() && vehicle.SetPosition(jaoa03::kGaragePoint, 0, 1);
}

// The nine fires lit on the three cars before the player comes, as the
// Irish's throws light them: the sample's molotov scene ends before its
// throws are done.
bool LightFires() {
    jaoa03::cJAO_A03* mission = Mission();
    if (mission == nullptr) return false;
    mission->SkippedMidtro();
    return true;
}

// Out of his vehicle and away from it and the burning cars, on the site.
bool AwayFromTruck() {
    const ScriptPlayer& player = GetScriptPlayer(0);
    if (player.GetVehicle().IsValid()) player.WarpOutOfVehicleTo(kIntoSite, 1, 0);
    return player.SetPosition(kIntoSite, 1);
}

// Out of his car after the mission's end: the world as the launch found it.
bool LeaveCar() {
    const sFixedVector at = PlayerAt();
    if (GetScriptPlayer(0).GetVehicle().IsValid()) {
        GetScriptPlayer(0).WarpOutOfVehicleTo({at.x, at.y + 3 * kFixedOne, at.z}, 1, 0);
    }
    return true;
}

// What a run saw of the mission, read where it asks.
struct sSeen {
    const cEntity* truck = nullptr;
    bool sameTruck = false;
    bool truckIsPlayers = false;
    int32_t firesLit = -1;
    int32_t enemyActiveOnTheWay = -1;
    int32_t enemyActiveAtTheGarage = -1;
    bool oneEnemyCarAtATime = true;
};
sSeen gSeen;

int32_t LitFires(const jaoa03::cJAO_A03& mission) {
    int32_t lit = 0;
    for (const Fire& fire : mission.fireManager.fires) lit += fire.IsValid() ? 1 : 0;
    return lit;
}

bool NoteTruck() {
    jaoa03::cJAO_A03* mission = Mission();
    if (mission == nullptr) return false;
    gSeen.truck = mission->fireTruck.GetEntity();
    gSeen.truckIsPlayers = mission->fireTruck.IsValid() && mission->fireTruck.Equals(GetScriptPlayer(0).GetVehicle());
    return true;
}
bool CompareTruck() {
    jaoa03::cJAO_A03* mission = Mission();
    if (mission == nullptr) return false;
    gSeen.sameTruck = gSeen.truck != nullptr && mission->fireTruck.GetEntity() == gSeen.truck;
    return true;
}
bool CountFires() {
    jaoa03::cJAO_A03* mission = Mission();
    if (mission == nullptr) return false;
    gSeen.firesLit = LitFires(*mission);
    return true;
}
bool NoteEnemyCars() {
    jaoa03::cJAO_A03* mission = Mission();
    if (mission == nullptr) return false;
    gSeen.enemyActiveOnTheWay = mission->enemyCars.active;
    return true;
}
bool NoteEnemyCarsAtGarage() {
    jaoa03::cJAO_A03* mission = Mission();
    if (mission == nullptr) return false;
    gSeen.enemyActiveAtTheGarage = mission->enemyCars.active;
    return true;
}

// The line of the kit's world comparison a first pass leaves different, for
// a reason outside what the mission gives back: it takes the mission's own
// launch marker (and its one reference) away, the mission being done. A
// failure left with no other difference goes.
constexpr std::string_view kLaunchMarker = "  markers, sMarker3D at (-1463, 997): 1 at the launch, 0 after\n";
// The marker's reference: one less than the launch found, whatever the rest
// of the world holds.
constexpr std::string_view kReferencesLine = "  script references, on markers and areas: ";

void DropOneReferenceLess(std::string& failure) {
    const size_t at = failure.find(kReferencesLine);
    if (at == std::string::npos) return;
    const size_t end = failure.find('\n', at);
    if (end == std::string::npos) return;
    int32_t launch = 0;
    int32_t after = 0;
    const std::string line = failure.substr(at + kReferencesLine.size(), end - at - kReferencesLine.size());
    if (std::sscanf(line.c_str(), "%d at the launch, %d after", &launch, &after) == 2 && after == launch - 1) {
        failure.erase(at, end + 1 - at);
    }
}

void DropExpected(std::string& failure, std::span<const std::string_view> lines, bool oneReferenceLess) {
    constexpr std::string_view kHeader = "after the world refresh what the launch found is not back:";
    const size_t head = failure.find(kHeader);
    if (head == std::string::npos) return;
    for (const std::string_view line : lines) {
        if (const size_t at = failure.find(line); at != std::string::npos) failure.erase(at, line.size());
    }
    if (oneReferenceLess) DropOneReferenceLess(failure);
    const size_t after = failure.find('\n', head);
    if (after != std::string::npos && failure.compare(after + 1, 14, "probe listing:") == 0) failure.clear();
}

// Bao's car a pass leaves in his garage, and whatever else stands there:
// gone before the next run, whose Bao's car must park in the same place.
void EmptyTheGarage() {
    Area garage;
    garage.SetCentreRadius(jaoa03::kGaragePoint, 10 * kFixedOne);
    for (int32_t n = 0; n < 8; ++n) {
        Vehicle car = search::FindVehicleInLocation(garage, true, true);
        if (!car.IsValid()) break;
        car.Delete(0);
    }
}

// --- the pass and its stages -----------------------------------------------------------

sKitStep Act(bool (*act)()) { return sKitStep{.kind = eKitStep::kAct, .act = act}; }

enum class eStage : uint8_t { kGoToBao, kFires, kInTruck, kPutOut, kInBaoCar, kWhole };

// The stages after the player is in the fire truck at the fires.
void AddFromTruck(std::vector<sKitStep>& steps, eStage stage);

std::vector<sKitStep> Steps(eStage stage, bool lightFires = true) {
    std::vector<sKitStep> steps = {
        {.kind = eKitStep::kAwaitState, .state = "cJAO_A03::GoToBao", .limit = 1800},
    };
    if (stage == eStage::kGoToBao) return steps;
    if (lightFires) steps.push_back(Act(LightFires));
    const std::vector<sKitStep> site = {
        {.kind = eKitStep::kTeleport, .point = kIntoSite},
        {.kind = eKitStep::kAwaitState, .state = "cJAO_A03::GetFireTruck", .limit = 1800},
    };
    steps.insert(steps.end(), site.begin(), site.end());
    if (stage == eStage::kFires) return steps;
    const std::vector<sKitStep> truck = {
        {.kind = eKitStep::kEnterVehicleAt, .point = jaoa03::kFireTruckSpawn},
        {.kind = eKitStep::kAwaitState, .state = "cJAO_A03::GoToBurningVehicles", .limit = 60},
        {.kind = eKitStep::kDriveTo, .point = kBesideFires},
        {.kind = eKitStep::kAwaitState, .state = "cJAO_A03::PutOutTheFires", .limit = 60},
    };
    steps.insert(steps.end(), truck.begin(), truck.end());
    AddFromTruck(steps, stage);
    return steps;
}

void AddFromTruck(std::vector<sKitStep>& steps, eStage stage) {
    if (stage == eStage::kInTruck) return;
    const std::vector<sKitStep> putOut = {
        {.kind = eKitStep::kAct, .act = PutOutTheFires},
        {.kind = eKitStep::kAwaitState, .state = "cJAO_A03::GetInBaoCar", .limit = 120},
    };
    steps.insert(steps.end(), putOut.begin(), putOut.end());
    if (stage == eStage::kPutOut) return;
    const std::vector<sKitStep> baoCar = {
        {.kind = eKitStep::kEnterVehicleAt, .point = jaoa03::kBaoSite},
        {.kind = eKitStep::kAwaitState, .state = "cJAO_A03::GoToBaoGarage", .limit = 60},
    };
    steps.insert(steps.end(), baoCar.begin(), baoCar.end());
    if (stage == eStage::kInBaoCar) return;
    const std::vector<sKitStep> garage = {
        Act(NoteEnemyCars),
        {.kind = eKitStep::kDriveTo, .point = kGarageApproach},
        {.kind = eKitStep::kAwaitState, .state = "cJAO_A03::CarNearlyReachedGarage", .limit = 60},
    };
    steps.insert(steps.end(), garage.begin(), garage.end());
    // The garage takes the car in once its watch has seen it at the door.
    // The car is held there, as a driver would hold it: left alone, it was
    // seen pushed out of the garage's circle on a loaded machine, most
    // likely by the attack car that the jump from the site makes beside it.
    for (int32_t frame = 0; frame < kGarageDoorFrames; ++frame) {
        steps.push_back({.kind = eKitStep::kDriveTo, .point = kGarageApproach});
        steps.push_back({.kind = eKitStep::kFrames, .value = 1});
    }
    const std::vector<sKitStep> inside = {
        Act(NoteEnemyCarsAtGarage),
        Act(ParkInGarage),
        {.kind = eKitStep::kAwaitState, .state = "cJAO_A03::DoOutro", .limit = 600},
        {.kind = eKitStep::kAwaitState, .state = "cJAO_A03::Passed", .limit = 1800},
    };
    steps.insert(steps.end(), inside.begin(), inside.end());
}

struct sFailRow {
    const char* what;
    eStage stage;
    std::vector<sKitStep> steps;
    sKitReport report;
};

// --- the game ------------------------------------------------------------------------------

class JaoA03GameTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        sRunner = new cHeadlessScriptRunner();
        std::string error;
        if (!sRunner->StartGame(kSeed, error)) {
            sStartError = error.empty() ? "the game did not start" : error;
            return;
        }
        if (sRunner->RunUntilWorldStart(60) <= 0) sStartError = "the world did not start";
        MissionDirector().SetMissionDone(kPrerequisite);
        // The mail that offers the mission, unread: the first pass's world.
        if (const MissionRecord* record = MissionDirector().FindRecordOf(jaoa03::kMissionId)) {
            sOfferMail = record->unlockEmail;
        }
        MissionDirector().RefreshWorld();
        MissionDirector().Titler();
        MissionRestarter();
        sRunner->RunFrames(60);
        ResetGarageMarkers(0, 0, 0);
        ScriptProbe().ClearMissionEnds();
    }
    static void TearDownTestSuite() {
        delete sRunner;
        sRunner = nullptr;
    }
    void SetUp() override {
        ASSERT_TRUE(sStartError.empty()) << sStartError;
        if (MissionRestarter().IsOffered()) MissionRestarter().Cancel();
        LeaveCar();
        EmptyTheGarage();
        sRunner->RunFrames(5);
        if (!MissionDirector().IsComplete(jaoa03::kMissionId)) MissionDirector().SetMissionDone(jaoa03::kMissionId);
        Settle();
    }

    void Settle() {
        if (cPlayer* player = PlayerTable().Get(0)) player->SetPosition(kLaunchPlace);
        MissionDirector().RefreshWorld();
        MissionDirector().RefreshLaunchers(true);
        sRunner->RunFrames(60);
        ResetGarageMarkers(0, 0, 0);
        sRunner->RunFrames(30);
    }

    sKitMission Mission961(std::vector<sKitStep> steps, sKitReport report = {true, 0, 0}) {
        mSteps = std::move(steps);
        return StoryKitMission(jaoa03::kMissionId, mSteps, report);
    }
    std::vector<std::string> RunKit(const sKitMission& mission, const cMissionKit::sRun& run = {},
                                    bool firstPass = false, cMissionKit::sPassTrace* trace = nullptr) {
        cMissionKit kit(*sRunner);
        EmptyTheGarage();
        std::vector<std::string> failures = kit.Run(mission, run, trace);
        LeaveCar();
        EmptyTheGarage();
        if (firstPass) {
            constexpr std::string_view kFirstPassLines[] = {kLaunchMarker};
            for (std::string& failure : failures) DropExpected(failure, kFirstPassLines, true);
            std::erase_if(failures, [](const std::string& f) { return f.empty(); });
        }
        return failures;
    }

    void OutOfPlayAtEachStage(cMissionKit::eRun way) {
        const sKitMission mission = Mission961(Steps(eStage::kWhole));
        for (const char* state : {"cIntro::Begin", "cJAO_A03::GoToBao", "cMidtro::Begin", "cJAO_A03::GetFireTruck",
                                  "cJAO_A03::PutOutTheFires", "cJAO_A03::GoToBaoGarage", "cOutro::Begin"}) {
            const cMissionKit::sRun run{way, state, 0};
            SCOPED_TRACE(run.Name());
            const std::vector<std::string> failures = RunKit(mission, run);
            EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
        }
    }

    void RunFailRows(const std::vector<sFailRow>& rows) {
        for (const sFailRow& row : rows) {
            SCOPED_TRACE(row.what);
            std::vector<sKitStep> steps = Steps(row.stage);
            steps.insert(steps.end(), row.steps.begin(), row.steps.end());
            steps.push_back({.kind = eKitStep::kFrames, .value = 90});
            const std::vector<std::string> failures = RunKit(Mission961(std::move(steps), row.report));
            EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
        }
    }

    static inline cHeadlessScriptRunner* sRunner = nullptr;
    static inline std::string sStartError;
    static inline uint32_t sOfferMail = 0;
    std::vector<sKitStep> mSteps;
};

// The pass: one report (1, 0, 0), the mission done, its 150 paid (the kit
// checks the reward).
TEST_F(JaoA03GameTest, ThePassReportsOnceAndPaysItsReward) {
    // Its first pass: never passed, offered by its mail not yet read, so
    // no launch point shows it before the run or after.
    MissionDirector().SetMissionStatus(jaoa03::kMissionId, 0);
    MissionDirector().SetUnlockEmail(jaoa03::kMissionId, sOfferMail);
    Settle();
    ASSERT_FALSE(MissionDirector().IsComplete(jaoa03::kMissionId));
    ASSERT_EQ(MissionRewardCash(jaoa03::kMissionId), 150u);
    const std::vector<std::string> failures = RunKit(Mission961(Steps(eStage::kWhole)), {}, true);
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
    EXPECT_TRUE(MissionDirector().IsComplete(jaoa03::kMissionId));
}

TEST_F(JaoA03GameTest, TheKitIsCleanOverTheThreeScenes) {
    const sKitMission mission = Mission961(Steps(eStage::kWhole));
    for (const char* scene : {jaoa03::kIntroScene, jaoa03::kMidtroScene, jaoa03::kOutroScene}) {
        for (const cMissionKit::eRun way :
             {cMissionKit::eRun::kSceneTapped, cMissionKit::eRun::kSceneHeld, cMissionKit::eRun::kSceneMissing}) {
            const cMissionKit::sRun run{way, scene, 0};
            SCOPED_TRACE(run.Name());
            const std::vector<std::string> failures = RunKit(mission, run);
            EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
        }
    }
}

TEST_F(JaoA03GameTest, WaitsFiredAtRandomEndCleanly) {
    const sKitMission mission = Mission961(Steps(eStage::kWhole));
    for (int32_t n = 0; n < mission.randomRuns; ++n) {
        const cMissionKit::sRun run{cMissionKit::eRun::kRandom, {}, mission.seed + static_cast<uint32_t>(n)};
        SCOPED_TRACE(run.Name());
        const std::vector<std::string> failures = RunKit(mission, run);
        EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
    }
}

TEST_F(JaoA03GameTest, DeathAtEachStageReportsOutOfPlay) { OutOfPlayAtEachStage(cMissionKit::eRun::kDeath); }

TEST_F(JaoA03GameTest, ArrestAtEachStageReportsOutOfPlay) { OutOfPlayAtEachStage(cMissionKit::eRun::kArrest); }

// A death a third and an arrest two thirds into each of the pass's four
// longest stretches between state entries, where the mission waits on its
// callbacks: each gives one (0, 0, 0) and the world back.
TEST_F(JaoA03GameTest, OutOfPlayInsideTheLongestStretchesReportsOnce) {
    sKitMission mission = Mission961(Steps(eStage::kWhole));
    mission.stretchRuns = 4;
    size_t stretches = 0;
    const std::vector<std::string> failures = RunPassAndStretches(
        mission,
        [this](const sKitMission& m, const cMissionKit::sRun& r, cMissionKit::sPassTrace* t) {
            return RunKit(m, r, false, t);
        },
        stretches);
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
    EXPECT_EQ(stretches, 8u);
}

TEST_F(JaoA03GameTest, EachFailRowEndsWithItsReport) {
    const sKitReport baoLost{false, 3, 1342};
    const sKitReport truckLost{false, 3, 1343};
    RunFailRows({
        {"Bao's car destroyed on the way to Bao", eStage::kGoToBao, {Act(ExplodeBaoCar)}, baoLost},
        {"a burning car destroyed while the truck is fetched", eStage::kFires, {Act(ExplodeBurningCar)}, baoLost},
        {"the fire truck destroyed",
         eStage::kInTruck,
         {Act(AwayFromTruck), {.kind = eKitStep::kFrames, .value = 5}, Act(ExplodeFireTruck)},
         truckLost},
    });
}

// Warning 1334 comes at 900 frames while the player has not arrived; at
// 2700 Bao is lost (the cars blown up, 30 frames later the report).
TEST_F(JaoA03GameTest, TheReachWarningComesAtNineHundredFramesThenBaoIsLost) {
    std::vector<sKitStep> steps = Steps(eStage::kGoToBao);
    steps.push_back({.kind = eKitStep::kFrames, .value = jaoa03::kReachWarningFrames - 30});
    steps.push_back({.kind = eKitStep::kAwaitObjective, .value = 1334, .limit = 60});
    steps.push_back({.kind = eKitStep::kFrames, .value = jaoa03::kReachLimitFrames - jaoa03::kReachWarningFrames - 60});
    const std::vector<std::string> failures = RunKit(Mission961(std::move(steps), {false, 3, 1342}));
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
}

// The player arrives in a fire truck: the fire stage begins with him at the
// fires, in his own truck, which the mission takes as its fire truck.
TEST_F(JaoA03GameTest, ArrivingInAFireTruckGoesStraightToPuttingOutTheFires) {
    gSeen = {};
    std::vector<sKitStep> steps = Steps(eStage::kGoToBao);
    const std::vector<sKitStep> arrive = {
        Act(LightFires),
        {.kind = eKitStep::kVehicleIn, .value = jaoa03::kFireTruckModel},
        {.kind = eKitStep::kDriveTo, .point = kIntoSite},
        {.kind = eKitStep::kAwaitState, .state = "cJAO_A03::PutOutTheFires", .limit = 1800},
        Act(NoteTruck),
        Act(ExplodeBaoCar),
    };
    steps.insert(steps.end(), arrive.begin(), arrive.end());
    const std::vector<std::string> failures = RunKit(Mission961(std::move(steps), {false, 3, 1342}));
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
    EXPECT_TRUE(gSeen.truckIsPlayers);
}

// Out of the truck at the fires: back to fetching it, the same truck
// marked, no second one made.
TEST_F(JaoA03GameTest, LeavingTheTruckSendsBackForItWithoutASecondTruck) {
    gSeen = {};
    std::vector<sKitStep> steps = Steps(eStage::kInTruck);
    const std::vector<sKitStep> leave = {
        Act(NoteTruck),
        {.kind = eKitStep::kVehicleOut},
        {.kind = eKitStep::kAwaitState, .state = "cJAO_A03::GetFireTruck", .value = 2, .limit = 60},
        Act(CompareTruck),
        Act(ExplodeBaoCar),
    };
    steps.insert(steps.end(), leave.begin(), leave.end());
    const std::vector<std::string> failures = RunKit(Mission961(std::move(steps), {false, 3, 1342}));
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
    EXPECT_TRUE(gSeen.sameTruck);
}

// Into Bao's car the first time with 1337, back into it after leaving it
// with 1336.
TEST_F(JaoA03GameTest, GettingBackIntoBaosCarShowsItsOwnObjective) {
    std::vector<sKitStep> steps = Steps(eStage::kPutOut);
    const std::vector<sKitStep> again = {
        {.kind = eKitStep::kAwaitObjective, .value = 1337, .limit = 30},
        {.kind = eKitStep::kEnterVehicleAt, .point = jaoa03::kBaoSite},
        {.kind = eKitStep::kAwaitState, .state = "cJAO_A03::GoToBaoGarage", .limit = 60},
        {.kind = eKitStep::kVehicleOut},
        {.kind = eKitStep::kAwaitState, .state = "cJAO_A03::GetInBaoCar", .value = 2, .limit = 60},
        {.kind = eKitStep::kAwaitObjective, .value = 1336, .limit = 30},
        // Clear of the car before it goes up.
        Act(AwayFromTruck),
        {.kind = eKitStep::kFrames, .value = 5},
        Act(ExplodeBaoCar),
    };
    steps.insert(steps.end(), again.begin(), again.end());
    const std::vector<std::string> failures = RunKit(Mission961(std::move(steps), {false, 3, 1342}));
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
}

// The enemy cars start on the way to the garage and are called off at it.
TEST_F(JaoA03GameTest, TheEnemyCarsRunFromTheFirstDriveToTheGarageUntilItsSurroundings) {
    gSeen = {};
    const std::vector<std::string> failures = RunKit(Mission961(Steps(eStage::kWhole)));
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
    EXPECT_EQ(gSeen.enemyActiveOnTheWay, 1);
    EXPECT_EQ(gSeen.enemyActiveAtTheGarage, 0);
}

// With no fire lit (the sample's molotov scene ends before the second
// throw), the fire check finds all nine slots empty at once.
TEST_F(JaoA03GameTest, WithNoFireLitTheFireStageEndsAtOnce) {
    std::vector<sKitStep> steps = Steps(eStage::kInTruck, false);
    steps.push_back({.kind = eKitStep::kAwaitState, .state = "cJAO_A03::GetInBaoCar", .limit = 3});
    steps.push_back(Act(ExplodeBaoCar));
    const std::vector<std::string> failures = RunKit(Mission961(std::move(steps), {false, 3, 1342}));
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
}

// A tapped molotov scene lights the nine fires, once.
TEST_F(JaoA03GameTest, ASkippedMolotovSceneLightsTheNineFires) {
    gSeen = {};
    std::vector<sKitStep> steps = Steps(eStage::kGoToBao, false);
    const std::vector<sKitStep> skip = {
        {.kind = eKitStep::kTeleport, .point = kIntoSite},
        {.kind = eKitStep::kAwaitState, .state = "cMidtro::Begin", .limit = 60},
        {.kind = eKitStep::kFrames, .value = 2},
        {.kind = eKitStep::kTap},
        {.kind = eKitStep::kAwaitState, .state = "cJAO_A03::GetFireTruck", .limit = 300},
        Act(CountFires),
        Act(ExplodeBaoCar),
    };
    steps.insert(steps.end(), skip.begin(), skip.end());
    const std::vector<std::string> failures = RunKit(Mission961(std::move(steps), {false, 3, 1342}));
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
    EXPECT_EQ(gSeen.firesLit, jaoa03::kFires);
}

// The time bar warns with 1334 at its 76th step and empties after 100
// steps of 28 frames: the cars explode and Bao is lost.
TEST_F(JaoA03GameTest, TheTimeBarWarnsThenEmptiesAndBaoIsLost) {
    std::vector<sKitStep> steps = Steps(eStage::kInTruck);
    steps.push_back({.kind = eKitStep::kAwaitObjective, .value = 1334, .limit = 76 * jaoa03::kBarStepFrames + 30});
    steps.push_back({.kind = eKitStep::kFrames, .value = 24 * jaoa03::kBarStepFrames});
    const std::vector<std::string> failures = RunKit(Mission961(std::move(steps), {false, 3, 1342}));
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
}

// In replay the pass pays nothing. Last of the game's tests.
TEST_F(JaoA03GameTest, ZzInReplayThePassPaysNothing) {
    sKitMission mission = Mission961(Steps(eStage::kWhole));
    mission.replay = true;
    const std::vector<std::string> failures = RunKit(mission);
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
}

TEST(JaoA03Rules, EachFailKindHasItsText) {
    EXPECT_EQ(jaoa03::FailText(jaoa03::eFail::kNone), 0u);
    EXPECT_EQ(jaoa03::FailText(jaoa03::eFail::kBaoCarLost), 1342u);
    EXPECT_EQ(jaoa03::FailText(jaoa03::eFail::kFireTruckLost), 1343u);
}

}  // namespace
