/*
 * Makes the mission's enemy peds and takes each from creation, through fighting or bailing out,
 * back to the world. cSimplePedBase works on the ped, its blip and the free flag, and cSimplePed
 * adds the callbacks: a death tells the owner, releases the ped and frees the slot some frames
 * later. cScnChecker is a separate one-shot watch that fires a handle once its entity has stayed
 * off screen long enough. A ped must be created before Start, because the death watch is hung only
 * on a living one.
 */
#include "missions/ken_b/kenb02peds.h"

#include "engine/core/FrameCounters.h"
#include "engine/core/RandomInt.h"
#include "missions/ken_b/kenb02.h"
#include "script/runtime/EntityCreation.h"
#include "script/runtime/MarkerCommands.h"
#include "script/runtime/ScriptPlayer.h"

namespace kenb02 {

namespace {

constexpr int32_t kFirstPlayer = 0;
constexpr int32_t kEnemyHealth = 127;
constexpr int32_t kEnemyDamage = 60;
constexpr int32_t kReleasedDamage = 100;
constexpr int32_t kBailDamage = 150;
constexpr int32_t kEnemySpeedClass = 4;
// The target rating that puts an enemy ahead of every other candidate.
constexpr int32_t kFirstTarget = 0;
constexpr int32_t kBlipKind = 4;
constexpr int32_t kBlipPulse = 1;
constexpr int32_t kBlipColour = 5;
// Getting in or out of a vehicle: no jump off meanwhile.
constexpr int32_t kTaskEnterVehicle = 8;
constexpr int32_t kTaskExitVehicle = 7;
constexpr int32_t kAttachOnTop = 1;
constexpr uint32_t kKillFlags = 0x20D00000;
constexpr uint32_t kHardKillFlags = 0x30D00000;
constexpr int32_t kHoldAIFlag = 13;
constexpr int32_t kShootAIFlag = 6;
constexpr int32_t kSharpshooterBonus = 6370;

bool IsUp(const Entity& entity) { return entity.IsValid() && entity.IsAlive(); }

const ScriptPlayer& Player() { return GetScriptPlayer(kFirstPlayer); }

int32_t Now() { return static_cast<int32_t>(ScriptFrameCounter()); }

void ShowBlip(Marker& blip) { ConfigureMarker(blip, kBlipColour, 0, kFixedOne, 0); }

}  // namespace

// A nonzero b picks the harder kill flags; the parameter before it is ignored. A ped attached to
// something gets no kill order: it holds, shoots and turns to the target from where it is. With no
// live target a ped on foot gets the same two flags but nothing to face.
void AttackTarget(const Ped& ped, const Entity& target, int32_t /*a*/, int32_t b) {
    if (!IsUp(ped)) return;
    ped.ClearEnemies();
    const bool liveTarget = IsUp(target);
    if (!ped.IsAttached() && liveTarget) {
        ped.KillTarget(target, b != 0 ? kHardKillFlags : kKillFlags);
        return;
    }
    ped.SetAIFlag(kHoldAIFlag);
    ped.SetAIFlag(kShootAIFlag);
    if (liveTarget) ped.TurnToFaceEntity(target);
}

void MakeSharpshooter(const Ped& ped) {
    ped.SetWeaponSkill(kSharpshooterBonus);
    ped.SetBurstLength(RandomInt(28, 32));
    ped.SetAccuracy(RandomInt(33, 37));
}

// --- cScnChecker ------------------------------------------------------------

void cScnChecker::Watch(const Entity& watched, const sCallbackHandle& handle) {
    // Entity and handle are stored before the state is chosen, since both states hang their
    // callbacks on the entity.
    entity.Assign(watched);
    fire = handle;
    if (entity.IsOnScreen()) {
        SetState(MVK_SCRIPT_FN(cScnChecker::State_OnScreen));
    } else {
        SetState(MVK_SCRIPT_FN(cScnChecker::State_OffScreen));
    }
}

void cScnChecker::State_OnScreen() {
    deadline = -1;
    entity.OnOffScreen(MakeCallback(MVK_SCRIPT_FN(cScnChecker::Event_OffScreen)));
}

void cScnChecker::Event_OffScreen() { SetState(MVK_SCRIPT_FN(cScnChecker::State_OffScreen)); }

void cScnChecker::State_OffScreen() {
    // Each return to the screen leads back here later with a fresh deadline, so only an unbroken
    // absence counts.
    deadline = Now() + kOffScreenFrames;
    entity.OnVisible(MakeCallback(MVK_SCRIPT_FN(cScnChecker::Event_OnScreen)));
    WaitFrames(kPeriod, MakeCallback(MVK_SCRIPT_FN(cScnChecker::Update_StateOffScreen)));
}

void cScnChecker::Event_OnScreen() { SetState(MVK_SCRIPT_FN(cScnChecker::State_OnScreen)); }

void cScnChecker::Update_StateOffScreen() {
    if (Now() > deadline) {
        // The visibility watch goes before the handle is fired, so the checker cannot go back on
        // screen meanwhile. The second clearing and the Reset make it one-shot; a Watch made from
        // inside the handler would be undone by them.
        ClearCallbacks();
        fire.Fire();
        ClearCallbacks();
        entity.Reset();
        return;
    }
    WaitFrames(kPeriod, MakeCallback(MVK_SCRIPT_FN(cScnChecker::Update_StateOffScreen)));
}

// --- cSimplePedBase ---------------------------------------------------------

cSimplePedBase::~cSimplePedBase() {
    // The owner's handle is cleared first, so destroying the object does not report a death.
    owner.Clear();
    blip.Clear();
    ped.Reset();
}

void cSimplePedBase::ApplyEnemySettings() {
    ped.SetAltAnimations(true);
    ped.SetCashDrop(0);
    ped.SetDropsWeapon(false);
    ped.SetScriptByte(kFirstTarget);
    ped.SetHealth(kEnemyHealth);
    // The multiplier is 60 while the ped fights, 150 once it bails and 100 when it is released.
    ped.SetDamageMultiplier(kEnemyDamage);
    ped.SetSpeedClass(kEnemySpeedClass);
}

bool cSimplePedBase::CreatePed(int32_t pedType, const sFixedVector& position, int32_t heading) {
    ped = creation::CreatePedDefault(pedType, kFirstPlayer);
    // A failed creation returns before free is touched, so the slot stays as it was and the caller
    // may try again.
    if (!ped.IsValid()) return false;
    ped.SetPosition(position, 1);
    ApplyEnemySettings();
    // kFacePlayer is a marker value, not an angle, and must not reach SetHeading.
    if (heading == kFacePlayer) {
        ped.TurnToFaceEntity(Player());
    } else {
        ped.SetHeading(heading);
    }
    blip = CreateMarkerOnEntity(ped, kBlipKind, kBlipPulse);
    ShowBlip(blip);
    free = 0;
    return true;
}

bool cSimplePedBase::CreatePedInVehicle(int32_t pedType, const Vehicle& vehicle, int32_t seat) {
    ped = creation::CreatePedInVehicle(pedType, vehicle, seat, kFirstPlayer, 0);
    if (!ped.IsValid()) return false;
    ApplyEnemySettings();
    blip = CreateMarkerOnEntity(ped, kBlipKind, kBlipPulse);
    ShowBlip(blip);
    free = 0;
    return true;
}

bool cSimplePedBase::MountOnVehicle(const Vehicle& vehicle, const sFixedVector& offset) {
    if (!IsUp(ped)) return false;
    // Any earlier attachment is ended first, then driving-by is switched off for a seated ped, and
    // only then is it taken out of its seat and attached on top.
    JumpOff();
    if (ped.GetVehicle().IsValid()) ped.SetDriveBy(false, false);
    ped.WarpOutOfVehicleTo(vehicle.GetPosition(), 1, 1);
    return ped.AttachTo(vehicle, offset, kAttachOnTop);
}

void cSimplePedBase::JumpOff() {
    if (!ped.IsValid() || ped.HasTask(kTaskEnterVehicle, false) || ped.HasTask(kTaskExitVehicle, false) ||
        !ped.IsAttached()) {
        return;
    }
    // About one jump in a hundred goes to the other side.
    const int32_t side = RandomInt(0, 100) == 0 ? -kFixedOne : kFixedOne;
    const sFixedVector from = ped.GetPosition();
    const sFixedVector to = ped.GetOffsetPosition({side, 0, 0});
    sFixedVector direction{};
    // The difference between the two positions turns the ped's own sideways axis into a world
    // direction. It is taken before the detaching, while the ped still has its place on the
    // vehicle.
    NormaliseVector(direction, {to.x - from.x, to.y - from.y, to.z - from.z});
    ped.Detach();
    // A dead ped is detached as well but given no dive.
    if (ped.IsAlive()) ped.Dive(direction, 0, Entity());
}

void cSimplePedBase::StopTasks() {
    blip.Clear();
    if (!IsUp(ped)) return;
    ped.AbortTasks();
    ped.ClearEnemies();
    // Only a ped on foot is told to wander; one attached or seated stays with its vehicle.
    if (!ped.IsAttached() && !ped.GetVehicle().IsValid()) ped.Wander(0);
}

void cSimplePedBase::Release() {
    blip.Clear();
    if (!ped.IsValid()) return;
    // Comes before the wander test, so a ped that was riding on top can be counted as on foot.
    JumpOff();
    if (ped.IsAlive()) {
        ped.SetDamageMultiplier(kReleasedDamage);
        ped.SetViewRange(0);
        ped.SetTargetable(true);
        if (!ped.IsAttached() && !ped.GetVehicle().IsValid()) ped.Wander(0);
    }
    // Given back to the world, not deleted.
    ped.Reset();
}

// --- cSimplePed -------------------------------------------------------------

void cSimplePed::StopChecker() {
    checker.ClearCallbacks();
    checker.entity.Reset();
}

void cSimplePed::Start() {
    StopChecker();
    // The empty state is entered for the sake of OnEnterState, which hangs the death watch.
    SetState(MVK_SCRIPT_FN(cSimplePed::State_Null));
}

void cSimplePed::OnEnterState() {
    if (IsUp(ped)) ped.OnDeath(MakeCallback(MVK_SCRIPT_FN(cSimplePed::Event_Dead)));
}

void cSimplePed::State_Null() {}

void cSimplePed::Event_Dead() {
    ClearCallbacks();
    StopChecker();
    // The owner is told while the ped's handle is still held; Release empties it next.
    owner.Fire();
    cSimplePedBase::Release();
    // The slot is given back a little after the death, so that an owner
    // counting its losses sees this one before the slot fills again.
    WaitFrames(kFreeFrames, MakeCallback(MVK_SCRIPT_FN(cSimplePed::Cleanup)));
}

void cSimplePed::Cleanup() {
    ClearCallbacks();
    StopChecker();
    // Also runs after a death, when the handle is already empty: StopTasks and Release then do
    // little more than clear the blip, and the slot becomes free.
    StopTasks();
    cSimplePedBase::Release();
    free = 1;
}

void cSimplePed::Bail() {
    if (!IsUp(ped)) return;
    ped.SetDamageMultiplier(kBailDamage);
    ped.SetProofs(false, false, false, false, false, false, false, false, false);
    ped.SetTargetable(true);
    ped.SetViewRange(0);
    // Three ways lead to the attack on foot: a ped on top jumps and waits kLandFrames, a seated
    // one waits until it is out, and one already on foot starts at once.
    if (ped.IsAttached()) {
        JumpOff();
        WaitFrames(kLandFrames, MakeCallback(MVK_SCRIPT_FN(cSimplePed::Event_AttackOnFoot)));
        return;
    }
    if (ped.GetVehicle().IsValid()) {
        ped.ExitVehicle(true, false, 1);
        ped.OnExitVehicle(MakeCallback(MVK_SCRIPT_FN(cSimplePed::Event_AttackOnFoot)));
        return;
    }
    SetState(MVK_SCRIPT_FN(cSimplePed::State_AttackOnFoot));
}

void cSimplePed::Event_AttackOnFoot() { SetState(MVK_SCRIPT_FN(cSimplePed::State_AttackOnFoot)); }

void cSimplePed::State_AttackOnFoot() {
    // The zero for b chooses the ordinary kill flags.
    AttackTarget(ped, GetPlayerTarget(), 0, 0);
    if (blip.IsValid() && ped.IsValid()) ShowBlip(blip);
}

}  // namespace kenb02
