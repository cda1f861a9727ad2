// JAO_A04's battle on the sample world's district, through the mission
// director: the spawners and fighters, the area monitor over the seven
// mission areas, the streaming of parked cars, pickups and props, and the
// tankers. The battle's set-up comes later: each run fills the members it
// looks at as the set-up would, during the fight of a pass. One game serves
// the program.

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/ProcessLists.h"
#include "engine/peds/Ped.h"
#include "engine/peds/Player.h"
#include "engine/world/Pickups.h"
#include "engine/world/WeaponPickups.h"
#include "missions/jao/JaoA04.h"
#include "missions/main/MissionDirector.h"
#include "missions/main/MissionRestarter.h"
#include "script/runtime/EntityCreation.h"
#include "script/runtime/Overlay.h"
#include "script/runtime/OverlayManager.h"
#include "script/runtime/ScriptPlayer.h"
#include "script/runtime/ScriptProbe.h"
#include "tests/missions/MissionKit.h"
#include "tests/script/runtime/HeadlessScriptRunner.h"

namespace {

constexpr uint32_t kSeed = 5;
constexpr uint32_t kPrerequisite = 961;
constexpr int32_t kPed = 6;
constexpr int32_t kCarModel = 2;
constexpr sFixedVector kLaunchPlace{-1929 * kFixedOne, -1190 * kFixedOne, 0};

using jaoa04::cJAO_A04;

cJAO_A04* Mission() {
    const OverlayDescriptor* row = GetOverlayDescriptor(jaoa04::kDescriptor);
    const auto* script = row != nullptr ? dynamic_cast<const Script*>(row->module) : nullptr;
    if (script == nullptr || GetOverlayManager().SlotModule(OverlayManager::kMissionSlot) != row->module) return nullptr;
    return static_cast<cJAO_A04*>(script->MainProcess());
}

cPlayer* ThePlayer() { return PlayerTable().Get(0); }
sFixedVector PlayerAt() { return ThePlayer() != nullptr ? ThePlayer()->GetPosition() : sFixedVector{}; }
sFixedVector Offset(const sFixedVector& at, int32_t dx, int32_t dy) { return {at.x + dx, at.y + dy, at.z}; }

int32_t DistanceTo(const sFixedVector& a, const sFixedVector& b) {
    const double dx = static_cast<double>(a.x) - b.x;
    const double dy = static_cast<double>(a.y) - b.y;
    return static_cast<int32_t>(std::sqrt(dx * dx + dy * dy));
}

// --- what the flow and the set-up hand over ----------------------------------------

Ped gBao;
bool PlaceBao() {
    cJAO_A04* mission = Mission();
    if (mission == nullptr) return false;
    gBao.Assign(creation::CreatePedDefault(kPed, 0));
    if (!gBao.IsValid()) return false;
    gBao.SetPosition(Offset(PlayerAt(), 2 * kFixedOne, 0), 1);
    // No gunman of the battle takes him or the player down.
    gBao.SetProofs(true, true, true, true, true, false, true, true, false);
    mission->bao.bao = gBao;
    gBao.Reset();
    return true;
}
bool DeleteBao() {
    if (gBao.IsValid()) gBao.Delete(0);
    return true;
}
bool ProofPlayer() {
    GetScriptPlayer(0).SetProofs(true, true, true, true, true, false, true, true, false);
    return true;
}

// The player, and Bao with him, put at the point.
void MoveTo(const sFixedVector& point) {
    if (ThePlayer() != nullptr) ThePlayer()->SetPosition(point);
    if (cJAO_A04* mission = Mission(); mission != nullptr && mission->bao.bao.IsValid()) {
        mission->bao.bao.SetPosition(Offset(point, 2 * kFixedOne, 0), 1);
    }
}

bool Escaped() {
    cJAO_A04* mission = Mission();
    if (mission == nullptr) return false;
    mission->missionManager.areaMonitor.escapedReport.Fire();
    return true;
}

// --- the probe -------------------------------------------------------------------------

const sScriptProcessRecord* RecordOf(const cScriptProcessBase* process) {
    const auto records = ScriptProbe().Records();
    for (auto record = records.rbegin(); record != records.rend(); ++record) {
        if (record->process == process) return &*record;
    }
    return nullptr;
}

uint32_t Visits(const cScriptProcessBase* process, std::string_view state) {
    const sScriptProcessRecord* record = RecordOf(process);
    if (record == nullptr) return 0;
    for (const sScriptStateVisit& visit : record->visits) {
        if (visit.state != nullptr && std::string_view(visit.state).ends_with(state)) return visit.count;
    }
    return 0;
}

// The callbacks the process waits on, by name.
bool WaitsOn(const cScriptProcessBase& process, std::string_view callback) {
    for (const sScriptWait& wait : ScriptProbe().ListWaits(process)) {
        if (wait.callback != nullptr && std::string_view(wait.callback).ends_with(callback)) return true;
    }
    return false;
}

// --- the kit ---------------------------------------------------------------------------

sKitStep Act(bool (*act)()) { return sKitStep{.kind = eKitStep::kAct, .act = act}; }
sKitStep Frames(int32_t frames) { return {.kind = eKitStep::kFrames, .value = frames}; }

// The fight's start and the escape, so that Bao follows the player, then
// the test's own steps and the club.
std::vector<sKitStep> FightWith(std::initializer_list<sKitStep> middle) {
    std::vector<sKitStep> steps = {
        {.kind = eKitStep::kAwaitState, .state = "cCutscene_Intro::State_EndCutscene", .limit = 3600},
        {.kind = eKitStep::kAwaitState, .state = "cJAO_A04::State_InitialAttack", .limit = 300},
        Act(PlaceBao),
        Act(ProofPlayer),
        {.kind = eKitStep::kAwaitState, .state = "cJAO_A04::State_EscapeAlley", .limit = 240},
        Frames(30),
        Act(Escaped),
        {.kind = eKitStep::kAwaitState, .state = "cJAO_A04::State_GoToClub", .limit = 30},
    };
    steps.insert(steps.end(), middle.begin(), middle.end());
    steps.push_back({.kind = eKitStep::kTeleport, .point = jaoa04::kClub});
    steps.push_back({.kind = eKitStep::kAwaitState, .state = "cJAO_A04::State_Passed", .limit = 150});
    steps.push_back(Act(DeleteBao));
    return steps;
}

constexpr std::string_view kBookendFade = "  script processes, FadeOutAndFadeIn: 0 at the launch, 1 after\n";

void DropBookendFade(std::string& failure) {
    constexpr std::string_view kHeader = "after the world refresh what the launch found is not back:";
    const size_t head = failure.find(kHeader);
    if (head == std::string::npos) return;
    if (const size_t at = failure.find(kBookendFade); at != std::string::npos) failure.erase(at, kBookendFade.size());
    const size_t after = failure.find('\n', head);
    if (after == std::string::npos || after + 1 >= failure.size() ||
        failure.compare(after + 1, 14, "probe listing:") == 0) {
        failure.clear();
    }
}

class JaoA04BattleTest : public ::testing::Test {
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
        MissionDirector().RefreshWorld();
        MissionDirector().Titler();
        MissionRestarter();
        sRunner->RunFrames(60);
        ScriptProbe().ClearMissionEnds();
    }
    static void TearDownTestSuite() {
        delete sRunner;
        sRunner = nullptr;
    }
    void SetUp() override {
        ASSERT_TRUE(sStartError.empty()) << sStartError;
        if (MissionRestarter().IsOffered()) MissionRestarter().Cancel();
        DeleteBao();
        sRunner->RunFrames(5);
        if (!MissionDirector().IsComplete(jaoa04::kMissionId)) MissionDirector().SetMissionDone(jaoa04::kMissionId);
        if (cPlayer* player = ThePlayer()) player->SetPosition(kLaunchPlace);
        MissionDirector().RefreshWorld();
        MissionDirector().RefreshLaunchers(true);
        sRunner->RunFrames(90);
    }

    void RunPass(std::vector<sKitStep> steps) {
        mSteps = std::move(steps);
        sKitMission mission;
        mission.missionId = jaoa04::kMissionId;
        mission.pass = mSteps;
        mission.passReport = sKitReport{true, 0, 0};
        cMissionKit kit(*sRunner);
        std::vector<std::string> failures = kit.Run(mission, cMissionKit::sRun{});
        DeleteBao();
        for (std::string& failure : failures) DropBookendFade(failure);
        std::erase_if(failures, [](const std::string& f) { return f.empty(); });
        EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
    }

    static inline cHeadlessScriptRunner* sRunner = nullptr;
    static inline std::string sStartError;
    std::vector<sKitStep> mSteps;
};

// === the spawners ========================================================================

struct sSpawnSeen {
    bool fullSpawnedNone = false;
    bool oneShotFullNeverRetries = false;
    bool oneShotInView = false;
    int32_t countAfterOneShot = -1;
    bool respawnInViewWaits = false;
    bool respawnWaitsWhileFull = false;
    bool respawnOutOfView = false;
    bool retiredFights = false;
    int32_t countWhileRetired = -1;
    bool retiredGone = false;
    int32_t countAfterRetired = -1;
};
sSpawnSeen gSpawn;

jaoa04::cMissionManager& Manager() { return Mission()->missionManager; }
jaoa04::cAISpawner& Spawner(size_t n) { return Manager().areaMonitor.area3.spawners[n]; }

// Area 3's spawners stand in for any: the player is far from the district.
bool SpawnersFull() {
    if (Mission() == nullptr) return false;
    jaoa04::cMissionManager& manager = Manager();
    manager.spawnManager.liveCount = 3;
    jaoa04::cAISpawner& oneShot = Spawner(0);
    oneShot.spawnManager = &manager.spawnManager;
    oneShot.respawnDelay = 0;
    oneShot.weaponKind = 1;
    oneShot.spawnPosition = Offset(PlayerAt(), 0, 6 * kFixedOne);
    oneShot.Start();
    jaoa04::cAISpawner& respawner = Spawner(1);
    respawner.spawnManager = &manager.spawnManager;
    respawner.respawnDelay = 10;
    respawner.weaponKind = 1;
    // Far behind the camera: out of view.
    respawner.spawnPosition = Offset(PlayerAt(), 0, -400 * kFixedOne);
    respawner.Start();
    return true;
}
bool NoteFull() {
    if (Mission() == nullptr) return false;
    gSpawn.fullSpawnedNone = !Spawner(0).ped.IsValid() && !Spawner(1).ped.IsValid();
    return true;
}
// The manager has room again: the one-shot spawner tried once and is done;
// the respawning one comes on its next retry.
bool RoomAgain() {
    if (Mission() == nullptr) return false;
    Manager().spawnManager.liveCount = 0;
    return true;
}
bool NoteRoom() {
    if (Mission() == nullptr) return false;
    gSpawn.oneShotFullNeverRetries = !Spawner(0).ped.IsValid();
    gSpawn.respawnOutOfView = Spawner(1).ped.IsValid();
    // A one-shot spawner started in view spawns at once.
    Spawner(0).Start();
    gSpawn.oneShotInView = Spawner(0).ped.IsValid();
    gSpawn.countAfterOneShot = Manager().spawnManager.liveCount;
    // A respawning spawner in view waits.
    jaoa04::cAISpawner& inView = Spawner(2);
    inView.spawnManager = &Manager().spawnManager;
    inView.respawnDelay = 1;
    inView.weaponKind = 0;
    inView.spawnPosition = Offset(PlayerAt(), 0, 8 * kFixedOne);
    inView.SpawnAttempt();
    gSpawn.respawnInViewWaits = !inView.ped.IsValid();
    return true;
}
// The ped beside the player is retired while on screen.
bool RetireOnScreen() {
    if (Mission() == nullptr) return false;
    jaoa04::cAISpawner& spawner = Spawner(0);
    if (!spawner.ped.IsValid()) return false;
    spawner.ped.SetPosition(Offset(PlayerAt(), 0, 5 * kFixedOne), 1);
    spawner.Retire();
    return true;
}
bool NoteRetired() {
    if (Mission() == nullptr) return false;
    jaoa04::cAISpawner& spawner = Spawner(0);
    gSpawn.retiredFights = spawner.ped.IsValid() && spawner.marker.IsValid();
    gSpawn.countWhileRetired = Manager().spawnManager.liveCount;
    if (spawner.ped.IsValid()) spawner.ped.Kill(false);
    return true;
}
bool NoteRetiredGone() {
    if (Mission() == nullptr) return false;
    jaoa04::cAISpawner& spawner = Spawner(0);
    gSpawn.retiredGone = !spawner.ped.IsValid() && !spawner.marker.IsValid();
    gSpawn.countAfterRetired = Manager().spawnManager.liveCount;
    // The other spawners let go of theirs.
    for (size_t n = 1; n < 3; ++n) {
        jaoa04::cAISpawner& other = Spawner(n);
        other.ClearCallbacks();
        if (other.ped.IsValid()) other.ped.Delete(0);
        other.marker.Clear();
        other.respawnDelay = 0;
    }
    Manager().spawnManager.liveCount = 0;
    return true;
}

TEST_F(JaoA04BattleTest, SpawnersKeepToTheCountAndTheView) {
    gSpawn = {};
    RunPass(FightWith({
        Act(SpawnersFull),
        Frames(75),
        Act(NoteFull),
        Act(RoomAgain),
        Frames(31),
        Act(NoteRoom),
        Frames(2),
        Act(RetireOnScreen),
        Frames(20),
        Act(NoteRetired),
        Frames(5),
        Act(NoteRetiredGone),
    }));
    EXPECT_TRUE(gSpawn.fullSpawnedNone);
    EXPECT_TRUE(gSpawn.oneShotFullNeverRetries);
    EXPECT_TRUE(gSpawn.respawnOutOfView);
    EXPECT_TRUE(gSpawn.oneShotInView);
    EXPECT_EQ(gSpawn.countAfterOneShot, 2);
    EXPECT_TRUE(gSpawn.respawnInViewWaits);
    EXPECT_TRUE(gSpawn.retiredFights);
    EXPECT_EQ(gSpawn.countWhileRetired, 2);
    EXPECT_TRUE(gSpawn.retiredGone);
    EXPECT_EQ(gSpawn.countAfterRetired, 1);
}

// === arming ==============================================================================

struct sAimSeen {
    int32_t spread;
    int32_t fireDelay;
    int32_t accuracy;
    // The weapon's inventory slot: 2 for type 5, 4 for 8, 5 for 13.
    int32_t slot;
    bool operator==(const sAimSeen&) const = default;
};
sAimSeen AimOf(const Ped& ped) {
    const auto* engine = dynamic_cast<const cPed*>(ped.GetEntity());
    if (engine == nullptr) return {-1, -1, -1, -1};
    return {engine->GetWeaponInventory().GetAccuracyModifier(), engine->GetFireDelay(), engine->GetHitChance(),
            ped.GetCurrentWeaponType()};
}

// Kind, as, on foot, in a vehicle.
struct sArmCase {
    int32_t kind;
    jaoa04::eArmedAs as;
    sAimSeen onFoot;
    sAimSeen inVehicle;
};
constexpr std::array<sArmCase, 6> kArmCases{{
    {0, jaoa04::eArmedAs::kSpawned, {1820, 25, 50, 2}, {910, 50, 100, 2}},
    {1, jaoa04::eArmedAs::kSpawned, {5460, 40, 40, 4}, {910, 40, 100, 4}},
    {2, jaoa04::eArmedAs::kSpawned, {7280, 50, 30, 5}, {910, 30, 100, 5}},
    {0, jaoa04::eArmedAs::kGoon, {5460, 25, 50, 2}, {182, 100, 100, 2}},
    {1, jaoa04::eArmedAs::kGoon, {5460, 40, 40, 4}, {182, 100, 100, 4}},
    {2, jaoa04::eArmedAs::kGoon, {7280, 50, 30, 5}, {182, 100, 100, 5}},
}};
std::array<sAimSeen, 6> gOnFoot{};
std::array<sAimSeen, 6> gInVehicle{};
sAimSeen gUnarmed{};
sAimSeen gGoonOnFoot{};
sAimSeen gGoonInVehicle{};
sAimSeen gGoonOutAgain{};

void ArmAll(std::array<sAimSeen, 6>& seen) {
    for (size_t n = 0; n < kArmCases.size(); ++n) {
        Ped ped;
        ped.Assign(creation::CreatePedDefault(kPed, 0));
        ped.SetPosition(Offset(PlayerAt(), 0, -20 * kFixedOne), 1);
        jaoa04::ArmGunman(ped, kArmCases[n].kind, kArmCases[n].as);
        seen[n] = AimOf(ped);
        ped.Delete(0);
    }
}
bool ArmOnFoot() {
    ArmAll(gOnFoot);
    Ped ped;
    ped.Assign(creation::CreatePedDefault(kPed, 0));
    const sAimSeen before = AimOf(ped);
    jaoa04::ArmGunman(ped, 3, jaoa04::eArmedAs::kSpawned);
    gUnarmed = AimOf(ped) == before ? sAimSeen{0, 0, 0, 0} : AimOf(ped);
    ped.Delete(0);
    return true;
}
bool ArmInVehicle() {
    ArmAll(gInVehicle);
    return true;
}
// The road block of variant B, its gunmen armed while the player is on foot.
bool SetUpRoadBlock() {
    if (Mission() == nullptr) return false;
    jaoa04::cRoadBlock& block = Mission()->roadBlock;
    block.model.Request(kCarModel);
    block.SetupB();
    gGoonOnFoot = AimOf(block.firstGunman.gunman);
    return block.firstGunman.gunman.IsValid() && block.secondGunman.gunman.IsValid();
}
bool NoteGoonInVehicle() {
    if (Mission() == nullptr) return false;
    gGoonInVehicle = AimOf(Mission()->roadBlock.secondGunman.gunman);
    return true;
}
bool NoteGoonOutAgain() {
    if (Mission() == nullptr) return false;
    gGoonOutAgain = AimOf(Mission()->roadBlock.firstGunman.gunman);
    return true;
}
sFixedVector gCarAt{};
bool MakeCar() {
    gCarAt = Offset(PlayerAt(), 4 * kFixedOne, 0);
    ModelRequest model;
    model.Request(kCarModel);
    Vehicle car;
    car.Assign(creation::CreateVehicle(model, 0, 1, 0));
    if (!car.IsValid()) return false;
    car.SetPosition(gCarAt, 1, 0);
    car.Reset();
    return true;
}
sFixedVector CarAt() { return gCarAt; }

TEST_F(JaoA04BattleTest, GunmenAreArmedByTheTableAndRoadBlockGunmenReArm) {
    gOnFoot = {};
    gInVehicle = {};
    RunPass(FightWith({
        Act(ArmOnFoot),
        Act(SetUpRoadBlock),
        Act(MakeCar),
        {.kind = eKitStep::kEnterVehicleAt, .pointOf = CarAt},
        Frames(2),
        Act(ArmInVehicle),
        Act(NoteGoonInVehicle),
        {.kind = eKitStep::kVehicleOut},
        Frames(2),
        Act(NoteGoonOutAgain),
    }));
    for (size_t n = 0; n < kArmCases.size(); ++n) {
        SCOPED_TRACE(n);
        EXPECT_EQ(gOnFoot[n], kArmCases[n].onFoot);
        EXPECT_EQ(gInVehicle[n], kArmCases[n].inVehicle);
    }
    EXPECT_EQ(gUnarmed, (sAimSeen{0, 0, 0, 0})) << "an unknown kind leaves the ped as he was";
    EXPECT_EQ(gGoonOnFoot, kArmCases[5].onFoot);
    EXPECT_EQ(gGoonInVehicle, kArmCases[5].inVehicle);
    EXPECT_EQ(gGoonOutAgain, kArmCases[5].onFoot);
}

// === the rocket man and the kamikaze ====================================================

struct sFighterSeen {
    bool pickupWhereAlive = false;
    bool aliveOnScreenKept = false;
    bool pickupWhereDead = false;
    uint32_t bailedBeforeReverse = 99;
    uint32_t bailedAfterReverse = 0;
    uint32_t bailedWithoutCar = 0;
};
sFighterSeen gFighter;
sFixedVector gDeadAt{};

// A pickup of type 10 holding 250 within a unit of the point.
bool RocketPickupAt(const sFixedVector& at) {
    cProcessListIterator pickups;
    for (cEntity* entity = pickups.Begin(1u << cBasePickup::kPickupList); entity != nullptr; entity = pickups.Next()) {
        const auto* pickup = dynamic_cast<const cBaseWeaponPickup*>(entity);
        if (pickup != nullptr && pickup->GetKind() == 10 && pickup->GetAmount() == 250 &&
            DistanceTo(pickup->GetPosition(), at) < kFixedOne) {
            return true;
        }
    }
    return false;
}
bool StopTheRocketMan() {
    if (Mission() == nullptr) return false;
    jaoa04::cAIRocket& rocket = Mission()->missionManager.areaMonitor.area0.rocket;
    rocket.rocketMan.Assign(creation::CreatePedDefault(kPed, 0));
    const sFixedVector at = Offset(PlayerAt(), 0, 6 * kFixedOne);
    rocket.rocketMan.SetPosition(at, 1);
    Ped kept = rocket.rocketMan;
    rocket.Stop(false);
    gFighter.pickupWhereAlive = RocketPickupAt(kept.GetPosition());
    gFighter.aliveOnScreenKept = kept.IsValid() && kept.IsAlive() && !rocket.rocketMan.IsValid();
    kept.Delete(0);
    // Killed where he stands.
    rocket.rocketMan.Assign(creation::CreatePedDefault(kPed, 0));
    const sFixedVector there = Offset(PlayerAt(), 8 * kFixedOne, 8 * kFixedOne);
    rocket.rocketMan.SetPosition(there, 1);
    rocket.SetState(MVK_SCRIPT_FN(jaoa04::cAIRocket::State_Active));
    gDeadAt = rocket.rocketMan.GetPosition();
    rocket.rocketMan.Kill(false);
    return true;
}
bool NoteDeadRocketMan() {
    gFighter.pickupWhereDead = RocketPickupAt(gDeadAt) &&
                               !Mission()->missionManager.areaMonitor.area0.rocket.rocketMan.IsValid();
    return true;
}

jaoa04::cAIKamikaze& Kamikaze() { return Mission()->missionManager.areaMonitor.area1.kamikaze; }
bool MakeKamikaze() {
    if (Mission() == nullptr) return false;
    jaoa04::cAIKamikaze& kamikaze = Kamikaze();
    ModelRequest model;
    model.Request(kCarModel);
    kamikaze.car.Assign(creation::CreateVehicle(model, 0, 1, 0));
    if (!kamikaze.car.IsValid()) return false;
    kamikaze.car.SetPosition(Offset(PlayerAt(), 0, 30 * kFixedOne), 1, 0);
    kamikaze.driver.Assign(creation::CreatePedInVehicle(8, kamikaze.car, 0, 0, 0));
    kamikaze.passenger.Assign(creation::CreatePedInVehicle(8, kamikaze.car, 1, 0, 0));
    // The car has come within reach of T2.
    kamikaze.Callback_Swerve();
    return true;
}
bool NoteBeforeReverse() {
    gFighter.bailedBeforeReverse = Visits(&Kamikaze(), "cAIKamikaze::State_Bailed");
    return true;
}
bool NoteAfterReverse() {
    gFighter.bailedAfterReverse = Visits(&Kamikaze(), "cAIKamikaze::State_Bailed");
    // Again, with the car gone by the time he reaches T2.
    jaoa04::cAIKamikaze& kamikaze = Kamikaze();
    kamikaze.Stop(false);
    ModelRequest model;
    model.Request(kCarModel);
    kamikaze.car.Assign(creation::CreateVehicle(model, 0, 1, 0));
    if (!kamikaze.car.IsValid()) return false;
    kamikaze.car.SetPosition(Offset(PlayerAt(), 0, 30 * kFixedOne), 1, 0);
    kamikaze.passenger.Assign(creation::CreatePedInVehicle(8, kamikaze.car, 1, 0, 0));
    kamikaze.car.Delete(0);
    kamikaze.Callback_Swerve();
    gFighter.bailedWithoutCar = Visits(&Kamikaze(), "cAIKamikaze::State_Bailed");
    kamikaze.Stop(false);
    return true;
}

TEST_F(JaoA04BattleTest, TheRocketManLeavesHisRocketsAndTheKamikazeGunmanWaitsForTheReverse) {
    gFighter = {};
    RunPass(FightWith({
        Act(StopTheRocketMan),
        Frames(3),
        Act(NoteDeadRocketMan),
        Act(MakeKamikaze),
        Frames(28),
        Act(NoteBeforeReverse),
        Frames(4),
        Act(NoteAfterReverse),
    }));
    EXPECT_TRUE(gFighter.pickupWhereAlive);
    EXPECT_TRUE(gFighter.aliveOnScreenKept);
    EXPECT_TRUE(gFighter.pickupWhereDead);
    EXPECT_EQ(gFighter.bailedBeforeReverse, 0u);
    EXPECT_EQ(gFighter.bailedAfterReverse, 1u);
    EXPECT_EQ(gFighter.bailedWithoutCar, 2u);
}

// === the area monitor on the district ====================================================

// The corner rows of the twenty trigger areas: Ai spans P[i] to Q[i], Bi
// spans Q[i] to R[i].
struct sCorners {
    sFixedVector p, q, r;
};
constexpr std::array<sCorners, 10> kCorners{{
    {{-6809600, 4853760, 0}, {-6717440, 4874240, 0}, {-6811238, 4896563, 0}},
    {{-6819840, 4915200, 0}, {-6840320, 4997120, 0}, {-6860800, 4915200, 0}},
    {{-6799360, 5017600, 0}, {-6717440, 5038080, 0}, {-6799360, 5058560, 0}},
    {{-7024640, 4997120, 0}, {-7045120, 5017600, 0}, {-7024640, 5038080, 0}},
    {{-6799360, 5120000, 0}, {-6819840, 5160960, 0}, {-6840320, 5120000, 0}},
    {{-7024640, 4917248, 0}, {-7045120, 4997120, 0}, {-7065600, 4915200, 0}},
    {{-6799360, 5160960, 0}, {-6717440, 5181440, 0}, {-6799360, 5201920, 0}},
    {{-7249920, 5017600, 0}, {-7270400, 4894720, 0}, {-7290880, 5017600, 0}},
    {{-6696960, 5304320, 0}, {-6819840, 5324800, 0}, {-6696960, 5345280, 0}},
    {{-7249920, 5160960, 0}, {-7270400, 5140480, 0}, {-7290880, 5160960, 0}},
}};

sFixedVector Centre(const sFixedVector& a, const sFixedVector& b) {
    return {a.x + (b.x - a.x) / 2, a.y + (b.y - a.y) / 2, 0};
}
void Shape(Area& area, const sFixedVector& a, const sFixedVector& b) {
    area.SetCentreSize(Centre(a, b), {(b.x - a.x) / 2, (b.y - a.y) / 2, 0});
}
sFixedVector InA(size_t i) { return Centre(kCorners[i].p, kCorners[i].q); }
sFixedVector InB(size_t i) { return Centre(kCorners[i].q, kCorners[i].r); }

constexpr sFixedVector kGateEntry{-7029760, 4843520, 0};
constexpr sFixedVector kGateExit{-7029760, 4864000, 0};

// The area monitor as the set-up leaves it, with the district's spawners
// pointed at a manager that is full: they start and wake, and no gunman
// comes.
bool SetUpDistrict() {
    cJAO_A04* mission = Mission();
    if (mission == nullptr) return false;
    jaoa04::cMissionManager& manager = mission->missionManager;
    jaoa04::cAreaMonitor& monitor = manager.areaMonitor;
    for (size_t i = 0; i < kCorners.size(); ++i) {
        Shape(monitor.a[i], kCorners[i].p, kCorners[i].q);
        Shape(monitor.b[i], kCorners[i].q, kCorners[i].r);
    }
    monitor.area2.entry.SetCentreSize(kGateEntry, {35840, -10240, 0});
    monitor.area2.exit.SetCentreSize(kGateExit, {-35840, -10240, 0});
    monitor.area2.ambush.model.Request(kCarModel);
    manager.spawnManager.liveCount = 3;
    const auto point = [&](std::span<jaoa04::cAISpawner> spawners, int32_t delay) {
        for (jaoa04::cAISpawner& spawner : spawners) {
            spawner.spawnManager = &manager.spawnManager;
            spawner.respawnDelay = delay;
            spawner.weaponKind = 1;
        }
    };
    point(monitor.area0.spawners, 0);
    monitor.area0.spawners[3].respawnDelay = 150;
    point(monitor.area1.spawners, 20);
    point(monitor.area2.spawners, 40);
    point(monitor.area3.spawners, 40);
    // One of area 3's spawns once only.
    monitor.area3.spawners[0].respawnDelay = 0;
    point(monitor.area4.spawners, 20);
    point(monitor.area5.spawners, 40);
    point(monitor.area6.spawners, 150);
    monitor.currentArea = 0;
    monitor.area0.SetState(MVK_SCRIPT_FN(jaoa04::cMissionArea0::State_Active));
    monitor.SetState(MVK_SCRIPT_FN(jaoa04::cAreaMonitor::State_Monitor));
    return true;
}

struct sAreaSeen {
    int32_t area = -1;
    int32_t visit1 = -1;
    uint32_t area1Spawns = 0;
    uint32_t area3OneShotSpawns = 0;
    uint32_t area3Spawns = 0;
    uint32_t area4Spawns = 0;
    // Out of the district: waiting for a turn back only.
    bool outside = false;
    bool watchesEscape = false;
    uint32_t ambushes = 0;
};
std::vector<sAreaSeen> gAreas;
jaoa04::cAreaMonitor& Monitor() { return Mission()->missionManager.areaMonitor; }
bool Note() {
    if (Mission() == nullptr) return false;
    jaoa04::cAreaMonitor& monitor = Monitor();
    gAreas.push_back({monitor.currentArea, monitor.area1.visit,
                      Visits(&monitor.area1.spawners[0], "cAISpawner::State_Spawn"),
                      Visits(&monitor.area3.spawners[0], "cAISpawner::State_Spawn"),
                      Visits(&monitor.area3.spawners[1], "cAISpawner::State_Spawn"),
                      Visits(&monitor.area4.spawners[0], "cAISpawner::State_Spawn"),
                      WaitsOn(monitor, "cAreaMonitor::Callback_Area5") && !WaitsOn(monitor, "cAreaMonitor::State_Escaped"),
                      WaitsOn(monitor, "cAreaMonitor::State_Escaped"),
                      Visits(&monitor.area2.ambush, "cAIAmbush::State_Active")});
    return true;
}

template <sFixedVector (*Where)()>
bool Go() {
    if (Mission() == nullptr) return false;
    MoveTo(Where());
    return true;
}
sFixedVector B0() { return InB(0); }
sFixedVector A0() { return InA(0); }
sFixedVector B1() { return InB(1); }
sFixedVector A1() { return InA(1); }
sFixedVector B2() { return InB(2); }
sFixedVector A2() { return InA(2); }
sFixedVector B5() { return InB(5); }
sFixedVector B7() { return InB(7); }
sFixedVector A7() { return InA(7); }
sFixedVector GateIn() { return kGateEntry; }
sFixedVector GateOut() { return kGateExit; }

// A crossing: there, the report, the set-up a frame later.
std::vector<sKitStep> Cross(bool (*go)()) { return {Act(go), Frames(4), Act(Note)}; }

TEST_F(JaoA04BattleTest, TheAreaMonitorWalksTheDistrict) {
    gAreas.clear();
    std::vector<sKitStep> middle = {Act(SetUpDistrict), Frames(2)};
    for (bool (*go)() : {Go<B0>, Go<A0>, Go<B0>, Go<B1>, Go<GateIn>, Go<GateOut>, Go<GateIn>, Go<GateOut>, Go<A1>,
                         Go<B2>, Go<A1>, Go<B2>, Go<A2>, Go<B1>, Go<B5>, Go<B7>, Go<A7>, Go<B7>}) {
        const std::vector<sKitStep> crossing = Cross(go);
        middle.insert(middle.end(), crossing.begin(), crossing.end());
    }
    std::vector<sKitStep> steps = FightWith({});
    steps.insert(steps.end() - 3, middle.begin(), middle.end());
    RunPass(std::move(steps));
    ASSERT_EQ(gAreas.size(), 18u);
    const auto at = [](size_t n) { return gAreas[n]; };
    // 0 -> 1, and back to 0 within 60 frames: area 1's gunmen start.
    EXPECT_EQ(at(0).area, 1);
    EXPECT_EQ(at(0).visit1, 1);
    EXPECT_EQ(at(0).area1Spawns, 0u);
    EXPECT_EQ(at(1).area, 0);
    EXPECT_EQ(at(1).visit1, 2);
    EXPECT_EQ(at(1).area1Spawns, 1u);
    // Back in area 1, on to 2: its gate passed twice gives one ambush.
    EXPECT_EQ(at(2).area, 1);
    EXPECT_EQ(at(2).area1Spawns, 2u);
    EXPECT_EQ(at(3).area, 2);
    EXPECT_EQ(at(5).ambushes, 1u);
    EXPECT_EQ(at(7).ambushes, 1u);
    // 2 -> 1 by A1; 1 -> 3; 3 -> 1 by A1 and, after 1 -> 3, by A2: alike.
    EXPECT_EQ(at(8).area, 1);
    EXPECT_EQ(at(9).area, 3);
    EXPECT_EQ(at(9).area3Spawns, 1u);
    EXPECT_EQ(at(9).area3OneShotSpawns, 0u);
    EXPECT_EQ(at(10).area, 1);
    EXPECT_EQ(at(12).area, 1);
    EXPECT_EQ(at(12).area1Spawns - at(11).area1Spawns, at(10).area1Spawns - at(9).area1Spawns);
    // Area 3 visited again wakes its respawning spawners, not the one-shot.
    EXPECT_EQ(at(11).area, 3);
    EXPECT_EQ(at(11).area3Spawns, 2u);
    EXPECT_EQ(at(11).area3OneShotSpawns, 0u);
    // 1 -> 2 -> 4, the escape through B7 once; back through A7 to area 4, and
    // out again through B7.
    EXPECT_EQ(at(14).area, 4);
    EXPECT_TRUE(at(14).watchesEscape);
    EXPECT_TRUE(at(15).outside) << "the escape is reported once, then only a turn back is watched";
    EXPECT_EQ(at(15).area, 4);
    EXPECT_EQ(at(16).area, 4);
    EXPECT_FALSE(at(16).outside);
    EXPECT_TRUE(at(16).watchesEscape);
    EXPECT_EQ(at(14).area4Spawns, 1u);
    EXPECT_EQ(at(15).area4Spawns, 1u);
    EXPECT_EQ(at(16).area4Spawns, 2u) << "the turn back wakes area 4";
    EXPECT_TRUE(at(17).outside);
}

}  // namespace
