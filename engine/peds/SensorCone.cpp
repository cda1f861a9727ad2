/*
 * Keeps an onlooker's current picks up to date and answers the geometric and ranking questions
 * behind them. A caller builds a cone query and hands it to Update, which drops held entities that
 * no longer qualify and then scans peds before vehicles. Each candidate passes the cone test
 * before Consider sorts it into the seen slot or the target slot, using the target classes and
 * distance bands further down. The held entities and the lock are the only state kept between
 * updates; the free functions work from their arguments alone. Positions and directions are 4.12
 * fixed point, squared distances 8.24.
 */
#include "engine/peds/SensorCone.h"

#include <algorithm>

#include "engine/ai/AITask.h"
#include "engine/core/Entity.h"
#include "engine/core/Process.h"
#include "engine/core/SectorGrid.h"
#include "engine/peds/PedInfo.h"
#include "engine/peds/Player.h"
#include "engine/vehicles/Vehicle.h"

namespace {

// The sector lists the AI cone scans: peds and players, then vehicles.
constexpr uint32_t kPedLists = 1u << 0;
constexpr uint32_t kVehicleLists = (1u << 4) | (1u << 5);

// cos 30 degrees: a player shooting out of a closed vehicle cannot pick a
// target straight ahead.
constexpr int32_t kClosedVehicleCosine = 3547;
// 0.1 unit squared (8.24): closer than this the direction to a target is
// its own forward vector.
constexpr int64_t kSameSpotSquared = 167773;
// The sight of a viewer without a range of its own, and of a vehicle.
constexpr int32_t kDefaultSensorRange = 40 * kFixedOne;
constexpr int32_t kVehicleSensorRange = 30 * kFixedOne;

// Target classes (see GetTargetClass).
constexpr int32_t kClassFirst = 0;
// Class 2 is absent from this list because it is kTargetClassThreat, which the header shares with
// other code.
constexpr int32_t kClassAttacker = 1;
constexpr int32_t kClassScriptPed = 3;
constexpr int32_t kClassScriptVehicle = 4;
constexpr int32_t kClassCivilian = 5;
constexpr int32_t kClassVehicle = 6;
constexpr int32_t kClassPolice = 7;
constexpr int32_t kClassPoliceVehicle = 8;
constexpr int32_t kClassOccupiedInTheOpen = 9;
constexpr int32_t kClassOther = 10;
// The priority levels of entities held by scripts: 0 comes first, 2 is the
// ordinary level.
constexpr uint8_t kPriorityFirst = 0;
constexpr uint8_t kPriorityOrdinary = 2;

// The product needs 64 bits: a unit component of 4096 times a length of 128 units (524288) is
// already 2^31. The shift brings the result back to 4.12 and rounds negative values down.
sFixedVector Scaled(const sFixedVector& v, int32_t scale) {
    return {static_cast<int32_t>((int64_t{v.x} * scale) >> kFixedShift),
            static_cast<int32_t>((int64_t{v.y} * scale) >> kFixedShift),
            static_cast<int32_t>((int64_t{v.z} * scale) >> kFixedShift)};
}

sFixedVector Difference(const sFixedVector& a, const sFixedVector& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }

sFixedVector FromShort(const sShortVector& v) { return {v.x, v.y, v.z}; }

// Only a cPlayer answers the player's type id and only a ped class a ped's,
// so the id is the casts' check: the cone tests ask them several times for
// every candidate, where a run-time cast would cost more than the test.
const cPlayer* AsPlayer(const cEntity& entity) {
    return IsPlayerTypeId(entity.GetTypeId()) ? static_cast<const cPlayer*>(&entity) : nullptr;
}

// An entity that is not a cVehicle counts as closed.
bool IsOpenVehicle(const cEntity& vehicle) {
    const auto* car = dynamic_cast<const cVehicle*>(&vehicle);
    return car != nullptr && car->HasModelFlag4();
}

// The direction a seated player looks along: its seat's, turned by the
// vehicle.
sFixedVector SeatDirection(const cEntity& vehicle, const cEntity& occupant) {
    const auto* car = dynamic_cast<const cVehicle*>(&vehicle);
    if (car == nullptr) return FromShort(vehicle.GetForward());
    sShortVector world{};
    RotateShortVector(car->GetMatrix(), world, car->GetSeatDirection(car->Seats().GetSeatOf(&occupant)));
    return FromShort(world);
}

// Whether the player that owner belongs to is wanted.
bool IsOwnersPlayerWanted(const cEntity& owner) {
    // An owner that belongs to no player counts as not wanted.
    const cPlayer* player = owner.GetPlayer();
    return player != nullptr && player->GetWantedLevel() != 0;
}

}  // namespace

// --- the query ---

sConeQuery BuildConeQuery(cEntity* owner, const void* context, const sFixedVector& position,
                          const sFixedVector& direction, int32_t range, int32_t nearOffset) {
    sConeQuery query;
    query.context = context;
    query.position = position;
    query.direction = direction;
    query.range = range;
    query.nearOffset = nearOffset;
    query.owner = owner;
    // Must come last, since the apex is derived from the position, direction and near offset set
    // above.
    UpdateApex(query);
    return query;
}

// The distance is taken from the position, not the apex, hence the subtraction. With a range of 40
// units and a near offset of 2.5 the length is 42.5, so the middle lies 21.25 - 2.5 = 18.75 units
// ahead. A search of radius 21.25 around it then spans the axis from the apex to the far end.
sFixedVector sConeQuery::Middle() const {
    const sFixedVector along = Scaled(direction, Length() / 2 - nearOffset);
    return {position.x + along.x, position.y + along.y, position.z + along.z};
}

void UpdateApex(sConeQuery& query) { query.apex = Difference(query.position, Scaled(query.direction, query.nearOffset)); }

// --- the AI cone ---

void cAISensorCone::ClearTargets() {
    if (!IsLocked()) mTarget.Assign(nullptr);
    mSeen.Assign(nullptr);
    mPreferred.Assign(nullptr);
}

// Assigns directly instead of through SetTarget, so no saw-target notice is posted. Locking null
// has no lasting effect: IsLocked also asks for a target, and the next Update clears the flag.
void cAISensorCone::LockTarget(cEntity* entity) {
    mTarget.Assign(entity);
    mLocked = 1;
}

cEntity* cAISensorCone::GetSeen() const { return mSeen.Get<cEntity>(); }

cEntity* cAISensorCone::GetTarget() const { return mTarget.Get<cEntity>(); }

void cAISensorCone::SetPreferred(cEntity* entity) { mPreferred.Assign(entity); }

cEntity* cAISensorCone::GetPreferred() const { return mPreferred.Get<cEntity>(); }

void cAISensorCone::Update(sConeQuery& query, bool clear, const cEntity* subject, int32_t, bool allowReplace) {
    // A stale flag has to go before the scans: otherwise the next target they pick would be locked
    // the moment it is assigned.
    if (mLocked != 0 && mTarget.Target() == nullptr) mLocked = 0;
    // Renewed here because the caller may have moved or turned the query since it was built.
    UpdateApex(query);
    if (clear) {
        ClearTargets();
    } else if (query.owner != nullptr) {
        // Validation runs before the scans so that a slot it empties can be filled again in the
        // same update.
        ValidateHeld(query, subject);
        Scan(query, subject, kPedLists, allowReplace);
        // Vehicles are scanned without replacement, so a hostile vehicle becomes the target only
        // when the ped scan has left that slot empty.
        Scan(query, subject, kVehicleLists, false);
    }
    if (const cEntity* preferred = GetPreferred(); preferred != nullptr && !preferred->IsAlive()) {
        mPreferred.Assign(nullptr);
    }
}

// The two slots follow different rules. The seen entity is held by distance alone, so it may leave
// the angle and stay; the target must still pass the full cone test. Needs a query with an owner,
// which Update checks.
void cAISensorCone::ValidateHeld(const sConeQuery& query, const cEntity* subject) {
    if (const cEntity* seen = GetSeen()) {
        const int64_t reach = query.LengthSquared();
        if (!seen->IsAlive() || DistanceSquared(seen->GetPosition(), query.owner->GetPosition()) > reach) {
            mSeen.Assign(nullptr);
        }
    }
    if (IsLocked()) return;
    // This test builds a fresh cone from the owner's present position and view and does not use
    // the query's direction.
    if (const cEntity* target = GetTarget(); target != nullptr && !IsInSensorCone(*this, *query.owner, *target, subject)) {
        mTarget.Assign(nullptr);
    }
}

void cAISensorCone::Scan(const sConeQuery& query, const cEntity* subject, uint32_t listMask, bool allowReplace) {
    const int64_t maxDistSq = query.LengthSquared();
    // The flags depend on the owner alone, so they are read once for the whole scan.
    const sEntityAimFlags flags = GetEntityAimFlags(*query.owner);
    const cPed* owner = AsPed(*query.owner);
    const bool pedScan = listMask == kPedLists;

    cSectorEntityIterator entities;
    for (cEntity* entity = entities.Begin(query.Middle(), query.Length() / 2, listMask); entity != nullptr; entity = entities.Next()) {
        // The held entities were checked by ValidateHeld. They are read again for each candidate
        // because Consider may change them during the loop.
        if (entity == query.owner || entity == GetTarget() || entity == GetSeen()) continue;
        // The cheap cone test first: only what it lets through is looked at
        // more closely.
        if (TestEntityInCone(*this, query, *entity, subject, maxDistSq, flags.aimsFromClosedVehicle, flags.onFoot) !=
            kConeInside) {
            continue;
        }
        if (pedScan) {
            const cPed* ped = AsPed(*entity);
            // A ped sitting in a vehicle is passed over here; the vehicle itself can come up in
            // the vehicle scan.
            if (ped != nullptr && ped->GetVehicle() != nullptr) continue;
        }
        // Friendship outweighs hostility, and an owner that is not a ped has no hostile candidates
        // at all. The null test must stay first, as the other two use the owner.
        const bool nonHostile = owner == nullptr || IsFriendOf(*owner, *entity) || !owner->IsHostile(entity);
        Consider(query, *entity, nonHostile, allowReplace);
    }
}

void cAISensorCone::Consider(const sConeQuery& query, cEntity& entity, bool nonHostile, bool allowReplace) {
    const sFixedVector& from = query.position;
    // Neither the lock nor allowReplace matters in this branch, as both concern the target only.
    if (nonHostile) {
        const int32_t type = entity.GetTypeId();
        if (IsPlayerTypeId(type) || IsVehicleTypeId(type)) return;
        const cEntity* seen = GetSeen();
        if (seen != nullptr) {
            if (IsPedTypeId(seen->GetTypeId()) && !IsPedTypeId(type)) return;
            // At equal distance the entity already seen stays.
            if (DistanceSquared(entity.GetPosition(), from) >= DistanceSquared(seen->GetPosition(), from)) return;
        }
        mSeen.Assign(&entity);
        return;
    }

    if (IsLocked()) return;
    cEntity* target = GetTarget();
    if (target == nullptr) {
        // The first hostile entity is taken whatever its class; ranking starts with the next one,
        // and only if replacement is allowed.
        SetTarget(query, &entity);
        return;
    }
    if (!allowReplace) return;

    const cPed* owner = AsPed(*query.owner);
    const cEntity* interest = owner != nullptr ? owner->GetMissedTarget() : nullptr;
    cEntity* preferred = GetPreferred();
    // The preferred entity wins outright when neither the target nor the candidate is nearer than
    // it. If it already is the target, SetTarget changes nothing and the early return shields it
    // from candidates farther away.
    if (preferred != nullptr && preferred != query.owner && preferred != interest) {
        const int64_t toPreferred = DistanceSquared(preferred->GetPosition(), from);
        if (DistanceSquared(target->GetPosition(), from) >= toPreferred &&
            DistanceSquared(entity.GetPosition(), from) >= toPreferred) {
            SetTarget(query, preferred);
            return;
        }
    }
    bool replaceable = false;
    if (interest != nullptr) {
        if (interest == &entity) return;
        // A missed target is never taken in exchange for another one, and if it is the current
        // target, any candidate that gets this far replaces it regardless of class.
        replaceable = interest == target;
    }

    const int32_t candidateClass = GetTargetClass(*query.owner, &entity);
    const int32_t targetClass = GetTargetClass(*query.owner, target);
    // Within a class only a nearer third of the cone counts, so two targets at similar distances
    // do not keep displacing each other. With a length of 42.5 units, a candidate at 10 units
    // (band 0) replaces an equal at 30 (band 1), but not one at 20 (band 0).
    const bool better = candidateClass < targetClass ||
                        (candidateClass == targetClass && GetConeBand(query, entity) < GetConeBand(query, *target));
    if (better || replaceable) SetTarget(query, &entity);
}

void cAISensorCone::SetTarget(const sConeQuery& query, cEntity* entity) {
    // Leaving early for an unchanged target keeps the saw-target notice to real changes.
    if (entity == GetTarget()) return;
    mTarget.Assign(entity);
    if (auto* owner = dynamic_cast<cPed*>(query.owner)) PostSawTarget(*owner);
}

// --- cone tests ---

int32_t GetSensorRange(const cPed& viewer) {
    const uint8_t units = viewer.GetSightRange();
    return units != 0 ? int32_t{units} * kFixedOne : kDefaultSensorRange;
}

eConeHit TestEntityInCone(const cSensorCone& cone, const sConeQuery& query, const cEntity& entity,
                          const cEntity* subject, int64_t maxDistSq, bool aimsFromClosedVehicle, bool onFoot) {
    if (&entity == subject || !entity.IsAlive() || !entity.IsEnabled()) return kConeMiss;
    const sFixedVector v = Difference(entity.GetPosition(), query.apex);
    const int64_t d2 = LengthSquared(v);
    // An entity exactly at the apex has no direction to normalise.
    if (d2 == 0 || d2 > maxDistSq) return kConeMiss;

    sFixedVector unit;
    NormaliseVector(unit, v);
    const int64_t c = DotProduct(query.direction, unit) >> kFixedShift;
    // The product of two 4.12 unit vectors, shifted once, is a 4.12 cosine, and a larger one means
    // nearer the axis. At the default threshold 2048, c = 3000 is inside; from a closed vehicle c
    // = 3800 is not, as it exceeds 3547, which leaves a ring between 30 and 60 degrees.
    const bool inside = !(c < cone.CosineThreshold() || (aimsFromClosedVehicle && c > kClosedVehicleCosine));
    if (onFoot && !inside && d2 < kConeCloseSquared) return kConeCloseOutside;
    return inside ? kConeInside : kConeMiss;
}

bool IsTargetInCone(const cSensorCone& cone, int32_t mode, const sConeQuery& query) {
    if (!cone.HasTarget()) return false;
    const cEntity* target = cone.GetTarget();
    const sFixedVector v = Difference(target->GetPosition(), query.apex);
    const int64_t d2 = LengthSquared(v);
    if (d2 == 0 || d2 > query.ReachSquared()) return false;
    // Comes before the angle tests, so a target this close is kept even behind the owner or
    // straight ahead of a closed vehicle.
    if (d2 < kConeCloseSquared) return true;

    sFixedVector unit;
    NormaliseVector(unit, v);
    const auto c = static_cast<int16_t>(DotProduct(query.direction, unit) >> kFixedShift);
    // The larger cosine is the narrower cone: with the defaults, mode 0 demands more than 2896 and
    // other modes more than 2048. A cosine equal to the limit is outside here, whereas
    // TestEntityInCone counts it as inside.
    const int16_t limit = mode == 0 ? std::max(cone.GetConeCosine(), cone.CosineThreshold()) : cone.CosineThreshold();
    if (limit >= c) return false;

    const cPlayer* player = query.owner != nullptr ? AsPlayer(*query.owner) : nullptr;
    if (player == nullptr || !player->HasFlag(cPlayer::kFlagVehicleAim)) return true;
    const cEntity* vehicle = player->GetVehicle();
    if (vehicle == nullptr) return true;
    return IsOpenVehicle(*vehicle) || c < kClosedVehicleCosine;
}

bool IsInSensorCone(const cSensorCone& cone, cEntity& viewer, const cEntity& entity, const cEntity* subject) {
    const cPed* ped = AsPed(viewer);
    if (ped == nullptr) {
        // Any other viewer is a vehicle looking ahead.
        const sConeQuery query = BuildConeQuery(&viewer, nullptr, viewer.GetPosition(), FromShort(viewer.GetForward()),
                                                kVehicleSensorRange, sConeQuery::kPedNearOffset);
        const int64_t maxDistSq = int64_t{kVehicleSensorRange} * kVehicleSensorRange;
        return TestEntityInCone(cone, query, entity, subject, maxDistSq, false, false) == kConeInside;
    }

    const int32_t range = GetSensorRange(*ped);
    const cEntity* vehicle = ped->GetVehicle();
    sFixedVector direction = FromShort(viewer.GetForward());
    if (const cPlayer* player = AsPlayer(viewer); player != nullptr && vehicle != nullptr) {
        const bool aimsFromOpen = player->HasFlag(cPlayer::kFlagVehicleAim) && IsOpenVehicle(*vehicle);
        // A seated player looks along its seat unless it aims from an open vehicle, when its own
        // forward vector holds. Other peds in vehicles keep their own forward vector.
        if (!aimsFromOpen) direction = SeatDirection(*vehicle, viewer);
    }
    const sConeQuery query =
        BuildConeQuery(&viewer, nullptr, viewer.GetPosition(), direction, range, sConeQuery::kPedNearOffset);
    const bool closed = GetEntityAimFlags(viewer).aimsFromClosedVehicle;
    // The limit is the range without the near offset but is measured from the apex, so 40 units of
    // range reach 37.5 units ahead of the viewer. A close hit outside the angle does not count as
    // inside.
    return TestEntityInCone(cone, query, entity, subject, int64_t{range} * range, closed, vehicle == nullptr) ==
           kConeInside;
}

sFixedVector GetDirectionToTarget(const cSensorCone& cone, const sFixedVector& from) {
    const cEntity* target = cone.GetTarget();
    if (target == nullptr) return {};
    const sFixedVector v = Difference(target->GetPosition(), from);
    if (LengthSquared(v) < kSameSpotSquared) return FromShort(target->GetForward());
    sFixedVector unit;
    NormaliseVector(unit, v);
    return unit;
}

// --- ranking ---

int32_t GetTargetClass(const cEntity& owner, cEntity* entity) {
    // The value is above every class returned below, so any real entity ranks ahead of none.
    if (entity == nullptr) return kTargetClassNone;
    const bool scripted = entity->IsScriptOwned();
    if (scripted && entity->GetCategory() == kPriorityFirst) return kClassFirst;
    const int32_t type = entity->GetTypeId();
    if (IsPlayerTypeId(type)) return kClassFirst;
    // Level 0 has returned above if scripted, so this means a script entity at a level other than
    // 0 and 2; one at level 2 is ranked like an unscripted entity.
    const bool scriptPriority = scripted && entity->GetCategory() != kPriorityOrdinary;

    if (const cPed* ped = AsPed(*entity)) {
        const iAITask* task = entity->GetCurrentTask();
        if (task != nullptr && task->IsTargeting(owner)) {
            // Targeting the owner gives class 2; having also been the last to damage it gives
            // class 1. This is asked before script priority, so an attacking script ped ranks as
            // an attacker.
            return owner.GetLastDamagedBy() == entity ? kClassAttacker : kTargetClassThreat;
        }
        if (scriptPriority) return kClassScriptPed;
        // While the owner's player is wanted, police rank as civilians (5), ahead of plain
        // vehicles (6); otherwise they fall behind them (7).
        return ped->GetPedType() == cPed::kPoliceType && !IsOwnersPlayerWanted(owner) ? kClassPolice
                                                                                       : kClassCivilian;
    }
    if (!IsVehicleTypeId(type)) return kClassOther;
    if (scriptPriority) return kClassScriptVehicle;
    const auto* vehicle = dynamic_cast<const cVehicle*>(entity);
    if (vehicle == nullptr) return kClassVehicle;
    if (vehicle->GetDriverPedType() == cPed::kPoliceType && !IsOwnersPlayerWanted(owner)) return kClassPoliceVehicle;
    // A vehicle whose occupants ride in the open ranks below them: they are
    // the ones to aim at.
    return vehicle->Seats().HasExposedOccupant() ? kClassOccupiedInTheOpen : kClassVehicle;
}

// Both squares lose the same 12 bits, so their ratio is practically unchanged. The distance runs
// from the position, while the length counts from the apex.
int32_t GetConeBand(const sConeQuery& query, const cEntity& entity) {
    return GetDistanceBand(DistanceSquared(entity.GetPosition(), query.position) >> kFixedShift,
                           query.LengthSquared() >> kFixedShift);
}

// The thirds are of the squared length, so the bands end at about 58 and 82 percent of the length
// itself. For lengthSq = 900, 300 gives 0, 301 to 600 give 1 and 601 gives 2.
int32_t GetDistanceBand(int64_t distSq, int64_t lengthSq) {
    const int64_t third = lengthSq / 3;
    if (distSq <= third) return 0;
    return distSq > 2 * third ? 2 : 1;
}

// At most one flag is set.
sEntityAimFlags GetEntityAimFlags(const cEntity& entity) {
    sEntityAimFlags flags;
    const cPlayer* player = AsPlayer(entity);
    if (player == nullptr) return flags;
    const cEntity* vehicle = player->GetVehicle();
    if (vehicle == nullptr) {
        flags.onFoot = true;
    } else if (!player->HasFlag(cPlayer::kFlagVehicleAim)) {
        flags.inVehicleNotAiming = true;
    } else {
        flags.aimsFromClosedVehicle = !IsOpenVehicle(*vehicle);
    }
    return flags;
}

bool IsFriendOf(const cPed& ped, const cEntity& other) {
    // Without the null test, two entities that both have no group would count as friends.
    if (ped.GetCollective() != nullptr && ped.GetCollective() == other.GetCollective()) return true;
    if (&other == ped.GetVehicle()) return true;
    if (const cPed* member = AsPed(other)) {
        return TestKindBit(ped.FriendlyKinds(), member->GetPedType(), member->GetPedModel());
    }
    if (!IsVehicleTypeId(other.GetTypeId())) return false;
    const auto* vehicle = dynamic_cast<const cVehicle*>(&other);
    return vehicle != nullptr &&
           TestKindBit(ped.FriendlyKinds(), vehicle->GetDriverPedType(), vehicle->GetDriverPedVariant());
}
