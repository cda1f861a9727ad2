/*
 * Script handles act on engine entities through these methods: each call looks the entity up
 * again, casts it to the class it needs, and answers false, 0 or an empty handle when that fails.
 * The methods are const because the handle stays the same, though the engine object behind it
 * changes. Simple setters go through WithVehicle, whose true says that a vehicle was there, not
 * that the value was applied, since setters meant for one kind skip the others quietly. Peds and
 * vehicles handed back to the script pass through OccupantHandle or Delivered, which hold back
 * dying entities. The event methods pass the callback on to the vehicle listener functions.
 */
#include "script/runtime/VehicleHandle.h"

#include <cmath>

#include "engine/core/Entity.h"
#include "engine/peds/Player.h"
#include "engine/peds/PopulationSpawner.h"
#include "engine/vehicles/Seats.h"
#include "engine/vehicles/Vehicle.h"
#include "engine/vehicles/VehicleClasses.h"
#include "engine/vehicles/VehicleInfo.h"
#include "engine/vehicles/VehicleListener.h"
#include "engine/world/Physical.h"
#include "engine/world/Smoke.h"
#include "script/runtime/PedHandle.h"
#include "script/runtime/VehicleCast.h"

namespace {

constexpr int32_t kHeliTypeId = 44;
constexpr int32_t kBikeTypeId = 46;
// The range 45 to 52 includes the bike type 46, so code meant for wheeled vehicles other than
// bikes has to exclude bikes itself.
constexpr int32_t kFirstWheeledTypeId = 45;
constexpr int32_t kLastWheeledTypeId = 52;
// The colours of the colour table a record's colour set can allow.
constexpr int32_t kColourCount = 25;
// Kinds run from 0 to 3, the same values that the hot-wiring mask lets through; both end up in
// SetAlarmKind.
constexpr uint8_t kAlarmKinds = 4;
// Bit 0 of the information record's flag word.
constexpr uint16_t kInfoHasSiren = 1u << 0;
constexpr int32_t kDamageClasses = 8;
// The damage class as the mode field's three bits.
constexpr uint32_t kDamageClassMask = kDamageClasses - 1;
// Any rotor count outside 1-3 treats every body part.
constexpr int32_t kAllRotorParts = cVehicle::kPartCount;
constexpr int32_t kRotorDamageForce = 0x4000;
// Blown-off doors fly as the rotors do.
constexpr int32_t kBlownPartForce = kRotorDamageForce;
// The hot-wiring level is two bits wide.
constexpr int32_t kHotwireLevelMask = 3;

// The explosion Explode sets off: the most a hit can take, of the
// explosion kind, from no weapon.
constexpr int32_t kExplodeAmount = 255;

// The limit is the class constant, not the Count() of the vehicle at hand, which GetSeatCount and
// CountFreeSeats use.
bool IsSeatIndex(int32_t seat) { return seat >= 0 && seat < cSeats::kSeatCount; }

bool IsWheeled(const cVehicle& vehicle) {
    const int32_t type = vehicle.GetTypeId();
    return type >= kFirstWheeledTypeId && type <= kLastWheeledTypeId;
}

// A handle on the seat's occupant, unless the seat has none or it is being
// deleted.
Ped OccupantHandle(const cVehicle& vehicle, int32_t seat) {
    cEntity* occupant = vehicle.Seats().GetOccupant(seat);
    if (occupant == nullptr || occupant->IsDying()) return Ped();
    return Ped(occupant);
}

// The reserved seat's occupant made now; false when it cannot be.
bool Materialise(cVehicle& vehicle, int32_t seat) {
    // The ped is made from the type and variant held for the seat, the same pair that
    // GetSeatPedType and GetSeatPedVariant report to scripts.
    return vehicle.CreateOccupant(seat, vehicle.GetSeatPedType(seat), vehicle.GetSeatPedVariant(seat)) != nullptr;
}

// Flag setters share one shape: a vehicle (of the kind, when one is
// named) takes the value, and the answer says whether it was one.
template <class tSet>
bool WithVehicle(cEntity* entity, tSet set) {
    // The setter runs at most once and before the return, so a caller's lambda may capture its
    // arguments by reference, as ApplyForce does. An early return inside the setter still ends in
    // true.
    cVehicle* vehicle = AsVehicle(entity);
    if (vehicle == nullptr) return false;
    set(*vehicle);
    return true;
}

}  // namespace

// --- physical ---

bool Physical::AllowForces(uint32_t mask) const {
    // The cast is to the physical class, not to a vehicle, so this works for any physical entity
    // behind the handle.
    auto* body = dynamic_cast<cPhysical*>(GetEntity());
    if (body == nullptr) return false;
    // Adds categories and leaves the others as they are: 0x01 with mask 0x06 becomes 0x07. The
    // categories are one byte, so mask bits above the eighth have no effect.
    body->SetForceCategories(static_cast<uint8_t>(body->GetForceCategories() | mask));
    return true;
}

bool Physical::BlockForces(uint32_t mask) const {
    auto* body = dynamic_cast<cPhysical*>(GetEntity());
    if (body == nullptr) return false;
    // The reverse of AllowForces: 0x07 with mask 0x02 becomes 0x05, and bits that were already
    // clear stay clear.
    body->SetForceCategories(static_cast<uint8_t>(body->GetForceCategories() & ~mask));
    return true;
}

// --- seats ---

Vehicle Vehicle::Delivered(cEntity* vehicle) {
    // One on its way out is not handed out: a first handle would give it
    // back to the world's lists when it went.
    if (vehicle == nullptr || vehicle->IsDying()) return Vehicle();
    // An entity that no script handle refers to yet is wrapped by the constructor; one already
    // referred to is taken over through AssignFromEngine.
    if (vehicle->ScriptRefs() == 0) return Vehicle(vehicle);
    Vehicle handle;
    handle.AssignFromEngine(vehicle);
    return handle;
}

// A virtual driver is a reserved seat without a ped entity. Unless materialise is set, such a seat
// gives an empty handle and nothing is created. The tests run left to right, so the ped is made
// only when it is wanted and CanCreatePed agrees.
Ped Vehicle::GetDriver(bool materialise) const {
    cVehicle* vehicle = AsVehicle(GetEntity());
    if (vehicle == nullptr) return Ped();
    if (vehicle->Seats().IsVirtual(0)) {
        if (!materialise || !CanCreatePed() || !Materialise(*vehicle, 0)) return Ped();
    }
    return OccupantHandle(*vehicle, 0);
}

// Seat 0 is accepted too and gives the driver. Unlike GetDriver, this does not ask CanCreatePed
// and goes by the result of Materialise alone.
Ped Vehicle::GetPassenger(int32_t seat, bool materialise) const {
    cVehicle* vehicle = AsVehicle(GetEntity());
    if (vehicle == nullptr || !IsSeatIndex(seat)) return Ped();
    if (vehicle->Seats().IsVirtual(seat)) {
        if (!materialise || !Materialise(*vehicle, seat)) return Ped();
    }
    // Tested after a virtual seat may have been filled above, so it sees the seat's new state.
    if (!vehicle->Seats().IsSeatTaken(seat)) return Ped();
    return OccupantHandle(*vehicle, seat);
}

int32_t Vehicle::GetSeatCount() const {
    const cVehicle* vehicle = AsVehicle(GetEntity());
    return vehicle ? vehicle->Seats().Count() : 0;
}

bool Vehicle::HasFreeSeat() const {
    const cVehicle* vehicle = AsVehicle(GetEntity());
    // FindFreeSeat answers kNoSeat when the vehicle is full; the comparison relies on real seat
    // indices lying below it.
    return vehicle && vehicle->Seats().FindFreeSeat() < cSeats::kNoSeat;
}

int32_t Vehicle::CountFreeSeats() const {
    const cVehicle* vehicle = AsVehicle(GetEntity());
    if (vehicle == nullptr) return 0;
    int32_t free = 0;
    // Runs over this vehicle's own seats, so the result never exceeds GetSeatCount: four seats
    // with one taken give 3.
    for (int32_t seat = 0; seat < vehicle->Seats().Count(); ++seat) free += vehicle->Seats().IsSeatTaken(seat) ? 0 : 1;
    return free;
}

sFixedVector Vehicle::GetSeatPosition(int32_t seat) const {
    const cVehicle* vehicle = AsVehicle(GetEntity());
    // The zero vector is the answer for an empty handle or a bad seat index, and a caller cannot
    // tell it from a real position at the origin.
    sFixedVector position{};
    if (vehicle != nullptr && IsSeatIndex(seat)) vehicle->GetSeatWorldPosition(seat, position);
    return position;
}

int32_t Vehicle::GetSeatPedType(int32_t seat) const {
    const cVehicle* vehicle = AsVehicle(GetEntity());
    return vehicle && IsSeatIndex(seat) ? vehicle->GetSeatPedType(seat) : 0;
}

int32_t Vehicle::GetSeatPedVariant(int32_t seat) const {
    const cVehicle* vehicle = AsVehicle(GetEntity());
    return vehicle && IsSeatIndex(seat) ? vehicle->GetSeatPedVariant(seat) : 0;
}

bool Vehicle::SetDoorsLocked(bool lock) const {
    cVehicle* vehicle = AsVehicle(GetEntity());
    // Bikes are refused for unlocking as well as for locking.
    if (vehicle == nullptr || vehicle->GetTypeId() == kBikeTypeId) return false;
    // Locking can be turned down, so Lock's own answer is passed back; unlocking a vehicle that
    // gets this far answers true.
    if (lock) return vehicle->Seats().Lock();
    vehicle->Seats().Unlock();
    return true;
}

bool Vehicle::IsDriven() const {
    const cVehicle* vehicle = AsVehicle(GetEntity());
    // A virtual driver counts as driving, so this can be true while GetDriver without materialise
    // gives an empty handle.
    return vehicle && (vehicle->Seats().IsSeated(0) || vehicle->Seats().IsVirtual(0));
}

Vehicle Vehicle::GetLastCollidedVehicle() const {
    const cVehicle* vehicle = AsVehicle(GetEntity());
    if (vehicle == nullptr) return Vehicle();
    // The last contact may be any entity; the cast drops those that are no vehicle, and Delivered
    // then drops a dying one.
    cVehicle* other = AsVehicle(vehicle->GetLastContact());
    return other != nullptr ? Delivered(other) : Vehicle();
}

Vehicle Vehicle::GetTowedVehicle() const {
    const cVehicle* vehicle = AsVehicle(GetEntity());
    if (vehicle == nullptr) return Vehicle();
    // A tow link may hold what is no vehicle; such is not handed out.
    cVehicle* towed = AsVehicle(vehicle->GetTowLink());
    return towed != nullptr ? Delivered(towed) : Vehicle();
}

// --- state and attributes ---

int32_t Vehicle::GetHealth() const {
    const cVehicle* vehicle = AsVehicle(GetEntity());
    // An empty handle answers 0 as well, so 0 alone does not prove a wreck.
    return vehicle ? vehicle->GetHealth() : 0;
}

bool Vehicle::SetHealth(int32_t value) const {
    return WithVehicle(GetEntity(), [value](cVehicle& vehicle) { vehicle.SetHealth(value); });
}

bool Vehicle::SetDamagePercent(int32_t percent) const {
    return WithVehicle(GetEntity(),
                       [percent](cVehicle& vehicle) { vehicle.SetDamagePercent(static_cast<uint8_t>(percent)); });
}

bool Vehicle::SetByteSettingB(int32_t value) const {
    // Refused rather than narrowed, because 256 would reach the byte as 0.
    if (value < 0 || value > 255) return false;
    return WithVehicle(GetEntity(),
                       [value](cVehicle& vehicle) { vehicle.SetScriptByteB(static_cast<uint8_t>(value)); });
}

bool Vehicle::SetCruiseSpeed(int32_t speed) const {
    if (speed < 0 || speed > 255) return false;
    return WithVehicle(GetEntity(), [speed](cVehicle& vehicle) { vehicle.SetCruiseSpeed(static_cast<uint8_t>(speed)); });
}

bool Vehicle::IsDrivable() const {
    const cVehicle* vehicle = AsVehicle(GetEntity());
    return vehicle && vehicle->IsDrivable();
}

bool Vehicle::IsFlipped() const {
    const cVehicle* vehicle = AsVehicle(GetEntity());
    return vehicle && vehicle->IsUpsideDownOnGround();
}

bool Vehicle::IsOnFire() const {
    const cVehicle* vehicle = AsVehicle(GetEntity());
    return vehicle && vehicle->IsOnFire();
}

bool Vehicle::Explode() const {
    cVehicle* vehicle = AsVehicle(GetEntity());
    // With no health left there is nothing to blow up, so a second call on a wreck answers false
    // and sends no damage.
    if (vehicle == nullptr || vehicle->GetHealth() == 0) return false;
    sDamageInfo damage;
    damage.amount = kExplodeAmount;
    damage.damageKind = cVehicle::kDamageExplosion;
    damage.weaponType = sDamageInfo::kNoWeapon;
    // The explosion takes the ordinary damage path. True means that the hit was delivered, not
    // that the vehicle was destroyed by it.
    vehicle->OnDamaged(damage);
    return true;
}

bool Vehicle::ApplyForce(const sFixedVector& force, const sFixedVector& point) const {
    return WithVehicle(GetEntity(), [&](cVehicle& vehicle) {
        // Woken before the push, so that a resting vehicle is awake when the force arrives.
        vehicle.SetAwake(true);
        // The engine takes the point first and the force second, the reverse of this method's
        // parameters. Both are the same type, so the compiler would not notice a swap.
        vehicle.ApplyForce(point, force, cPhysical::kForceOwn, nullptr);
    });
}

bool Vehicle::ResetVelocity() const {
    return WithVehicle(GetEntity(), [](cVehicle& vehicle) {
        // The velocity is not zeroed but set to twice the drive velocity in the plane, with the
        // vertical part dropped: a drive velocity of (3, -1, 4) gives (6, -2, 0). Only a vehicle
        // whose drive velocity is zero in the plane comes to a stop.
        const sFixedVector& drive = vehicle.GetDriveVelocity();
        vehicle.SetVelocity({2 * drive.x, 2 * drive.y, 0});
    });
}

int32_t Vehicle::GetSpeed() const {
    const cVehicle* vehicle = AsVehicle(GetEntity());
    if (vehicle == nullptr) return 0;
    const sFixedVector& v = vehicle->GetVelocity();
    // Squared in double because fixed-point components soon overflow 32 bits: 65536 squared is
    // already 2 to the power of 32. The root is in the units of the velocity itself, with the
    // fraction cut off, and rising or falling counts too: (3, 4, 0) gives 5.
    const double squares = static_cast<double>(v.x) * v.x + static_cast<double>(v.y) * v.y +
                           static_cast<double>(v.z) * v.z;
    return static_cast<int32_t>(std::sqrt(squares));
}

int32_t Vehicle::GetCategory() const {
    const cVehicle* vehicle = AsVehicle(GetEntity());
    return vehicle ? vehicle->GetVehicleCategory() : 0;
}

int32_t Vehicle::GetModelIndex() const {
    const cVehicle* vehicle = AsVehicle(GetEntity());
    return vehicle ? vehicle->GetModelIndex(false) : 0;
}

// Fits the vehicle with the handling of another information record. The range is tested before the
// record is looked up, so Record is never asked for a negative index.
bool Vehicle::SetHandling(int32_t infoIndex) const {
    cVehicle* vehicle = AsVehicle(GetEntity());
    // The applied index is kept in a byte whose top value means none.
    if (vehicle == nullptr || infoIndex < 0 || infoIndex >= cVehicle::kNoHandlingModel ||
        VehicleInfoManager().Record(infoIndex) == nullptr) {
        return false;
    }
    // Asking again for the handling already in force succeeds without applying it a second time.
    if (vehicle->GetHandlingModel() == infoIndex) return true;
    vehicle->SetHandlingModel(static_cast<uint8_t>(infoIndex));
    vehicle->ApplyHandling(true, infoIndex);
    return true;
}

int32_t Vehicle::GetColour() const {
    const cVehicle* vehicle = AsVehicle(GetEntity());
    return vehicle ? vehicle->GetColour() : 0;
}

bool Vehicle::SetColour(int32_t index) const {
    cVehicle* vehicle = AsVehicle(GetEntity());
    if (vehicle == nullptr) return false;
    // A model without a record (or without a colour it allows) takes any
    // colour of the table; the model's own stays for the rest.
    const sVehicleInfo* info = vehicle->GetInfo();
    // Keeps bits 0 to 24, one for each colour of the table. A set that holds none of them becomes
    // 0, which below means that any colour will do.
    const uint32_t allowed = info ? info->ColourSet() & ((1u << kColourCount) - 1) : 0;
    // The range is tested before the shift, since shifting by a negative count or by 32 or more is
    // undefined.
    auto isAllowed = [allowed](int32_t colour) {
        return colour >= 0 && colour < kColourCount && (allowed == 0 || (allowed >> colour & 1) != 0);
    };
    int32_t colour = index;
    if (!isAllowed(colour)) {
        // A colour that is not allowed is replaced by the lowest allowed one: with colours 2 and 4
        // allowed, asking for 3 gives 2. Without a restriction, an index outside the table gives
        // 0.
        colour = 0;
        while (colour < kColourCount && !isAllowed(colour)) ++colour;
        if (colour == kColourCount) return true;
    }
    vehicle->SetColour(static_cast<uint8_t>(colour));
    // Comes after the colour is set, so that the refresh works with the new one.
    vehicle->RefreshModelState();
    return true;
}

bool Vehicle::Respray() const {
    return WithVehicle(GetEntity(), [](cVehicle& vehicle) { vehicle.Respray(); });
}

bool Vehicle::SetRadioStation(int32_t station) const {
    return WithVehicle(GetEntity(),
                       [station](cVehicle& vehicle) { vehicle.SetRadioStation(static_cast<uint8_t>(station)); });
}

bool Vehicle::HasRadioOn() const {
    const cVehicle* vehicle = AsVehicle(GetEntity());
    // Station 0 stands for the radio being off.
    return vehicle && vehicle->GetRadioStation() != 0;
}

bool Vehicle::IsSirenOn() const {
    const cVehicle* vehicle = AsVehicle(GetEntity());
    return vehicle && vehicle->IsSirenOn();
}

bool Vehicle::SetSiren(bool on) const {
    return WithVehicle(GetEntity(), [on](cVehicle& vehicle) {
        // Only switching on is held back, and only for wheeled types whose record lacks the siren
        // bit. Switching off goes through for every vehicle, and other types are not tested. The
        // script still gets true when the request is dropped.
        if (on && IsWheeled(vehicle) && (vehicle.GetInfoFlags() & kInfoHasSiren) == 0) return;
        vehicle.SetSirenOn(on);
    });
}

// Writes the same engine value as SetCruiseSpeed, so the later of the two calls wins. This one has
// no range test, so speeds should be kept within 0 to 255.
bool Vehicle::SetDriveSpeed(int32_t speed) const {
    return WithVehicle(GetEntity(),
                       [speed](cVehicle& vehicle) { vehicle.SetCruiseSpeed(static_cast<uint8_t>(speed)); });
}

bool Vehicle::SetByteSetting(int32_t value) const {
    if (value < 0 || value > 255) return false;
    return WithVehicle(GetEntity(),
                       [value](cVehicle& vehicle) { vehicle.SetByteSetting(static_cast<uint8_t>(value)); });
}

bool Vehicle::SetDriveOffset(int32_t value) const {
    if (value < 0 || value > 255) return false;
    return WithVehicle(GetEntity(),
                       [value](cVehicle& vehicle) { vehicle.SetDriveOffset(static_cast<uint8_t>(value)); });
}

bool Vehicle::SetSelfRighting(bool on) const {
    return WithVehicle(GetEntity(), [on](cVehicle& vehicle) { vehicle.SetSelfRighting(on); });
}

bool Vehicle::SetRiderFallsOff(bool on) const {
    return WithVehicle(GetEntity(), [on](cVehicle& vehicle) { vehicle.SetCanThrowRider(on); });
}

bool Vehicle::SetBikeRiderFallsOff(bool on) const {
    return WithVehicle(GetEntity(), [on](cVehicle& vehicle) {
        // The same switch as SetRiderFallsOff, limited to bikes; another vehicle is left alone and
        // still answers true.
        if (vehicle.GetTypeId() == kBikeTypeId) vehicle.SetCanThrowRider(on);
    });
}

bool Vehicle::SetPoliceLevel(int32_t level) const {
    return WithVehicle(GetEntity(),
                       [level](cVehicle& vehicle) { vehicle.SetPretendCop(static_cast<uint8_t>(level)); });
}

bool Vehicle::SetNoDamageEvent(bool on) const {
    return WithVehicle(GetEntity(), [on](cVehicle& vehicle) { vehicle.SetFlagB(cVehicle::kFlagBNoDamageEvent, on); });
}

bool Vehicle::ForceOnGround(bool on) const {
    return WithVehicle(GetEntity(), [on](cVehicle& vehicle) { vehicle.ForceOnGround(on); });
}

bool Vehicle::SetControlOption(bool on) const {
    return WithVehicle(GetEntity(), [on](cVehicle& vehicle) {
        // Bikes need their own test because their type lies inside the wheeled range. The option
        // itself is the low-grip switch.
        if (IsWheeled(vehicle) && vehicle.GetTypeId() != kBikeTypeId) vehicle.SetLowGrip(on);
    });
}

bool Vehicle::SetHeliDust(bool on) const {
    return WithVehicle(GetEntity(), [on](cVehicle& vehicle) {
        // Like the other helicopter setters here, this leaves any other vehicle unchanged while
        // still answering true.
        if (vehicle.GetTypeId() == kHeliTypeId) vehicle.SetDustEnabled(on);
    });
}

bool Vehicle::SetHeliValueA(bool on) const {
    return WithVehicle(GetEntity(), [on](cVehicle& vehicle) {
        // Value A is the helicopter's bobbing switch; value B, below, is its spin damping, passed
        // on without a range test.
        if (vehicle.GetTypeId() == kHeliTypeId) vehicle.SetBobEnabled(on);
    });
}

bool Vehicle::SetHeliValueB(int32_t value) const {
    return WithVehicle(GetEntity(), [value](cVehicle& vehicle) {
        if (vehicle.GetTypeId() == kHeliTypeId) vehicle.SetSpinDamping(value);
    });
}

bool Vehicle::SetForcedSmoke(bool on) const {
    // This sets the vehicle's script flag and does not touch the smoke effect, which SetSmokeLevel
    // reaches directly.
    return WithVehicle(GetEntity(), [on](cVehicle& vehicle) { vehicle.SetScriptFlag(on); });
}

bool Vehicle::SetHazardLights(bool on) const {
    return WithVehicle(GetEntity(), [on](cVehicle& vehicle) { vehicle.SetHazardLights(on); });
}

bool Vehicle::SetSmokeLevel(int32_t level) const {
    // Casting a null pointer gives null, so a vehicle without an effect is skipped like a burning
    // wreck, and the answer is still true.
    return WithVehicle(GetEntity(), [level](cVehicle& vehicle) {
        // After a wreck the effect is the burning wreck's, no smoke.
        if (auto* smoke = dynamic_cast<cSmoke*>(vehicle.GetSmokeEffect())) smoke->SetShade(static_cast<int8_t>(level));
    });
}

bool Vehicle::SetHotwireLevel(int32_t level) const {
    return WithVehicle(GetEntity(), [level](cVehicle& vehicle) {
        // The hot-wiring level is the alarm kind the hot-wiring screen
        // reads, and the count is the player's count of marked vehicles.
        if (level != 0) vehicle.Mark();
        // Only the low two bits are kept, so 5 becomes 1. SetAlarm writes the same alarm kind, so
        // the later call wins; unlike SetAlarm, this method never takes the mark away, even at
        // level 0.
        vehicle.SetAlarmKind(static_cast<uint32_t>(level & kHotwireLevelMask));
    });
}

bool Vehicle::SetForceDamageMarks(bool on) const {
    return WithVehicle(GetEntity(), [on](cVehicle& vehicle) { vehicle.SetForceDamageMarks(on); });
}

bool Vehicle::IsDamageMarked() const {
    const cVehicle* vehicle = AsVehicle(GetEntity());
    return vehicle && vehicle->IsDamageMarked();
}

bool Vehicle::SetImpactFlag(bool on) const {
    return WithVehicle(GetEntity(), [on](cVehicle& vehicle) { vehicle.SetFullPhysicsOnImpact(on); });
}

bool Vehicle::AimHoseAt(const sFixedVector& position, int32_t mode) const {
    // Only a fire truck has the cannon, so any other vehicle answers false instead of being
    // skipped quietly.
    auto* truck = dynamic_cast<cFireTruck*>(GetEntity());
    if (truck == nullptr) return false;
    truck->SetCannonTarget(position, static_cast<uint8_t>(mode));
    return true;
}

bool Vehicle::AimHoseAtEntity(const Entity& target, int32_t mode) const {
    auto* truck = dynamic_cast<cFireTruck*>(GetEntity());
    const cEntity* entity = target.GetEntity();
    if (truck == nullptr || entity == nullptr) return false;
    // The target's position is read at this call and the entity itself is not passed on, so
    // following a moving target takes repeated calls.
    truck->SetCannonTarget(entity->GetPosition(), static_cast<uint8_t>(mode));
    return true;
}

bool Vehicle::StartOilLeak() const {
    auto* tanker = dynamic_cast<cTanker*>(GetEntity());
    if (tanker == nullptr) return false;
    // A spill already running is not started again. The answer is read afterwards, so it tells
    // whether oil is flowing now, not whether this call started it.
    if (!tanker->IsSpilling()) tanker->StartSpill();
    return tanker->IsSpilling();
}

bool Vehicle::ReportTakenByPlayer(int32_t player) const {
    cVehicle* vehicle = AsVehicle(GetEntity());
    // Everything is checked before StartRamState, so a refused call leaves the vehicle as it was.
    if (vehicle == nullptr || !vehicle->IsAlive() || PlayerTable().Get(player) == nullptr) return false;
    // The ram state names the player and has to be started before the takedown; the result handed
    // back is the takedown's own.
    vehicle->StartRamState(player);
    return vehicle->Takedown(true);
}

bool Vehicle::SetFlagB(bool on) const {
    // The sense is negative: on means that the vehicle leaves no skid marks.
    return WithVehicle(GetEntity(), [on](cVehicle& vehicle) { vehicle.SetNoSkidMarks(on); });
}

bool Vehicle::DisableDriveBy() const {
    // Works one way only: it passes false and takes no argument to switch drive-by back on.
    return WithVehicle(GetEntity(), [](cVehicle& vehicle) { vehicle.SetDriveBy(false); });
}

bool Vehicle::DamageRotors(int32_t count) const {
    return WithVehicle(GetEntity(), [count](cVehicle& vehicle) {
        if (vehicle.GetTypeId() != kHeliTypeId) return;
        // The part code reads negative counts as ranges from the end: the
        // command has none of those.
        const int32_t parts = count >= 1 && count <= 3 ? count : kAllRotorParts;
        vehicle.ThrowParts(0, kRotorDamageForce, parts);
    });
}

bool Vehicle::BlowOffDoors(int32_t selector) const {
    // The selector goes through unchanged, so the negative ranges that DamageRotors filters out
    // can be used here.
    return WithVehicle(GetEntity(), [selector](cVehicle& vehicle) { vehicle.ThrowParts(0, kBlownPartForce, selector); });
}

bool Vehicle::SetAlarm(int32_t kind) const {
    cVehicle* vehicle = AsVehicle(GetEntity());
    // An unknown kind is refused before anything changes, whereas SetHotwireLevel masks its level.
    if (vehicle == nullptr || kind < 0 || kind >= kAlarmKinds) return false;
    vehicle->SetAlarmKind(static_cast<uint32_t>(kind));
    // The mark follows the alarm kind: any alarm marks the vehicle, and kind 0 takes the mark away
    // again.
    if (kind != 0) {
        vehicle->Mark();
    } else {
        vehicle->Unmark();
    }
    return true;
}

bool Vehicle::IsAlarmSounding() const {
    const cVehicle* vehicle = AsVehicle(GetEntity());
    // Read from the damage flash, not from the alarm kind, so a vehicle fitted with an alarm by
    // SetAlarm answers false while its flash is 0.
    return vehicle && vehicle->GetDamageFlash() != 0;
}

bool Vehicle::SetLightPart(bool on) const {
    return WithVehicle(GetEntity(), [on](cVehicle& vehicle) { vehicle.SetLightPart(on); });
}

bool Vehicle::SetDamageClass(int32_t damageClass) const {
    cVehicle* vehicle = AsVehicle(GetEntity());
    // Classes 0 to 7 are accepted. SetMode writes the same field but masks instead of refusing: 9
    // is turned down here and becomes 1 there.
    if (vehicle == nullptr || damageClass < 0 || damageClass >= kDamageClasses) return false;
    vehicle->SetDamageMultiplierIndex(static_cast<uint32_t>(damageClass));
    return true;
}

bool Vehicle::IsNearRoadNode() const {
    const cVehicle* vehicle = AsVehicle(GetEntity());
    // Tells only whether the vehicle has a navigation node at present; no distance is measured
    // here.
    return vehicle && vehicle->GetNavNode() != nullptr;
}

bool Vehicle::SetControlBits(int32_t bits) const {
    return WithVehicle(GetEntity(),
                       [bits](cVehicle& vehicle) { vehicle.SetScriptControl(static_cast<uint8_t>(bits)); });
}

bool Vehicle::SetParkedFlag(bool on) const {
    return WithVehicle(GetEntity(), [on](cVehicle& vehicle) { vehicle.SetParked(on); });
}

bool Vehicle::SetRotorRunning(bool on) const {
    return WithVehicle(GetEntity(), [on](cVehicle& vehicle) {
        if (vehicle.GetTypeId() == kHeliTypeId) vehicle.SetRotorRunning(on);
    });
}

bool Vehicle::SetBikeSide(bool right) const {
    return WithVehicle(GetEntity(), [right](cVehicle& vehicle) {
        if (vehicle.GetTypeId() == kBikeTypeId) vehicle.SetBikeSideRight(right);
    });
}

bool Vehicle::SetRocking(bool on) const {
    return WithVehicle(GetEntity(), [on](cVehicle& vehicle) { vehicle.SetRocking(on); });
}

bool Vehicle::SetMode(int32_t mode) const {
    // The second flag word's one 3-bit field is the damage multiplier index:
    // the mode and the damage class are that field.
    return WithVehicle(GetEntity(), [mode](cVehicle& vehicle) {
        vehicle.SetDamageMultiplierIndex(static_cast<uint32_t>(mode) & kDamageClassMask);
    });
}

bool Vehicle::SetAvoidanceMargin(int32_t margin) const {
    // The margin travels as a signed byte, so only values from -128 to 127 arrive unchanged.
    return WithVehicle(GetEntity(),
                       [margin](cVehicle& vehicle) { vehicle.SetAvoidanceMargin(static_cast<int8_t>(margin)); });
}

bool Vehicle::SetWanderHint(int32_t hint) const {
    return WithVehicle(GetEntity(), [hint](cVehicle& vehicle) { vehicle.SetWanderHint(static_cast<uint8_t>(hint)); });
}

bool Vehicle::SetDrivePowerFactor(int32_t factor) const {
    cVehicle* vehicle = AsVehicle(GetEntity());
    // Unlike the helicopter and bike setters, this answers false for a vehicle of the wrong kind.
    // Bikes pass, since their type is within the wheeled range.
    if (vehicle == nullptr || !IsWheeled(*vehicle)) return false;
    vehicle->SetDrivePowerFactor(factor);
    return true;
}

// --- events ---

bool Vehicle::OnBombFitted(const sCallbackHandle& handle) const {
    cVehicle* vehicle = AsVehicle(GetEntity());
    // The leading :: is needed: inside this method the plain name finds the method itself, which
    // takes one argument, and hides the listener function. OnResprayed needs it for the same
    // reason.
    return vehicle && ::OnBombFitted(*vehicle, handle);
}

bool Vehicle::OnResprayed(const sCallbackHandle& handle) const {
    cVehicle* vehicle = AsVehicle(GetEntity());
    return vehicle && ::OnResprayed(*vehicle, handle);
}

bool Vehicle::OnCatchFire(const sCallbackHandle& handle) const {
    cVehicle* vehicle = AsVehicle(GetEntity());
    // The listener function has a different name here, so it is found without the :: qualifier.
    return vehicle && OnCaughtFire(*vehicle, handle);
}

bool Vehicle::OnStunt(const sCallbackHandle& handle) const {
    cVehicle* vehicle = AsVehicle(GetEntity());
    return vehicle && OnHopped(*vehicle, handle);
}

bool Vehicle::OnHeavyDamage(const sCallbackHandle& handle) const {
    cVehicle* vehicle = AsVehicle(GetEntity());
    return vehicle && OnDamagedWhileMarked(*vehicle, handle);
}

bool Vehicle::OnTooFarFromPlayer(const sCallbackHandle& handle) const {
    cVehicle* vehicle = AsVehicle(GetEntity());
    // The && keeps the null pointer from being dereferenced. False therefore covers both a handle
    // without a vehicle and a registration that the listener function turned down, as in the other
    // event methods.
    return vehicle && OnOutOfRange(*vehicle, handle);
}

bool Vehicle::OnArrestStop(const sCallbackHandle& handle) const {
    cVehicle* vehicle = AsVehicle(GetEntity());
    return vehicle && OnArrestAttempt(*vehicle, handle);
}
