/*
 * Drives two kinds of escorted ped as state machines: a state gives the ped an order, then leaves
 * a wait or a watch that calls the next step. Bao falls back through ResumeState, which picks
 * following or cover from follow; a guard goes by mode, where 2 means spots near the player and 3
 * means staying beside leader. Both choose spots with ChooseSpot from the lists of currentArea,
 * which is only read here and has to be kept current by the owner. OnEnterState sets the lasting
 * watches, so a step that clears the callbacks while its state goes on has to call it again.
 */
#include "missions/jao/JaoA04Escort.h"

#include <array>
#include <cmath>
#include <span>

#include "engine/core/RandomInt.h"
#include "script/runtime/CollectiveHandle.h"
#include "script/runtime/MarkerCommands.h"
#include "script/runtime/ScriptPlayer.h"
#include "script/runtime/VehicleCast.h"
#include "script/runtime/VehicleHandle.h"

namespace jaoa04 {

namespace {

constexpr int32_t kFollowFrames = 9;
constexpr int32_t kCoverFrames = 30;
constexpr int32_t kGuardFrames = 27;
constexpr int32_t kResumeFrames = 15;
// Upper limit of one attack, for Bao and the guards alike: a target still alive after 300 frames
// is given up.
constexpr int32_t kAttackFrames = 300;
constexpr int32_t kBleedStartFrames = 30;
constexpr int32_t kBleedFrames = 10;
constexpr int32_t kNoTargetFrames = 5;
constexpr int32_t kFollowNear = 14336;
constexpr int32_t kSprintBeyond = 51200;
// An order goes out only beyond 12288, while arrival counts within 4096. A ped 8000 from his spot
// gets no new order, so small shifts do not set him off again.
constexpr int32_t kCoverReach = 12288;
constexpr int32_t kArrive = 4096;
// Has to stay above the distance of the guards' places from Bao: the root of 12288 squared plus
// 20480 squared is about 23884. Below that, a guard standing exactly on his place would be sent
// there again at every test.
constexpr int32_t kBesideBao = 24577;
constexpr int32_t kAttackChance = 32;
constexpr int32_t kGuardSeats = 4;
constexpr int32_t kRunGait = 2;
constexpr int32_t kSprintGait = 3;
constexpr int32_t kRushFlags = 0x23000000;
constexpr int32_t kCoverFlags = 0x1000000;
constexpr uint32_t kKillFlags = 0x3000000;
constexpr int32_t kFollowBehind = -14336;
constexpr int32_t kFollowSpread = 1024;
// Offsets from Bao, one to each side and both 20480 behind him, so that the two guards do not make
// for the same point.
constexpr sFixedVector kGuardBeside0{12288, -20480, 0};
constexpr sFixedVector kGuardBeside1{-12288, -20480, 0};
constexpr int32_t kBaoMarkerColour = 9;
constexpr int32_t kGuardMarkerColour = 10;
constexpr int32_t kMarkerLarge = 4096;
constexpr int32_t kMarkerSmall = 2048;
// A moving object's class ids, and the vehicles among them.
constexpr int32_t kMoverFirst = 18;
constexpr int32_t kMoverLast = 54;
// Lies inside the mover range, so a vehicle passes the first test of cAIBao::State_Attack and is
// then checked for its driver.
constexpr int32_t kVehicleFirst = 40;
constexpr int32_t kVehicleLast = 52;
// The rules' aiming values of a guard done with the rocket man: 30 degrees
// of spread in 16-bit angle units, then the fire delay and the accuracy.
constexpr int32_t kHoldAimSpread = 5460;
constexpr int32_t kHoldFireDelay = 40;
constexpr int32_t kHoldAccuracy = 40;

// Spot lists by area. Areas 2 and 4 share a list, as do 3 and 5. The sample
// world is flat, so every spot lies at z = 0.
constexpr std::array<sSpot, 4> kBao0{{{{-6733496, 4675584, 0}, 0}, {{-6730055, 4744232, 0}, 0},
                                       {{-6733373, 4841594, 0}, 0}, {{-6782894, 4837498, 0}, 0}}};
constexpr std::array<sSpot, 5> kBao1{{{{-6856499, 4890624, 0}, 90}, {{-6869811, 4927488, 0}, 90},
                                       {{-6883123, 4964352, 0}, 90}, {{-6896435, 4911104, 0}, 90},
                                       {{-6909747, 4952064, 0}, 90}}};
constexpr std::array<sSpot, 9> kBao24{{{{-6949683, 4894720, 0}, 90}, {{-6962995, 4915200, 0}, 90},
                                        {{-6976307, 4935680, 0}, 90}, {{-6989619, 4956160, 0}, 90},
                                        {{-7002931, 4976640, 0}, 90}, {{-7016243, 4997120, 0}, 90},
                                        {{-7029555, 4894720, 0}, 90}, {{-7042867, 4935680, 0}, 90},
                                        {{-7056179, 4976640, 0}, 90}}};
constexpr std::array<sSpot, 4> kBao35{{{{-7096115, 4915200, 0}, 90}, {{-7109427, 4956160, 0}, 90},
                                        {{-7122739, 4997120, 0}, 90}, {{-7136051, 4935680, 0}, 90}}};
constexpr std::array<sSpot, 9> kBao6{{{{-7162675, 4894720, 0}, 90}, {{-7175987, 4915200, 0}, 90},
                                       {{-7189299, 4935680, 0}, 90}, {{-7202611, 4956160, 0}, 90},
                                       {{-7215923, 4976640, 0}, 90}, {{-7229235, 4997120, 0}, 90},
                                       {{-7242547, 4915200, 0}, 90}, {{-7255859, 4956160, 0}, 90},
                                       {{-7269171, 4997120, 0}, 90}}};

// In these names the first digit is the guard's number and the rest are the areas served:
// kGuard135 is for guard 1 in areas 3 and 5.
constexpr std::array<sSpot, 3> kGuard00{{{{-6731407, 4715520, 0}, 0}, {{-6738124, 4759388, 0}, 0},
                                          {{-6730833, 4814561, 0}, 0}}};
constexpr std::array<sSpot, 4> kGuard01{{{{-6860493, 4878336, 0}, 90}, {{-6873805, 4919296, 0}, 90},
                                          {{-6887117, 4956160, 0}, 90}, {{-6900429, 4898816, 0}, 90}}};
constexpr std::array<sSpot, 7> kGuard024{{{{-6953677, 4882432, 0}, 90}, {{-6966989, 4907008, 0}, 90},
                                           {{-6980301, 4927488, 0}, 90}, {{-6993613, 4947968, 0}, 90},
                                           {{-7006925, 4968448, 0}, 90}, {{-7033549, 4886528, 0}, 90},
                                           {{-7046861, 4927488, 0}, 90}}};
constexpr std::array<sSpot, 3> kGuard035{{{{-7100109, 4907008, 0}, 90}, {{-7113421, 4947968, 0}, 90},
                                           {{-7126733, 4988928, 0}, 90}}};
constexpr std::array<sSpot, 9> kGuard06{{{{-7166669, 4886528, 0}, 90}, {{-7179981, 4907008, 0}, 90},
                                          {{-7193293, 4927488, 0}, 90}, {{-7206605, 4947968, 0}, 90},
                                          {{-7219917, 4968448, 0}, 90}, {{-7233229, 4988928, 0}, 90},
                                          {{-7246541, 4907008, 0}, 90}, {{-7259853, 4947968, 0}, 90},
                                          {{-7273165, 4988928, 0}, 90}}};

constexpr std::array<sSpot, 3> kGuard10{{{{-6779658, 4700200, 0}, 0}, {{-6777405, 4777123, 0}, 0},
                                          {{-6751232, 4879687, 0}, 0}}};
constexpr std::array<sSpot, 4> kGuard11{{{{-6852506, 4902912, 0}, 90}, {{-6865818, 4939776, 0}, 90},
                                          {{-6879130, 4972544, 0}, 90}, {{-6892442, 4923392, 0}, 90}}};
constexpr std::array<sSpot, 7> kGuard124{{{{-6945690, 4907008, 0}, 90}, {{-6959002, 4927488, 0}, 90},
                                           {{-6972314, 4947968, 0}, 90}, {{-6985626, 4968448, 0}, 90},
                                           {{-6998938, 4988928, 0}, 90}, {{-7025562, 4907008, 0}, 90},
                                           {{-7038874, 4947968, 0}, 90}}};
constexpr std::array<sSpot, 3> kGuard135{{{{-7092122, 4927488, 0}, 90}, {{-7105434, 4968448, 0}, 90},
                                           {{-7118746, 5005312, 0}, 90}}};
constexpr std::array<sSpot, 9> kGuard16{{{{-7158682, 4907008, 0}, 90}, {{-7171994, 4927488, 0}, 90},
                                          {{-7185306, 4947968, 0}, 90}, {{-7198618, 4968448, 0}, 90},
                                          {{-7211930, 4988928, 0}, 90}, {{-7225242, 5005312, 0}, 90},
                                          {{-7238554, 4927488, 0}, 90}, {{-7251866, 4968448, 0}, 90},
                                          {{-7265178, 5005312, 0}, 90}}};

// The spans point at constants that live as long as the program, so a caller may keep them. An
// area outside 0 to 6 gives an empty list.
std::span<const sSpot> BaoSpots(int32_t area) {
    switch (area) {
        case 0: return kBao0;
        case 1: return kBao1;
        case 2: case 4: return kBao24;
        case 3: case 5: return kBao35;
        case 6: return kBao6;
        default: return {};
    }
}

std::span<const sSpot> GuardSpots(int32_t number, int32_t area) {
    // Any number but 0 gets the second set. No spot is in both sets, so guards numbered 0 and 1
    // never crouch on the same one.
    const bool first = number == 0;
    switch (area) {
        // Wrapped as spans, the two lists of a case may differ in length, which bare arrays in one
        // conditional could not.
        case 0: return first ? std::span<const sSpot>(kGuard00) : std::span<const sSpot>(kGuard10);
        case 1: return first ? std::span<const sSpot>(kGuard01) : std::span<const sSpot>(kGuard11);
        case 2: case 4: return first ? std::span<const sSpot>(kGuard024) : std::span<const sSpot>(kGuard124);
        case 3: case 5: return first ? std::span<const sSpot>(kGuard035) : std::span<const sSpot>(kGuard135);
        case 6: return first ? std::span<const sSpot>(kGuard06) : std::span<const sSpot>(kGuard16);
        default: return {};
    }
}

const ScriptPlayer& Player() { return GetScriptPlayer(0); }
bool PlayerUp() { return Player().IsValid() && Player().IsAlive(); }
bool Up(const Entity& entity) { return entity.IsValid() && entity.IsAlive(); }

// Worked out in double because the squares do not fit in 32 bits: a difference of 74416 squared is
// already over 5.5 billion. The fraction is cut off, so 6716.4 becomes 6716.
int32_t Distance(const sFixedVector& a, const sFixedVector& b) {
    const double dx = static_cast<double>(a.x) - b.x;
    const double dy = static_cast<double>(a.y) - b.y;
    const double dz = static_cast<double>(a.z) - b.z;
    return static_cast<int32_t>(std::sqrt(dx * dx + dy * dy + dz * dz));
}

int32_t Distance(const Entity& a, const Entity& b) { return Distance(a.GetPosition(), b.GetPosition()); }

// The nearest spot of the list to the player; an empty list keeps the old.
void ChooseSpot(std::span<const sSpot> spots, int32_t& best, sFixedVector& at, int32_t& heading) {
    // The search starts afresh at each call, so an earlier, smaller result cannot shut out the
    // spots of now. With the player at (-6733496, 4750000, 0) in area 0, Bao's first spot sets
    // best to 74416; the second, 3441 and 5768 away along the axes, lowers it to 6716; the last
    // two are farther and are skipped.
    best = kSearchStart;
    const sFixedVector player = Player().GetPosition();
    for (const sSpot& spot : spots) {
        const int32_t d = Distance(spot.at, player);
        // On equal distances the spot listed first wins.
        if (d >= best) continue;
        best = d;
        at = spot.at;
        heading = spot.heading;
    }
}

void ShowMarker(Marker& marker, const Ped& ped, int32_t colour, int32_t display, int32_t size) {
    // A marker that is still valid is kept and only configured anew, so repeated calls do not pile
    // up markers on the ped.
    if (!marker.IsValid()) marker = CreateMarkerOnEntity(ped, 4, 1);
    ConfigureMarker(marker, colour, display, size, 0);
}

}  // namespace

// --- Bao -----------------------------------------------------------------------------

void cAIBao::OnEnterState() {
    if (!Up(bao)) return;
    // rideAlong counts at the moment the watches are set; a later change has no effect until
    // OnEnterState runs again.
    if (rideAlong != 0 && PlayerUp()) {
        Player().OnEnterVehicle(MakeCallback(MVK_SCRIPT_FN(cAIBao::Callback_EnterCar)));
        Player().OnExitVehicle(MakeCallback(MVK_SCRIPT_FN(cAIBao::Callback_ExitCar)));
    }
    bao.OnDamaged(MakeCallback(MVK_SCRIPT_FN(cAIBao::Callback_WhenDamaged)));
    bao.OnDeath(MakeCallback(MVK_SCRIPT_FN(cAIBao::Callback_WhenDead)));
}

void cAIBao::Callback_EnterCar() { SetState(MVK_SCRIPT_FN(cAIBao::State_EnterCar)); }
void cAIBao::Callback_ExitCar() { SetState(MVK_SCRIPT_FN(cAIBao::State_ExitCar)); }
void cAIBao::Callback_WhenDead() { SetState(MVK_SCRIPT_FN(cAIBao::State_Dead)); }

void cAIBao::Callback_WhenDamaged() {
    healthBar.SetValue(bao.GetHealth(), false);
    // About one hit in three makes him turn on whoever hurt him; after the others he goes on with
    // what he was doing.
    if (RandomInt(0, 101) <= kAttackChance) SetState(MVK_SCRIPT_FN(cAIBao::State_Attack));
}

void cAIBao::State_Follow() {
    bao.SetForceRun(true);
    bao.SetForceWalk(false);
    bao.SetMaxGait(kRunGait);
    // A player who is already seated gives no new enter event, so the state has to look for the
    // vehicle itself.
    if (PlayerUp() && Player().GetVehicle().IsValid()) {
        SetState(MVK_SCRIPT_FN(cAIBao::State_EnterCar));
        return;
    }
    FollowPlayer();
}

void cAIBao::FollowPlayer() {
    // Returning here sets no new wait, so the repetition ends until State_Follow starts it again.
    if (!Up(bao) || bao.GetVehicle().IsValid() || !PlayerUp()) return;
    const int32_t d = Distance(bao, Player());
    if (d > kFollowNear) {
        // At a distance of 60000 he sprints and at 20000 he runs; at 14336 or less he gets no new
        // order and keeps the last one.
        bao.SetMaxGait(d > kSprintBeyond ? kSprintGait : kRunGait);
        // The random sideways shift of up to 1024 keeps him from making for exactly the same point
        // behind the player at each order.
        const int32_t r = RandomInt(-kFollowSpread, kFollowSpread + 1);
        const sFixedVector behind = Player().GetOffsetPosition({r, kFollowBehind, 0});
        bao.AbortTasks();
        bao.GoToOnFoot(behind, kRushFlags);
    }
    WaitFrames(kFollowFrames, MakeCallback(MVK_SCRIPT_FN(cAIBao::FollowPlayer)));
}

void cAIBao::State_FindCover() {
    if (PlayerUp() && Player().GetVehicle().IsValid()) {
        SetState(MVK_SCRIPT_FN(cAIBao::State_EnterCar));
        return;
    }
    HeadForCover();
}

// The arrival watch posts at every test while Bao is near his cover, and
// each send adds a watch: a send and the first arrival start the state's
// callbacks afresh, so that one watch and one repetition stay pending
// however long he crouches there.
void cAIBao::HeadForCover() {
    if (!Up(bao)) return;
    // Chosen again at each test because the nearest spot changes as the player moves. An area out
    // of range leaves the last spot in force.
    if (currentArea >= 0 && currentArea < kAreas) ChooseSpot(BaoSpots(currentArea), bestDistance, coverSpot, coverHeading);
    if (Distance(bao.GetPosition(), coverSpot) > kCoverReach) {
        // Clearing has to come before the order's new watch and the wait below, or it would remove
        // those as well.
        ClearCallbacks();
        OnEnterState();
        bao.GoToOnFoot(coverSpot, kCoverFlags);
        bao.OnNearPoint(coverSpot, kArrive, MakeCallback(MVK_SCRIPT_FN(cAIBao::AtCover)));
    }
    WaitFrames(kCoverFrames, MakeCallback(MVK_SCRIPT_FN(cAIBao::HeadForCover)));
}

void cAIBao::AtCover() {
    ClearCallbacks();
    OnEnterState();
    bao.SetHeading(coverHeading);
    bao.CrouchOrStand(true);
    // The pending wait was cleared with the rest, so it is set again; without it he would stay
    // crouched here when the player moves on.
    WaitFrames(kCoverFrames, MakeCallback(MVK_SCRIPT_FN(cAIBao::HeadForCover)));
}

void cAIBao::State_EnterCar() {
    const Vehicle car = Player().GetVehicle();
    // A one-seat vehicle has no room for Bao.
    if (Up(bao) && PlayerUp() && car.IsValid() && car.GetSeatCount() > 1) {
        bao.EnterVehicle(car, -1, true, true, 0, 1);
        bao.OnEnterVehicle(MakeCallback(MVK_SCRIPT_FN(cAIBao::State_InCar)));
        return;
    }
    // While the player sits in a vehicle without room, both states that ResumeState can choose
    // lead back here, so the test repeats every 15 frames until he gets out.
    WaitFrames(kResumeFrames, MakeCallback(MVK_SCRIPT_FN(cAIBao::ResumeState)));
}

// Runs straight from the enter watch and not through SetState, so it drops the leftover callbacks
// itself. OnEnterState then puts the lasting watches back; without them the player's getting out
// would go unnoticed and Bao would stay in the car.
void cAIBao::State_InCar() {
    ClearCallbacks();
    OnEnterState();
    marker.Clear();
}

void cAIBao::State_ExitCar() {
    // If Bao never got in there is nothing to leave, and he goes straight on to ResumeState.
    // Otherwise the marker that State_InCar took away comes back as he gets out.
    if (PlayerUp() && bao.GetVehicle().IsValid()) {
        SetBlip(true, false);
        bao.ExitVehicle(true, false, 1);
        bao.OnExitVehicle(MakeCallback(MVK_SCRIPT_FN(cAIBao::ResumeState)));
        return;
    }
    ResumeState();
}

// The common way back from cars and attacks. follow is read at this moment, so a change of the
// field redirects Bao the next time he comes through here.
void cAIBao::ResumeState() {
    if (follow != 0) {
        SetState(MVK_SCRIPT_FN(cAIBao::State_Follow));
        return;
    }
    SetState(MVK_SCRIPT_FN(cAIBao::State_FindCover));
}

void cAIBao::State_Attack() {
    const Entity damager = bao.GetLastDamager();
    cEntity* attacker = damager.GetEntity();
    // A missing damager counts as type 0, which lies outside the range 18 to 54. It ends the
    // attack before it starts, as a dead damager does.
    const int32_t type = attacker != nullptr ? attacker->GetTypeId() : 0;
    if (attacker == nullptr || type < kMoverFirst || type > kMoverLast || !damager.IsAlive()) {
        ResumeState();
        return;
    }
    // Type 45, for one, has its driver checked here, while type 20 goes straight on to KillTarget.
    if (type >= kVehicleFirst && type <= kVehicleLast && AsVehicle(attacker) != nullptr) {
        Vehicle car;
        car.AssignFromEngine(attacker);
        // The player's own car hitting him is no reason to shoot back.
        if (car.GetDriver(false).Equals(Player())) {
            ResumeState();
            return;
        }
    }
    bao.KillTarget(damager, kKillFlags);
    // The target's death or the time limit, whichever comes first, takes him back, so a target he
    // cannot reach does not hold him for good.
    damager.OnDeath(MakeCallback(MVK_SCRIPT_FN(cAIBao::ResumeState)));
    WaitFrames(kAttackFrames, MakeCallback(MVK_SCRIPT_FN(cAIBao::ResumeState)));
}

void cAIBao::State_Hide() {
    bao.CrouchOrStand(true);
    // With bleed at 0 he just crouches; otherwise ForceDamage begins after 30 frames and then
    // repeats itself every 10.
    if (bleed != 0) WaitFrames(kBleedStartFrames, MakeCallback(MVK_SCRIPT_FN(cAIBao::ForceDamage)));
}

void cAIBao::ForceDamage() {
    if (!Up(bao)) return;
    const int32_t health = bao.GetHealth();
    // Health drops only while he is out of sight and stops at 0: ten points take about 100 frames.
    // On screen the test goes on repeating without a loss.
    if (!bao.IsOnScreen() && health >= 1) {
        bao.SetHealth(health - 1);
        healthBar.SetValue(health - 1, false);
    }
    WaitFrames(kBleedFrames, MakeCallback(MVK_SCRIPT_FN(cAIBao::ForceDamage)));
}

void cAIBao::State_Dead() {
    marker.Clear();
    healthBar.SetValue(0, false);
    // The report fires while bao still holds the ped; the handle is let go only afterwards.
    deathReport.Fire();
    bao.Reset();
}

void cAIBao::SetBlip(bool on, bool large) {
    if (!on) {
        marker.Clear();
        return;
    }
    // ShowMarker reuses the marker already there, so a call with another value of large changes
    // its size in place.
    ShowMarker(marker, bao, kBaoMarkerColour, 0, large ? kMarkerLarge : kMarkerSmall);
}

void cAIBao::Cleanup() {
    // Callbacks go first so that none of them runs on a ped who is being let go. He leaves his
    // group and, if alive, loses his tasks, but he is not deleted: only the handle is reset.
    ClearCallbacks();
    marker.Clear();
    healthBar.SetVisible(false);
    healthBar.Destroy();
    if (bao.IsValid()) {
        Collective group = bao.GetCollective();
        if (group.IsValid()) group.RemoveMember(bao);
        if (bao.IsAlive()) bao.AbortTasks();
    }
    bao.Reset();
}

// --- the guards ----------------------------------------------------------------------

void cAIGuard::OnEnterState() {
    if (!IsUp()) return;
    guard.OnDeath(MakeCallback(MVK_SCRIPT_FN(cAIGuard::Callback_WhenDead)));
    // Without a leader the guard gets the death watch alone and does not react to cars. Once
    // leader is set, the vehicle watches come with the next OnEnterState.
    if (!leader.IsValid()) return;
    leader.OnEnterVehicle(MakeCallback(MVK_SCRIPT_FN(cAIGuard::Callback_EnterCar)));
    leader.OnExitVehicle(MakeCallback(MVK_SCRIPT_FN(cAIGuard::Callback_ExitCar)));
}

// A dead guard is no longer up, so Release skips the tasks and the running off and just gives up
// callbacks, marker, group and handles.
void cAIGuard::Callback_WhenDead() { Release(false); }
void cAIGuard::Callback_EnterCar() { SetState(MVK_SCRIPT_FN(cAIGuard::State_EnterCar)); }
void cAIGuard::Callback_ExitCar() { SetState(MVK_SCRIPT_FN(cAIGuard::State_ExitCar)); }

void cAIGuard::State_Follow() {
    guard.SetAIFlag(8);
    guard.OnTargetChanged(MakeCallback(MVK_SCRIPT_FN(cAIGuard::HasTarget)));
    FollowPlayer();
}

void cAIGuard::State_Protect() {
    guard.SetAIFlag(8);
    guard.OnTargetChanged(MakeCallback(MVK_SCRIPT_FN(cAIGuard::HasTarget)));
    FollowBao();
}

// The arrival watch posts at every test while the guard is near his spot,
// and each send adds a watch: a send and the first arrival start the
// state's callbacks afresh, so that one watch and one repetition stay
// pending however long he holds the spot.
void cAIGuard::RenewFollowCallbacks() {
    ClearCallbacks();
    OnEnterState();
    // OnEnterState does not set the target watch, so it is added here; without it a guard on his
    // way to a spot, or crouched there, would no longer react to an enemy.
    guard.OnTargetChanged(MakeCallback(MVK_SCRIPT_FN(cAIGuard::HasTarget)));
}

void cAIGuard::FollowPlayer() {
    if (!IsUp()) return;
    if (currentArea >= 0 && currentArea < kAreas) {
        ChooseSpot(GuardSpots(number, currentArea), bestDistance, spot, spotHeading);
    }
    if (Distance(guard.GetPosition(), spot) > kCoverReach) {
        RenewFollowCallbacks();
        guard.GoToOnFoot(spot, kCoverFlags);
        guard.OnNearPoint(spot, kArrive, MakeCallback(MVK_SCRIPT_FN(cAIGuard::AtWaypoint)));
    }
    WaitFrames(kGuardFrames, MakeCallback(MVK_SCRIPT_FN(cAIGuard::FollowPlayer)));
}

void cAIGuard::AtWaypoint() {
    RenewFollowCallbacks();
    guard.SetHeading(spotHeading);
    guard.CrouchOrStand(true);
    // The repeated test keeps him here until the chosen spot lies more than 12288 away from him.
    WaitFrames(kGuardFrames, MakeCallback(MVK_SCRIPT_FN(cAIGuard::FollowPlayer)));
}

void cAIGuard::FollowBao() {
    if (!IsUp() || !leader.IsValid()) return;
    const Vehicle car = leader.GetVehicle();
    if (car.IsValid() && car.GetSeatCount() >= kGuardSeats) {
        SetState(MVK_SCRIPT_FN(cAIGuard::State_EnterCar));
        return;
    }
    const int32_t d = Distance(guard, leader);
    // At 24576 he counts as beside Bao, stands and looks around; at 24577 he is sent to his place
    // at a run, and beyond 51200 at a sprint.
    if (d < kBesideBao) {
        guard.SetIdle(0, false);
        guard.LookAround(30, 0, 0);
    } else {
        guard.SetMaxGait(d > kSprintBeyond ? kSprintGait : kRunGait);
        // Worked out anew at each test, since the place moves along with Bao.
        spot = leader.GetOffsetPosition(number == 0 ? kGuardBeside0 : kGuardBeside1);
        guard.GoToOnFoot(spot, kRushFlags);
    }
    WaitFrames(kGuardFrames, MakeCallback(MVK_SCRIPT_FN(cAIGuard::FollowBao)));
}

void cAIGuard::HasTarget() {
    const Entity sensed = guard.GetTarget();
    target.Reset();
    // Only a ped is taken as a target. Anything else, such as a vehicle, leaves target empty, and
    // the guard goes back to his duty.
    if (sensed.IsValid() && dynamic_cast<const cPed*>(sensed.GetEntity()) != nullptr) {
        target.AssignFromEngine(sensed.GetEntity());
    }
    guard.ClearEnemies();
    if (target.IsValid()) {
        SetState(MVK_SCRIPT_FN(cAIGuard::State_Attack));
        return;
    }
    SetBlip(true);
    // Modes other than 2 and 3 match neither test, so such a guard stays in the state he is in.
    if (mode == 2) SetState(MVK_SCRIPT_FN(cAIGuard::State_Follow));
    if (mode == 3) SetState(MVK_SCRIPT_FN(cAIGuard::State_Protect));
}

void cAIGuard::State_Attack() {
    // The target can be gone or dead by the time the state begins; then the guard goes the same
    // way as after a finished attack.
    if (!Up(target)) {
        NoTarget();
        return;
    }
    guard.KillTarget(target, kKillFlags);
    target.OnDeath(MakeCallback(MVK_SCRIPT_FN(cAIGuard::NoTarget)));
    WaitFrames(kAttackFrames, MakeCallback(MVK_SCRIPT_FN(cAIGuard::NoTarget)));
}

void cAIGuard::NoTarget() {
    target.Reset();
    guard.ClearEnemies();
    WaitFrames(kNoTargetFrames, MakeCallback(MVK_SCRIPT_FN(cAIGuard::WaitForThreatClearance)));
}

void cAIGuard::WaitForThreatClearance() {
    if (mode == 3) {
        SetState(MVK_SCRIPT_FN(cAIGuard::State_Protect));
        return;
    }
    // Happens once for a guard, since mode becomes 2 here: he takes the hold values for aiming and
    // from then on keeps to spots near the player. A guard in mode 3 has already left above with
    // his aiming unchanged.
    if (mode == 1) {
        guard.SetWeaponSkill(kHoldAimSpread);
        guard.SetBurstLength(kHoldFireDelay);
        guard.SetAccuracy(kHoldAccuracy);
        mode = 2;
    }
    SetState(MVK_SCRIPT_FN(cAIGuard::State_Follow));
}

void cAIGuard::State_EnterCar() {
    const Vehicle car = leader.IsValid() ? leader.GetVehicle() : Vehicle{};
    // Only a four-seat car takes Bao's two guards along.
    if (IsUp() && car.IsValid() && car.GetSeatCount() == kGuardSeats) {
        guard.EnterVehicle(car, -1, true, true, 0, 1);
        guard.OnEnterVehicle(MakeCallback(MVK_SCRIPT_FN(cAIGuard::State_InCar)));
        return;
    }
    WaitFrames(kResumeFrames, MakeCallback(MVK_SCRIPT_FN(cAIGuard::ResumeState)));
}

// Leaves the callbacks alone, unlike Bao's state: the watch on the leader's getting out has to
// stay, since it is what brings the guard out again.
void cAIGuard::State_InCar() { marker.Clear(); }

void cAIGuard::State_ExitCar() {
    if (guard.GetVehicle().IsValid()) {
        guard.ExitVehicle(true, false, 1);
        guard.OnExitVehicle(MakeCallback(MVK_SCRIPT_FN(cAIGuard::ResumeState)));
        return;
    }
    SetBlip(true);
    if (mode == 2) SetState(MVK_SCRIPT_FN(cAIGuard::State_Follow));
    if (mode == 3) SetState(MVK_SCRIPT_FN(cAIGuard::State_Protect));
}

void cAIGuard::ResumeState() {
    SetBlip(true);
    if (mode == 2) SetState(MVK_SCRIPT_FN(cAIGuard::State_Follow));
    if (mode == 3) SetState(MVK_SCRIPT_FN(cAIGuard::State_Protect));
}

void cAIGuard::SetBlip(bool on) {
    // The old marker goes first in either case, so a guard who is no longer up ends without one
    // even when on is set.
    marker.Clear();
    if (on && IsUp()) ShowMarker(marker, guard, kGuardMarkerColour, 2, kMarkerSmall);
}

// With keep he is left where he is, without tasks; otherwise he is deleted if he sits in a vehicle
// and runs off if he is on foot. The handle is reset either way, so IsUp is false afterwards and a
// second call finds no ped to act on.
void cAIGuard::Release(bool keep) {
    ClearCallbacks();
    guard.ClearEnemies();
    target.Reset();
    leader.Reset();
    marker.Clear();
    if (guard.IsValid()) {
        Collective group = guard.GetCollective();
        if (group.IsValid()) group.RemoveMember(guard);
    }
    if (IsUp()) {
        guard.AbortTasks();
        if (!keep) {
            if (guard.GetVehicle().IsValid()) {
                guard.Delete(0);
            } else {
                guard.SetForceRun(true);
                guard.SetForceWalk(false);
                guard.Wander(0);
            }
        }
    }
    guard.Reset();
}

}  // namespace jaoa04
