// The blast of an explosion and the daze of a flash bang: what they do to
// the peds, dynamic props and vehicles around them.

#include <algorithm>
#include <array>

#include "engine/foundation/RandomStreams.h"
#include "engine/peds/Player.h"
#include "engine/vehicles/Vehicle.h"
#include "engine/world/Explosions.h"
#include "engine/world/Physical.h"

namespace {

// The falloff works in units of 2^44 (1.0 squared, over 1.0 squared).
constexpr int32_t kFalloffOneShift = 44;
// Bits 20 to 32 of the inverse squared radius take part in the falloff.
constexpr uint64_t kInverseRadiusMask = 0x1FFF00000ull;
// The query reaches this far beyond the blast's radii.
constexpr int32_t kSearchMargin = 6 * kFixedOne;
constexpr uint8_t kBlastForceCategory = 16;
constexpr int64_t kTinyOffsetSquared = 1599;
constexpr uint32_t kVehicleJitter = 819;  // -0.1 .. 0.1
constexpr uint32_t kPointJitter = 2 * kFixedOne + 1;  // -1.0 .. 1.0
constexpr uint32_t kPropJitter = 10 * kFixedOne + 1;  // -5.0 .. 5.0
constexpr int32_t kPropLever = 3;
constexpr int32_t kPropLift = kFixedOne / 2;
constexpr int32_t kVehicleDamageFactor = 5120;  // 1.25
constexpr int32_t kPlayerVehicleDamageFactor = 2048;  // 0.5
constexpr int32_t kPlayerReach = 2458;  // 0.6

constexpr int32_t kBlastReaction = 2;
constexpr int32_t kDazeSearchRadius = 31 * kFixedOne;
// The product is taken in 64 bits, as 122880 squared is 15099494400, more than an int32_t holds.
constexpr int64_t kDazeReachSquared = int64_t{30 * kFixedOne} * (30 * kFixedOne);
constexpr int32_t kDazeFullAmount = 125;

// The most entities one blast or daze takes in; they are held weakly, as a
// hit may destroy others while it runs.
constexpr size_t kMaxTargets = 128;
using tTargets = std::array<cWeakRef, kMaxTargets>;

bool IsVehicleType(int32_t type) { return type >= 40 && type <= 52; }
bool IsPedType(int32_t type) { return type == 53 || type == cPlayer::kTypeId; }
bool IsPropType(int32_t type) { return type >= 35 && type <= 39; }

// Collects what a sector walk meets as weak references in the caller's array, which must outlive
// the gatherer.
class cTargetGatherer final : public cSectorEntityVisitor {
public:
    explicit cTargetGatherer(tTargets& targets) : mTargets(targets) { includeScriptOwned = true; }
    bool Visit(cEntity& entity) override {
        mTargets[mCount++].Assign(&entity);
        // The entity is stored before the count is tested, so the walk has to stop on false: it
        // comes with the 128th entity, and one more call would write past the array.
        return mCount < mTargets.size();
    }
    size_t Count() const { return mCount; }

private:
    tTargets& mTargets;
    size_t mCount = 0;
};

// Centres a draw on zero: with a span of 8193, half is 4096, so a draw of 0 gives -4096. Both
// sides become signed before the subtraction, or a low draw would wrap to a huge number.
int32_t RandomAround(uint32_t span) { return static_cast<int32_t>(Random64B(span)) - static_cast<int32_t>(span / 2); }

// 1 - d^2 / R^2 in 4.12, with a radius below 1.0 taken as 1.0; never below
// 0, so that nothing beyond the radius is drawn in.
int32_t Falloff(int64_t distanceSquared, int32_t radius) {
    // The lower limit of 1.0 keeps the inverse at 2^32 or less, the highest bit the mask lets
    // through; a smaller radius would lose its top bits.
    const int64_t radiusSquared = std::max<int64_t>((int64_t{radius} * radius) >> kFixedShift, kFixedOne);
    const auto inverse = static_cast<int64_t>(((uint64_t{1} << kFalloffOneShift) / radiusSquared) & kInverseRadiusMask);
    // With a radius of 3.0 the squared radius is 36864 and the masked inverse 455 * 2^20. At a
    // distance of 1.5 the shifted square is 9216, and the result is 3072, or 0.75. The mask rounds
    // the inverse down, so the value at the radius itself can be just above 0.
    const int64_t falloff = ((int64_t{1} << kFalloffOneShift) - (distanceSquared >> kFixedShift) * inverse) >> 32;
    return static_cast<int32_t>(std::max<int64_t>(falloff, 0));
}

sFixedVector Scaled(const sFixedVector& v, int64_t factor) {
    return {Saturate32((v.x * factor) >> kFixedShift), Saturate32((v.y * factor) >> kFixedShift),
            Saturate32((v.z * factor) >> kFixedShift)};
}

// What the targets of one blast share. The record is a pattern: each handler copies it and fills
// in its own amount and direction, so one target's values never leak into the next hit.
struct sBlastContext {
    const sExplosionBlast& blast;
    const sFixedVector& centre;
    sDamageInfo record;
    int32_t kind;
    bool countsForTakedown;
};

void BlastVehicle(cEntity& entity, const sBlastContext& context, const sFixedVector& offset, int32_t distance) {
    const sExplosionBlast& blast = context.blast;
    auto* vehicle = dynamic_cast<cVehicle*>(&entity);
    if (vehicle == nullptr) return;
    const int32_t radius = vehicle->GetRadius();
    // A vehicle counts as reached once its edge is, so its own radius is added. Fire, below, goes
    // by the distance to its centre alone.
    if (int64_t{distance} >= int64_t{radius} + blast.pushRadius) return;
    if (blast.fireRadius > 0 && distance < blast.fireRadius && vehicle->GetTypeId() != 44) {
        vehicle->SetOnFire(context.record.attacker);
    }

    sFixedVector direction;
    if (LengthSquared(offset) > kTinyOffsetSquared) {
        NormaliseVector(direction, offset);
        // Setting z to 1.0 after the first normalising throws the vehicle up at 45 degrees or
        // steeper, even when it lies below the blast: (1, 0, 0) becomes (1, 0, 1), then about
        // (0.71, 0, 0.71).
        direction.z = kFixedOne;
        NormaliseVector(direction, direction);
    } else {
        direction = {RandomAround(kVehicleJitter), RandomAround(kVehicleJitter), kFixedOne};
    }
    // The falloff takes the distance to the centre, so a vehicle that only its edge brings into
    // reach gets next to no force, yet is still woken and notified.
    const int64_t strength =
        (int64_t{blast.pushStrength} * Falloff(int64_t{distance} * distance, blast.pushRadius)) >> kFixedShift;
    const sFixedVector force = Scaled(direction, strength);
    sFixedVector point = vehicle->GetWorldCentreOfMass();
    point.x += RandomAround(kPointJitter);
    point.y += RandomAround(kPointJitter);
    vehicle->SetAwake(true);
    vehicle->ApplyForce(point, force, kBlastForceCategory, nullptr);
    vehicle->NotifyDamage(true);

    if (int64_t{distance} > int64_t{radius} + blast.damageRadius) return;
    // Beyond the damage radius the distance is measured to the vehicle's edge. With a vehicle
    // radius of 2.0 and a damage radius of 3.0, a centre 4.0 away counts as 2.0, for a falloff of
    // about 0.56.
    const int32_t reached = distance <= blast.damageRadius ? distance : std::max(distance - radius, 0);
    const bool spared = context.kind != kExplosionDebris && context.kind != kExplosionBigVehicle;
    const int32_t factor =
        spared && vehicle->IsPlayersVehicle() ? kPlayerVehicleDamageFactor : kVehicleDamageFactor;
    const int64_t share = (int64_t{blast.damage} * Falloff(int64_t{reached} * reached, blast.damageRadius)) >> kFixedShift;
    sDamageInfo damage = context.record;
    // The shift drops two fixed-point scales and leaves whole points: a damage of 100.0 at a
    // falloff of 0.5 gives 62 with the factor 1.25, and 25 with 0.5.
    damage.amount = static_cast<int32_t>((share * factor) >> (2 * kFixedShift));
    damage.direction = force;
    vehicle->OnDamaged(damage);
    if (context.countsForTakedown) vehicle->Takedown(true);
}

void BlastPed(cEntity& ped, const sBlastContext& context, const sFixedVector& offset, int32_t distance) {
    const sExplosionBlast& blast = context.blast;
    if (!ped.IsAlive()) return;
    const bool player = ped.GetTypeId() == cPlayer::kTypeId;
    // A push radius of 5.0 reaches a player only up to about 3.0. Past that the player is left out
    // altogether, even where the damage radius goes further.
    const int64_t reach = player ? (int64_t{blast.pushRadius} * kPlayerReach) >> kFixedShift : blast.pushRadius;
    if (distance > reach) return;
    if (blast.fireRadius > 0 && distance < blast.fireRadius) ped.SetOnFire(context.record.attacker);
    sDamageInfo damage = context.record;
    // Between the damage radius and the reach the ped still gets the hit below, with the amount
    // the record started with.
    if (distance <= blast.damageRadius) {
        const int64_t share = int64_t{blast.pedDamage} * Falloff(int64_t{distance} * distance, blast.damageRadius);
        damage.amount = static_cast<int32_t>(share >> (2 * kFixedShift));
        if (player) damage.amount /= 2;
    }
    damage.direction = offset;
    ped.OnDamaged(damage);
}

void BlastProp(cEntity& prop, const sBlastContext& context, const sFixedVector& offset, int32_t distance) {
    const sExplosionBlast& blast = context.blast;
    if (distance > blast.pushRadius) return;
    if (blast.fireRadius > 0 && distance < blast.fireRadius) prop.SetOnFire(context.record.attacker);
    // The horizontal offset is not normalised against the fixed z, so near props go up steeply and
    // far ones fly flatter: 45 degrees at 1.0 away, about 18 at 3.0, before the extra lift.
    sFixedVector direction{offset.x, offset.y, kFixedOne};
    // At the explosion's own place the prop flies off any way.
    if (offset.x == 0 && offset.y == 0) {
        direction.x = RandomAround(kPropJitter);
        direction.y = RandomAround(kPropJitter);
    }
    NormaliseVector(direction, direction);
    const sFixedVector& at = prop.GetPosition();
    // The force acts three units behind the prop, on the line of the direction before the lift. As
    // the lift is added afterwards, the force does not point straight through the prop's position
    // and can turn it.
    const sFixedVector point{at.x - kPropLever * direction.x, at.y - kPropLever * direction.y,
                             at.z - kPropLever * direction.z};
    direction.z += kPropLift;
    NormaliseVector(direction, direction);
    const int32_t falloff = Falloff(int64_t{distance} * distance, blast.pushRadius);
    const sFixedVector force = Scaled(direction, (int64_t{blast.pushStrength} * falloff) >> kFixedShift);
    // Props that are not bodies yet take the hit without the push.
    if (auto* body = dynamic_cast<cPhysical*>(&prop)) body->ApplyForce(point, force, kBlastForceCategory, nullptr);
    if (distance > blast.damageRadius) return;
    sDamageInfo damage = context.record;
    const int64_t share = int64_t{blast.damage} * Falloff(int64_t{distance} * distance, blast.damageRadius);
    damage.amount = static_cast<int32_t>(share >> (2 * kFixedShift));
    damage.direction = force;
    prop.OnDamaged(damage);
}

int32_t BlastDamageKind(int32_t kind) {
    // The range test leans on the order of the enumeration: a kind inserted between these two
    // becomes heavy as well.
    const bool heavy = kind == kExplosionDebris || (kind >= kExplosionBigVehicle && kind <= kExplosionHotDog);
    return heavy ? kDamageHeavy : kDamageHeavy2;
}

int32_t BlastWeaponType(int32_t kind) {
    static constexpr std::array<int32_t, 6> kWeapons = {20, 23, 21, 17, 29, 22};
    // The kind is the index: kind 2 gives 21, while kinds below 0 or above 5 give no weapon.
    return kind >= 0 && kind < static_cast<int32_t>(kWeapons.size()) ? kWeapons[static_cast<size_t>(kind)]
                                                                      : sDamageInfo::kNoWeapon;
}

}  // namespace

// Gathers first and hits afterwards, so the sector lists are not being walked while targets burn,
// move or die. The search margin leaves room for vehicles, which are reached by their edge.
void cBaseExplosion::Blast(const sExplosionBlast& blast) {
    tTargets targets;
    cTargetGatherer gatherer(targets);
    // The search covers the push radius too, so that what the push reaches
    // does not hang on where the sector lines fall.
    const int32_t search = std::max(blast.damageRadius, blast.pushRadius) + kSearchMargin;
    SectorGrid().VisitSectorEntities(GetPosition(), search, kPedEntityLists | kPropEntityLists | kVehicleEntityLists,
                                     gatherer);

    sBlastContext context{blast, GetPosition(), {}, Kind(), CountsForTakedown()};
    context.record.attacker = GetOwner();
    context.record.damageKind = BlastDamageKind(Kind());
    context.record.reaction = kBlastReaction;
    context.record.deathReaction = kBlastReaction;
    context.record.weaponType = BlastWeaponType(Kind());
    context.record.wounds = PlayerFlag();

    for (size_t i = 0; i < gatherer.Count(); ++i) {
        cEntity* entity = targets[i].Get<cEntity>();
        // Checked at each target's turn and not while gathering, since an earlier hit in this loop
        // may have destroyed or disabled it.
        if (entity == nullptr || entity->IsDying() || !entity->IsEnabled()) continue;
        if (!entity->CanBeDamagedBy(context.record)) continue;
        const sFixedVector& at = entity->GetPosition();
        // The differences are taken in 64 bits and then saturated, so coordinates far apart cannot
        // wrap round into a short offset.
        const sFixedVector offset{Saturate32(int64_t{at.x} - context.centre.x),
                                  Saturate32(int64_t{at.y} - context.centre.y),
                                  Saturate32(int64_t{at.z} - context.centre.z)};
        const int32_t distance = Length(offset);
        const int32_t type = entity->GetTypeId();
        if (IsVehicleType(type)) {
            BlastVehicle(*entity, context, offset, distance);
        } else if (IsPedType(type)) {
            BlastPed(*entity, context, offset, distance);
        } else if (IsPropType(type)) {
            BlastProp(*entity, context, offset, distance);
        }
    }
}

// Works like the blast but looks only through the ped lists and pushes nothing. The owner is not
// exempt.
void cExplosionFlashBang::Daze() {
    tTargets targets;
    cTargetGatherer gatherer(targets);
    SectorGrid().VisitSectorEntities(GetPosition(), kDazeSearchRadius, kPedEntityLists, gatherer);
    for (size_t i = 0; i < gatherer.Count(); ++i) {
        cEntity* ped = targets[i].Get<cEntity>();
        if (ped == nullptr || !ped->IsAlive()) continue;
        const int64_t distanceSquared = DistanceSquared(ped->GetPosition(), GetPosition());
        if (distanceSquared > kDazeReachSquared) continue;
        // 250 at the centre down to 125 at 30 units.
        const int64_t share = 2 * kFixedOne - (distanceSquared << kFixedShift) / kDazeReachSquared;
        sDamageInfo daze;
        daze.attacker = GetOwner();
        daze.amount = static_cast<int32_t>((share * kDazeFullAmount) >> kFixedShift);
        daze.damageKind = kDamageFlash;
        daze.weaponType = sDamageInfo::kNoWeapon;
        ped->OnDamaged(daze);
    }
}
