/*
 * Gives a moving entity its per-frame displacement, its collision description, its search for and
 * use of attractors, and its look-ahead for obstacles. Velocities are per second, and Integrate
 * turns them into frame steps. The methods that change collision flags end by recomputing the
 * mask, which must stay in step with them. Two timers gate attractor use: UpdateAttractorTimers
 * runs them down, and the query methods refuse while they are running. The free functions at the
 * end decide who an attractor admits and sort damage and reaction codes.
 */
#include "engine/world/SimpleMover.h"

#include <algorithm>

#include "engine/ai/TaskManager.h"
#include "engine/core/CheatEntry.h"
#include "engine/core/EntityCast.h"
#include "engine/core/FrameCounters.h"
#include "engine/core/GameStats.h"
#include "engine/core/ProcessClassRegistry.h"
#include "engine/core/SectorGrid.h"
#include "engine/foundation/RandomStreams.h"
#include "engine/peds/Attractors.h"
#include "engine/peds/Collective.h"
#include "engine/peds/ObstacleDetour.h"
#include "engine/peds/Ped.h"
#include "engine/peds/Player.h"
#include "engine/peds/TrafficAwareness.h"
#include "engine/renderer/BaseCam.h"
#include "engine/renderer/GlInterface.h"
#include "engine/renderer/GlVertex.h"
#include "engine/renderer/TimeCycle.h"
#include "engine/world/Contact.h"
#include "engine/world/EntityPools.h"
#include "engine/world/ProcessContext.h"

namespace {

// Registration happens when the static object below is constructed. kNoEntityPool is passed in
// place of a pool.
struct sSimpleMoverRegistration {
    sSimpleMoverRegistration() { RegisterProcessClass(cSimpleMover::kTypeId, kNoEntityPool, 4, "cSimpleMover"); }
};
const sSimpleMoverRegistration gRegistration;

// One frame of movement is velocity x 17 / 512 (velocities are per second).
constexpr int32_t kFrameStepFactor = 17;
constexpr int32_t kFrameStepShift = 9;

// The flash: 1.5 units above the point ahead of the mover (3.0 ahead of a
// bike), two crossed sprites of the particle sheet's frame 14.
constexpr int32_t kFlashLift = 6144;
constexpr int32_t kBikeFlashLift = 12288;
constexpr int32_t kFlashFrame = 14;
constexpr int32_t kFlashThin = 2048;       // 0.5 units
// Length before the random doubling, so a flash is 2 or 4 units long.
constexpr int32_t kFlashLong = 2 * kFixedOne;  // 2.0, doubled at random
constexpr int32_t kBikeTypeId = 46;

// Attractor searches: within D of the mover, near within N.
constexpr int32_t kAttractorSearch = 163840;
constexpr int32_t kAttractorNear = 40960;
// With the cheat active these become 60 and 30 units.
constexpr int32_t kCheatAttractorSearch = 245760;
constexpr int32_t kCheatAttractorNear = 122880;
constexpr int32_t kVehicleAttractorReach = 163840;
constexpr uint32_t kAttractorList = 1u << 9;
constexpr int32_t kMaxUsableWantedLevel = 4;
constexpr int32_t kQueueAttractorKind = 2;
constexpr int32_t kGatheringAttractorKind = 26;
constexpr int32_t kFirstQueueHour = 8;
constexpr uint32_t kPedQueueFlag = 1u << 6;

// Presence flags: pinned clear; in view, alive and render-enabled set.
constexpr uint8_t kPresenceLowBits = 0x0F;
// CanUseAttractors compares all four low bits with this value, so the pinned bit has to be clear
// as well as these three set.
constexpr uint8_t kPresenceUsable =
    cEntity::kPresenceOnScreen | cEntity::kPresenceAlive | cEntity::kPresenceEnabled;

int32_t ClampInto(int32_t value, int32_t low, int32_t high) { return std::clamp(value, low, high); }

}  // namespace

uint16_t CollisionMaskFromFlags(uint16_t flags) { return collision::ProcessListMask(flags); }

cSimpleMover::cSimpleMover(uint8_t listIndex, uint8_t phaseCounter) : cEntity(listIndex, phaseCounter) {
    mEffectRenderable.SetOwner(this);
    // The mask is derived from the flags, so it is computed once here before anything reads it.
    RecomputeCollisionMask();
    SetRadius(0);
}

// Detaches the renderable so that it no longer points at a mover being destroyed.
cSimpleMover::~cSimpleMover() { mEffectRenderable.SetOwner(nullptr); }

void cSimpleMover::SetCollidable(bool flag) {
    cEntity::SetCollidable(flag);
    // Has to follow the base call, so that the mask is rebuilt with the new setting in place.
    RecomputeCollisionMask();
}

void cSimpleMover::ProcessAsAttachment(cEntity& partner, const sFixedVector&, int16_t) {
    Process();
    const auto* parent = EntityCast<cSimpleMover>(&partner);
    // Set after Process, so whatever velocity Process left behind is replaced by the partner's. A
    // partner that is not a mover leaves this one with zero.
    mVelocity = parent ? parent->GetVelocity() : sFixedVector{0, 0, 0};
}

// The added operations ---------------------------------------------------------------

void cSimpleMover::RenderEffects() {
    if (!mFlashRequested) return;
    // One request draws one flash. It is cleared before the camera test, so without a camera the
    // request is dropped and not kept for a later frame.
    mFlashRequested = 0;
    const cBaseCam* camera = GetPlayerCamera(PlayerTable().CurrentIndex());
    if (camera == nullptr) return;

    sFixedVector at = GetPosition();
    const sShortVector forward = GetForward();
    sFixedVector point{at.x + forward.x, at.y + forward.y, at.z + forward.z + kFlashLift};
    if (IsPedTypeId(GetTypeId())) {
        // The static_cast rests on the type id test just above. A rider's flash is placed ahead of
        // the bike, while in any other vehicle it goes straight above the ped's position.
        if (const cEntity* vehicle = static_cast<const cPed*>(this)->GetVehicle()) {
            if (vehicle->GetTypeId() == kBikeTypeId) {
                at = vehicle->GetPosition();
                const sShortVector ahead = vehicle->GetForward();
                point = {at.x + ahead.x, at.y + ahead.y, at.z + ahead.z + kBikeFlashLift};
            } else {
                point = {at.x, at.y, at.z + kFlashLift};
            }
        }
    }
    // Cosmetic spread: the length first, then the shade.
    const int32_t length = kFlashLong << Random16B(2);
    const uint32_t r = Random16B(8);
    // With r from 0 to 7 the channels run from 21 to 28 and, in the top one, from 23 to 30. None
    // passes 31, so no channel spills into the next.
    const uint32_t colour = (r + 21) | (r + 21) << 5 | (r + 23) << 10;
    const uint32_t packed = Rgba555(colour, 255);
    const sFixedVector axes[2] = {camera->GetRightAxis(), camera->GetUpAxis()};
    // The two calls swap the half sizes, giving one upright and one level bar that cross at the
    // same point and face the camera.
    DrawWorldBillboard(kFlashFrame, packed, axes, point, kFlashThin / 2, length / 2, false);
    DrawWorldBillboard(kFlashFrame, packed, axes, point, length / 2, kFlashThin / 2, false);
}

void cSimpleMover::OnContact(const sContact&) {}

void cSimpleMover::SetImmovable(bool value) {
    // Runs for both values, so lifting the immovable state also leaves the mover standing still.
    StopMoving();
    mImmovable = value ? 1 : 0;
}

// Script-owned movers run the heavy part every time. Others first need their update to be due.
bool cSimpleMover::ShouldRunHeavyUpdate() const {
    if (IsScriptOwned()) return true;
    if (!IsUpdateDue()) return false;
    if (UpdateShift() > 0) return true;
    // A mover updated on every frame does the heavy part on alternate frames only. The phase
    // decides whether those are the odd or the even ones, which spreads the load between movers.
    return ((ScriptFrameCounter() + UpdatePhase()) & 1u) != 0;
}

bool cSimpleMover::CanUseAttractors() const {
    if (IsAttached()) return false;
    if ((PresenceFlags() & kPresenceLowBits) != kPresenceUsable) return false;
    // The look-up timer must have run out, so a mover still waiting for its look-up cannot use
    // attractors.
    if (GetActiveTaskList() == nullptr || mAttractorLookUp != 0 || mAttractorsBlocked != 0) return false;
    const int32_t player = GetPlayerIndex();
    if (IsPlayerInputLocked(player)) return false;
    const cPlayer* owner = PlayerTable().Get(player);
    // A mover without a player record is not held back. With one, a wanted level of 4 or more
    // refuses.
    return owner == nullptr || owner->GetWantedLevel() < kMaxUsableWantedLevel;
}

// Returns the nearest acceptable attractor, or null, and sets near on every path. The reach is
// settled first, then the candidates are sorted into two classes, and the preferred class wins
// even when its best lies farther away.
cEntity* cSimpleMover::FindAttractor(int32_t kind, int32_t category, bool& near, bool anyDirection) {
    int32_t search = kAttractorSearch;
    int32_t nearReach = kAttractorNear;
    if (CheatImpactFlag(CheatEntry()) != 0) {
        search = kCheatAttractorSearch;
        nearReach = kCheatAttractorNear;
    }
    cEntity* outer = GetControllingEntity();
    if (kind == kQueueAttractorKind && outer != nullptr && IsVehicleTypeId(outer->GetTypeId())) {
        // For a mover in a vehicle looking for the queue kind, both limits become 40 units, so
        // whatever is found closer than that counts as near.
        search = nearReach = kVehicleAttractorReach;
    }
    const cEntity* owner = PlayerTable().Get(GetPlayerIndex());
    // Nothing is searched without a player, or while the sector under the player is not loaded.
    if (owner == nullptr || !SectorGrid().IsSectorLoadedAt(owner->GetPosition().x, owner->GetPosition().y)) {
        near = search < nearReach;
        return nullptr;
    }

    // Preferred candidates, then the others; each class keeps its nearest
    // (a later one at an equal distance wins).
    struct sBest {
        cEntity* entity = nullptr;
        int64_t distance;
    };
    // Each slot starts at the search limit instead of at infinity, so a candidate beyond it can
    // never be chosen.
    sBest best[2] = {{nullptr, search}, {nullptr, search}};
    const sFixedVector& at = GetPosition();
    const sShortVector forward = GetForward();
    cSectorEntityIterator entities;
    for (cEntity* entity = entities.Begin(at, kAttractorSearch, kAttractorList); entity != nullptr;
         entity = entities.Next()) {
        sAttractorCandidate candidate;
        if (!QueryAttractorCandidate(*entity, *this, category, candidate)) continue;
        if (entity->IsAttached() && kind != 1) continue;
        const sFixedVector& there = entity->GetPosition();
        const sFixedVector offset{there.x - at.x, there.y - at.y, there.z - at.z};
        // The dot product with the forward vector must be above zero: candidates behind the mover,
        // exactly beside it or at its own position are passed over unless anyDirection is set.
        if (!anyDirection && int64_t{forward.x} * offset.x + int64_t{forward.y} * offset.y +
                                     int64_t{forward.z} * offset.z <= 0) {
            continue;
        }
        sBest& slot = best[candidate.preferred ? 0 : 1];
        if (candidate.shortRange) slot.distance = std::min<int64_t>(slot.distance, nearReach);
        // Measured to the candidate's edge: one 12 units away with a radius of 3 counts as 9, and
        // so as near in a plain search.
        const int64_t distance =
            static_cast<int64_t>(IntegerSqrt(static_cast<uint64_t>(DistanceSquared(at, there)))) - candidate.ownRadius;
        if (distance <= slot.distance) {
            slot.distance = distance;
            slot.entity = entity;
        }
    }
    const sBest& chosen = best[0].entity != nullptr ? best[0] : best[1];
    // When nothing was found the distance is still a limit no smaller than nearReach, so near
    // comes out false.
    near = chosen.distance < nearReach;
    return chosen.entity;
}

// Only x and y are bounded. An attached mover is left alone, a script-owned one is put back at the
// edge, and any other is deleted, so callers must not count on the mover remaining afterwards.
void cSimpleMover::KeepInsideWorld() {
    const sFixedVector& at = GetPosition();
    const sFixedVector held{ClampInto(at.x, kWorldMinX, kWorldMaxX), ClampInto(at.y, kWorldMinY, kWorldMaxY), at.z};
    if (held.x == at.x && held.y == at.y) return;
    if (IsAttached()) return;
    if (IsScriptOwned()) {
        SetPosition(held);
    } else {
        Delete(false);
    }
}

void cSimpleMover::Integrate(int32_t) {
    if (IsAtRest()) return;
    const sFixedVector& at = GetPosition();
    const auto step = [](int32_t v) {
        // A velocity of 1.0 moves 4096 * 17 >> 9 = 136, about a thirtieth of a unit. The shift
        // rounds down, so raw speeds from 1 to 30 give no movement while -1 gives a step of -1.
        return static_cast<int32_t>((int64_t{v} * kFrameStepFactor) >> kFrameStepShift);
    };
    SetPosition({at.x + step(mVelocity.x), at.y + step(mVelocity.y), at.z + step(mVelocity.z)});
}

// The offset is in the parent's own frame and is carried into the world by the parent's matrix, so
// the mover turns with the parent.
void cSimpleMover::FollowParentRigid(cEntity& parent, const sShortVector& forward, const sFixedVector& offset) {
    const sFixedMatrix& frame = parent.GetMatrix();
    sFixedVector moved[1] = {offset};
    TransformPoints(moved, moved, frame);
    SetPosition(moved[0]);
    SetForward(forward);
    // The parent's up vector goes in before the forward vector is settled by SetForwardKeepUp,
    // which works with the up vector then in place.
    SetUpVector(parent.GetUp());
    SetForwardKeepUp(GetForward());
    SetForward(GetForward());
    mVelocity = GetEntityVelocity(parent);
}

// Velocity and speed ------------------------------------------------------------------

int32_t cSimpleMover::GetSpeed() const {
    // The root of the summed squares of 4.12 values is again 4.12: a velocity of (3.0, 4.0, 0)
    // gives 5.0, stored as 20480.
    return static_cast<int32_t>(IntegerSqrt(static_cast<uint64_t>(GetSpeedSquared())));
}

int64_t cSimpleMover::GetSpeedSquared() const { return LengthSquared(mVelocity); }

// Collision description ----------------------------------------------------------------

void cSimpleMover::AddCollisionFlags(uint16_t bits) {
    mCollisionFlags |= bits;
    RecomputeCollisionMask();
}

void cSimpleMover::RemoveCollisionFlags(uint16_t bits) {
    mCollisionFlags &= static_cast<uint16_t>(~bits);
    RecomputeCollisionMask();
}

// Applies the override in a fixed order. Flags 0110 with masked 0010 leave 0100; extra 0001 makes
// 0101; forced-off 0100 leaves 0001; forced-on 1000 ends at 1001.
uint16_t cSimpleMover::GetEffectiveCollisionFlags() const {
    if (!mOverrideActive) return mCollisionFlags;
    // Forced-on goes last, so it wins over forced-off.
    return static_cast<uint16_t>(mForcedOnFlags |
                                 ((mExtraFlags | (mCollisionFlags & ~mMaskedFlags)) & ~mForcedOffFlags));
}

// Stores the four sets without switching them on: they count only while the override is active,
// and mCollisionFlags itself is never altered by them.
void cSimpleMover::SetCollisionOverride(uint16_t forcedOn, uint16_t forcedOff, uint16_t extra, uint16_t masked) {
    mForcedOnFlags = forcedOn;
    mForcedOffFlags = forcedOff;
    mExtraFlags = extra;
    mMaskedFlags = masked;
    RecomputeCollisionMask();
}

void cSimpleMover::SetCollisionOverrideActive(bool active) {
    mOverrideActive = active ? 1 : 0;
    RecomputeCollisionMask();
}

void cSimpleMover::SetCollisionSphere(int32_t radius) {
    mCollisionShape = kShapeSphere;
    SetRadius(radius);
}

void cSimpleMover::SetCollisionBox(const sFixedVector& size) {
    mCollisionShape = kShapeBox;
    mHalfExtents = {size.x >> 1, size.y >> 1, size.z >> 1};
    // The radius is half the box's diagonal, so the sphere encloses the box: sides of 6, 8 and 0
    // have halves of 3, 4 and 0 and a radius of 5.
    SetRadius(static_cast<int32_t>(IntegerSqrt(static_cast<uint64_t>(LengthSquared(mHalfExtents)))));
}

// Per-frame operations ---------------------------------------------------------------------

void cSimpleMover::UpdateAttractorTimers(const sProcessContext&) {
    // A mover updated less often must count the frames it skipped: at shift 2 each call takes off
    // 4.
    const int32_t frames = 1 << UpdateShift();
    mAttractorCooldown = static_cast<uint16_t>(std::max(0, mAttractorCooldown - frames));
    if (!IsAtRest()) {
        const uint16_t before = mAttractorLookUp;
        // The look-up timer runs down only while the mover is moving, unlike the cooldown. It has
        // to be stored before the test below, since CanUseAttractors refuses while it is not zero.
        mAttractorLookUp = static_cast<uint16_t>(std::max(0, mAttractorLookUp - frames));
        // Fires only on the update in which the timer reaches zero, so the look-up is started once
        // and not on each later update.
        if (before != 0 && mAttractorLookUp == 0 && CanUseAttractors()) {
            if (cTaskManager* tasks = GetTaskList()) tasks->StartAttractorLookup();
        }
    }
    // Off screen or dead, the wait starts again from the full count. This comes last so that it
    // overrides the countdown above.
    if (!(IsOnScreen() && IsAlive())) mAttractorLookUp = kAttractorLookUpFrames;
}

cWeakPtrTarget* cSimpleMover::CheckCollectiveRange() {
    cWeakPtrTarget* collective = GetCollective();
    if (collective == nullptr) return nullptr;
    cEntity* leader = nullptr;
    int32_t range = 0;
    // The range is a squared distance in 4.12; multiplying by 4096 brings it to the scale of
    // DistanceSquared. A range of 100.0 thus means 10 units.
    if (GetCollectiveLeader(*collective, leader, range) && leader != nullptr &&
        DistanceSquared(GetPosition(), leader->GetPosition()) > int64_t{range} * kFixedOne) {
        PostCollectiveOutOfRange(*collective);
    }
    // Returned even when the mover is out of range; null means only that it has no collective.
    return collective;
}

void cSimpleMover::ApplyHeadingRequest(sProcessContext& context, int32_t turnRate) {
    // A face request wins; without one a mover asked to move turns to where
    // it moves, or the player's stick could never turn him and a task's
    // move heading would leave its ped walking straight on. Any slow-turn
    // value halves the rate: the record names no other step.
    int32_t heading = 0;
    if (context.headingActive) {
        heading = context.requestedHeading;
    } else if (context.move) {
        heading = context.moveHeading;
        if (context.slowTurn != 0) turnRate /= 2;
    } else {
        return;
    }
    if (context.headingInstant) {
        // An instant request ignores the turn rate altogether.
        SetHeadingLevel(heading);
    } else {
        TurnTowardsLimited(heading, turnRate);
    }
}

// Obstacle look-ahead ---------------------------------------------------------------------

namespace {

// The nearest obstacle ahead of the mover that its player's road context
// tracks; false when there is none (or no velocity to look along).
bool ObstacleAhead(const cSimpleMover& mover, const sFixedVector& target, bool peds, bool vehicles,
                   cEntity*& obstacle) {
    // The query looks along the velocity, so a mover at rest has no direction to look in.
    if (mover.IsAtRest()) return false;
    const uint32_t mask = (vehicles ? kObstacleVehicles : 0) | (peds ? kObstaclePeds : 0);
    sObstacleAhead ahead;
    if (!QueryObstacleAhead(GetPlayerRoadContext(mover.GetPlayerIndex()), mover, ahead, mask, nullptr) ||
        ahead.obstacle == nullptr) {
        return false;
    }
    // A target nearer than the obstacle needs no change.
    if (DistanceSquared(mover.GetPosition(), target) < DistanceSquared(mover.GetPosition(), ahead.obstacle->GetPosition())) {
        return false;
    }
    // Written only on success, so callers see their own value after a false result.
    obstacle = ahead.obstacle;
    return true;
}

}  // namespace

// Moves the target past an obstacle that lies before it. Returns false with the target untouched
// when nothing is in the way.
bool cSimpleMover::ClipTargetAtObstacle(sFixedVector& target, int32_t clearance, bool peds, bool vehicles) {
    cEntity* obstacle = nullptr;
    if (!ObstacleAhead(*this, target, peds, vehicles, obstacle)) return false;
    const sFixedVector& at = GetPosition();
    const sFixedVector& there = obstacle->GetPosition();
    const sFixedVector away{at.x - there.x, at.y - there.y, at.z - there.z};
    const auto d = static_cast<int64_t>(IntegerSqrt(static_cast<uint64_t>(LengthSquared(away))));
    // The mover's own radius is not included, so a caller that wants it respected has to put it
    // into clearance.
    const int64_t w = int64_t{clearance} + obstacle->GetRadius();
    // Coinciding centres give no direction, and the division below would fail.
    if (d == 0) return false;
    if (d < w) {
        // Already closer than the wanted gap, so the mover is told to stay where it stands.
        target = at;
        return true;
    }
    // On the far side of the obstacle from the mover, w from it.
    const auto along = [&](int32_t component) {
        return static_cast<int32_t>(-(int64_t{component} * w) / d);
    };
    // With the mover at x 0, the obstacle at 10 and w of 2, away is -10, along gives 2 and the
    // target becomes 12.
    target = {there.x + along(away.x), there.y + along(away.y), there.z + along(away.z)};
    return true;
}

bool cSimpleMover::DetourTargetAroundObstacle(sFixedVector& target, int32_t clearance, bool peds, bool vehicles,
                                              cEntity*& obstacle) {
    obstacle = nullptr;
    cEntity* found = nullptr;
    if (!ObstacleAhead(*this, target, peds, vehicles, found)) return false;
    sDetour detour{};
    // Here, unlike in ClipTargetAtObstacle, the mover's own radius is added to the clearance. The
    // chosen side is not passed on to the caller.
    PrepareDetour(detour, *this, found, GetRadius() + clearance, found->GetRadius(), found->GetPosition(), 0, target);
    int32_t side = 0;
    target = ComputeDetourPoint(detour, nullptr, side);
    obstacle = found;
    return true;
}

bool cSimpleMover::ProbeMove(cSimpleMover& mover, sFixedVector& position, const cEntity* ignore,
                             cEntity*& blocking) {
    blocking = nullptr;
    sFixedVector passing = position;
    cEntity* found = nullptr;
    // Works on a copy so that position changes only on success. If the obstacle found is the
    // ignored one the probe ends there, without looking for another behind it.
    if (!mover.DetourTargetAroundObstacle(passing, 0, true, true, found) || found == ignore) return false;
    position = passing;
    blocking = found;
    return true;
}

// Attractor use ------------------------------------------------------------------------------

void cSimpleMover::StartAttractorCooldown(int32_t kind, bool force) {
    if (!mUsingAttractor || force) {
        mAttractorCooldown = kAttractorCooldownFrames;
    } else {
        // Thirty frames per unit of use duration, held to 16 bits: a duration of 20 gives 600, and
        // anything above 2184 stops at 65535.
        mAttractorCooldown = static_cast<uint16_t>(std::clamp(30 * GetUseDuration(kind), 0, 0xFFFF));
    }
}

bool cSimpleMover::CanUseAttractorKind(int32_t kind) const {
    // The queue kind is open even to movers not marked for attractor use, but a current use or a
    // running cooldown blocks it too.
    return (kind == kQueueAttractorKind || mMayUseAttractors) && !mUsingAttractor && mAttractorCooldown == 0;
}

bool cSimpleMover::IsAmbientAttractorUser() {
    const cEntity* outer = GetControllingEntity();
    if (outer != nullptr && IsVehicleTypeId(outer->GetTypeId())) return false;
    if (IsPlayerTypeId(GetTypeId())) return false;
    // One comparison checks three bits: script-owned must be clear, alive and enabled must be set.
    if ((PresenceFlags() & (kPresenceScriptOwned | kPresenceAlive | kPresenceEnabled)) !=
        (kPresenceAlive | kPresenceEnabled)) {
        return false;
    }
    return IsWorldOwned() && mMayUseAttractors && !mUsingAttractor && mAttractorCooldown == 0;
}

bool AttractorAdmits(const cEntity& user, const cEntity& attractor) {
    const int32_t kind = GetAttractorType(attractor);
    if (kind == kQueueAttractorKind) {
        // The type test has to come before the cast to cPed below.
        if (!IsPedTypeId(user.GetTypeId())) return false;
        if (!(static_cast<const cPed&>(user).PedFlags() & kPedQueueFlag)) return false;
        const auto hour = std::min<uint32_t>(static_cast<uint32_t>(TimeCycle().GetClock()) / kGameClockHour, 254);
        // Admits from hour 8 onwards and refuses hours 0 to 7.
        return hour >= kFirstQueueHour;
    }
    if (kind == kGatheringAttractorKind) {
        if (!IsPedTypeId(user.GetTypeId()) || user.GetCollective() != nullptr) return false;
        if (static_cast<const cPed&>(user).GetVehicle() != nullptr) return false;
        const cEntity* current = GetAttractorCurrentPed(attractor);
        // A gathering needs another ped already there to join, so an empty attractor, or one held
        // by the user himself, refuses.
        if (current == nullptr || current == &user || !IsPedTypeId(current->GetTypeId())) return false;
        return CanJoinGroupOf(user, *current);
    }
    return true;
}

// Damage --------------------------------------------------------------------------------------

int32_t GetDamageReactionClass(const sDamageInfo& damage, const cEntity& victim) {
    switch (damage.damageKind) {
        case 0: case 1: case 2: case 3: case 5: case 10: case 11: case 12: case 13: case 21:
            return 0;
        case 8:
            // Only a ped hit by a known attacker gets class 2; without an attacker, or for any
            // other victim, the kind falls into the same class as 9.
            return IsPedTypeId(victim.GetTypeId()) && damage.attacker != nullptr ? 2 : 5;
        case 9: return 5;
        case 14: return 6;
        case 15: return 7;
        case 17: return 4;
        case 18: return 8;
        default:
            // 4, 6, 7, 16, 19, 20 and every kind above 21 (and below 0).
            return 3;
    }
}

void RecordPlayerHitStat(const sDamageInfo& damage, bool onlyKind3) {
    // Null is tested first because the table may also return null for the current player, and the
    // two would then compare equal.
    if (damage.attacker == nullptr || damage.attacker != PlayerTable().Get(PlayerTable().CurrentIndex())) return;
    if (onlyKind3 && damage.damageKind != 3) return;
    if (damage.weaponType == sDamageInfo::kNoWeapon) return;
    GameStats().AddWeaponHit(damage.weaponType);
}

bool ReactionCodeApplies(int32_t code, bool flag) {
    switch (code) {
        case 2: case 3: case 4: case 5: case 7: return true;
        case 1: return flag;
        default: return false;
    }
}

// Not the same set as above: codes 3 and 7 apply but do not continue, and code 1 continues
// whatever the flag says.
bool ReactionCodeContinues(int32_t code) { return code == 1 || code == 2 || code == 4 || code == 5; }
