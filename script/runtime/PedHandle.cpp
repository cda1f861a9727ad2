/*
 * Carries out what scripts ask of a ped. A Ped method looks its engine ped up anew from the handle
 * at the call, checks the arguments and passes the work on to the ped, its vehicle, its weapon
 * inventory or its sensor cone. A handle that is empty or on another kind of entity gets false, 0
 * or an empty handle as its answer. For many setters true therefore means only that there was a
 * ped and the arguments were accepted. Weapon slots go through ResolveSlot, and edits of whole
 * enemy types through EditHostileSet, which tells the ped about the change.
 */
#include "script/runtime/PedHandle.h"

#include <algorithm>
#include <iterator>

#include "engine/ai/Animation.h"
#include "engine/ai/TaskManager.h"
#include "engine/audio/SoundManager.h"
#include "engine/core/Entity.h"
#include "engine/core/Process.h"
#include "engine/peds/LaunchedWeapons.h"
#include "engine/peds/Collective.h"
#include "engine/peds/Ped.h"
#include "engine/peds/PedInfo.h"
#include "engine/peds/PedListener.h"
#include "engine/peds/SensorCone.h"
#include "engine/peds/WeaponControl.h"
#include "engine/peds/WeaponInfo.h"
#include "engine/peds/WeaponInventory.h"
#include "engine/vehicles/Seats.h"
#include "engine/vehicles/Vehicle.h"
#include "script/runtime/CollectiveHandle.h"
#include "script/runtime/EntityCreation.h"
#include "script/runtime/Location.h"
#include "script/runtime/VehicleCast.h"
#include "script/runtime/VehicleHandle.h"

namespace {

// Script angles are whole degrees; the engine's are 16 bits.
constexpr int32_t kUnitsPerDegree = 182;
// Both ends are included: GiveWeapon takes types 1 to 27 and refuses 0 and 28.
constexpr int32_t kFirstGivenWeapon = 1;
constexpr int32_t kLastGivenWeapon = 27;
constexpr int32_t kDoorPauseFrames = 202;
constexpr int32_t kAnimOffsetUnit = 20;
constexpr int32_t kPropKinds = 10;
// WarpIntoVehicle looks for a free seat itself when it gets this value; any other negative seat is
// refused.
constexpr int32_t kAnySeat = -1;

// The cast wraps into the signed 16-bit range: 90 degrees give 16380, 270 give 49140, which
// becomes -16396. A full 360 gives 65520, which becomes -16 and not 0, since 182 is a rounded
// factor.
int32_t DegreesToAngle(int32_t degrees) { return static_cast<int16_t>(degrees * kUnitsPerDegree); }

// Clamps, so 300 becomes 255 and -5 becomes 0. The setters test IsByte first and refuse such
// values; only ThrowProjectile relies on the clamping.
uint8_t Byte(int32_t value) { return static_cast<uint8_t>(std::clamp(value, 0, 255)); }

// The limit is the storage and not the meaning: a percentage of 200 passes as well.
bool IsByte(int32_t value) { return value >= 0 && value <= 255; }

// The inventory slot a script names, or -1 for none.
int32_t ResolveSlot(const cWeaponInventory& inventory, int32_t slot) {
    // Tested before the range check, so the special value is never taken for an ordinary slot
    // number.
    if (slot == Ped::kCurrentSlot) return inventory.CurrentMainSlot();
    return slot >= 0 && slot < cWeaponInventory::kSlotCount ? slot : -1;
}

// Null both for an empty handle and for an entity that is no ped, so one test in the caller covers
// both. The pointer is meant for the current call and is not stored.
cPed* AsPed(const Entity& handle) { return dynamic_cast<cPed*>(handle.GetEntity()); }

// A type of the loaded table with at least one model: a type without any
// would answer an edit that changes nothing as done.
bool IsKnownType(int32_t type) { return PedInfo().ModelCount(type) > 0; }

// Runs the edit on the ped's hostile set; the task holder hears of a set
// that turned empty or not empty.
template <class tEdit>
bool EditHostileSet(cPed* ped, int32_t type, tEdit edit) {
    if (ped == nullptr || !IsKnownType(type)) return false;
    // Has to be read before the edit: afterwards the set no longer shows whether it was empty.
    // NoteHostileSetChange gets this earlier state even when the edit reports that it did nothing.
    const bool had = ped->HasHostileKinds();
    const bool done = edit(ped->HostileKinds());
    ped->NoteHostileSetChange(had);
    return done;
}

}  // namespace

// --- basic state ---

bool Ped::IsPlayer() const { return GetEntity() != nullptr && IsPlayerTypeId(GetEntity()->GetTypeId()); }

int32_t Ped::GetPedType() const {
    const cPed* ped = AsPed(*this);
    return ped ? ped->GetPedType() : 0;
}

// What scripts call the variant is the engine's model number. The engine's own variant is a
// different value, the one HasAltAnimations tests.
int32_t Ped::GetPedVariant() const {
    const cPed* ped = AsPed(*this);
    return ped ? ped->GetPedModel() : 0;
}

// A ped whose health is 0 and a handle without a ped give the same answer, so a script that must
// tell them apart has to check the handle too.
int32_t Ped::GetHealth() const {
    const cPed* ped = AsPed(*this);
    return ped ? ped->GetHealth() : 0;
}

// The value is handed on without a range check; true says only that there was a ped.
bool Ped::SetHealth(int32_t value) const {
    cPed* ped = AsPed(*this);
    if (!ped) return false;
    ped->SetHealth(value);
    return true;
}

bool Ped::Kill(bool silent) const {
    cPed* ped = AsPed(*this);
    if (!ped) return false;
    // The sound switch goes off before the health drops, so that whatever the death sets off
    // already finds it off. It is not turned on again here, and Say refuses the ped from then on.
    if (silent) ped->Voice().soundAllowed = 0;
    ped->SetHealth(0);
    return true;
}

bool Ped::Say(int32_t line, int32_t volume, int32_t range) const {
    // Callers pass peds only; an empty handle or one on another kind of
    // entity says nothing rather than speaking from the wrong record.
    const cPed* ped = AsPed(*this);
    if (ped == nullptr || !ped->IsAlive() || ped->Voice().soundAllowed == 0) return false;
    // The speech layer checks the rest: switches, record, can-speak byte,
    // ped types 2 and 6, the vehicle lines and line 22's range.
    return SoundManager().PedSounds().PlayPedSpeech(line, ped->SoundSlot(), true, volume, range);
}

// Sets the can-speak byte only. The switch that a silent Kill clears is a different one, so
// turning speech on does not bring back the voice of a ped silenced that way.
bool Ped::SetCanSpeak(bool on) const {
    cPed* ped = AsPed(*this);
    if (!ped) return false;
    ped->Voice().speechAllowed = on ? 1 : 0;
    return true;
}

// A value outside 0 to 255 is refused and the old multiplier stays: 256 is not cut down to 255.
bool Ped::SetDamageMultiplier(int32_t percent) const {
    cPed* ped = AsPed(*this);
    if (!ped || !IsByte(percent)) return false;
    ped->SetDamageMultiplier(Byte(percent));
    return true;
}

bool Ped::IsOnFire() const {
    const cPed* ped = AsPed(*this);
    return ped && ped->IsOnFire();
}

// True says that there was a ped, not that it burns now; IsOnFire answers that.
bool Ped::SetOnFire(bool on) const {
    cPed* ped = AsPed(*this);
    if (!ped) return false;
    if (on) {
        ped->SetOnFire(nullptr);
    } else {
        ped->Extinguish();
    }
    return true;
}

bool Ped::SetFireProof(bool on) const {
    cPed* ped = AsPed(*this);
    if (!ped) return false;
    if (on) {
        ped->SetProofFlags(cEntity::kProofFire);
    } else {
        ped->ClearProofFlags(cEntity::kProofFire);
    }
    return true;
}

bool Ped::SetInjured(bool on) const {
    cPed* ped = AsPed(*this);
    if (!ped) return false;
    ped->SetInjured(on);
    return true;
}

bool Ped::SetInjurable(bool on) const {
    cPed* ped = AsPed(*this);
    if (!ped) return false;
    ped->SetInjurable(on);
    return true;
}

// Two separate vetoes are asked, and either one is enough for a no.
bool Ped::CanBeResuscitated() const {
    const cPed* ped = AsPed(*this);
    return ped && !ped->HasResuscitationBlockingState() && !ped->IsResuscitationBlocked();
}

// Does not consult CanBeResuscitated: a script that wants to respect those blocks asks before it
// calls this.
bool Ped::Revive(const sFixedVector& point) const {
    cPed* ped = AsPed(*this);
    if (!ped) return false;
    ped->Respawn(point, true);
    return true;
}

bool Ped::IsShooting() const {
    const cPed* ped = AsPed(*this);
    return ped && ped->IsShooting();
}

bool Ped::IsStandingStill() const {
    const cPed* ped = AsPed(*this);
    return ped && ped->GetSpeedIndex() == 0;
}

bool Ped::IsFreeOnFoot() const {
    const cPed* ped = AsPed(*this);
    // Left open how the flag is kept: a ped is free while no vehicle change
    // holds it and no animation of its second task layer (a dive, a
    // reaction) has it, so a dive under way is not yet over.
    if (!ped || ped->IsVehicleChangeInProgress() || ped->GetVehicle() != nullptr || ped->IsInWater()) return false;
    // A ped without an active task list has no animation to wait for and counts as free. Otherwise
    // the secondary slot is searched for a task with cAnimation's type tag, and finding one means
    // the ped is still busy.
    const cTaskManager* tasks = ped->GetActiveTaskList();
    return tasks == nullptr || !tasks->FindTask(cTaskManager::kSecondarySlot, sTaskQuery(&cAnimation::kTypeTag), true);
}

// The counter is the ped's fire delay. Without a ped the answer is false, the same as for a
// counter still running, so a loop that waits for true would not end for a ped that has gone.
bool Ped::IsActionCounterClear() const {
    const cPed* ped = AsPed(*this);
    return ped != nullptr && ped->GetFireDelayCounter() == 0;
}

bool Ped::SetUpdateLevel(int32_t level) const {
    cPed* ped = AsPed(*this);
    if (!ped || !IsByte(level)) return false;
    ped->SetUpdateLevel(Byte(level));
    return true;
}

bool Ped::SetWaterTimer(int32_t frames) const {
    cPed* ped = AsPed(*this);
    if (!ped) return false;
    ped->SetWaterTimer(frames);
    return true;
}

// --- position, heading and vehicle ---

bool Ped::CreateAndPlace(int32_t pedType, int32_t variant, const sFixedVector& position, int32_t heading,
                         int32_t player, int32_t upright) {
    const Ped created = creation::CreatePed(pedType, variant, player);
    // The new ped has to be in this handle before it is placed, because SetPosition and SetHeading
    // act on the handle's own ped.
    Assign(created);
    if (!IsValid()) return false;
    SetPosition(position, upright);
    SetHeading(heading);
    return true;
}

bool Ped::SetPosition(const sFixedVector& point, int32_t upright) const {
    cPed* ped = AsPed(*this);
    if (!ped) return false;
    // For a ped in a vehicle the vehicle is moved and the ped is not placed separately. The
    // upright argument has no effect in this case.
    if (cEntity* vehicle = ped->GetVehicle()) {
        vehicle->SetPosition(point);
        return true;
    }
    return Entity::SetPosition(point, 0, upright);
}

bool Ped::SetHeading(int32_t degrees) const {
    cPed* ped = AsPed(*this);
    if (!ped) return false;
    // As in SetPosition, a ped in a vehicle is turned by turning the vehicle.
    cEntity* vehicle = ped->GetVehicle();
    (vehicle ? vehicle : ped)->SetHeading(DegreesToAngle(degrees));
    return true;
}

Vehicle Ped::GetVehicle() const {
    const cPed* ped = AsPed(*this);
    return Vehicle(ped ? ped->GetVehicle() : nullptr);
}

bool Ped::GetVehicleAndSeat(Vehicle& vehicle, int32_t& seat) const {
    const cPed* ped = AsPed(*this);
    cVehicle* car = ped ? AsVehicle(ped->GetVehicle()) : nullptr;
    // Assigning an empty handle would leave the caller's old vehicle there.
    if (car != nullptr) {
        vehicle = Vehicle(car);
    } else {
        vehicle.Reset();
    }
    // Seat 0 is also a seat WarpIntoVehicle accepts, so the returned bool and not the seat number
    // tells whether the ped is in a vehicle.
    seat = car ? car->Seats().GetSeatOf(ped) : 0;
    return car != nullptr;
}

bool Ped::WarpIntoVehicle(const Vehicle& vehicle, int32_t seat, int32_t option) const {
    cPed* ped = AsPed(*this);
    cVehicle* car = AsVehicle(vehicle.GetEntity());
    if (!ped || !car) return false;
    cSeats& seats = car->Seats();
    // The seat found passes through the same checks as one named by the script, so a negative
    // answer from the search ends in false.
    if (seat == kAnySeat) seat = seats.FindFreeSeat();
    // There are two upper limits: the fixed number of seats the engine handles and the number this
    // vehicle has. Seat 3 of a two-seater is refused by the second, even where the first would
    // allow it.
    if (seat < 0 || seat >= cSeats::kSeatCount || seat >= seats.Count()) return false;
    // A seat he holds himself, from inside, is the vehicle's to judge: he
    // may be moving over to it.
    const bool ownFromInside = seats.GetAssigned(seat) == ped && ped->GetVehicle() == car;
    if (seats.IsSeatTaken(seat) && !ownFromInside) return false;
    // The vehicle can still refuse. The event below is posted only after it agreed, so no script
    // hears of an entry that did not happen.
    if (!car->PutPedInSeat(*ped, seat, option)) return false;
    // Scripts waiting for the ped to get in hear of a warp as of an entry.
    // Only the event: the entry's own effects, such as a first-entry bonus,
    // belong to getting in.
    ped->PostPedEvent(kPedEventEnteredVehicle);
    return true;
}

bool Ped::WarpOutOfVehicleTo(const sFixedVector& point, int32_t upright, int32_t option) const {
    cPed* ped = AsPed(*this);
    if (!ped) return false;
    // The ped is placed below, so the vehicle puts it nowhere itself.
    if (cVehicle* car = AsVehicle(ped->GetVehicle())) car->LeaveVehicle(*ped, option != 0, true);
    // Calls the Entity version on purpose: Ped's own SetPosition would move the vehicle if the ped
    // were still recorded as being in one. A ped that was on foot is simply moved.
    return Entity::SetPosition(point, 0, upright);
}

// --- movement and appearance ---

bool Ped::SetSpeedClass(int32_t speedClass) const {
    cPed* ped = AsPed(*this);
    // The range is checked before the cast to a byte; without the check a class of 256 would turn
    // into 0 and be accepted.
    if (!ped || speedClass < 0 || speedClass >= cPed::kSpeedClassCount) return false;
    ped->SetMovementStyle(static_cast<uint8_t>(speedClass));
    return true;
}

namespace {

// There is one override for both gaits, so forcing one replaces the other. Switching off clears
// only the gait named: with walking forced, SetForceRun(false) leaves the walk in place and still
// returns true.
bool ForceGait(cPed* ped, bool on, uint8_t gait) {
    if (!ped) return false;
    if (on) {
        ped->SetGaitOverride(gait);
    } else if (ped->GetGaitOverride() == gait) {
        ped->SetGaitOverride(cPed::kGaitOverrideNone);
    }
    return true;
}

}  // namespace

bool Ped::SetForceRun(bool on) const { return ForceGait(AsPed(*this), on, cPed::kGaitOverrideRun); }

bool Ped::SetForceWalk(bool on) const { return ForceGait(AsPed(*this), on, cPed::kGaitOverrideWalk); }

bool Ped::SetMaxGait(int32_t gait) const {
    cPed* ped = AsPed(*this);
    // The upper limit is itself a valid value here, unlike the count that bounds SetSpeedClass.
    if (!ped || gait < 0 || gait > cPed::kFreeMaxSpeedIndex) return false;
    ped->SetMaxSpeedIndex(static_cast<uint8_t>(gait));
    return true;
}

// Writes the same engine flag as SetFlagBit29, so whichever of the two is called last decides.
bool Ped::SetGroundSnap(bool on) const {
    cPed* ped = AsPed(*this);
    if (!ped) return false;
    ped->SetScriptFlag29(on);
    return true;
}

bool Ped::SetKeepVerticalSpeed(bool on) const {
    cPed* ped = AsPed(*this);
    if (!ped) return false;
    ped->SetKeepVerticalSpeed(on);
    return true;
}

bool Ped::SetAnimOffset(int32_t value) const {
    cPed* ped = AsPed(*this);
    if (!ped) return false;
    // The value comes in steps of 20 and only three bits are kept: 0 to 19 give 0, 20 gives 1, 140
    // gives 7, and 160 wraps back to 0. The division rounds towards zero, so -19 gives 0 while -20
    // gives -1, which the mask turns into 7.
    ped->SetAnimOffsetStep(static_cast<uint8_t>((value / kAnimOffsetUnit) & 7));
    return true;
}

bool Ped::SetCashDrop(int32_t cashClass) const {
    cPed* ped = AsPed(*this);
    // The class is an index into kLootMoney, so the limit follows the table's size when rows are
    // added or removed.
    if (!ped || cashClass < 0 || cashClass >= static_cast<int32_t>(std::size(cPed::kLootMoney))) return false;
    ped->SetMoneyClass(static_cast<uint8_t>(cashClass));
    return true;
}

// The answer is ChooseVariant's own and not just whether there is a ped, so false can also mean
// that the ped did not take the change.
bool Ped::SetAltAnimations(bool on) const {
    cPed* ped = AsPed(*this);
    return ped && ped->ChooseVariant(on);
}

bool Ped::HasAltAnimations() const {
    const cPed* ped = AsPed(*this);
    return ped && ped->GetPedVariant() != 0;
}

bool Ped::SetSpriteSet(int32_t bodySet, int32_t secondSet) const {
    cPed* ped = AsPed(*this);
    if (!ped || !IsByte(bodySet) || !IsByte(secondSet)) return false;
    // The same engine call as in Ped::SetPalettes, which passes false as the last argument where
    // this passes true.
    ped->SetPalettes(Byte(bodySet), Byte(secondSet), true);
    return true;
}

// The kind is checked even when the effect is being switched off, so a call with on false and a
// kind of 10 is refused and the effect stays as it was. The random-colour value is let through
// besides 0 to 9.
bool Ped::SetPropEffect(bool on, int32_t kind) const {
    cPed* ped = AsPed(*this);
    // The kind picks one of ten colours when the effect is drawn.
    if (!ped || (kind != cPed::kTopFigureRandomColour && (kind < 0 || kind >= kPropKinds))) return false;
    ped->SetTopFigureAllowed(on, kind);
    return true;
}

// The pause is made with the hit-reaction countdown, so it shares that counter with real hit
// reactions instead of having a state of its own.
bool Ped::PauseForDoor() const {
    cPed* ped = AsPed(*this);
    if (!ped) return false;
    ped->SetHitReactionCountdown(kDoorPauseFrames);
    return true;
}

bool Ped::SetViewRange(int32_t units) const {
    cPed* ped = AsPed(*this);
    if (!ped || !IsByte(units)) return false;
    ped->SetSightRange(Byte(units));
    return true;
}

bool Ped::ResetViewRange() const {
    cPed* ped = AsPed(*this);
    if (!ped) return false;
    ped->ResetSightRange();
    return true;
}

bool Ped::SetTrackConeTarget(bool on) const {
    cPed* ped = AsPed(*this);
    if (!ped) return false;
    ped->SetTrackConeTarget(on);
    return true;
}

bool Ped::SetJackable(bool on) const {
    cPed* ped = AsPed(*this);
    if (!ped) return false;
    ped->SetJackable(on);
    return true;
}

bool Ped::SetStaysSeated(bool on) const {
    cPed* ped = AsPed(*this);
    if (!ped) return false;
    ped->SetStaysSeated(on);
    return true;
}

bool Ped::SetDropsWeapon(bool on) const {
    cPed* ped = AsPed(*this);
    if (!ped) return false;
    ped->SetDropsWeapons(on);
    return true;
}

bool Ped::SetFlagBit4(bool on) const {
    cPed* ped = AsPed(*this);
    if (!ped) return false;
    // The whole flag word is read, one bit changed and the word written back, so the ped's other
    // flags survive. Nothing may change the flags between the two steps, or that change would be
    // lost.
    const uint64_t flags = ped->PedFlags();
    ped->SetPedFlags(on ? flags | cPed::kFlagFatigueHeld : flags & ~cPed::kFlagFatigueHeld);
    return true;
}

bool Ped::SetEnemyFlag(int32_t value) const {
    cPed* ped = AsPed(*this);
    if (!ped || !IsByte(value)) return false;
    ped->SetEnemyFlag(Byte(value));
    return true;
}

bool Ped::SetAccuracy(int32_t percent) const {
    cPed* ped = AsPed(*this);
    if (!ped || !IsByte(percent)) return false;
    ped->SetHitChance(Byte(percent));
    return true;
}

// The number ends up as the ped's fire delay, whatever the script's name for it suggests.
bool Ped::SetBurstLength(int32_t shots) const {
    cPed* ped = AsPed(*this);
    if (!ped || !IsByte(shots)) return false;
    ped->SetFireDelay(Byte(shots));
    return true;
}

bool Ped::SetWeaponSkill(int32_t value) const {
    cPed* ped = AsPed(*this);
    if (!ped) return false;
    // Clamped to 16 bits and not refused, unlike the byte settings: 40000 is stored as 32767 and
    // the call still returns true.
    ped->GetWeaponInventory().SetAccuracyModifier(static_cast<int16_t>(std::clamp(value, -32768, 32767)));
    return true;
}

bool Ped::SetHitReactions(bool on) const {
    cPed* ped = AsPed(*this);
    if (!ped) return false;
    ped->SetHitReactions(on);
    return true;
}

bool Ped::SetKeepVelocityOnHit(bool on) const {
    cPed* ped = AsPed(*this);
    if (!ped) return false;
    ped->SetKeepVelocityOnHit(on);
    return true;
}

// The flag is the ped's aiming state.
bool Ped::TestFlagBit11() const {
    const cPed* ped = AsPed(*this);
    return ped && ped->IsAiming();
}

bool Ped::SetPalettes(int32_t a, int32_t b) const {
    cPed* ped = AsPed(*this);
    if (!ped || !IsByte(a) || !IsByte(b)) return false;
    ped->SetPalettes(Byte(a), Byte(b), false);
    return true;
}

bool Ped::SetBleeding(bool on) const {
    cPed* ped = AsPed(*this);
    if (!ped) return false;
    ped->SetBleeding(on);
    return true;
}

bool Ped::SetFlagBit17(bool on) const {
    cPed* ped = AsPed(*this);
    if (!ped) return false;
    ped->SetScriptFlag17(on);
    return true;
}

// The engine flag that SetGroundSnap also writes; a script that uses both changes one and the same
// switch.
bool Ped::SetFlagBit29(bool on) const {
    cPed* ped = AsPed(*this);
    if (!ped) return false;
    ped->SetScriptFlag29(on);
    return true;
}

bool Ped::SetStatusFlag(bool on) const {
    cPed* ped = AsPed(*this);
    if (!ped) return false;
    ped->SetScriptStatusFlag(on ? 1 : 0);
    return true;
}

// The bit decides whether the ped is dismemberable.
bool Ped::SetFlagBit20(bool on) const {
    cPed* ped = AsPed(*this);
    if (!ped) return false;
    ped->SetDismemberable(on);
    return true;
}

bool Ped::SetBehaviourBit3(bool on) const {
    cPed* ped = AsPed(*this);
    if (!ped) return false;
    const uint16_t flags = ped->PedFlags2();
    constexpr uint16_t kBit = cPed::kFlag2Script3;
    // The bit operations are done in int, and the cast brings the result back to the 16 bits of
    // this second flag word. The other bits are written back as they were read.
    ped->SetPedFlags2(static_cast<uint16_t>(on ? flags | kBit : flags & ~kBit));
    return true;
}

bool Ped::SetParam874(int32_t value) const {
    cPed* ped = AsPed(*this);
    if (!ped || !IsByte(value)) return false;
    ped->SetScriptParam(Byte(value));
    return true;
}

bool Ped::SetParam488(int32_t value) const {
    cPed* ped = AsPed(*this);
    if (!ped || !IsByte(value)) return false;
    ped->SetWarpScriptParam(Byte(value));
    return true;
}

bool Ped::SetFlag840Bit3(bool on) const {
    cPed* ped = AsPed(*this);
    if (!ped) return false;
    ped->SetStateBit3(on);
    return true;
}

bool Ped::SetByteSettingC(int32_t value) const {
    cPed* ped = AsPed(*this);
    if (!ped || !IsByte(value)) return false;
    ped->SetScriptByteC(Byte(value));
    return true;
}

bool Ped::SetByteSettingE(int32_t value) const {
    cPed* ped = AsPed(*this);
    if (!ped || !IsByte(value)) return false;
    ped->SetScriptByteE(Byte(value));
    return true;
}

bool Ped::SetFlagA(bool on) const {
    cPed* ped = AsPed(*this);
    if (!ped) return false;
    ped->SetScriptFlagA(on);
    return true;
}

// The setting takes a full 32-bit word, so there is no range check as in the byte settings above.
bool Ped::SetIntSetting(int32_t value) const {
    cPed* ped = AsPed(*this);
    if (!ped) return false;
    ped->SetScriptWord(value);
    return true;
}

// --- weapons ---

bool Ped::GiveWeapon(int32_t type, int32_t ammo, bool option) const {
    cPed* ped = AsPed(*this);
    if (!ped || type < kFirstGivenWeapon || type > kLastGivenWeapon) return false;
    // The inventory side answers with a number; any value but 0 counts as given.
    return ped->GiveWeapon(type, ammo, option) != 0;
}

bool Ped::HasWeapon(int32_t type) const {
    const cPed* ped = AsPed(*this);
    // The type is checked first, so the inventory is never asked about a number that is no weapon
    // type.
    return ped && IsWeaponType(type) && ped->GetWeaponInventory().HasWeapon(type);
}

bool Ped::RemoveWeapon(int32_t slot) const {
    cPed* ped = AsPed(*this);
    if (!ped) return false;
    cWeaponInventory& inventory = ped->GetWeaponInventory();
    const int32_t resolved = ResolveSlot(inventory, slot);
    if (resolved < 0) return false;
    inventory.RemoveWeapon(resolved, true);
    return true;
}

bool Ped::RemoveAllWeapons() const {
    cPed* ped = AsPed(*this);
    if (!ped) return false;
    ped->GetWeaponInventory().RemoveAllWeapons();
    return true;
}

bool Ped::SelectWeaponSlot(int32_t slot) const {
    cPed* ped = AsPed(*this);
    if (!ped) return false;
    cWeaponInventory& inventory = ped->GetWeaponInventory();
    const int32_t resolved = ResolveSlot(inventory, slot);
    if (resolved < 0) return false;
    const cWeapon* weapon = inventory.GetWeaponInSlot(resolved);
    // Selection goes by weapon type, not by slot. An empty slot selects the fists, so naming one
    // puts the current weapon away and still returns true; only a slot out of range is refused.
    inventory.SelectWeapon(weapon ? weapon->GetWeaponType() : cWeaponInventory::kFist);
    return true;
}

int32_t Ped::GetWeaponInSlot(int32_t slot) const {
    const cPed* ped = AsPed(*this);
    if (!ped) return 0;
    const cWeaponInventory& inventory = ped->GetWeaponInventory();
    const int32_t resolved = ResolveSlot(inventory, slot);
    // There are two answers for nothing: kNoWeapon for a slot out of range, but 0 when there is no
    // ped.
    return resolved < 0 ? cWeaponInventory::kNoWeapon : inventory.GetWeaponTypeInSlot(resolved);
}

int32_t Ped::GetCurrentWeaponSlot() const {
    const cPed* ped = AsPed(*this);
    if (!ped) return 0;
    const int32_t type = ped->GetWeaponInventory().GetCurrentWeaponType();
    // Bare fists are no weapon to a script.
    if (type == cWeaponInventory::kFist) return kCurrentSlot;
    // The result can be passed back to the slot methods. That also holds for the fists' answer
    // above, which ResolveSlot turns into the current main slot.
    return GetWeaponSlot(type);
}

// Takes an inventory instead of going through the handle. The current slot means the main group's
// weapon; any other number is passed on without the range test that ResolveSlot makes.
cWeapon* Ped::GetWeaponSlotValue(const cWeaponInventory& inventory, int32_t slot) {
    if (slot == kCurrentSlot) return inventory.GetGroupWeapon(cWeaponInventory::kMainGroup);
    return inventory.GetWeaponInSlot(slot);
}

int32_t Ped::GetWeaponAmmo(int32_t slot) const {
    const cPed* ped = AsPed(*this);
    if (!ped) return 0;
    const cWeaponInventory& inventory = ped->GetWeaponInventory();
    const int32_t resolved = ResolveSlot(inventory, slot);
    // 0 can mean no ped, a slot out of range or no ammunition left.
    return resolved < 0 ? 0 : inventory.GetAmmoInSlot(resolved);
}

int32_t Ped::GetWeaponRange(int32_t slot) const {
    const cPed* ped = AsPed(*this);
    if (!ped) return 0;
    const cWeaponInventory& inventory = ped->GetWeaponInventory();
    const int32_t resolved = ResolveSlot(inventory, slot);
    // A slot out of range never reaches the inventory. It ends as null just like an empty slot,
    // and both give a range of 0. The range itself comes from the table for the weapon's type.
    const cWeapon* weapon = resolved < 0 ? nullptr : inventory.GetWeaponInSlot(resolved);
    return weapon ? GetWeaponInfo(weapon->GetWeaponType()).range : 0;
}

bool Ped::HasDriveByWeapon() const {
    const cPed* ped = AsPed(*this);
    return ped && ped->GetWeaponInventory().HasDriveByWeapon(false);
}

bool Ped::HasDriveByWeaponReady() const {
    const cPed* ped = AsPed(*this);
    if (!ped) return false;
    const cWeaponInventory& inventory = ped->GetWeaponInventory();
    const cWeapon* weapon = inventory.GetWeaponInSlot(inventory.GetVehicleSlot());
    // Fists in the vehicle slot do not count as a weapon that is ready.
    return weapon != nullptr && weapon->GetWeaponType() != cWeaponInventory::kFist;
}

bool Ped::SetWeaponSelectionLocked(bool on) const {
    cPed* ped = AsPed(*this);
    if (!ped) return false;
    ped->GetWeaponInventory().SetSelectionLocked(on);
    return true;
}

bool Ped::SetAutoEquipWeapons(bool on) const { return SetAutoEquipWeaponsSplit(on, on); }

// Both switches are written at every call, so one cannot be changed while leaving the other as it
// is. Primary true and secondary false arrive as suppressed false and true.
bool Ped::SetAutoEquipWeaponsSplit(bool primary, bool secondary) const {
    cPed* ped = AsPed(*this);
    if (!ped) return false;
    // The inventory keeps the switches the other way round.
    ped->GetWeaponInventory().SetAutoSwitchSuppressed(!primary, !secondary);
    return true;
}

bool Ped::ResetAutoEquipWeapons() const {
    cPed* ped = AsPed(*this);
    if (!ped) return false;
    // Writes neither switch itself but lets the inventory apply its own auto-switch setting, so
    // this is not the same as switching both on.
    ped->GetWeaponInventory().ApplyAutoSwitchSetting();
    return true;
}

bool Ped::SetUseSecondaryWeapon(bool on) const {
    cPed* ped = AsPed(*this);
    if (!ped) return false;
    // The secondary weapon is the one in the vehicle slot, the slot HasDriveByWeaponReady looks
    // at.
    ped->GetWeaponInventory().SetUseVehicleSlot(on);
    return true;
}

bool Ped::SetThrowMode(bool on) const {
    cPed* ped = AsPed(*this);
    if (!ped) return false;
    ped->GetWeaponInventory().SetThrowMode(on);
    return true;
}

namespace {

// One held-trigger use of the main weapon, with the ped's notices.
bool FireOnce(cPed& ped, sWeaponControl& control) {
    // The trigger has to be held before the control is handed over, since the ped acts on what the
    // control says at that moment.
    control.SetTrigger(true);
    ped.FireMainWeapon(control);
    // Asked after the use, so the answer tells whether the main weapon can fire at that point, not
    // whether a shot has just been made.
    return ped.GetWeaponInventory().CanFire(cWeaponInventory::kMainGroup);
}

}  // namespace

bool Ped::FireWeapon(int32_t mode) const {
    cPed* ped = AsPed(*this);
    if (!ped) return false;
    sWeaponControl control;
    // Marks the options byte below as given; the two belong together. The mode is cut to its low
    // eight bits, so 256 would arrive as 0.
    control.optionValid = 1;
    control.options = static_cast<uint8_t>(mode);
    return FireOnce(*ped, control);
}

bool Ped::ThrowProjectile(int32_t strength, const Entity& aim, int32_t flag) const {
    cPed* ped = AsPed(*this);
    if (!ped) return false;
    cWeaponInventory& inventory = ped->GetWeaponInventory();
    // The strength is kept in the inventory and not in the control, so it is set before either way
    // of firing below. It is clamped here: 300 throws with 255 and -1 with 0.
    inventory.SetThrowStrength(Byte(strength));
    sWeaponControl control;
    // An empty aim handle is not refused; the control then gets null as its target.
    control.target.Assign(aim.GetEntity());
    control.projectileOption = flag != 0 ? 1 : 0;
    // The throwing weapons (molotov, grenade, flash bang) live in the second
    // group: a ped that holds one throws it, whatever it has in its hands.
    if (dynamic_cast<const cThrownWeapon*>(inventory.GetGroupWeapon(cWeaponInventory::kExtraGroup)) != nullptr) {
        // The same steps as in FireOnce, but for the extra group, because FireOnce fires and asks
        // about the main group only.
        control.SetTrigger(true);
        ped->FireExtraWeapon(control);
        return inventory.CanFire(cWeaponInventory::kExtraGroup);
    }
    // With no throwing weapon in the extra group, the main weapon is used with the same target and
    // projectile option.
    return FireOnce(*ped, control);
}

int32_t GetWeaponSlot(int32_t type) {
    if (!IsWeaponType(type)) return -1;
    // The mask keeps the result within 0 to 255, so a table entry of -1 would read as 255 and
    // could not be confused with the -1 that stands for an unknown type.
    return GetWeaponInfo(type).inventorySlot & 0xFF;
}

// --- senses, targets and groups ---

bool Ped::CanSee(const Entity& entity) const {
    cPed* ped = AsPed(*this);
    cEntity* other = entity.GetEntity();
    // Both entities are dereferenced for the cone test, so the null checks must stay in front of
    // it.
    return ped && other && IsInSensorCone(ped->GetSensorCone(), *ped, *other, nullptr);
}

bool Ped::HasTarget() const {
    cPed* ped = AsPed(*this);
    return ped && ped->GetSensorCone().HasTarget();
}

Entity Ped::GetTarget() const {
    cPed* ped = AsPed(*this);
    cEntity* target = ped ? ped->GetSensorCone().GetTarget() : nullptr;
    // A dying target is reported as none. HasTarget makes no such test here, so it may say yes
    // while this returns an empty handle.
    return Entity(target && !target->IsDying() ? target : nullptr);
}

bool Ped::ForceTarget(const Entity& entity) const {
    cPed* ped = AsPed(*this);
    // An empty handle is refused and does not release the target; ClearForcedTarget is the way to
    // do that.
    if (!ped || !entity.GetEntity()) return false;
    ped->SetConeTarget(entity.GetEntity());
    return true;
}

bool Ped::ClearForcedTarget() const {
    cPed* ped = AsPed(*this);
    if (!ped) return false;
    ped->UnlockConeTarget();
    return true;
}

Collective Ped::GetCollective() const {
    const cPed* ped = AsPed(*this);
    // The ped's group is cast first: one that is not a cCollective is treated like no group at
    // all.
    return Collective::CollectiveFrom(ped ? dynamic_cast<cCollective*>(ped->GetCollective()) : nullptr);
}

bool Ped::SetTaskLocation(const Location& location) const {
    cPed* ped = AsPed(*this);
    if (!ped) return false;
    ped->SetTaskLocation(location.GetPrimitive());
    return true;
}

bool Ped::ClearTaskLocation() const {
    cPed* ped = AsPed(*this);
    if (!ped) return false;
    // The same engine call as for setting a location, with null standing for none.
    ped->SetTaskLocation(nullptr);
    return true;
}

bool Ped::AddEnemyType(int32_t type) const {
    // Changes the bits of a whole type; the result is what the edit reports, and false also stands
    // for an unknown type or no ped.
    return EditHostileSet(AsPed(*this), type, [type](tKindSet& set) { return SetTypeKindBits(set, type); });
}

bool Ped::RemoveEnemyType(int32_t type) const {
    return EditHostileSet(AsPed(*this), type, [type](tKindSet& set) { return ClearTypeKindBits(set, type); });
}

bool Ped::AddEnemyModel(int32_t type, int32_t variant) const {
    cPed* ped = AsPed(*this);
    // Single models go through the ped's own method and not through EditHostileSet, so the type is
    // not checked here.
    return ped && ped->SetHostileKind(type, variant, true);
}

bool Ped::RemoveEnemyModel(int32_t type, int32_t variant) const {
    cPed* ped = AsPed(*this);
    return ped && ped->SetHostileKind(type, variant, false);
}

bool Ped::SetAIFlag(int32_t flag) const {
    cPed* ped = AsPed(*this);
    return ped && ped->SetAIFlag(flag);
}

bool Ped::ClearAIFlag(int32_t flag) const {
    cPed* ped = AsPed(*this);
    return ped && ped->ClearAIFlag(flag);
}

bool Ped::ClearEnemies() const {
    cPed* ped = AsPed(*this);
    if (!ped) return false;
    ped->ClearHostileKinds();
    return true;
}

bool Ped::AddFriendType(int32_t type) const {
    cPed* ped = AsPed(*this);
    // The friendly set is edited directly. Unlike the hostile set it has no notice to the ped when
    // it turns empty or not empty.
    return ped && IsKnownType(type) && SetTypeKindBits(ped->FriendlyKinds(), type);
}

bool Ped::RemoveFriendType(int32_t type) const {
    cPed* ped = AsPed(*this);
    return ped && IsKnownType(type) && ClearTypeKindBits(ped->FriendlyKinds(), type);
}

bool Ped::AddFriendModel(int32_t type, int32_t variant) const {
    cPed* ped = AsPed(*this);
    return ped && ped->SetFriendlyKind(type, variant, true);
}

bool Ped::ClearFriends() const {
    cPed* ped = AsPed(*this);
    if (!ped) return false;
    ped->ClearFriendlyKinds();
    return true;
}

bool Ped::HasTask(int32_t kind, bool option) const {
    cPed* ped = AsPed(*this);
    // A ped without a task list has no tasks, so the answer is false as it is for no ped. This is
    // GetTaskList, while IsFreeOnFoot looks at the active list.
    const cTaskManager* tasks = ped ? ped->GetTaskList() : nullptr;
    return tasks && tasks->HasTaskOfType(kind, option);
}

bool Ped::HasAnyTask() const {
    cPed* ped = AsPed(*this);
    const cTaskManager* tasks = ped ? ped->GetTaskList() : nullptr;
    return tasks && tasks->HasAnyTask();
}

// --- events ---

bool Ped::OnFiredWeapon(const sCallbackHandle& handle) const {
    // The subscriptions from here on share one form: false when there is no ped, otherwise the
    // ped's own answer, with the handle passed on unchanged.
    cPed* ped = AsPed(*this);
    return ped && ped->SubscribeFired(handle);
}

bool Ped::OnOutOfAmmo(const sCallbackHandle& handle) const {
    cPed* ped = AsPed(*this);
    return ped && ped->SubscribeOutOfAmmo(handle);
}

// WarpIntoVehicle posts this event too, so the callback does not prove that the ped walked to the
// vehicle and got in.
bool Ped::OnEnterVehicle(const sCallbackHandle& handle) const {
    cPed* ped = AsPed(*this);
    return ped && ped->SubscribeEnteredVehicle(handle);
}

bool Ped::OnExitVehicle(const sCallbackHandle& handle) const {
    cPed* ped = AsPed(*this);
    return ped && ped->SubscribeLeftVehicle(handle);
}

// Listens to the ped's knocked-down event, so a script should not take the call as proof of a
// particular vehicle.
bool Ped::OnDraggedFromVehicle(const sCallbackHandle& handle) const {
    cPed* ped = AsPed(*this);
    return ped && ped->SubscribeKnockedDown(handle);
}

bool Ped::OnTargetChanged(const sCallbackHandle& handle) const {
    cPed* ped = AsPed(*this);
    return ped && ped->SubscribeSawTarget(handle);
}

bool Ped::OnCaughtFire(const sCallbackHandle& handle) const {
    cPed* ped = AsPed(*this);
    return ped && ped->SubscribeSetOnFire(handle);
}

// The end of a dive is heard through the ped's landing event.
bool Ped::OnDiveFinished(const sCallbackHandle& handle) const {
    cPed* ped = AsPed(*this);
    return ped && ped->SubscribeLanded(handle);
}

bool Ped::OnTargetedByPlayer(const sCallbackHandle& handle) const {
    cPed* ped = AsPed(*this);
    return ped && ped->SubscribeWord13(handle);
}

bool Ped::OnCollisionThreat(const sCallbackHandle& handle) const {
    cPed* ped = AsPed(*this);
    return ped && ped->SubscribeCollisionThreat(handle);
}

bool Ped::OnThreatened(const sCallbackHandle& handle) const {
    cPed* ped = AsPed(*this);
    return ped && ped->SubscribeThreatened(handle);
}

bool Ped::OnOutOfRange(const sCallbackHandle& handle) const {
    cPed* ped = AsPed(*this);
    return ped && ped->SubscribeOutOfRange(handle);
}
