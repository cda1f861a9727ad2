/*
 * Creates and drives the mission's gunmen: truck crewmen, rush teams that strike once a bomb is
 * defused, and the assault team posted around a stash car. The single-ped classes share creation
 * and release and fire their owner handle on death; the teams count those reports, fire their own
 * handle after the last man, and clean up. A rush team polls its truck every frame before it
 * creates anyone, on foot at spawn points or seated in a waiting car. A gunman slot is marked free
 * when its ped is released, which lets it be filled again.
 */
#include "missions/zho/ZhoA02Teams.h"

#include "engine/core/RandomInt.h"
#include "missions/zho/ZhoA02Trucks.h"
#include "script/runtime/EntityCreation.h"
#include "script/runtime/GpsRouteCommands.h"
#include "script/runtime/LocationSearches.h"
#include "script/runtime/MarkerCommands.h"
#include "script/runtime/ScriptPlayer.h"

namespace zhoa02 {

// Rows follow the order of the stash cars, as State_Create picks the row by carIndex; each row has
// one post per gunman.
const std::array<std::array<sAssaultPost, cAssaultTeam::kGunmen>, cAssaultTeam::kCars> cAssaultTeam::kPosts{{
    {{{{2276679, -2143068, 0}, 90}, {{2282127, -2160640, 0}, 90}, {{2276843, -2171822, 0}, 160}}},
    {{{{2585763, -1437941, 0}, 0}, {{2557501, -1467555, 0}, 0}, {{2563235, -1498685, 0}, 0}}},
    {{{{1658306, -1840291, 0}, 0}, {{1715814, -1833492, 0}, 0}, {{1739816, -1816535, 0}, 0}}},
}};

namespace {

constexpr int32_t kFirstPlayer = 0;
constexpr int32_t kMarkerKind = 4;
constexpr int32_t kMarkerPulse = 1;
constexpr int32_t kEnemyColour = 5;
constexpr int32_t kHunterMode = 2;
constexpr int32_t kRiderMode = 3;
constexpr int32_t kGuardMode = 0;
constexpr int32_t kSmallMarker = 2048;
constexpr int32_t kDamageMultiplier = 200;
constexpr int32_t kDriverSeat = 0;
constexpr int32_t kPassengerSeat = 1;

const ScriptPlayer& Player() { return GetScriptPlayer(kFirstPlayer); }

// The aim and fire of every ZHO_A02 gunman, a little different each.
void SetMarksmanship(const Ped& ped) {
    ped.SetWeaponSkill(kGunmanWeaponSkill);
    ped.SetBurstLength(RandomInt(18, 22));
    ped.SetAccuracy(RandomInt(38, 42));
}

void ConfigureIfValid(cSimplePedBase& gunman, int32_t mode, int32_t scale) {
    if (gunman.marker.IsValid() && gunman.ped.IsValid()) ConfigureMarker(gunman.marker, kEnemyColour, mode, scale, 0);
}

}  // namespace

// --- the single gunman ----------------------------------------------------------

cSimplePedBase::~cSimplePedBase() {
    owner.Clear();
    marker.Clear();
    if (ped.IsValid()) ped.Reset();
}

// Settings common to both ways of creating a ped, so that men on foot and men in cars behave
// alike.
void cSimplePedBase::Prepare() {
    ped.SetAltAnimations(true);
    ped.SetCashDrop(0);
    ped.SetDamageMultiplier(kDamageMultiplier);
    ped.SetDropsWeapon(true);
}

// The slot is marked taken only after the ped exists, so a false result leaves it free and the
// caller can try again next frame.
bool cSimplePedBase::Create(int32_t model, const sFixedVector& position, int32_t heading) {
    ped = creation::CreatePedDefault(model, kFirstPlayer);
    if (!ped.IsValid()) return false;
    ped.SetPosition(position, 1);
    Prepare();
    // kFaceThePlayer is a marker value and not an angle, so it must not reach SetHeading.
    if (heading == kFaceThePlayer) {
        ped.TurnToFaceEntity(Player());
    } else {
        ped.SetHeading(heading);
    }
    marker = CreateMarkerOnEntity(ped, kMarkerKind, kMarkerPulse);
    free = 0;
    return true;
}

bool cSimplePedBase::CreateInVehicle(int32_t model, const Vehicle& vehicle, int32_t seat) {
    ped = creation::CreatePedInVehicle(model, vehicle, seat, kFirstPlayer, 0);
    if (!ped.IsValid()) return false;
    Prepare();
    marker = CreateMarkerOnEntity(ped, kMarkerKind, kMarkerPulse);
    free = 0;
    return true;
}

// Works on an empty slot as well, and may run twice for the same man, since a team's Cleanup
// releases all its slots whatever their state.
void cSimplePedBase::Release() {
    ClearCallbacks();
    marker.Clear();
    if (ped.IsValid()) ped.Reset();
    free = 1;
}

// --- a team's gunman ------------------------------------------------------------

void cSimplePed::OnEnterState() {
    // The test matters because states can be entered on a slot without a living ped, which has no
    // death to wait for.
    if (IsLive()) ped.OnDeath(MakeCallback(MVK_SCRIPT_FN(cSimplePed::Event_Dead)));
}

// The owner is told before the slot is released. For the last man the team's Cleanup runs inside
// Fire and releases this slot already; the Release that follows then finds nothing left to reset.
void cSimplePed::Event_Dead() {
    ClearCallbacks();
    owner.Fire();
    Release();
}

// Also the callback for a gunman who has fallen too far behind the player. It does not fire owner,
// so the team's count stays as it is.
void cSimplePed::Cleanup() { Release(); }

// Entered for its side effect: OnEnterState hooks the death while the gunman keeps to what he was
// doing.
void cSimplePed::State_Null() {}

// A seated gunman is first ordered out and attacks when the exit is reported; one on foot attacks
// at once. Empty slots are skipped, so a team can call this on all its men.
void cSimplePed::StartAttack() {
    if (!IsLive()) return;
    if (ped.GetVehicle().IsValid()) {
        ped.ExitVehicle(true, false, 1);
        ped.OnExitVehicle(MakeCallback(MVK_SCRIPT_FN(cSimplePed::Event_AttackOnFoot)));
        return;
    }
    SetState(MVK_SCRIPT_FN(cSimplePed::State_AttackOnFoot));
}

void cSimplePed::Event_AttackOnFoot() { SetState(MVK_SCRIPT_FN(cSimplePed::State_AttackOnFoot)); }

void cSimplePed::State_AttackOnFoot() {
    if (!ped.IsValid()) return;
    Area hunt;
    // The hunting area is centred on where he stands as the attack begins and does not follow him.
    hunt.SetCentreSize(ped.GetPosition(), {kHuntHalfSize, kHuntHalfSize, 0});
    ped.SetTaskLocation(hunt);
    ped.ClearEnemies();
    ped.KillTarget(Player(), kKillFlags);
    // A distance of 0 means that he never gives up.
    if (giveUpDistance >= 1) {
        ped.OnFarFromEntity(Player(), giveUpDistance, MakeCallback(MVK_SCRIPT_FN(cSimplePed::Cleanup)));
    }
    if (marker.IsValid()) ConfigureMarker(marker, kEnemyColour, kHunterMode, kSmallMarker, 0);
}

// --- a bomb truck's crewman -----------------------------------------------------

void cSimpleBombPed::OnEnterState() {
    if (IsLive()) ped.OnDeath(MakeCallback(MVK_SCRIPT_FN(cSimpleBombPed::Event_Dead)));
}

void cSimpleBombPed::Event_Dead() {
    ClearCallbacks();
    owner.Fire();
    Release();
}

void cSimpleBombPed::Cleanup() { Release(); }

void cSimpleBombPed::State_Null() {}

void cSimpleBombPed::State_TimedFlee() {
    WaitFrames(kFleeDelay, MakeCallback(MVK_SCRIPT_FN(cSimpleBombPed::Event_TimedFlee)));
}

// He may have died during the delay, hence the second test. Old tasks are dropped before the
// flight is ordered, and State_Null then keeps his death hooked.
void cSimpleBombPed::Event_TimedFlee() {
    if (!IsLive()) return;
    ped.AbortTasks();
    ped.FleeFrom(Player(), kFleeFlags);
    SetState(MVK_SCRIPT_FN(cSimpleBombPed::State_Null));
}

// --- the rush team --------------------------------------------------------------

cRushTeam::~cRushTeam() {
    owner.Clear();
    if (vehicle.IsValid()) vehicle.Reset();
}

void cRushTeam::ArmGunmen() {
    for (cSimplePed& gunman : gunmen) gunman.owner = MakeCallback(MVK_SCRIPT_FN(cRushTeam::Event_ManDown));
}

void cRushTeam::OnEnterState() { ArmGunmen(); }

// Without a truck the answer is false, so a team that was not set up keeps waiting.
bool cRushTeam::IsTruckDefused() const { return truck != nullptr && truck->defused != 0; }

// Stores pointers to the truck and the points, not copies, so both must outlive the team's wait.
void cRushTeam::SetupOnFoot(const cBombTruck& bombTruck, const std::array<sFixedVector, kSpawnPoints>& points,
                            int32_t weapon) {
    truck = &bombTruck;
    spawnPoints = &points;
    nextSpawn = 0;
    gunmenAlive = 0;
    gunmenToCreate = kGunmenToCreate;
    weaponType = weapon;
    SetState(MVK_SCRIPT_FN(cRushTeam::State_WaitForDefuse));
}

// The car is placed straight away, but its riders are created only after the bomb is defused.
void cRushTeam::SetupVehicle(const cBombTruck& bombTruck, const ModelRequest& model, const sFixedVector& position,
                             int32_t heading, int32_t weapon) {
    truck = &bombTruck;
    vehicle = creation::CreateVehicle(model, kFirstPlayer, 1, 0);
    // A small random turn keeps the cars from standing exactly alike. With heading 0 and a draw of
    // -5 the sum is -5, wrapped to 355; with 358 and 5 it is 363, wrapped to 3.
    int32_t turned = heading + RandomInt(-kHeadingJitter, kHeadingJitter);
    if (turned > 360) turned -= 360;
    if (turned < 0) turned += 360;
    if (vehicle.IsValid()) {
        vehicle.SetPosition(position, 1, 0);
        vehicle.SetHeading(turned);
    }
    nextSpawn = 0;
    gunmenAlive = 0;
    gunmenToCreate = kGunmenToCreate;
    weaponType = weapon;
    SetState(MVK_SCRIPT_FN(cRushTeam::State_VehicleWaitForDefuse));
}

void cRushTeam::State_WaitForDefuse() {
    if (IsTruckDefused()) {
        SetState(MVK_SCRIPT_FN(cRushTeam::State_CreateRushTeam));
        return;
    }
    WaitFrames(1, MakeCallback(MVK_SCRIPT_FN(cRushTeam::State_WaitForDefuse)));
}

// Creates at most one gunman per pass and books itself for the next frame until gunmenToCreate is
// reached. A pass that finds no free slot, a blocked spot or a failed creation changes no counter,
// so the same point is tried again.
void cRushTeam::State_CreateRushTeam() {
    const sCallbackHandle retry = MakeCallback(MVK_SCRIPT_FN(cRushTeam::State_CreateRushTeam));
    cSimplePed* slot = nullptr;
    for (cSimplePed& gunman : gunmen) {
        if (gunman.free != 0) {
            slot = &gunman;
            break;
        }
    }
    if (slot == nullptr || spawnPoints == nullptr || nextSpawn >= kSpawnPoints) {
        WaitFrames(1, retry);
        return;
    }
    const sFixedVector& spawn = (*spawnPoints)[static_cast<size_t>(nextSpawn)];
    // Nobody is made into a ped or a car standing on the spot.
    Area spot;
    spot.SetCentreRadius(spawn, kSpawnClearRadius);
    // The order counts: Create stands last, so it runs only when both searches have found the spot
    // empty.
    if (search::FindPedInLocation(spot, false, true, false, false).IsValid() ||
        search::FindVehicleInLocation(spot, false, true).IsValid() ||
        !slot->Create(kGunmanModel, spawn, cSimplePedBase::kFaceThePlayer)) {
        WaitFrames(1, retry);
        return;
    }
    const Ped& ped = slot->ped;
    ped.SetMoverBit0Inverse(1);
    ped.SetScriptByte(1);
    SetMarksmanship(ped);
    ped.ClearEnemies();
    ped.AddFriendType(kGunmanFriendType);
    ped.GiveWeapon(weaponType, -1, false);
    ConfigureIfValid(*slot, kHunterMode, kSmallMarker);
    // Owner and giveUpDistance are set before the attack starts, because State_AttackOnFoot reads
    // the distance on entry.
    slot->owner = MakeCallback(MVK_SCRIPT_FN(cRushTeam::Event_ManDown));
    slot->giveUpDistance = kGiveUpDistance;
    slot->StartAttack();
    // Serves as both the next point's index and the number of men made so far.
    ++nextSpawn;
    ++gunmenAlive;
    if (nextSpawn < gunmenToCreate) WaitFrames(1, retry);
}

void cRushTeam::State_VehicleWaitForDefuse() {
    if (IsTruckDefused()) {
        SetState(MVK_SCRIPT_FN(cRushTeam::State_CreateVehicleRushTeam));
        return;
    }
    WaitFrames(1, MakeCallback(MVK_SCRIPT_FN(cRushTeam::State_VehicleWaitForDefuse)));
}

void cRushTeam::State_CreateVehicleRushTeam() {
    static constexpr std::array<int32_t, 2> kSeats{kDriverSeat, kPassengerSeat};
    for (size_t i = 0; i < kSeats.size(); ++i) {
        cSimplePed& gunman = gunmen[i];
        // A seat that could not be filled is passed over and not counted, so the team can be
        // beaten with one rider.
        if (!gunman.CreateInVehicle(kGunmanModel, vehicle, kSeats[i])) continue;
        const Ped& ped = gunman.ped;
        ped.SetMoverBit0Inverse(1);
        ped.GiveWeapon(weaponType, -1, false);
        ped.SetScriptByte(1);
        SetMarksmanship(ped);
        gunman.owner = MakeCallback(MVK_SCRIPT_FN(cRushTeam::Event_ManDown));
        ConfigureIfValid(gunman, kRiderMode, kSmallMarker);
        gunman.SetState(MVK_SCRIPT_FN(cSimplePed::State_Null));
        ++gunmenAlive;
    }
    // The riders get one frame in their seats before they are told to get out.
    WaitFrames(1, MakeCallback(MVK_SCRIPT_FN(cRushTeam::Event_BailVehicle)));
}

// The exits are ordered before the team lets go of its car, which it does not need afterwards.
void cRushTeam::Event_BailVehicle() {
    for (cSimplePed& gunman : gunmen) gunman.StartAttack();
    if (vehicle.IsValid()) vehicle.Reset();
}

// Only the last death goes further: the owner hears of it first, then the team is cleared.
void cRushTeam::Event_ManDown() {
    --gunmenAlive;
    if (gunmenAlive > 0) return;
    owner.Fire();
    Cleanup();
}

void cRushTeam::Cleanup() {
    ClearCallbacks();
    for (cSimplePed& gunman : gunmen) gunman.Cleanup();
    if (vehicle.IsValid()) vehicle.Reset();
    gunmenAlive = 0;
}

// --- the assault team -----------------------------------------------------------

cAssaultTeam::~cAssaultTeam() {
    owner.Clear();
    if (vehicle.IsValid()) vehicle.Reset();
}

// Runs on every state change, so the hooks on the car's death, the player's approach and the
// gunmen stay in place after State_Create. If the car dies, the whole team is released, which
// zeroes gunmenAlive and lets the stage handler move on.
void cAssaultTeam::OnEnterState() {
    if (vehicle.IsValid() && vehicle.IsAlive()) {
        vehicle.OnDeath(MakeCallback(MVK_SCRIPT_FN(cAssaultTeam::Cleanup)));
        Player().OnNearPoint(vehicle.GetPosition(), kClearRouteDistance,
                             MakeCallback(MVK_SCRIPT_FN(cAssaultTeam::Event_ClearRoute)));
    }
    for (cSimplePed& gunman : gunmen) gunman.owner = MakeCallback(MVK_SCRIPT_FN(cAssaultTeam::Event_ManDown));
}

void cAssaultTeam::State_Create() {
    const size_t row = static_cast<size_t>(carIndex);
    // A negative index turns into a huge size_t and fails this test too, so -1 creates nobody.
    if (row >= kPosts.size()) return;
    for (size_t i = 0; i < gunmen.size(); ++i) {
        cSimplePed& gunman = gunmen[i];
        const sAssaultPost& post = kPosts[row][i];
        // gunmenAlive counts only men who were really created; a failed post must not keep the
        // stage waiting.
        if (!gunman.Create(kGunmanModel, post.position, post.heading)) continue;
        const Ped& ped = gunman.ped;
        ped.AddFriendType(kGunmanFriendType);
        ped.GiveWeapon(kTeamWeapon, -1, false);
        ped.SetAIFlag(kHoldGroundFlag);
        ped.SetAIFlag(kStayNearFlag);
        ped.SetMoverBit0Inverse(0);
        ped.SetScriptByte(1);
        // The post's heading is only the starting pose; each man then turns towards the guarded
        // car.
        ped.TurnToFaceEntity(vehicle);
        SetMarksmanship(ped);
        if (gunman.marker.IsValid()) ConfigureMarker(gunman.marker, kEnemyColour, kGuardMode, kFixedOne, 0);
        gunman.owner = MakeCallback(MVK_SCRIPT_FN(cAssaultTeam::Event_ManDown));
        gunman.SetState(MVK_SCRIPT_FN(cSimplePed::State_Null));
        ++gunmenAlive;
    }
}

// The player has come near enough to find the car, so the route to it is dropped while the fight
// goes on.
void cAssaultTeam::Event_ClearRoute() {
    ClearGpsRoute(true);
    SetState(MVK_SCRIPT_FN(cAssaultTeam::State_Null));
}

void cAssaultTeam::State_Null() {}

void cAssaultTeam::Event_ManDown() {
    --gunmenAlive;
    if (gunmenAlive > 0) return;
    // The route is reset here as well, since the last man may fall before the player has come
    // within kClearRouteDistance.
    InitGpsRoute();
    owner.Fire();
    Cleanup();
}

void cAssaultTeam::Cleanup() {
    ClearCallbacks();
    for (cSimplePed& gunman : gunmen) gunman.Cleanup();
    if (vehicle.IsValid()) {
        // The stage handler allowed forces on the car for the fight, so they are blocked again
        // before the handle is dropped; a wreck does not need it.
        if (vehicle.IsAlive()) vehicle.BlockForces(kHeldFlags);
        vehicle.Reset();
    }
    // Zeroed whatever the number still standing, as the stage handler waits for 0.
    gunmenAlive = 0;
}

}  // namespace zhoa02
