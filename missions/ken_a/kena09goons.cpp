/*
 * Runs a gunman as a chain of small states, in which an arrival, a timer, an injury or a death
 * fires a callback that picks the next one. Create has to succeed before Start, which sends the
 * gunman off by mode: driving, riding, walking to cover or walking a foot path. The routes meet in
 * UseCover or AttackTarget, where the cover manager or the wrapped fighter takes over the
 * shooting. Death leads to CallGoonDead, which cleans up and then tells the parent if active is
 * set. The road-block gunman has no such chain and is simply ordered to kill the player.
 */
#include "missions/ken_a/kena09goons.h"

#include <array>

#include "engine/core/RandomInt.h"
#include "script/runtime/EntityCreation.h"
#include "script/runtime/MarkerCommands.h"
#include "script/runtime/ScriptPlayer.h"

namespace kena09 {

namespace {

constexpr int32_t kFirstPlayer = 0;
// 16-bit angle units to the degree.
constexpr int32_t kAngleUnitsPerDegree = 182;
constexpr int32_t kDriveSpeed = 120;
constexpr int32_t kPullUpSpeed = 6;
constexpr int32_t kReverseFrames = 30;
constexpr int32_t kGetOutDelay = 60;
constexpr int32_t kPointRadius = 8192;
// Twice kPointRadius, so where driver and passenger share carPath2 the passenger's arrival fires
// at 16384 and the driver's only at 8192.
constexpr int32_t kAttackPositionRadius = 16384;
constexpr int32_t kDriveLead = 163840;
constexpr uint32_t kWalkWord = 0x23C00000;
constexpr uint32_t kFleeWalkWord = 0x20000000;
constexpr uint32_t kFleeWord = 0x60000000;
constexpr uint32_t kKillWord = 0x10C00000;
constexpr int32_t kCoverAction = 2;
constexpr int32_t kLongDelay = 60;
constexpr int32_t kShortDelay = 30;
constexpr int32_t kBlipColour = 1;
constexpr std::array<int32_t, 2> kAIFlags{13, 14};

const ScriptPlayer& Player() { return GetScriptPlayer(kFirstPlayer); }
bool IsUp(const Entity& entity) { return entity.IsValid() && entity.IsAlive(); }

// What a gunman and a road-block gunman share after the fighter is made.
void ArmFighter(cSuperAIPed& fighter, int32_t weapon, int32_t accuracyAngle) {
    const Ped& ped = fighter.actor.ped;
    ped.SetCollisionMode(0);
    fighter.actor.restockWeapon = weapon;
    ped.GiveWeapon(weapon, -1, false);
    // Edits the flag word instead of assigning it: kUsesCars goes, two bits are added, and
    // whatever else the fighter was made with survives.
    fighter.flags = (fighter.flags & ~cSuperAIPed::kUsesCars) | cSuperAIPed::kNeverFlees | cSuperAIPed::kRestocks;
    ped.SetDropsWeapon(true);
    // Degrees become 16-bit units: an accuracyAngle of 10 gives 10 * 182 = 1820. The factor is
    // 65536 / 360 rounded down, so 360 degrees come to 65520.
    ped.SetWeaponSkill(accuracyAngle * kAngleUnitsPerDegree);
}

// Does nothing without a valid blip, so cBlockGoon::Create can call it whatever showBlip was.
void RecolourBlipOf(cSuperAIPed& fighter) {
    Marker& blip = fighter.actor.blip;
    if (!blip.IsValid()) return;
    ConfigureMarker(blip, 6, 2, 2048, 0);
    blip.SetDisplayOption(fighter.blipFlash);
}

// A fighter whose ped is already gone is left alone, its blip included. Otherwise its callbacks go
// before its entities, so no handler is left to react to the deletion.
void ReleaseFighter(cSuperAIPed& fighter) {
    if (!fighter.actor.ped.IsValid()) return;
    fighter.ClearCallbacks();
    // Copied first because DeleteEntities works on the actor that holds it; the copy is then
    // tested again in case the marker went with the ped.
    Marker blip = fighter.actor.blip;
    fighter.DeleteEntities();
    if (blip.IsValid()) blip.Clear();
}

}  // namespace

// --- cGoon ------------------------------------------------------------------

bool cGoon::Create() {
    // All that follows needs the ped, so a failure returns before the gang is joined or active is
    // set.
    if (!fighter.Create(kGunmanModel, spawn, heading, 0)) return false;
    fighter.SetBlip(showBlip != 0, 1);
    ArmFighter(fighter, weapon, accuracyAngle);
    const Ped& ped = fighter.actor.ped;
    ped.SetBurstLength(param867);
    ped.SetAccuracy(param854);
    ped.SetDamageMultiplier(damageMultiplier);
    ped.SetPropEffect(false, 11);
    ped.SetCashDrop(0);
    for (const int32_t flag : kAIFlags) ped.SetAIFlag(flag);
    fighter.flags |= cSuperAIPed::kHunter;
    // The fighter's list of five keeps them for its resets; a flag is
    // recorded only while the list has room.
    sSuperAIActor& actor = fighter.actor;
    for (const int32_t flag : kAIFlags) {
        ped.SetAIFlag(flag);
        // The same test as count < capacity: with room for five, counts 0 to 4 take a flag and 5
        // doesn't, which keeps the index inside the array. The ped gets the flag either way.
        if (actor.enemyTypeCount <= sSuperAIActor::kEnemyTypeCapacity - 1) {
            actor.enemyTypes[static_cast<size_t>(actor.enemyTypeCount++)] = flag;
        }
    }
    if (gang != nullptr) gang->AddMember(ped);
    fighter.Reset(freeze != 0);
    // Until this is set, OnEnterState doesn't watch the target car and CallGoonDead doesn't report
    // to the parent.
    active = 1;
    return true;
}

// A driver needs CreateCar first, as the warp uses car. A passenger isn't seated here;
// BoardPassenger does that. A mode outside the four starts nothing.
void cGoon::Start() {
    switch (mode) {
        case kDriver:
            fighter.actor.ped.WarpIntoVehicle(car, 0, 0);
            SetState(MVK_SCRIPT_FN(cGoon::AttackInCar));
            break;
        case kPassenger: SetState(MVK_SCRIPT_FN(cGoon::GoToAttackPosition)); break;
        case kCoverPath: SetState(MVK_SCRIPT_FN(cGoon::DelayGoToCoverPath1)); break;
        case kFootPath: SetState(MVK_SCRIPT_FN(cGoon::DelayGoToFootPath1)); break;
        default: break;
    }
}

void cGoon::CreateCar() {
    car = creation::CreateVehicle(carModel, 0, 1, 0);
    car.SetPosition(carSpawn, 0, 0);
    car.SetHeading(carHeading);
    car.SetHealth(carHealth);
    car.SetDamagePercent(carParam2466);
}

// Only the ped moves into the driver's car; the passenger's own car handle is not set, so its
// later steps have to find the vehicle through the ped.
void cGoon::BoardPassenger(const cGoon& driver, const cGoon& passenger, int32_t seat) {
    passenger.fighter.actor.ped.WarpIntoVehicle(driver.car, seat, 0);
}

// The marker goes into the fighter's own slot, so ReleaseFighter clears it too. blipFlash is kept
// in step with the display option, 1, so a later RecolourBlip applies the same value.
void cGoon::ShowBlip() {
    Marker& blip = fighter.actor.blip;
    blip = CreateMarkerOnEntity(fighter.actor.ped, 4, 1);
    blip.SetDisplayOption(1);
    fighter.blipFlash = kBlipColour;
}

void cGoon::RecolourBlip() {
    if (fighter.actor.ped.IsValid()) RecolourBlipOf(fighter);
}

// Callbacks go first, so nothing pending can start a new state during the release. The target and
// car handles are reset, while the fighter's entities are deleted.
void cGoon::CleanUp() {
    ClearCallbacks();
    if (target.IsValid()) target.Reset();
    ReleaseFighter(fighter);
    if (car.IsValid()) car.Reset();
}

// Death has to be able to end whatever state is running, so the hooks are set here and not in the
// states. The target's death counts only while active is set, and dead or invalid entities are
// skipped.
void cGoon::OnEnterState() {
    const Ped& ped = fighter.actor.ped;
    if (IsUp(ped)) fighter.actor.onDeath = MakeCallback(MVK_SCRIPT_FN(cGoon::GoonDead));
    if (active != 0 && IsUp(target)) target.OnDeath(MakeCallback(MVK_SCRIPT_FN(cGoon::SetupTargetDead)));
}

// --- driving up ---

void cGoon::AttackInCar() {
    if (car.IsValid()) {
        car.SetDriveSpeed(kDriveSpeed);
        car.DriveToPosition(carPath1, false, false, 0, kDriveLead, kFixedOne);
    }
    car.OnNearPoint(carPath1, kPointRadius, MakeCallback(MVK_SCRIPT_FN(cGoon::EnteredCarPath1)));
    // The fallback for a car that gets stuck: after 210 frames it stops where it is, without the
    // reverse step. The second leg arms its own 210.
    WaitFrames(kStopFrames, MakeCallback(MVK_SCRIPT_FN(cGoon::CarHandbraked)));
}

// Callbacks like this only switch state; the orders sit in the state itself, so OnEnterState can
// set the death hooks again for it.
void cGoon::EnteredCarPath1() { SetState(MVK_SCRIPT_FN(cGoon::SetCarOnPath2)); }

void cGoon::SetCarOnPath2() {
    if (car.IsValid()) car.DriveToPosition(carPath2, false, false, 0, kDriveLead, kFixedOne);
    car.OnNearPoint(carPath2, kPointRadius, MakeCallback(MVK_SCRIPT_FN(cGoon::EnteredCarPath2)));
    WaitFrames(kStopFrames, MakeCallback(MVK_SCRIPT_FN(cGoon::CarHandbraked)));
}

void cGoon::EnteredCarPath2() { SetState(MVK_SCRIPT_FN(cGoon::CarHandbrake)); }

void cGoon::CarHandbrake() {
    if (car.IsValid()) {
        car.SetDriveSpeed(kPullUpSpeed);
        car.Reverse(static_cast<uint32_t>(reverseValue), kReverseFrames);
    }
    // The same 30 frames as the Reverse order, so the full stop comes as that runs out. Changing
    // one alone would cut the move short or leave a gap.
    WaitFrames(kReverseFrames, MakeCallback(MVK_SCRIPT_FN(cGoon::CarHandbraked)));
}

void cGoon::CarHandbraked() { SetState(MVK_SCRIPT_FN(cGoon::StopCar)); }

void cGoon::StopCar() {
    if (car.IsValid()) car.BringToStop(true);
    SetState(MVK_SCRIPT_FN(cGoon::ExitAndAttack));
}

// Asks the ped for its vehicle instead of using car, so it works for passengers too. A ped on foot
// gets no order.
void cGoon::ExitOrder() const {
    const Ped& ped = fighter.actor.ped;
    if (ped.IsValid() && ped.GetVehicle().IsValid()) ped.ExitVehicle(true, false, 1);
}

// Doesn't wait for the ped to be out: the next state begins right after the exit order.
void cGoon::AfterExit() {
    if (useCover != 0) {
        SetState(MVK_SCRIPT_FN(cGoon::UseCover));
    } else {
        SetState(MVK_SCRIPT_FN(cGoon::AttackTarget));
    }
}

void cGoon::ExitAndAttack() {
    ExitOrder();
    AfterExit();
}

// --- riding along ---

void cGoon::GoToAttackPosition() {
    const Ped& ped = fighter.actor.ped;
    if (!ped.IsValid()) return;
    ped.OnNearPoint(carPath2, kAttackPositionRadius, MakeCallback(MVK_SCRIPT_FN(cGoon::AtAttackPosition)));
    // Arrival adds a further 60 frames, but this limit leads straight out. Its 450 frames equal
    // the driver's longest run: 210 + 210 for the two legs and 30 for the reverse.
    WaitFrames(kGetOutFrames, MakeCallback(MVK_SCRIPT_FN(cGoon::SetupGetOut)));
}

void cGoon::AtAttackPosition() { SetState(MVK_SCRIPT_FN(cGoon::GetOutTimer)); }
void cGoon::GetOutTimer() { WaitFrames(kGetOutDelay, MakeCallback(MVK_SCRIPT_FN(cGoon::GetOut))); }
void cGoon::SetupGetOut() { SetState(MVK_SCRIPT_FN(cGoon::GetOut)); }

void cGoon::GetOut() {
    ExitOrder();
    SetState(MVK_SCRIPT_FN(cGoon::SetupPassengerAttackTarget));
}

void cGoon::SetupPassengerAttackTarget() { AfterExit(); }

// --- on foot ---

void cGoon::WalkTo(const sFixedVector& point, const sScriptFn<cGoon>& then) {
    const Ped& ped = fighter.actor.ped;
    ped.GoToOnFoot(point, kWalkWord);
    ped.OnNearPoint(point, kPointRadius, MakeCallback(then));
    // Armed again with each leg, as the delay states do before the walk, so a hit turns the
    // approach into an attack.
    ped.OnDamaged(MakeCallback(MVK_SCRIPT_FN(cGoon::OnFootAttack)));
}

void cGoon::DelayGoToCoverPath1() {
    // The random wait spreads out gunmen that start together. The upper limit is 30 with
    // shortDelay set, otherwise 60.
    const int32_t frames = RandomInt(0, shortDelay != 0 ? kShortDelay : kLongDelay);
    // Used once: a later start draws from the long range unless the flag is set again.
    shortDelay = 0;
    WaitFrames(frames, MakeCallback(MVK_SCRIPT_FN(cGoon::GoToCoverPath1DelayFinished)));
    fighter.actor.ped.OnDamaged(MakeCallback(MVK_SCRIPT_FN(cGoon::OnFootAttack)));
}

void cGoon::GoToCoverPath1DelayFinished() { SetState(MVK_SCRIPT_FN(cGoon::GoToCoverPath1)); }
void cGoon::GoToCoverPath1() { WalkTo(coverPath1, MVK_SCRIPT_FN(cGoon::SetupGoToCoverPath2)); }
void cGoon::SetupGoToCoverPath2() { SetState(MVK_SCRIPT_FN(cGoon::GoToCoverPath2)); }
void cGoon::GoToCoverPath2() { WalkTo(coverPath2, MVK_SCRIPT_FN(cGoon::SetupUseCover)); }
void cGoon::SetupUseCover() { SetState(MVK_SCRIPT_FN(cGoon::UseCover)); }

void cGoon::UseCover() {
    // Without a manager the state ends here with no attack order, so coverManager has to be set
    // wherever useCover or kCoverPath is used.
    if (coverManager == nullptr) return;
    const Ped& ped = fighter.actor.ped;
    coverManager->AddPed(ped, kCoverAction, true);
    if (ped.IsValid()) coverManager->SetPedRhythm(ped, kCoverFrames, kCoverFrames);
    coverManager->SetRequestedCover(ped, coverPoint);
    // Given to the manager, not to this ped: from cover the player is the target, and the draw in
    // AttackTarget is not made.
    coverManager->SetTarget(Player());
    if (ped.IsValid()) coverManager->SetPedLostCoverHandle(ped, MakeCallback(MVK_SCRIPT_FN(cGoon::LostCover)));
}

// Leaves the manager before the fighter attacks, so the two don't both give orders to the same
// ped.
void cGoon::LostCover() {
    const Ped& ped = fighter.actor.ped;
    if (coverManager != nullptr) coverManager->RemovePed(ped);
    if (ped.IsValid()) FighterAttacks(Player());
}

void cGoon::DelayGoToFootPath1() {
    WaitFrames(RandomInt(0, kLongDelay), MakeCallback(MVK_SCRIPT_FN(cGoon::GoToFootPath1DelayFinished)));
    fighter.actor.ped.OnDamaged(MakeCallback(MVK_SCRIPT_FN(cGoon::OnFootAttack)));
}

void cGoon::GoToFootPath1DelayFinished() { SetState(MVK_SCRIPT_FN(cGoon::GoToFootPath1)); }
void cGoon::GoToFootPath1() { WalkTo(footPath1, MVK_SCRIPT_FN(cGoon::SetupGoToFootPath2)); }
void cGoon::SetupGoToFootPath2() { SetState(MVK_SCRIPT_FN(cGoon::GoToFootPath2)); }
void cGoon::GoToFootPath2() { WalkTo(footPath2, MVK_SCRIPT_FN(cGoon::OnFootAttack)); }

void cGoon::OnFootAttack() {
    // The hit that brought us here may have been the fatal one, so a dead ped takes the same way
    // out as GoonDead.
    if (fighter.actor.ped.IsAlive()) {
        SetState(MVK_SCRIPT_FN(cGoon::AttackTarget));
    } else {
        SetState(MVK_SCRIPT_FN(cGoon::CallGoonDead));
    }
}

// --- the fight ---

void cGoon::FighterAttacks(const SimpleMover& whom) {
    // Assigns the target before the state, so Attack begins with the new one. The fighter's state
    // changes here, not this process's.
    fighter.ClearCallbacks();
    fighter.actor.target.Assign(whom);
    fighter.SetState(MVK_SCRIPT_FN(cSuperAIPed::Attack));
}

void cGoon::AttackTarget() {
    if (!fighter.actor.ped.IsValid()) return;
    // Sent at no car (none was left to pick), it goes for the player.
    if (DrawPicksCar(RandomInt(0, 101)) && IsUp(target)) {
        FighterAttacks(target);
    } else {
        FighterAttacks(Player());
    }
}

void cGoon::GoonDead() { SetState(MVK_SCRIPT_FN(cGoon::CallGoonDead)); }

// The parent hears last, when the fighter is already released, so it mustn't expect to find the
// ped.
void cGoon::CallGoonDead() {
    CleanUp();
    if (active != 0) parentCallback.Fire();
}

void cGoon::SetupTargetDead() { SetState(MVK_SCRIPT_FN(cGoon::TargetDead)); }

void cGoon::TargetDead() {
    if (fighter.actor.ped.IsValid()) FighterAttacks(Player());
}

// --- the retreat ---

void cGoon::GoToFleePath1() {
    const Ped& ped = fighter.actor.ped;
    if (ped.IsValid()) ped.GoToOnFoot(kFleePoint1, kFleeWalkWord);
    ped.OnNearPoint(kFleePoint1, kPointRadius, MakeCallback(MVK_SCRIPT_FN(cGoon::SetupGoToFleePath2)));
}

void cGoon::SetupGoToFleePath2() { SetState(MVK_SCRIPT_FN(cGoon::GoToFleePath2)); }

void cGoon::GoToFleePath2() {
    const Ped& ped = fighter.actor.ped;
    if (ped.IsValid()) ped.GoToOnFoot(kFleePoint2, kFleeWalkWord);
    ped.OnNearPoint(kFleePoint2, kPointRadius, MakeCallback(MVK_SCRIPT_FN(cGoon::ReadyToFlee)));
}

void cGoon::ReadyToFlee() { SetState(MVK_SCRIPT_FN(cGoon::Flee)); }

void cGoon::Flee() {
    const Ped& ped = fighter.actor.ped;
    // No arrival is armed, so the run lasts until the death hook or another SetState ends it.
    if (ped.IsValid()) ped.FleeFrom(Player(), kFleeWord);
}

// A resting state: it gives no orders and adds no callbacks to those of OnEnterState.
void cGoon::Cleared() {}

// --- cBlockGoon -------------------------------------------------------------

bool cBlockGoon::Create() {
    if (!fighter.Create(kGunmanModel, spawn, heading, 0)) return false;
    fighter.SetBlip(showBlip != 0, 1);
    // Has to follow SetBlip, since it only changes a marker that exists.
    RecolourBlipOf(fighter);
    ArmFighter(fighter, weapon, accuracyAngle);
    const Ped& ped = fighter.actor.ped;
    ped.SetPropEffect(false, 11);
    ped.SetCashDrop(0);
    if (gang != nullptr) gang->AddMember(ped);
    fighter.Reset(freeze != 0);
    return true;
}

void cBlockGoon::AttackPlayer() {
    const Ped& ped = fighter.actor.ped;
    // Goes straight to the ped, past the fighter's Attack state.
    if (ped.IsValid()) ped.KillTarget(Player(), kKillWord);
}

void cBlockGoon::CreateCar() {
    car = creation::CreateVehicle(carModel, 0, 1, 0);
    car.SetPosition(carSpawn, 0, 0);
    car.SetHeading(carHeading);
    car.SetHealth(carHealth);
}

// There is no parent to tell: a road-block gunman reports no death.
void cBlockGoon::CleanUp() {
    ClearCallbacks();
    ReleaseFighter(fighter);
    if (car.IsValid()) car.Reset();
}

}  // namespace kena09
