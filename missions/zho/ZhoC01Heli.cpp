/*
 * Flies an attack helicopter against the player as a chain of states: Regroup takes it out to a
 * start point, PauseToRegroup chooses rockets or a gun run, FlyInToAttack picks the attack point,
 * and StationaryAttack works through that point's targets before the next Regroup. Rockets come
 * from a ring of reusable slots with their own timers, and gun runs borrow door gunners. Damage
 * comes in beside the states through DoDamageCheck, which lowers a health value kept here and
 * tells the owner through hitHandle. Configure supplies the roof's tables; Retreat, CrashApproach
 * and Shutdown break the chain by clearing the pending callbacks first.
 */
#include "missions/zho/ZhoC01Heli.h"

#include <algorithm>

#include "engine/core/FrameCounters.h"
#include "script/runtime/AudioCommands.h"
#include "script/runtime/EntityCreation.h"
#include "script/runtime/HUDText.h"
#include "script/runtime/HudLeftEdge.h"
#include "script/runtime/MarkerCommands.h"
#include "script/runtime/PropCreation.h"
#include "script/runtime/ScriptPlayer.h"

namespace zhoc01 {

namespace {

constexpr int32_t kStartZ = 86016;
constexpr int32_t kTargetZ = 40960;
constexpr int32_t kTextFrames = 210;
constexpr int32_t kBlipType = 5;
constexpr int32_t kArmouredVariant = 2;
constexpr int32_t kOpenVariant = 0;
constexpr int32_t kBlipScale = 4096;
constexpr int32_t kBarColour = 1;
constexpr int32_t kBarStyle = 2;
constexpr int32_t kFullVehicleHealth = 255;
constexpr int32_t kDriverSeat = -1;
constexpr int32_t kDriverType = 1;
constexpr uint32_t kGunnerAim = 0x10000000;
constexpr int32_t kGunnerBurst = 255;
constexpr int32_t kGunnerSkill = 100;
constexpr uint32_t kUnarmedFlag = 16;
constexpr int32_t kArmouredMode = 2;
constexpr int32_t kOpenMode = 1;

const ScriptPlayer& Player() { return GetScriptPlayer(0); }

// The third point of each start table lies midway between the other two: here -7010385 is halfway
// from -7092305 to -6928465. GunRun and the fallback in RegroupPoint take whichever point stands
// last.
constexpr std::array<sFixedVector, 3> kStartA{
    {{-4997406, -7092305, kStartZ}, {-4997406, -6928465, kStartZ}, {-4997406, -7010385, kStartZ}}};
constexpr std::array<sFixedVector, 3> kStartB{
    {{-4164444, -7091322, kStartZ}, {-4164444, -6927482, kStartZ}, {-4164444, -7009402, kStartZ}}};
constexpr std::array<sFixedVector, 3> kStartC{
    {{-4672839, -6491136, kStartZ}, {-4508999, -6491136, kStartZ}, {-4590919, -6491136, kStartZ}}};
constexpr std::array<sFixedVector, 3> kAttackA{
    {{-4870144, -7049543, kStartZ}, {-4870144, -6969425, kStartZ}, {-4870144, -7010385, kStartZ}}};
constexpr std::array<sFixedVector, 3> kAttackB{
    {{-4304896, -7050362, kStartZ}, {-4304896, -6968442, kStartZ}, {-4304896, -7009402, kStartZ}}};
constexpr std::array<sFixedVector, 3> kAttackC{
    {{-4631879, -6639616, kStartZ}, {-4549959, -6639616, kStartZ}, {-4590919, -6639616, kStartZ}}};

constexpr std::array<sFixedVector, 12> kTargetsA0{{
    {-4767866, -7105536, kTargetZ}, {-4799119, -7082885, kTargetZ}, {-4741816, -7067074, kTargetZ},
    {-4789043, -7048110, kTargetZ}, {-4760657, -7038033, kTargetZ}, {-4805632, -7016407, kTargetZ},
    {-4777246, -6976266, kTargetZ}, {-4750049, -6954229, kTargetZ}, {-4799897, -6953492, kTargetZ},
    {-4774830, -6934364, kTargetZ}, {-4749926, -6907985, kTargetZ}, {-4797685, -6908477, kTargetZ},
}};
constexpr std::array<sFixedVector, 12> kTargetsA1{{
    {-4770283, -6900858, kTargetZ}, {-4803297, -6929694, kTargetZ}, {-4738539, -6933872, kTargetZ},
    {-4777697, -6961438, kTargetZ}, {-4727644, -6974382, kTargetZ}, {-4803051, -6994329, kTargetZ},
    {-4804526, -7040286, kTargetZ}, {-4741324, -7051059, kTargetZ}, {-4798873, -7067279, kTargetZ},
    {-4758650, -7077969, kTargetZ}, {-4800348, -7104798, kTargetZ}, {-4735098, -7097016, kTargetZ},
}};
constexpr std::array<sFixedVector, 14> kTargetsB0{{
    {-4371456, -7102300, kTargetZ}, {-4385546, -7066542, kTargetZ}, {-4399882, -7041966, kTargetZ},
    {-4428595, -7055646, kTargetZ}, {-4438999, -7076945, kTargetZ}, {-4440883, -7096115, kTargetZ},
    {-4392468, -7082311, kTargetZ}, {-4363755, -7049420, kTargetZ}, {-4362362, -7025541, kTargetZ},
    {-4364410, -6996828, kTargetZ}, {-4365107, -6974177, kTargetZ}, {-4383170, -6947717, kTargetZ},
    {-4399882, -6925066, kTargetZ}, {-4423966, -6899097, kTargetZ},
}};
constexpr std::array<sFixedVector, 15> kTargetsB1{{
    {-4362280, -6906920, kTargetZ}, {-4399104, -6919741, kTargetZ}, {-4442931, -6933831, kTargetZ},
    {-4443996, -6953123, kTargetZ}, {-4422082, -6968811, kTargetZ}, {-4394352, -6974095, kTargetZ},
    {-4371374, -6979788, kTargetZ}, {-4358307, -7003791, kTargetZ}, {-4358307, -7025213, kTargetZ},
    {-4359905, -7044587, kTargetZ}, {-4369244, -7055032, kTargetZ}, {-4389191, -7065968, kTargetZ},
    {-4407951, -7080099, kTargetZ}, {-4427202, -7097384, kTargetZ}, {-4391157, -7115079, kTargetZ},
}};
constexpr std::array<sFixedVector, 11> kTargetsC0{{
    {-4679393, -6703841, kTargetZ}, {-4617379, -6711173, kTargetZ}, {-4679802, -6723665, kTargetZ},
    {-4614840, -6733455, kTargetZ}, {-4683079, -6749347, kTargetZ}, {-4610785, -6760939, kTargetZ},
    {-4676403, -6776586, 0},      {-4632862, -6688481, kTargetZ}, {-4573675, -6687211, kTargetZ},
    {-4524728, -6704824, kTargetZ}, {-4482007, -6716170, kTargetZ},
}};
constexpr std::array<sFixedVector, 11> kTargetsC1{{
    {-4484505, -6691799, kTargetZ}, {-4553768, -6707200, kTargetZ}, {-4495564, -6721331, kTargetZ},
    {-4556881, -6738042, kTargetZ}, {-4490936, -6741237, kTargetZ}, {-4559298, -6761758, kTargetZ},
    {-4497981, -6767370, kTargetZ}, {-4565524, -6686146, kTargetZ}, {-4625203, -6690979, kTargetZ},
    {-4646748, -6709288, kTargetZ}, {-4693565, -6728376, kTargetZ},
}};
constexpr std::array<sFixedVector, 11> kTargetsC2{{
    {-4587520, -6702202, kTargetZ}, {-4624343, -6709903, kTargetZ}, {-4554219, -6711951, kTargetZ},
    {-4608327, -6722764, kTargetZ}, {-4563435, -6725918, kTargetZ}, {-4642365, -6732595, kTargetZ},
    {-4526940, -6737346, kTargetZ}, {-4621025, -6747095, kTargetZ}, {-4549632, -6747463, kTargetZ},
    {-4623360, -6768721, kTargetZ}, {-4535459, -6768680, kTargetZ},
}};

// Fills the unused zone places of a roof; FlyInToAttack passes over a negative index.
constexpr sHeliZone kNoZone{{0, 0, 0}, {0, 0, 0}, -1};
constexpr int32_t kZoneXB = -4341104;
constexpr int32_t kZoneYC = -6674677;

}  // namespace

// Without zones the attack point follows the cycle: starting from index 0, a cycleCount of 2 gives
// 1, 0, 1 and so on, so the second point is attacked first. The third point stays outside the
// cycle, which is why it has no targets and no rockets.
const sHeliConfig kRoofA{
    .yAxis = true,
    .strafing = false,
    .strafeHalfLength = 0,
    .hitStrafeHalfLength = 0,
    .zoneCount = 0,
    .cycleCount = 2,
    .startPoints = kStartA,
    .attackPoints = kAttackA,
    .zones = {kNoZone, kNoZone, kNoZone},
    .rocketsPerPoint = {12, 12, 0},
    .targets = {kTargetsA0, kTargetsA1, {}},
    .attacksPerGunRun = 3,
};

// The corners share one x because yAxis makes FlyInToAttack compare y alone. A player at y
// -6900000 is in the first zone and draws the attack from point 1; at y -7100000 he draws it from
// point 0. Strafing is off until AfterFirstHit finds the hit half-length.
const sHeliConfig kRoofB{
    .yAxis = true,
    .strafing = false,
    .strafeHalfLength = 0,
    .hitStrafeHalfLength = 40960,
    .zoneCount = 2,
    .cycleCount = 0,
    .startPoints = kStartB,
    .attackPoints = kAttackB,
    .zones = {sHeliZone{{kZoneXB, -6876282, kTargetZ}, {kZoneXB, -7005061, kTargetZ}, 1},
              sHeliZone{{kZoneXB, -7005061, kTargetZ}, {kZoneXB, -7133675, kTargetZ}, 0}, kNoZone},
    .rocketsPerPoint = {14, 15, 0},
    .targets = {kTargetsB0, kTargetsB1, {}},
    .attacksPerGunRun = 2,
};

// Here x decides, and the middle zone names index 2 because the third attack point is the middle
// one. A player at x -4580000 lies between -4623441 and -4537016 and gets that index. With
// attacksPerGunRun at 1, one attack is enough to bring on a gun run.
const sHeliConfig kRoofC{
    .yAxis = false,
    .strafing = true,
    .strafeHalfLength = 24576,
    .hitStrafeHalfLength = 24576,
    .zoneCount = 3,
    .cycleCount = 0,
    .startPoints = kStartC,
    .attackPoints = kAttackC,
    .zones = {sHeliZone{{-4723138, kZoneYC, kTargetZ}, {-4623441, kZoneYC, kTargetZ}, 0},
              sHeliZone{{-4623441, kZoneYC, kTargetZ}, {-4537016, kZoneYC, kTargetZ}, 2},
              sHeliZone{{-4537016, kZoneYC, kTargetZ}, {-4444200, kZoneYC, kTargetZ}, 1}},
    .rocketsPerPoint = {11, 11, 11},
    .targets = {kTargetsC0, kTargetsC1, kTargetsC2},
    .attacksPerGunRun = 1,
};

// --- a rocket ---------------------------------------------------------------------

void cHeliRocket::Launch(const Vehicle& heli, const Ped& pilot, const sFixedVector& at, int32_t delay) {
    // A slot still at work ignores the call, so its rocket and marker are not taken over.
    // StationaryAttack tests busy beforehand and moves on to another slot.
    if (busy != 0) return;
    busy = 1;
    marker.Reset();
    // The marker stands at the target from the launch order on, so it is there for the whole delay
    // before FireRocket runs.
    marker.Assign(creation::CreateDynamicProp(kMarkerClass, 0));
    marker.SetPosition(at);
    marker.SetCollisionMode(1);
    marker.SetHealth(100);
    marker.SetTargetable(false);
    marker.SetDamagedBy(kArmouredMode);
    shooter.Reset();
    shooter.Assign(pilot);
    helicopter.Reset();
    helicopter.Assign(heli);
    target = at;
    WaitFrames(delay, MakeCallback(MVK_SCRIPT_FN(cHeliRocket::FireRocket)));
    spinBase = 20;
    spin = 15;
    SpinMe();
}

void cHeliRocket::SpinMe() {
    if (!marker.IsValid()) return;
    // The heading changes by spin - spinBase at each step: 15 - 20 = -5 at first, then -6, down to
    // -21 once spin has reached -1 and stays there. The marker thus turns faster and faster.
    marker.SetHeading(marker.GetHeading() - spinBase + spin);
    if (spin >= 0) --spin;
    WaitFrames(kSpinFrames, MakeCallback(MVK_SCRIPT_FN(cHeliRocket::SpinMe)));
}

void cHeliRocket::FireRocket() {
    // A wreck's rocket slots still step through their volley, but it fires
    // nothing.
    if (helicopter.IsValid() && helicopter.IsAlive()) {
        // The start is taken now and not in Launch, so the rocket leaves from where the helicopter
        // is after the delay; the target is still the point saved at launch.
        const sFixedVector start = helicopter.GetOffsetPosition(kLaunchOffset);
        projectile.Reset();
        projectile.Assign(creation::FireRocket(start, target, shooter, kSpeed, false, false));
        inFlight = projectile.IsValid() ? 1 : 0;
        // The death callback has to be registered while the handle still holds the rocket, so it
        // comes before the Reset.
        if (projectile.IsValid()) projectile.OnDeath(MakeCallback(MVK_SCRIPT_FN(cHeliRocket::End)));
        // A rocket a script holds is never taken out of the world when it is
        // spent: let go, it goes by itself, and its death still ends this.
        projectile.Reset();
    }
    // Runs also when nothing was fired, so that the slot becomes free again.
    WaitFrames(kLifeFrames, MakeCallback(MVK_SCRIPT_FN(cHeliRocket::End)));
}

void cHeliRocket::End() {
    // Stops whichever of the life timer and the death callback is still waiting, along with the
    // marker's spin, so none of them can reach the slot's next launch.
    ClearCallbacks();
    shooter.Reset();
    projectile.Reset();
    if (marker.IsValid()) marker.Delete(0);
    marker.Reset();
    helicopter.Reset();
    inFlight = 0;
    busy = 0;
}

// --- the door gunners -------------------------------------------------------------

void cGunsOnHeli::Setup(const Vehicle& helicopter) {
    if (!helicopter.IsValid()) return;
    for (size_t side = 0; side < gunners.size(); ++side) {
        // Each gunner shoots at an unseen dummy fixed to the helicopter, so his fire keeps its
        // direction relative to it as it flies. Peds left from an earlier run are deleted first.
        // The dummy is attached before the gunner is made, because he turns to it and takes it as
        // his target.
        Ped& dummy = dummies[side];
        if (dummy.IsValid()) dummy.Delete(0);
        dummy.Reset();
        dummy.Assign(creation::CreatePedDefault(kGunnerModel, 0));
        dummy.SetProofs(true, true, true, true, true, true, false, false, false);
        dummy.SetVisible(false);
        dummy.AttachTo(helicopter, kDummyOffsets[side], 1);

        Ped& gunner = gunners[side];
        if (gunner.IsValid()) gunner.Delete(0);
        gunner.Reset();
        gunner.Assign(creation::CreatePedDefault(kGunnerModel, 0));
        gunner.SetAltAnimations(true);
        gunner.GiveWeapon(kGunnerWeapon, -1, false);
        gunner.SetBurstLength(kGunnerBurst);
        gunner.SetWeaponSkill(kGunnerSkill);
        gunner.SetVisible(false);
        gunner.AttachTo(helicopter, kGunnerOffsets[side], 1);
        gunner.TurnToFaceEntity(dummy);
        gunner.KillTarget(dummy, kGunnerAim);
    }
    Player().SetDamageMultiplier(kRunMultiplier);
}

void cGunsOnHeli::Remove() {
    for (Ped& ped : gunners) {
        if (ped.IsValid()) ped.Delete(0);
        ped.Reset();
    }
    for (Ped& ped : dummies) {
        if (ped.IsValid()) ped.Delete(0);
        ped.Reset();
    }
    // Set back even when there were no gunners, so Shutdown can call this from any state.
    Player().SetDamageMultiplier(kNormalMultiplier);
}

// --- the helicopter ---------------------------------------------------------------

bool cAttackHelicopter::HeliUp() const { return helicopter.IsValid() && helicopter.IsAlive(); }
bool cAttackHelicopter::PilotUp() const { return pilot.IsValid() && pilot.IsAlive(); }

void cAttackHelicopter::Create(const ModelRequest& request, const sFixedVector& position, int32_t heading,
                               bool wreck) {
    model.Release();
    model.Request(request.GetIndex());
    helicopter.Reset();
    helicopter.Assign(creation::CreateVehicle(model, 0, kDriverType, 0));
    Player().SetOnFootWeaponFlag(true);
    // PlaceAt does nothing for a helicopter that is not alive, so it has to come before the
    // wreck's health is set to 0.
    PlaceAt(position, heading);
    if (wreck) {
        helicopter.SetDoorsLocked(true);
        helicopter.SetTargetable(false);
        helicopter.SetHealth(0);
        return;
    }
    helicopter.SetScriptByte(0);
    helicopter.SetHeliValueA(false);
    helicopter.SetHeliValueB(kHeliDamping);
    helicopter.BlockForces(kUnarmedFlag);
    helicopter.SetDamagePercent(1);
    pilot.Reset();
    pilot.Assign(creation::CreatePedInVehicle(kPilotModel, helicopter, kDriverSeat, 0, 0));
    pilot.SetCollisionMode(1);
    pilot.SetProofs(true, true, true, true, true, true, false, false, false);
    // FlyInToAttack flips the side before using it, so the first strafe heads for end 1, the one
    // at minus the half-length.
    strafeSide = 0;
    rocketDelay = kRocketDelay;
    rocketInterval = kCreationInterval;
    health = kHeliHealth;
    SetArmoured(true);
}

bool cAttackHelicopter::PlaceAt(const sFixedVector& position, int32_t heading) {
    // The pilot's tasks are dropped even when the helicopter is lost; the rest needs it alive.
    // Stop and idle come before the move, so that the old drive order does not carry on from the
    // new place.
    if (PilotUp()) pilot.AbortTasks();
    if (!HeliUp()) return false;
    helicopter.BringToStop(true);
    helicopter.SetDriverIdle();
    helicopter.SetPosition(position);
    helicopter.SetHeading(heading);
    // Each placing sets collision mode 0, so GunRun has to set 1 after its own PlaceAt call.
    helicopter.SetCollisionMode(0);
    return true;
}

void cAttackHelicopter::SetArmoured(bool armoured) {
    if (!HeliUp()) return;
    // The proofs, the damage mode and the targeting change together, and the blip's variant shows
    // which state holds. The sixth proof stays on in both.
    helicopter.SetProofs(armoured, armoured, armoured, false, false, true, false, false, false);
    helicopter.SetDamagedBy(armoured ? kArmouredMode : kOpenMode);
    helicopter.SetTargetable(!armoured);
    if (blip.IsValid()) ConfigureMarker(blip, kBlipType, armoured ? kArmouredVariant : kOpenVariant, kBlipScale, 0);
}

void cAttackHelicopter::AddBlip() {
    if (!HeliUp()) return;
    if (blip.IsValid()) blip.Clear();
    blip = CreateMarkerOnEntity(helicopter, 4, 1);
}

void cAttackHelicopter::ShowHealthBar(bool show) {
    // A call that matches the present state does nothing, so Shutdown can hide a bar that was not
    // shown. A new bar is filled to kHeliHealth in scale but set to the current health, which
    // matters after earlier hits.
    if (show && !healthBar.IsValid()) {
        healthBar.Create(MissionHudLeftX(), kHealthBarY, kBarColour, kBarStyle, kHeliHealth, kHealthBarLabel);
        healthBar.SetValue(health, false);
    } else if (!show && healthBar.IsValid()) {
        healthBar.SetVisible(false);
        healthBar.Destroy();
    }
}

// Loads a roof's tables and starts no state. The attack count and index begin afresh, while health
// and strafeSide carry over from the roof before.
void cAttackHelicopter::Configure(const sHeliConfig& config) {
    yAxis = config.yAxis ? 1 : 0;
    strafing = config.strafing ? 1 : 0;
    strafeHalfLength = config.strafeHalfLength;
    zoneCount = config.zoneCount;
    zones = config.zones;
    cycleCount = config.cycleCount;
    startPoints = config.startPoints;
    attackPoints = config.attackPoints;
    targets = config.targets;
    rocketsPerPoint = config.rocketsPerPoint;
    rocketDelay = kRocketDelay;
    rocketInterval = kRocketInterval;
    attacksPerGunRun = config.attacksPerGunRun;
    attacksDone = 0;
    attackIndex = 0;
}

void cAttackHelicopter::AfterFirstHit(const sHeliConfig& config) {
    // 0 leaves the roof's way of flying alone, as on kRoofA; on kRoofB 40960 turns strafing on.
    // The rocket timings change in both cases.
    if (config.hitStrafeHalfLength != 0) {
        strafing = 1;
        strafeHalfLength = config.hitStrafeHalfLength;
    }
    rocketDelay = kHitRocketDelay;
    rocketInterval = kHitRocketInterval;
}

void cAttackHelicopter::OnEnterState() {
    // A state change stops the callbacks made before it, so the damage report is registered anew
    // on entering each state, the repeated steps of StationaryAttack included.
    if (HeliUp()) helicopter.OnDamaged(MakeCallback(MVK_SCRIPT_FN(cAttackHelicopter::DoDamageCheck)));
}

void cAttackHelicopter::DoDamageCheck() {
    if (!HeliUp()) return;
    // The vehicle itself never wears down: the bar is its health.
    helicopter.SetHealth(kFullVehicleHealth);
    // Damage of another type shows the hint and leaves the health value, the state and the owner
    // alone.
    if (helicopter.GetLastDamageType() != kRocketDamage) {
        PrintObjective(kWrongDamageText, kTextFrames, true, true);
        return;
    }
    health = std::max(health - kRocketHitCost, 0);
    if (healthBar.IsValid()) healthBar.SetValue(health, true);
    SetArmoured(true);
    // A full count makes the next PauseToRegroup choose the gun run, so a rocket hit cuts the
    // volley short and is answered by one.
    attacksDone = attacksPerGunRun;
    SetState(MVK_SCRIPT_FN(cAttackHelicopter::Regroup));
    hitHandle.Fire();
}

bool cAttackHelicopter::IndexConfigured() const {
    // The index has to fit both point tables as well as kMaxPoints before it is used as a
    // subscript; FlyInToAttack and StationaryAttack go back to Regroup when it does not.
    return attackIndex >= 0 && attackIndex < static_cast<int32_t>(attackPoints.size()) &&
           attackIndex < static_cast<int32_t>(startPoints.size()) && attackIndex < kMaxPoints;
}

const sFixedVector& cAttackHelicopter::RegroupPoint() const {
    // The function returns a reference, so the case without start points needs an object that
    // outlives the call.
    static constexpr sFixedVector kNowhere{};
    if (startPoints.empty()) return kNowhere;
    return IndexConfigured() ? startPoints[static_cast<size_t>(attackIndex)] : startPoints.back();
}

void cAttackHelicopter::Regroup() {
    SetArmoured(true);
    const sFixedVector& point = RegroupPoint();
    if (HeliUp()) {
        helicopter.SetDriveSpeed(kCruise);
        helicopter.DriveToPosition(point, false, false, kFlyMode, kDriveSpeed, kDriveValue);
    }
    // In view the helicopter has to be seen flying out; out of view it is simply put at the point.
    // A lost one skips both and still goes on to the pause, so the chain does not stop.
    if (helicopter.IsValid() && helicopter.IsOnScreen()) {
        // Whichever comes first starts the pause; its state change stops the other.
        const sCallbackHandle pause = MakeCallback(MVK_SCRIPT_FN(cAttackHelicopter::Set_PauseToRegroup));
        helicopter.OnOffScreen(pause);
        WaitFrames(kRegroupFrames, pause);
        return;
    }
    if (helicopter.IsValid()) helicopter.SetPosition(point);
    SetState(MVK_SCRIPT_FN(cAttackHelicopter::PauseToRegroup));
}

void cAttackHelicopter::PauseToRegroup() {
    // On kRoofA attacks begin with attacksDone at 0, 1 and 2; at 3 the gun run follows, and
    // FinishedGunGun sets it to 0 again.
    if (attacksDone < attacksPerGunRun) {
        WaitFrames(kPauseFrames, MakeCallback(MVK_SCRIPT_FN(cAttackHelicopter::Set_FlyInToAttack)));
    } else {
        WaitFrames(kPauseFrames, MakeCallback(MVK_SCRIPT_FN(cAttackHelicopter::Set_GunRun)));
    }
}

void cAttackHelicopter::Set_PauseToRegroup() { SetState(MVK_SCRIPT_FN(cAttackHelicopter::PauseToRegroup)); }

void cAttackHelicopter::Set_FlyInToAttack() { SetState(MVK_SCRIPT_FN(cAttackHelicopter::FlyInToAttack)); }
void cAttackHelicopter::Set_GunRun() { SetState(MVK_SCRIPT_FN(cAttackHelicopter::GunRun)); }

void cAttackHelicopter::FlyInToAttack() {
    if (zoneCount == 0) {
        // No cycle to follow keeps the first point.
        attackIndex = cycleCount > 0 ? (attackIndex + 1) % cycleCount : 0;
    } else {
        const sFixedVector at = Player().GetPosition();
        for (const sHeliZone& zone : zones) {
            // The bounds count on both sides, so a player exactly on a shared border gets the
            // earlier zone. When no zone holds him, attackIndex keeps its last value.
            if (zone.index < 0) continue;
            const bool inside = yAxis != 0 ? zone.corner1.y >= at.y && at.y >= zone.corner2.y
                                           : zone.corner1.x <= at.x && at.x <= zone.corner2.x;
            if (inside) {
                attackIndex = zone.index;
                break;
            }
        }
    }
    if (!IndexConfigured()) {
        SetState(MVK_SCRIPT_FN(cAttackHelicopter::Regroup));
        return;
    }
    const size_t index = static_cast<size_t>(attackIndex);
    const sFixedVector& point = attackPoints[index];
    // The new index may belong to another start point than the one Regroup flew to, so the
    // helicopter is moved there first. PlaceAt sets heading 0, so the turn to the first target has
    // to follow it.
    PlaceAt(startPoints[index], 0);
    if (HeliUp()) {
        if (!targets[index].empty()) helicopter.TurnToFacePoint(targets[index].front());
        helicopter.SetDriveSpeed(kCruise);
        helicopter.DriveToPosition(point, false, false, kFlyMode, kDriveSpeed, kDriveValue);
        // The blip shows the open variant already on the way in; the armour itself comes off in
        // BeginFiringRockets.
        if (blip.IsValid()) ConfigureMarker(blip, kBlipType, kOpenVariant, kBlipScale, 0);
        attackArea.SetCentreRadius(point, kAttackRadius);
        helicopter.OnEnterArea(attackArea, MakeCallback(MVK_SCRIPT_FN(cAttackHelicopter::Set_BeginFiringRockets)));
    }
    if (strafing != 0) {
        // At kRoofC's point 1, with x -4549959 and d 24576, the ends lie at x -4525383 and
        // -4574535, while y and z stay the same.
        const int32_t d = strafeHalfLength;
        strafeEnds = yAxis != 0 ? std::array<sFixedVector, 2>{{{point.x, point.y + d, point.z},
                                                                {point.x, point.y - d, point.z}}}
                                : std::array<sFixedVector, 2>{{{point.x + d, point.y, point.z},
                                                                {point.x - d, point.y, point.z}}};
        turning = 0;
        strafeSide = 1 - strafeSide;
        SetStrafeArea();
    }
    // Leads to the same state as the area callback and covers a helicopter that is lost or does
    // not arrive.
    WaitFrames(kFlyInFrames, MakeCallback(MVK_SCRIPT_FN(cAttackHelicopter::Set_BeginFiringRockets)));
}

void cAttackHelicopter::SetStrafeArea() {
    strafeArea.SetCentreRadius(strafeEnds[static_cast<size_t>(strafeSide & 1)], kStrafeRadius);
    strafeAreaStale = 0;
}

void cAttackHelicopter::Set_BeginFiringRockets() { SetState(MVK_SCRIPT_FN(cAttackHelicopter::BeginFiringRockets)); }

void cAttackHelicopter::BeginFiringRockets() {
    SetArmoured(false);
    // Counted at the start, so a volley that ends early counts as well.
    ++attacksDone;
    if (PilotUp()) pilot.AbortTasks();
    if (HeliUp()) {
        helicopter.BringToStop(true);
        helicopter.SetDriverIdle();
    }
    fired = 0;
    rocketSlot = 0;
    SetState(MVK_SCRIPT_FN(cAttackHelicopter::StationaryAttack));
}

void cAttackHelicopter::Set_StationaryAttack() { SetState(MVK_SCRIPT_FN(cAttackHelicopter::StationaryAttack)); }

void cAttackHelicopter::StationaryAttack() {
    // A point or a target the roof's tables do not hold ends the volley.
    if (!IndexConfigured()) {
        SetState(MVK_SCRIPT_FN(cAttackHelicopter::Regroup));
        return;
    }
    const size_t index = static_cast<size_t>(attackIndex);
    const std::span<const sFixedVector> list = targets[index];
    // fired is both the number of rockets sent and the index of the next target. With 12 rockets
    // and 12 targets it runs from 0 to 11, and 12 ends the volley; the smaller of the two limits
    // decides.
    if (fired >= rocketsPerPoint[index] || fired < 0 || fired >= static_cast<int32_t>(list.size())) {
        SetState(MVK_SCRIPT_FN(cAttackHelicopter::Regroup));
        return;
    }
    // A busy slot costs one frame: the ring moves on but fired does not, so the same target is
    // tried with the next slot.
    int32_t wait = 1;
    cHeliRocket& rocket = rockets[static_cast<size_t>(rocketSlot)];
    if (rocket.busy == 0) {
        const sFixedVector& target = list[static_cast<size_t>(fired)];
        if (HeliUp()) {
            // SwitchDirection just marks the area as stale; it is moved to the new end here,
            // before OnEnterArea uses it again.
            if (strafing != 0 && strafeAreaStale != 0) SetStrafeArea();
            // A hover at a strafe end holds its drive for the step in which
            // it runs out.
            const bool hovering = strafing == 0 || turning != 0;
            if (turning != 0 && FrameCounter() > turnUntil) turning = 0;
            helicopter.SetHeliValueA(false);
            if (hovering) {
                helicopter.SetDriveSpeed(kCruise);
                helicopter.DriveToPosition(target, false, false, kFaceMode, kDriveSpeed, kDriveValue);
            } else {
                helicopter.SetDriveSpeed(kStrafeCruise);
                helicopter.DriveToPositionFacing(strafeEnds[static_cast<size_t>(strafeSide & 1)], target, false,
                                                 false, kDirectMode, kDriveSpeed, kDriveValue);
                // SwitchDirection runs as a plain callback and not as a state, so the volley's
                // timer goes on through the turn.
                helicopter.OnEnterArea(strafeArea, MakeCallback(MVK_SCRIPT_FN(cAttackHelicopter::SwitchDirection)));
            }
        }
        // Outside the HeliUp test, so that fired still advances for a wreck and the volley comes
        // to its end.
        rocket.Launch(helicopter, pilot, target, rocketDelay);
        wait = rocketInterval;
        ++fired;
    }
    rocketSlot = (rocketSlot + 1) % kRocketSlots;
    WaitFrames(wait, MakeCallback(MVK_SCRIPT_FN(cAttackHelicopter::Set_StationaryAttack)));
}

void cAttackHelicopter::SwitchDirection() {
    if (helicopter.IsValid()) helicopter.BringToStop(false);
    strafeSide = 1 - strafeSide;
    strafeAreaStale = 1;
    // Until this frame has passed StationaryAttack holds the helicopter on the target instead of
    // sending it to the other end.
    turnUntil = FrameCounter() + kTurnFrames;
    turning = 1;
}

void cAttackHelicopter::GunRun() {
    SetArmoured(true);
    const sFixedVector& last = startPoints.empty() ? RegroupPoint() : startPoints.back();
    const sFixedVector at = Player().GetPosition();
    // The run starts level with the player. On kRoofA, with him at y -7000000, it goes from x
    // -4997406 to kGunRunGoalX and keeps y at -7000000, so its line crosses his position.
    const sFixedVector from = yAxis != 0 ? sFixedVector{last.x, at.y, at.z} : sFixedVector{at.x, last.y, at.z};
    const sFixedVector goal = yAxis != 0 ? sFixedVector{kGunRunGoalX, at.y, kHeliCentre.z}
                                         : sFixedVector{at.x, kGunRunGoalY, kHeliCentre.z};
    PlaceAt(from, 0);
    if (HeliUp()) {
        helicopter.SetCollisionMode(1);
        helicopter.TurnToFacePoint(goal);
        helicopter.SetDriveSpeed(kCruise);
        helicopter.DriveToPosition(goal, false, false, kDirectMode, kDriveSpeed, kDriveValue);
        // Leaving the screen ends the run, so the helicopter must first have been on it. One that
        // starts out of view waits for OnVisible before the off-screen callback is set.
        if (helicopter.IsOnScreen()) {
            WhenComeOnScreen();
        } else {
            helicopter.OnVisible(MakeCallback(MVK_SCRIPT_FN(cAttackHelicopter::WhenComeOnScreen)));
        }
        // 0 holds while the gunners are being made; Setup ends by putting kRunMultiplier in its
        // place.
        Player().SetDamageMultiplier(0);
        guns.Setup(helicopter);
    }
    // The upper limit of a run, which also ends it when the helicopter was lost and no screen
    // callback was set.
    WaitFrames(kGunRunFrames, MakeCallback(MVK_SCRIPT_FN(cAttackHelicopter::FinishedGunGun)));
}

void cAttackHelicopter::WhenComeOnScreen() {
    if (helicopter.IsValid() && helicopter.IsOnScreen()) {
        helicopter.OnOffScreen(MakeCallback(MVK_SCRIPT_FN(cAttackHelicopter::TimedFinishGunRun)));
    }
}

void cAttackHelicopter::TimedFinishGunRun() {
    WaitFrames(kOffScreenFinishFrames, MakeCallback(MVK_SCRIPT_FN(cAttackHelicopter::FinishedGunGun)));
}

void cAttackHelicopter::FinishedGunGun() {
    ClearCallbacks();
    if (HeliUp()) helicopter.SetCollisionMode(0);
    // Set back before PauseToRegroup, which would otherwise pick another gun run.
    attacksDone = 0;
    guns.Remove();
    PauseToRegroup();
}

void cAttackHelicopter::Retreat(const sFixedVector& to, int32_t heading, const sCallbackHandle& done) {
    ClearCallbacks();
    ShowHealthBar(false);
    SetArmoured(true);
    // From here on the handle reports the end of the retreat and no longer a hit.
    hitHandle = done;
    destination = to;
    destinationHeading = heading;
    if (PilotUp()) pilot.AbortTasks();
    // Without a helicopter the timer still brings the report, so the owner is not left waiting.
    if (!HeliUp()) {
        WaitFrames(kMoveFrames, MakeCallback(MVK_SCRIPT_FN(cAttackHelicopter::WhenMovedBuilding)));
        return;
    }
    helicopter.BringToStop(true);
    helicopter.SetDriverIdle();
    helicopter.SetDriveSpeed(kCruise);
    helicopter.DriveToPosition(kHeliCentre, false, false, kDirectMode, kDriveSpeed, kDriveValue);
    const sCallbackHandle moved = MakeCallback(MVK_SCRIPT_FN(cAttackHelicopter::WhenMovedBuilding));
    if (helicopter.IsOnScreen()) helicopter.OnOffScreen(moved);
    WaitFrames(kMoveFrames, moved);
}

void cAttackHelicopter::WhenMovedBuilding() {
    // Leaving the screen and the timer both lead here; clearing the slower one lets the owner hear
    // just once.
    ClearCallbacks();
    hitHandle.Fire();
    PlaceAt(destination, destinationHeading);
}

void cAttackHelicopter::CrashApproach(const sFixedVector& point, const sCallbackHandle& done) {
    ClearCallbacks();
    ShowHealthBar(false);
    SetArmoured(true);
    hitHandle = done;
    destination = point;
    if (PilotUp()) pilot.AbortTasks();
    if (!HeliUp()) {
        // Nothing left to fly there: the owner still hears of the end, or
        // its last roof would wait for ever.
        WaitFrames(kMoveFrames, MakeCallback(MVK_SCRIPT_FN(cAttackHelicopter::HeliSpunToSpot)));
        return;
    }
    helicopter.BringToStop(true);
    helicopter.SetDriverIdle();
    // Stays suppressed until Shutdown lifts it, which HeliSpunToSpot reaches through Cleanup.
    SetHeliRotorSoundSuppressed(true);
    helicopter.SetForcedSmoke(true);
    Area circle;
    circle.SetCentreRadius(point, kCrashRadius);
    const sCallbackHandle spun = MakeCallback(MVK_SCRIPT_FN(cAttackHelicopter::HeliSpunToSpot));
    // Already inside the circle, it spins on the spot for kSpunFrames. Otherwise it flies there
    // spinning, and arrival or kMoveFrames ends it.
    if (circle.ContainsEntity(helicopter.GetEntity(), 4096)) {
        SpinHeli();
        WaitFrames(kSpunFrames, spun);
        return;
    }
    helicopter.SetDriveSpeed(kCruise);
    helicopter.DriveToPosition(point, false, false, kDirectMode, kDriveSpeed, kDriveValue);
    helicopter.OnNearPoint(point, kCrashRadius, spun);
    WaitFrames(kMoveFrames, spun);
    SpinHeli();
}

void cAttackHelicopter::SpinHeli() {
    if (!HeliUp()) return;
    helicopter.SetHeading(helicopter.GetHeading() + kSpinDegrees);
    // Repeats each frame until HeliSpunToSpot clears the callbacks or the helicopter is lost.
    WaitFrames(1, MakeCallback(MVK_SCRIPT_FN(cAttackHelicopter::SpinHeli)));
}

void cAttackHelicopter::HeliSpunToSpot() {
    ClearCallbacks();
    if (PilotUp()) pilot.AbortTasks();
    if (helicopter.IsValid()) {
        helicopter.BringToStop(true);
        helicopter.SetDriverIdle();
        // Saved before Cleanup deletes the helicopter, so that the values still stand when
        // hitHandle fires.
        lastPosition = helicopter.GetPosition();
        lastHeading = helicopter.GetHeading();
    }
    Cleanup();
    hitHandle.Fire();
}

void cAttackHelicopter::Shutdown(bool deleteHeli) {
    ClearCallbacks();
    SetHeliRotorSoundSuppressed(false);
    ShowHealthBar(false);
    // The rockets end first, since their slots hold handles to the pilot and the helicopter, which
    // go further down.
    for (cHeliRocket& rocket : rockets) rocket.End();
    guns.Remove();
    if (pilot.IsValid()) pilot.Delete(0);
    pilot.Reset();
    if (deleteHeli && helicopter.IsValid()) helicopter.Delete(0);
    // With deleteHeli false the helicopter stays in the world and just the handle is let go.
    helicopter.Reset();
    if (blip.IsValid()) blip.Clear();
}

void cAttackHelicopter::Cleanup() { Shutdown(true); }

void cAttackHelicopter::Release() { Shutdown(false); }

}  // namespace zhoc01
