#include "engine/peds/PlayerSensorCone.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <limits>

#include "engine/core/Entity.h"
#include "engine/core/Process.h"
#include "engine/core/SectorGrid.h"
#include "engine/peds/Player.h"
#include "engine/vehicles/Heli.h"
#include "engine/vehicles/Vehicle.h"

namespace {

// The sector lists of the scans: the peds and players of list 0 and the
// vehicles. No scan visits the dynamic props of list 1, so the player never
// locks on to street furniture.
constexpr uint32_t kPedLists = 1u << 0;
constexpr uint32_t kVehicleLists = (1u << 4) | (1u << 5);

// Proof bits: never targetable, and owned by the player of the entity's
// player index.
constexpr uint16_t kProofUntargetable = 1u << 8;
constexpr uint16_t kProofPlayerOwned = 1u << 15;

// While the player's idle choice is the weapon-switch pose, or its upper
// body plays the contact animation, a held target is not checked against
// the cone.
constexpr uint8_t kIdleChoiceSwitching = 2;
constexpr uint16_t kContactAnimation = 413;

// Slots 0 and 1 hold the unarmed and melee weapons.
constexpr int32_t kLastCloseSlot = 1;
constexpr int32_t kFlameThrower = 16;
// Riders of this vehicle class sit in the open.
constexpr int32_t kOpenRideTypeId = 46;

constexpr int32_t kAcquireRadius = 100 * kFixedOne;
constexpr int32_t kBandCount = 3;

int32_t HeadingOf(const sFixedVector& v) { return FixedAtan2(v.x, v.y); }

sFixedVector Difference(const sFixedVector& a, const sFixedVector& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }

// The signed 16-bit turn from heading a to heading b: positive turns right.
int32_t Turn(int32_t from, int32_t to) { return static_cast<int16_t>(to - from); }

bool IsRangedSlot(const cPed* owner) {
    return owner != nullptr && owner->GetWeaponInventory().CurrentMainSlot() > kLastCloseSlot;
}

int32_t WeaponTypeOf(const cPed* owner) {
    return owner != nullptr ? owner->GetWeaponInventory().GetCurrentWeaponType() : cWeaponInventory::kFist;
}

const cPed* OwnerPed(const sConeQuery& query) { return query.owner != nullptr ? AsPed(*query.owner) : nullptr; }

cPlayer* OwnerPlayer(const sConeQuery& query) {
    return query.owner != nullptr && IsPlayerTypeId(query.owner->GetTypeId()) ? static_cast<cPlayer*>(query.owner)
                                                                              : nullptr;
}

// A ped seated where it can be aimed at directly.
bool IsSeatedInTheOpen(const cEntity& vehicle) {
    const auto* car = dynamic_cast<const cVehicle*>(&vehicle);
    return vehicle.GetTypeId() == kOpenRideTypeId || (car != nullptr && car->HasModelFlag4());
}

}  // namespace

cEntity* cPlayerSensorCone::GetTarget() const { return mTarget.Get<cEntity>(); }

void cPlayerSensorCone::SetTarget(cEntity* target) { mTarget.Assign(target); }

void cPlayerSensorCone::Update(sConeQuery& query, bool clear, const cEntity* subject, int32_t mode, bool) {
    if (clear) {
        ClearTargets();
        return;
    }
    if (query.owner == nullptr) return;
    ValidateTarget(query, subject, mode);
    ScanForTargets(!IsRangedSlot(OwnerPed(query)), query, subject);
    ScanForPlayers(query, subject);
}

bool cPlayerSensorCone::IsUntargetable(const cEntity& entity) const {
    const uint16_t proofs = entity.ProofFlags();
    if ((proofs & kProofUntargetable) != 0) return true;
    return (proofs & kProofPlayerOwned) != 0 && entity.GetPlayerIndex() == mPlayerIndex;
}

bool cPlayerSensorCone::IsExcluded(const sConeQuery& query, const cEntity& entity, bool seatedAllowed) const {
    if (&entity == query.owner || &entity == GetTarget()) return true;
    const cPed* owner = OwnerPed(query);
    if (owner != nullptr && &entity == owner->GetVehicle()) return true;
    if (const cPed* ped = AsPed(entity)) {
        const cEntity* vehicle = ped->GetVehicle();
        if (vehicle != nullptr && !(seatedAllowed && IsSeatedInTheOpen(*vehicle))) return true;
    }
    if (IsUntargetable(entity)) return true;
    return owner != nullptr && IsFriendOf(*owner, entity);
}

void cPlayerSensorCone::ValidateTarget(const sConeQuery& query, const cEntity* subject, int32_t mode) {
    cEntity* target = GetTarget();
    if (target == nullptr) return;
    const auto drop = [this] { mTarget.Assign(nullptr); };
    if (target == subject) return drop();
    const sFixedVector toTarget = Difference(target->GetPosition(), query.position);
    if (LengthSquared(toTarget) > query.ReachSquared() || !target->IsAlive()) return drop();

    const cPed* owner = OwnerPed(query);
    if (const cPlayer* player = OwnerPlayer(query);
        player != nullptr && player->IdleChoice() != kIdleChoiceSwitching &&
        player->UpperSprite().animation != kContactAnimation) {
        // On foot the player does not keep a target it has turned its back on.
        const bool behind = DotProduct(query.direction, toTarget) < 0;
        if (player->GetVehicle() == nullptr && LengthSquared(toTarget) > kConeCloseSquared && behind) return drop();
        if (!IsTargetInCone(*this, mode, query)) return drop();
    }
    if (IsUntargetable(*target)) return drop();
    if (const cPed* ped = AsPed(*target)) {
        if ((ped->PedFlags() & cPed::kFlagIgnoresDamage) != 0) return drop();
        if (cEntity* vehicle = ped->GetVehicle()) {
            mTarget.Assign(vehicle);
            target = vehicle;
        }
    }
    if (owner != nullptr && target == owner->GetVehicle()) drop();
}

void cPlayerSensorCone::ScanForTargets(bool pedsOnly, const sConeQuery& query, const cEntity* subject) {
    if (query.owner == nullptr) return;
    const int64_t maxDistSq = query.LengthSquared();
    // Every cone test of the player's takes the looking player's flags: on
    // foot it notices a threat close behind it, from a closed vehicle it
    // cannot pick a target straight ahead.
    const sEntityAimFlags flags = GetEntityAimFlags(*query.owner);
    const uint32_t lists = pedsOnly ? kPedLists : kPedLists | kVehicleLists;
    cSectorEntityIterator entities;
    for (cEntity* entity = entities.Begin(query.Middle(), query.Length() / 2, lists);
         entity != nullptr; entity = entities.Next()) {
        if (!entity->IsOnScreen()) continue;
        // The cheap cone test before the exclusions, which look closer.
        const eConeHit hit =
            TestEntityInCone(*this, query, *entity, subject, maxDistSq, flags.aimsFromClosedVehicle, flags.onFoot);
        if (hit != kConeMiss && !IsExcluded(query, *entity, true)) ConsiderTarget(query, *entity, subject, hit);
    }
}

void cPlayerSensorCone::ScanForPlayers(const sConeQuery& query, const cEntity* subject) {
    if (query.owner == nullptr) return;
    const int64_t maxDistSq = query.LengthSquared();
    const sEntityAimFlags flags = GetEntityAimFlags(*query.owner);
    // The players are the table's two: asking it spares a walk of every ped
    // around the player, and finds the same ones (the cone test below is
    // what limits them).
    for (int32_t index = 0; index < kPlayerCount; ++index) {
        cPlayer* player = PlayerTable().Get(index);
        if (player == nullptr || IsExcluded(query, *player, false)) continue;
        if (TestEntityInCone(*this, query, *player, subject, maxDistSq, flags.aimsFromClosedVehicle, flags.onFoot) ==
            kConeInside) {
            ConsiderTarget(query, *player, subject, kConeInside);
        }
    }
}

void cPlayerSensorCone::ConsiderTarget(const sConeQuery& query, cEntity& candidate, const cEntity* subject,
                                       int32_t hitKind) {
    if (query.owner == nullptr) return;
    ValidateTarget(query, subject, 1);
    const int32_t candidateClass = GetTargetClass(*query.owner, &candidate);
    if (hitKind == kConeCloseOutside && candidateClass > kTargetClassThreat) return;
    if (cEntity* target = GetTarget()) {
        const int32_t targetClass = GetTargetClass(*query.owner, target);
        const bool better = candidateClass < targetClass || (candidateClass == targetClass &&
                                                             GetConeBand(query, candidate) < GetConeBand(query, *target));
        if (!better) return;
    }
    // While the player holds a lock-on target, only that one is taken.
    if (const cPlayer* player = OwnerPlayer(query)) {
        const cEntity* lockOn = player->GetLockOnTarget();
        if (lockOn != nullptr && lockOn != &candidate) return;
    }
    mTarget.Assign(&candidate);
}

template <typename Each>
void cPlayerSensorCone::ForEachSwitchCandidate(const sConeQuery& query, const cEntity* subject, Each each) const {
    const cPed* owner = OwnerPed(query);
    const int32_t weaponType = WeaponTypeOf(owner);
    const bool vehiclesToo = IsRangedSlot(owner) && weaponType != cWeaponInventory::kTazer;
    const int64_t maxDistSq = query.LengthSquared();
    const sEntityAimFlags flags = GetEntityAimFlags(*query.owner);
    cSectorEntityIterator entities;
    for (cEntity* entity =
             entities.Begin(query.position, query.Length(), vehiclesToo ? kPedLists | kVehicleLists : kPedLists);
         entity != nullptr; entity = entities.Next()) {
        // The flame thrower does not switch to a helicopter.
        if (entity->GetTypeId() == cHeli::kTypeId && weaponType == kFlameThrower) continue;
        if (TestEntityInCone(*this, query, *entity, subject, maxDistSq, flags.aimsFromClosedVehicle, flags.onFoot) !=
                kConeInside ||
            IsExcluded(query, *entity, false)) {
            continue;
        }
        each(*entity, HeadingOf(Difference(entity->GetPosition(), query.position)));
    }
}

bool cPlayerSensorCone::SwitchTarget(const sConeQuery& query, bool toRight, const cEntity* subject) {
    if (query.owner == nullptr) return false;
    const int32_t aim = HeadingOf(query.direction);
    cEntity* winner = nullptr;
    int32_t best = toRight ? std::numeric_limits<int32_t>::max() : std::numeric_limits<int32_t>::min();
    ForEachSwitchCandidate(query, subject, [&](cEntity& entity, int32_t heading) {
        const int32_t turn = Turn(aim, heading);
        const bool nearer = toRight ? (turn > 0 && turn < best) : (turn < 0 && turn > best);
        if (!nearer) return;
        best = turn;
        winner = &entity;
    });
    if (winner == nullptr) return false;
    mTarget.Assign(winner);
    return true;
}

void cPlayerSensorCone::CycleTarget(const sConeQuery& query, const cEntity* subject) {
    if (!SwitchTarget(query, true, subject)) WrapTarget(query, subject);
}

void cPlayerSensorCone::WrapTarget(const sConeQuery& query, const cEntity* subject) {
    if (query.owner == nullptr) return;
    const cEntity* reference = GetTarget();
    int32_t referenceHeading = reference != nullptr ? HeadingOf(Difference(reference->GetPosition(), query.position)) : 0;
    cEntity* winner = nullptr;
    int32_t widest = 0;
    ForEachSwitchCandidate(query, subject, [&](cEntity& entity, int32_t heading) {
        if (reference == nullptr) {
            // The first candidate found is the target the rest are measured
            // from.
            mTarget.Assign(&entity);
            reference = &entity;
            referenceHeading = heading;
            return;
        }
        const int32_t apart = std::abs(Turn(referenceHeading, heading));
        if (apart <= widest) return;
        widest = apart;
        winner = &entity;
    });
    if (winner != nullptr) mTarget.Assign(winner);
}

namespace {

// What one group of AcquireTarget's search (a band of one list) holds, in
// the order the list is visited: the first candidate of each class up to
// the threat class, and the first of the lowest class.
struct sAcquireGroup {
    std::array<cEntity*, kTargetClassThreat + 1> firstAtMost{};
    cEntity* lowest = nullptr;
    int32_t lowestClass = kTargetClassNone;

    void Add(cEntity& entity, int32_t candidateClass) {
        if (candidateClass < lowestClass) {
            lowest = &entity;
            lowestClass = candidateClass;
        }
        for (int32_t limit = std::max(candidateClass, 0); limit <= kTargetClassThreat; ++limit) {
            if (firstAtMost[static_cast<size_t>(limit)] == nullptr) firstAtMost[static_cast<size_t>(limit)] = &entity;
        }
    }
};

}  // namespace

void cPlayerSensorCone::AcquireTarget(const sConeQuery& query, const cEntity* subject) {
    if (query.owner == nullptr) return;
    const bool vehiclesToo = IsRangedSlot(OwnerPed(query));
    const int64_t maxDistSq = query.LengthSquared();
    const sEntityAimFlags flags = GetEntityAimFlags(*query.owner);

    // The search runs band by band, nearest first, the peds before the
    // vehicles in each; in each group a candidate of a lower class than the
    // best so far replaces it, and one that threatens the player ends the
    // search. Each list is walked once: its candidates are sorted into the
    // groups in the order visited, which is all the search needs of them.
    std::array<sAcquireGroup, kBandCount * 2> groups{};
    for (const uint32_t lists : {kPedLists, kVehicleLists}) {
        if (lists == kVehicleLists && !vehiclesToo) break;
        const size_t list = lists == kPedLists ? 0 : 1;
        cSectorEntityIterator entities;
        for (cEntity* entity = entities.Begin(query.apex, kAcquireRadius, lists); entity != nullptr;
             entity = entities.Next()) {
            const eConeHit hit =
                TestEntityInCone(*this, query, *entity, subject, maxDistSq, flags.aimsFromClosedVehicle, flags.onFoot);
            if (hit == kConeMiss || IsExcluded(query, *entity, false)) continue;
            const int32_t candidateClass = GetTargetClass(*query.owner, entity);
            if (hit == kConeCloseOutside && candidateClass > kTargetClassThreat) continue;
            groups[static_cast<size_t>(GetConeBand(query, *entity)) * 2 + list].Add(*entity, candidateClass);
        }
    }

    cEntity* best = GetTarget();
    int32_t bestClass = GetTargetClass(*query.owner, best);
    for (const sAcquireGroup& group : groups) {
        // The first candidate that would replace the best and threatens the
        // player ends the search; without one the group's best is the first
        // of its lowest class.
        const int32_t threat = std::min(kTargetClassThreat, bestClass - 1);
        if (threat >= 0 && group.firstAtMost[static_cast<size_t>(threat)] != nullptr) {
            best = group.firstAtMost[static_cast<size_t>(threat)];
            break;
        }
        if (group.lowestClass < bestClass) {
            best = group.lowest;
            bestClass = group.lowestClass;
        }
    }
    if (best == nullptr) return;
    mTarget.Assign(best);
    if (cPlayer* player = OwnerPlayer(query)) player->SetLockOnTarget(best);
}
