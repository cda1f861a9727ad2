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

#include "engine/core/EventDispatcher.h"
#include "engine/core/ProcessLists.h"
#include "engine/foundation/EventHandler.h"
#include "engine/peds/Ped.h"
#include "engine/peds/Player.h"
#include "engine/world/DynamicProp.h"
#include "engine/world/Fire.h"
#include "engine/world/Pickups.h"
#include "engine/world/WeaponPickups.h"
#include "missions/jao/JaoA04.h"
#include "missions/main/MissionDirector.h"
#include "missions/main/MissionRestarter.h"
#include "script/runtime/CreationCommands.h"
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
// Bao as the ambush makes him, and the battle's gunmen.
constexpr int32_t kBaoPed = 6;
constexpr int32_t kBaoVariant = 1;
constexpr int32_t kGunmanPed = 8;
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
    // The set-up took him over from the ambush: he is only moved.
    if (!mission->bao.bao.IsValid()) {
        gBao.Assign(creation::CreatePed(kBaoPed, kBaoVariant, 0));
        if (!gBao.IsValid()) return false;
        mission->bao.bao = gBao;
        gBao.Reset();
    }
    const Ped& bao = mission->bao.bao;
    bao.SetPosition(Offset(PlayerAt(), 2 * kFixedOne, 0), 1);
    // No gunman of the battle takes him or the player down.
    bao.SetProofs(true, true, true, true, true, false, true, true, false);
    return true;
}
bool DeleteBao() {
    if (gBao.IsValid()) gBao.Delete(0);
    return true;
}
// The sample ambush's cues come ten frames apart, sooner than the player's
// way out of the convoy car: he may still sit in it when the fight begins.
// Nobody of the fight's start drops cash that the player would pick up
// (the guards fall beside him): a run's pay is the director's alone.
void NoCashDrops() {
    cJAO_A04* mission = Mission();
    if (mission == nullptr) return;
    jaoa04::cAreaMonitor& monitor = mission->missionManager.areaMonitor;
    monitor.area0.rocket.rocketMan.SetCashDrop(0);
    for (const jaoa04::cAISpawner& spawner : monitor.area0.spawners) spawner.ped.SetCashDrop(0);
    monitor.area1.kamikaze.passenger.SetCashDrop(0);
    monitor.area1.kamikaze.driver.SetCashDrop(0);
    mission->firstGuard.guard.SetCashDrop(0);
    mission->secondGuard.guard.SetCashDrop(0);
}
bool OnFoot() {
    NoCashDrops();
    const ScriptPlayer& player = GetScriptPlayer(0);
    // Bao and the guards as well.
    std::vector<const Ped*> peds{&player};
    if (auto* mission = Mission()) peds.insert(peds.end(), {&mission->bao.bao, &mission->firstGuard.guard, &mission->secondGuard.guard});
    for (const Ped* ped : peds) {
        if (!ped->IsValid() || !ped->GetVehicle().IsValid()) continue;
        const sFixedVector at = ped->GetPosition();
        ped->WarpOutOfVehicleTo({at.x + 3 * kFixedOne, at.y, at.z}, 1, 0);
    }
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

// --- what the battle's set-up left, cleared where a run fills its own -------------------

// Area 0's spawners spawned at the set-up and count in the shared live
// count: they stand down, and the count starts again from nothing.
void ClearAreaZeroSpawners() {
    jaoa04::cMissionManager& manager = Mission()->missionManager;
    for (jaoa04::cAISpawner& spawner : manager.areaMonitor.area0.spawners) {
        spawner.ClearCallbacks();
        spawner.ped.Delete(0);
        spawner.marker.Clear();
    }
    manager.spawnManager.liveCount = 0;
}
// The set-up's other vehicles go too: the world holds only so many.
void FreeVehicles() {
    cJAO_A04& mission = *Mission();
    mission.spareCar.Delete(0);
    mission.convoyCar.Delete(0);
    jaoa04::cAIKamikaze& kamikaze = mission.missionManager.areaMonitor.area1.kamikaze;
    kamikaze.driver.Delete(0);
    kamikaze.passenger.Delete(0);
    kamikaze.car.Delete(0);
}
// The set-up's two pairs of tankers go.
bool ClearTankers() {
    if (Mission() == nullptr) return false;
    FreeVehicles();
    jaoa04::cJaoA04Tanker& tankers = Mission()->missionManager.tankers;
    tankers.ClearCallbacks();
    for (Vehicle& tanker : tankers.firstPair) tanker.Delete(0);
    for (Vehicle& tanker : tankers.secondPair) tanker.Delete(0);
    // The parked cars are not streamed again before the run is over.
    jaoa04::cCarMonitor& cars = Mission()->missionManager.carMonitor;
    for (Vehicle& car : cars.slots) car.Delete(0);
    cars.recordCount = 0;
    cars.liveCount = 0;
    return true;
}
// The twelve parked cars of the set-up go.
bool ClearParkedCars() {
    if (Mission() == nullptr) return false;
    FreeVehicles();
    ClearTankers();
    jaoa04::cCarMonitor& cars = Mission()->missionManager.carMonitor;
    for (Vehicle& car : cars.slots) car.Delete(0);
    for (jaoa04::cCarMonitor::sCarRecord& record : cars.records) record = {};
    cars.recordCount = 0;
    cars.liveCount = 0;
    cars.lowestFreeSlot = 0;
    return true;
}
// The set-up's pickups and props go.
void ClearObjects() {
    jaoa04::cObjectMonitor& objects = Mission()->missionManager.objectMonitor;
    for (Pickup& pickup : objects.pickupSlots) pickup.Remove();
    for (DynamicProp& prop : objects.propSlots) prop.Delete(0);
    objects.pickupCount = objects.pickupsRemaining = 0;
    objects.propCount = objects.propsRemaining = 0;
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
        Act(OnFoot),
        Act(PlaceBao),
        Act(ProofPlayer),
        {.kind = eKitStep::kAwaitState, .state = "cJAO_A04::State_EscapeAlley", .limit = 240},
        Frames(30),
        Act(Escaped),
        {.kind = eKitStep::kAwaitState, .state = "cJAO_A04::State_GoToClub", .limit = 30},
    };
    steps.insert(steps.end(), middle.begin(), middle.end());
    steps.push_back({.kind = eKitStep::kTeleport, .point = jaoa04::kClub});
    steps.push_back({.kind = eKitStep::kAwaitState, .state = "cJAO_A04::State_Passed", .limit = 900});
    steps.push_back(Act(DeleteBao));
    return steps;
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
    ClearAreaZeroSpawners();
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
        ped.Assign(creation::CreatePedDefault(kGunmanPed, 0));
        ped.SetPosition(Offset(PlayerAt(), 0, -20 * kFixedOne), 1);
        jaoa04::ArmGunman(ped, kArmCases[n].kind, kArmCases[n].as);
        seen[n] = AimOf(ped);
        ped.Delete(0);
    }
}
bool ArmOnFoot() {
    ArmAll(gOnFoot);
    Ped ped;
    ped.Assign(creation::CreatePedDefault(kGunmanPed, 0));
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
    int32_t rocketTimers = -1;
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
    rocket.rocketMan.Assign(creation::CreatePedDefault(kGunmanPed, 0));
    const sFixedVector at = Offset(PlayerAt(), 0, 6 * kFixedOne);
    rocket.rocketMan.SetPosition(at, 1);
    Ped kept = rocket.rocketMan;
    rocket.Stop(false);
    gFighter.pickupWhereAlive = RocketPickupAt(kept.GetPosition());
    gFighter.aliveOnScreenKept = kept.IsValid() && kept.IsAlive() && !rocket.rocketMan.IsValid();
    kept.Delete(0);
    // Killed where he stands.
    rocket.rocketMan.Assign(creation::CreatePedDefault(kGunmanPed, 0));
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

// The rocket man's spot in the district.
constexpr sFixedVector kRocketSpot{-6754426, 4697497, 0};
jaoa04::cAIRocket& Rocket() { return Mission()->missionManager.areaMonitor.area0.rocket; }
// Made and set going at his spot, where the arrival watch posts at every
// test while he stands.
bool RocketManAtHisSpot() {
    if (Mission() == nullptr) return false;
    jaoa04::cAIRocket& rocket = Rocket();
    rocket.rocketMan.Assign(creation::CreatePedDefault(kGunmanPed, 0));
    if (!rocket.rocketMan.IsValid()) return false;
    rocket.rocketMan.SetPosition(kRocketSpot, 1);
    rocket.SetState(MVK_SCRIPT_FN(jaoa04::cAIRocket::State_Active));
    return true;
}
// Before his first shot: one shot pending however often the watch posted.
bool NoteRocketTimers() {
    jaoa04::cAIRocket& rocket = Rocket();
    gFighter.rocketTimers = static_cast<int32_t>(FrameTimersOf(rocket));
    Ped man = rocket.rocketMan;
    rocket.Stop(false);
    man.Delete(0);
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

// The rocket man leaves his rockets alive or dead and, at his spot, has one
// shot coming; the kamikaze gunman bails only once the car reverses.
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
        Act(RocketManAtHisSpot),
        Frames(10),
        Act(NoteRocketTimers),
    }));
    EXPECT_TRUE(gFighter.pickupWhereAlive);
    EXPECT_TRUE(gFighter.aliveOnScreenKept);
    EXPECT_TRUE(gFighter.pickupWhereDead);
    EXPECT_EQ(gFighter.bailedBeforeReverse, 0u);
    EXPECT_EQ(gFighter.bailedAfterReverse, 1u);
    EXPECT_EQ(gFighter.bailedWithoutCar, 2u);
    EXPECT_EQ(gFighter.rocketTimers, 1);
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

// === the streaming ======================================================================

constexpr int32_t kUnit = kFixedOne;
sFixedVector gOrigin{};

jaoa04::cCarMonitor& Cars() { return Mission()->missionManager.carMonitor; }
jaoa04::cObjectMonitor& Objects() { return Mission()->missionManager.objectMonitor; }

sFixedVector CarSpot(int32_t k) { return Offset(gOrigin, k * 30 * kUnit, 10 * kUnit); }
// The record number of the spot, -1 when no record is there.
int32_t RecordAt(const sFixedVector& at) {
    const jaoa04::cCarMonitor& cars = Cars();
    for (int32_t n = 0; n < cars.recordCount; ++n) {
        if (DistanceTo(cars.records[static_cast<size_t>(n)].position, at) < 10 * kUnit) return n;
    }
    return -1;
}
const Vehicle* LiveCarAt(int32_t k) {
    const int32_t n = RecordAt(CarSpot(k));
    if (n < 0) return nullptr;
    const int32_t slot = Cars().records[static_cast<size_t>(n)].liveSlot;
    if (slot < 0) return nullptr;
    const Vehicle& car = Cars().slots[static_cast<size_t>(slot)];
    return car.IsValid() ? &car : nullptr;
}

struct sCarsSeen {
    int32_t live = -1;
    int32_t validSlots = -1;
    uint32_t liveSpots = 0;  // bit k-1 for the spot k with a live car
    int32_t records = -1;
};
std::vector<sCarsSeen> gCars;
sFixedVector gMovedTo{};
int32_t gCameBackHealth = -1;
int32_t gCameBackOff = -1;

bool NoteCars() {
    if (Mission() == nullptr) return false;
    sCarsSeen seen;
    seen.live = Cars().liveCount;
    seen.validSlots = 0;
    for (const Vehicle& car : Cars().slots) seen.validSlots += car.IsValid() ? 1 : 0;
    seen.liveSpots = 0;
    for (int32_t k = 1; k <= 12; ++k) {
        if (LiveCarAt(k) != nullptr) seen.liveSpots |= 1u << (k - 1);
    }
    seen.records = Cars().recordCount;
    gCars.push_back(seen);
    return true;
}

// Twelve parked cars in a row east of the player, 30 units apart.
bool SetUpCars() {
    if (Mission() == nullptr) return false;
    gOrigin = PlayerAt();
    jaoa04::cCarMonitor& cars = Cars();
    for (int32_t k = 1; k <= 12; ++k) cars.AddCar(kCarModel, CarSpot(k), 90, 700, jaoa04::cCarMonitor::kOwnColour);
    cars.AddCar(kCarModel, CarSpot(13), 90, 700, 3);
    cars.RefreshCars();
    cars.SortByDistance();
    cars.KeepNearestCars();
    return NoteCars();
}
// The nearest car pushed aside and damaged, then the player at the far end.
bool MoveAndGoFar() {
    const Vehicle* car = LiveCarAt(1);
    if (car == nullptr) return false;
    gMovedTo = Offset(CarSpot(1), 0, 5 * kUnit);
    car->SetPosition(gMovedTo, 1, 0);
    car->SetHealth(200);
    MoveTo(Offset(gOrigin, 13 * 30 * kUnit, 0));
    return true;
}
bool GoBack() {
    MoveTo(gOrigin);
    return true;
}
bool GoFarAgain() {
    MoveTo(Offset(gOrigin, 150 * kUnit, 0));
    return true;
}
bool NoteCameBack() {
    if (!NoteCars()) return false;
    // The record of the pushed car moved with it.
    jaoa04::cCarMonitor& cars = Cars();
    for (int32_t n = 0; n < cars.recordCount; ++n) {
        const auto& record = cars.records[static_cast<size_t>(n)];
        if (DistanceTo(record.position, gMovedTo) >= kUnit || record.liveSlot < 0) continue;
        const Vehicle& car = cars.slots[static_cast<size_t>(record.liveSlot)];
        gCameBackHealth = car.GetHealth();
        gCameBackOff = DistanceTo(car.GetPosition(), gMovedTo);
    }
    return true;
}
bool WreckSecond() {
    const Vehicle* car = LiveCarAt(2);
    if (car == nullptr) return false;
    car->Explode();
    return true;
}
bool LoseAllCars() {
    for (Vehicle& car : Cars().slots) {
        if (car.IsValid()) car.Delete(0);
    }
    return true;
}

TEST_F(JaoA04BattleTest, SixParkedCarsStreamAboutThePlayer) {
    gCars.clear();
    gCameBackHealth = -1;
    gCameBackOff = -1;
    RunPass(FightWith({
        // The set-up's own go first, out of the world by the next frames.
        Act(ClearParkedCars),
        Frames(2),
        Act(SetUpCars),
        Act(MoveAndGoFar),
        Frames(28),
        Act(NoteCars),
        Act(GoBack),
        Frames(28),
        Act(NoteCameBack),
        Act(WreckSecond),
        Frames(28),
        Act(NoteCars),
        Act(LoseAllCars),
        Frames(28),
        Act(NoteCars),
        Act(GoFarAgain),
        Frames(56),
        Act(NoteCars),
    }));
    ASSERT_EQ(gCars.size(), 6u);
    // A thirteenth car is not taken; the six nearest are parked.
    EXPECT_EQ(gCars[0].records, 12);
    EXPECT_EQ(gCars[0].live, 6);
    EXPECT_EQ(gCars[0].validSlots, 6);
    EXPECT_EQ(gCars[0].liveSpots, 0x03Fu);
    // At the far end the six there take their place on the next step.
    EXPECT_EQ(gCars[1].live, 6);
    EXPECT_EQ(gCars[1].liveSpots, 0xFC0u);
    // Back again: the pushed, damaged car is where and as it was left.
    EXPECT_EQ(gCars[2].live, 6);
    EXPECT_EQ(gCameBackHealth, 200);
    EXPECT_GE(gCameBackOff, 0);
    EXPECT_LT(gCameBackOff, kUnit);
    // The wrecked one is gone from the list for good.
    EXPECT_EQ(gCars[3].records, 11);
    EXPECT_EQ(gCars[3].live, 6);
    // Every live car lost between two steps: the streaming is over.
    EXPECT_EQ(gCars[4].live, 0);
    EXPECT_EQ(gCars[4].validSlots, 0);
    EXPECT_EQ(gCars[5].live, 0);
    EXPECT_EQ(gCars[5].validSlots, 0);
}

// Pickups and props: two near and one far of each.
struct sObjectsSeen {
    uint32_t pickups = 0;  // bit n for a live pickup slot n
    uint32_t props = 0;
    int32_t firstState = -1;
    int32_t pickupsRemaining = -1;
    int32_t propsRemaining = -1;
    int32_t pushedOff = -1;
    int32_t propsAtFirst = -1;
};
std::vector<sObjectsSeen> gObjects;

// The dynamic props within a unit of the point.
int32_t PropsNear(const sFixedVector& at) {
    int32_t near = 0;
    cProcessListIterator entities;
    for (cEntity* entity = entities.Begin(kAllEntityLists); entity != nullptr; entity = entities.Next()) {
        const auto* prop = dynamic_cast<const cDynamicProp*>(entity);
        if (prop != nullptr && DistanceTo(prop->GetPosition(), at) < kUnit) ++near;
    }
    return near;
}

bool NoteObjects() {
    if (Mission() == nullptr) return false;
    jaoa04::cObjectMonitor& objects = Objects();
    sObjectsSeen seen;
    for (size_t n = 0; n < 3; ++n) {
        if (objects.pickupSlots[n].IsValid()) seen.pickups |= 1u << n;
        if (objects.propSlots[n].IsValid()) seen.props |= 1u << n;
    }
    seen.firstState = objects.pickups[0].state;
    seen.pickupsRemaining = objects.pickupsRemaining;
    seen.propsRemaining = objects.propsRemaining;
    seen.pushedOff = objects.propSlots[0].IsValid() ? DistanceTo(objects.propSlots[0].GetPosition(), gMovedTo) : -1;
    seen.propsAtFirst = PropsNear(objects.pickups[0].position);
    gObjects.push_back(seen);
    return true;
}

bool SetUpObjects() {
    if (Mission() == nullptr) return false;
    ClearObjects();
    gOrigin = PlayerAt();
    jaoa04::cObjectMonitor& objects = Objects();
    objects.pickups[0] = {10, Offset(gOrigin, 20 * kUnit, 0), 45, 250, 0};
    objects.pickups[1] = {1, Offset(gOrigin, 30 * kUnit, 5 * kUnit), 0, 1, 0};
    objects.pickups[2] = {10, Offset(gOrigin, 150 * kUnit, 0), 0, 250, 0};
    objects.pickupCount = 3;
    objects.pickupsRemaining = 3;
    objects.props[0] = {21, Offset(gOrigin, 15 * kUnit, -10 * kUnit), 0, 1};
    objects.props[1] = {30, Offset(gOrigin, 25 * kUnit, -10 * kUnit), 0, 1};
    objects.props[2] = {21, Offset(gOrigin, 150 * kUnit, -10 * kUnit), 0, 1};
    objects.propCount = 3;
    objects.propsRemaining = 3;
    objects.UpdateObjects();
    return NoteObjects();
}
// The first pickup taken, the first prop pushed.
bool TakeAndPush() {
    jaoa04::cObjectMonitor& objects = Objects();
    if (!objects.pickupSlots[0].IsValid() || !objects.propSlots[0].IsValid()) return false;
    // The player walks over it.
    objects.pickupSlots[0].GetPickup()->SetPendingCollector(0);
    gMovedTo = Offset(objects.props[0].position, 6 * kUnit, 0);
    objects.propSlots[0].SetPosition(gMovedTo);
    return true;
}
bool DestroySecondProp() {
    jaoa04::cObjectMonitor& objects = Objects();
    if (!objects.propSlots[1].IsValid()) return false;
    objects.propSlots[1].GetEntity()->Kill();
    return true;
}

TEST_F(JaoA04BattleTest, PickupsAndPropsLiveWithinAHundredUnits) {
    gObjects.clear();
    RunPass(FightWith({
        Act(SetUpObjects),
        Act(TakeAndPush),
        Frames(28),
        Act(NoteObjects),
        Frames(28),
        Act(NoteObjects),
        Act(GoFarAgain),
        Frames(28),
        Act(NoteObjects),
        Act(GoBack),
        Frames(28),
        Act(NoteObjects),
        Act(DestroySecondProp),
        Frames(28),
        Act(NoteObjects),
    }));
    ASSERT_EQ(gObjects.size(), 6u);
    EXPECT_EQ(gObjects[0].pickups, 0x3u);
    EXPECT_EQ(gObjects[0].props, 0x3u);
    // Taken: released and counted; the next step leaves an empty container.
    EXPECT_EQ(gObjects[1].firstState, 1);
    EXPECT_EQ(gObjects[1].pickupsRemaining, 2);
    EXPECT_EQ(gObjects[2].firstState, 2);
    EXPECT_EQ(gObjects[2].propsAtFirst, gObjects[1].propsAtFirst + 1) << "an empty container where it was taken";
    // Far off only the far ones exist.
    EXPECT_EQ(gObjects[3].pickups, 0x4u);
    EXPECT_EQ(gObjects[3].props, 0x4u);
    // Back: the taken pickup stays gone, the pushed prop is where it was left.
    EXPECT_EQ(gObjects[4].pickups, 0x2u);
    EXPECT_EQ(gObjects[4].props, 0x3u);
    EXPECT_GE(gObjects[4].pushedOff, 0);
    EXPECT_LT(gObjects[4].pushedOff, kUnit);
    // A destroyed prop goes for good.
    EXPECT_EQ(gObjects[5].props, 0x1u);
    EXPECT_EQ(gObjects[5].propsRemaining, 2);
}

// === the tankers ========================================================================

jaoa04::cJaoA04Tanker& Tankers() { return Mission()->missionManager.tankers; }



struct sTankersSeen {
    bool secondPairParked = false;
    bool proofAtOnce = false;
    bool proofAt24 = false;
    bool proofAt26 = false;
    int32_t firstFires = -1;
    bool firstPairBlown = false;
    int32_t secondFires = -1;
    bool secondPairBlown = false;
    bool proofAfterSecond = true;
    bool proofAfterStop = true;
};
sTankersSeen gTankers;

bool PlayerBlastProof() {
    const cPlayer* player = ThePlayer();
    // The blast proof: the third of the proof switches.
    return player != nullptr && (player->ProofFlags() & (1u << 1)) != 0;
}
int32_t LitFires(std::span<const Fire> fires) {
    int32_t lit = 0;
    for (const Fire& fire : fires) lit += fire.IsValid() ? 1 : 0;
    return lit;
}
bool Blown(std::span<const Vehicle> pair) {
    for (const Vehicle& tanker : pair) {
        if (!tanker.IsValid() || tanker.IsAlive()) return false;
    }
    return true;
}

// The first pair as the set-up hands it over, by the first fire line (where
// the ambush leaves it), 40 units from the player; the second pair comes.
constexpr sFixedVector kByFirstLine{-6766000, 4540000, 0};

uint32_t gMonitorVisits = 0;
bool SetUpTankers() {
    if (Mission() == nullptr) return false;
    MoveTo(kByFirstLine);
    GetScriptPlayer(0).SetProofs(false, false, false, false, false, true, false, false, false);
    jaoa04::cJaoA04Tanker& tankers = Tankers();
    ModelRequest model;
    model.Request(kCarModel);
    for (size_t n = 0; n < 2; ++n) {
        tankers.firstPair[n].Assign(creation::CreateVehicle(model, 0, 1, 0));
        jaoa04::ParkTanker(tankers.firstPair[n], Offset(kByFirstLine, static_cast<int32_t>(n) * 8 * kUnit, -40 * kUnit), 0);
    }
    tankers.model.Request(kCarModel);
    // The set-up's own creation entered the watch once already.
    gMonitorVisits = Visits(&tankers, "cJaoA04Tanker::State_Monitor");
    tankers.AttemptToCreateTankers();
    return tankers.firstPair[0].IsValid() && tankers.firstPair[1].IsValid();
}
bool NoteParked() {
    const jaoa04::cJaoA04Tanker& tankers = Tankers();
    gTankers.secondPairParked =
        tankers.secondPair[0].IsValid() && tankers.secondPair[1].IsValid() &&
        DistanceTo(tankers.secondPair[0].GetPosition(), {-6696755, 4972871, 0}) < kUnit &&
        DistanceTo(tankers.secondPair[1].GetPosition(), {-6672138, 4938014, 0}) < kUnit &&
        Visits(&tankers, "cJaoA04Tanker::State_Monitor") == gMonitorVisits + 1;
    return true;
}
bool HitFirstTanker() {
    const auto* car = dynamic_cast<cVehicle*>(Tankers().firstPair[0].GetEntity());
    if (car == nullptr) return false;
    const_cast<cVehicle*>(car)->OnDamaged({.attacker = ThePlayer(), .amount = 10, .damageKind = kDamageBullet});
    return true;
}
bool NoteProofAtOnce() {
    gTankers.proofAtOnce = PlayerBlastProof();
    return true;
}
bool NoteProofAt24() {
    gTankers.proofAt24 = PlayerBlastProof();
    return true;
}
bool NoteFirstChain() {
    gTankers.proofAt26 = PlayerBlastProof();
    gTankers.firstFires = LitFires(Tankers().firstFires);
    gTankers.firstPairBlown = Blown(Tankers().firstPair);
    return true;
}
bool HitSecondTanker() {
    MoveTo({-6696755, 4972871 - 160 * kUnit, 0});
    const auto* car = dynamic_cast<cVehicle*>(Tankers().secondPair[0].GetEntity());
    if (car == nullptr) return false;
    const_cast<cVehicle*>(car)->OnDamaged({.attacker = ThePlayer(), .amount = 10, .damageKind = kDamageBullet});
    return true;
}
bool NoteSecondChain() {
    gTankers.secondFires = LitFires(Tankers().secondFires);
    gTankers.secondPairBlown = Blown(Tankers().secondPair);
    gTankers.proofAfterSecond = PlayerBlastProof();
    // A stop in the middle of a first chain.
    Tankers().EventOne();
    return true;
}
bool StopMidChain() {
    Tankers().StopTankers();
    gTankers.proofAfterStop = PlayerBlastProof();
    return true;
}

TEST_F(JaoA04BattleTest, TheTankersBlowUpInPairsAndLightTheirFireLines) {
    gTankers = {};
    RunPass(FightWith({
        // The set-up's own go first, out of the world by the next frames.
        Act(ClearTankers),
        Frames(2),
        Act(SetUpTankers),
        Frames(3),
        Act(NoteParked),
        Act(HitFirstTanker),
        Frames(1),
        Act(NoteProofAtOnce),
        Frames(23),
        Act(NoteProofAt24),
        Frames(3),
        Act(NoteFirstChain),
        Act(HitSecondTanker),
        Frames(12),
        Act(NoteSecondChain),
        Frames(5),
        Act(StopMidChain),
        Frames(30),
        Act(ProofPlayer),
    }));
    EXPECT_TRUE(gTankers.secondPairParked);
    EXPECT_TRUE(gTankers.proofAtOnce);
    EXPECT_TRUE(gTankers.proofAt24);
    EXPECT_FALSE(gTankers.proofAt26);
    EXPECT_EQ(gTankers.firstFires, 10);
    EXPECT_TRUE(gTankers.firstPairBlown);
    EXPECT_EQ(gTankers.secondFires, 9);
    EXPECT_TRUE(gTankers.secondPairBlown);
    EXPECT_FALSE(gTankers.proofAfterSecond);
    EXPECT_FALSE(gTankers.proofAfterStop) << "a stop in the chain gives the player his proofs back";
}

}  // namespace
