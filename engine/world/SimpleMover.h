#pragma once
// The common base of every entity that moves by itself or can be pushed:
// objects, rigid bodies (and through them props and vehicles) and peds. It
// adds to the entity a velocity, a collision description (shape, size and
// the flag and group bits from which its collision mask follows), a
// one-frame flash drawn through its effect renderable, the world-bounds
// guard, and the timers and rules by which a mover takes part in the
// attractor system. Only concrete subclasses are created.

#include <cstdint>

#include "engine/core/Entity.h"
#include "engine/foundation/FixedMath.h"
#include "engine/foundation/WeakRef.h"
#include "engine/renderer/EffectRenderable.h"

struct sContact;
struct sProcessContext;
class cTaskManager;

// The collision flag bits as the collision mask of the process lists.
uint16_t CollisionMaskFromFlags(uint16_t flags);

class cSimpleMover : public cEntity {
public:
    static constexpr int32_t kTypeId = 18;
    static constexpr uint8_t kShapeSphere = 0;
    static constexpr uint8_t kShapeBox = 1;
    // Frames of movement in view before a mover looks for an attractor.
    static constexpr uint16_t kAttractorLookUpFrames = 480;
    static constexpr uint16_t kAttractorCooldownFrames = 360;
    static constexpr uint16_t kLongAttractorCooldownFrames = 840;
    // The world box; z is never held.
    static constexpr int32_t kWorldMinX = -10219520;
    static constexpr int32_t kWorldMaxX = 10219520;
    static constexpr int32_t kWorldMinY = -8581120;
    static constexpr int32_t kWorldMaxY = 9400320;

    cSimpleMover(uint8_t listIndex, uint8_t phaseCounter);
    ~cSimpleMover() override;

    // --- cEntity operations ---
    int32_t GetTypeId() const override { return kTypeId; }
    bool IsStationary() const override { return IsAtRest(); }
    // Also recomputes the collision mask.
    void SetCollidable(bool flag) override;
    void StopMoving() override { mVelocity = {0, 0, 0}; }
    // The step, then the parent's velocity when the parent is a mover, else
    // none.
    void ProcessAsAttachment(cEntity& partner, const sFixedVector& offset, int16_t heading) override;
    sFixedVector GetHalfExtents() const override { return mHalfExtents; }

    // --- operations the movers add, in slot order ---
    // Draws the requested flash once.
    virtual void RenderEffects();
    // Called by the mover collision pass and the integrators for each
    // contact; the contact names the other entity.
    virtual void OnContact(const sContact& contact);
    virtual void SetImmovable(bool value);
    virtual bool ShouldRunHeavyUpdate() const;
    // Dynamic props answer whether they are on the props' collision list.
    virtual bool HasPropFlag() const { return false; }
    // True makes the collision pass test the frame's whole movement.
    virtual bool UsesSweptCollision() const { return false; }
    virtual bool CanUseAttractors() const;
    // The attractor to use (none when there is none): kind is what the
    // search is for (1 also takes attached attractors, 2 from a vehicle
    // searches wider), category the attractor category whose permissions
    // decide which types the mover may use. near: whether it lies within
    // the near distance. anyDirection also takes attractors behind the
    // mover.
    virtual cEntity* FindAttractor(int32_t kind, int32_t category, bool& near, bool anyDirection = false);
    // Rigid bodies: centre of mass; peds: position raised by the radius.
    virtual sFixedVector GetCentre() const { return GetPosition(); }
    // The frame the collision tests turn into: the matrix about the centre.
    sFixedMatrix GetCentredMatrix() const {
        sFixedMatrix m = GetMatrix();
        m.t = GetCentre();
        return m;
    }
    virtual void KeepInsideWorld();
    // fraction: of a frame (4096 the whole); the base always moves a frame.
    virtual void Integrate(int32_t fraction);
    virtual void FollowParentRigid(cEntity& parent, const sShortVector& forward, const sFixedVector& offset);

    // --- velocity and speed ---
    // World units per second, 4.12.
    const sFixedVector& GetVelocity() const { return mVelocity; }
    void SetVelocity(const sFixedVector& velocity) { mVelocity = velocity; }
    // Whether the mover's task holder may start an idle routine.
    virtual bool CanStartRoutine() const { return true; }
    bool IsAtRest() const { return mVelocity.x == 0 && mVelocity.y == 0 && mVelocity.z == 0; }
    int32_t GetSpeed() const;
    int64_t GetSpeedSquared() const;

    // --- collision description ---
    void AddCollisionFlags(uint16_t bits);
    void RemoveCollisionFlags(uint16_t bits);
    void AddCollisionGroups(uint16_t bits) { mCollisionGroups |= bits; }
    void ClearCollisionGroups() { mCollisionGroups = 0; }
    uint16_t CollisionFlags() const { return mCollisionFlags; }
    uint16_t CollisionGroups() const { return mCollisionGroups; }
    uint16_t CollisionMask() const { return mCollisionMask; }
    // Forced-on | ((extra | (flags & ~masked)) & ~forced-off) while the
    // override is active; the flags otherwise.
    uint16_t GetEffectiveCollisionFlags() const;
    // The four override words and the switch that makes them apply.
    void SetCollisionOverride(uint16_t forcedOn, uint16_t forcedOff, uint16_t extra, uint16_t masked);
    void SetCollisionOverrideActive(bool active);
    void SetCollisionSphere(int32_t radius);
    // size: the box's full size (4.12); the half extents are its halves and
    // the radius their length.
    void SetCollisionBox(const sFixedVector& size);
    // The box's half extents as they are, without touching the shape.
    void SetHalfExtents(const sFixedVector& halfExtents) { mHalfExtents = halfExtents; }
    uint8_t CollisionShape() const { return mCollisionShape; }
    // The mover's place in the collision pass's array.
    uint8_t CollisionIndex() const { return mCollisionIndex; }
    void SetCollisionIndex(uint8_t index) { mCollisionIndex = index; }
    bool IsImmovable() const { return mImmovable != 0; }

    // --- effects ---
    void RequestFlash() { mFlashRequested = 1; }
    bool IsFlashRequested() const { return mFlashRequested != 0; }
    cSimpleMoverEffectRenderable& EffectRenderable() { return mEffectRenderable; }

    // --- per-frame operations of the subclasses' Process ---
    // Counts the attractor timers down by 2^update shift.
    void UpdateAttractorTimers(const sProcessContext& context);
    // Posts the collective's out-of-range event when the mover strayed
    // beyond the collective's range of its leader; returns the collective.
    cWeakPtrTarget* CheckCollectiveRange();
    // Follows the context's heading request, else while it moves its move
    // heading: at once, or turning at most turnRate x 2^update shift.
    void ApplyHeadingRequest(sProcessContext& context, int32_t turnRate);

    // --- obstacle look-ahead ---
    bool ClipTargetAtObstacle(sFixedVector& target, int32_t clearance, bool peds, bool vehicles);
    bool DetourTargetAroundObstacle(sFixedVector& target, int32_t clearance, bool peds, bool vehicles,
                                    cEntity*& obstacle);
    // The full probe of a moving mover: when a mover that its player's road
    // context tracks lies on the way, nearer than position, and is not
    // ignore, position becomes a point that passes it and blocking names it.
    static bool ProbeMove(cSimpleMover& mover, sFixedVector& position, const cEntity* ignore, cEntity*& blocking);

    // --- attractor use ---
    bool HasAttractorCooldown() const { return mAttractorCooldown != 0; }
    void StartAttractorCooldown(int32_t kind, bool force);
    void SetLongAttractorCooldown() { mAttractorCooldown = kLongAttractorCooldownFrames; }
    bool IsAttractorStayOver() const { return !(mUsingAttractor != 0 && mAttractorCooldown != 0); }
    bool CanUseAttractorKind(int32_t kind) const;
    bool IsAmbientAttractorUser();
    uint16_t AttractorCooldown() const { return mAttractorCooldown; }
    uint16_t AttractorLookUpCountdown() const { return mAttractorLookUp; }
    void SetMayUseAttractors(bool may) { mMayUseAttractors = may ? 1 : 0; }
    bool MayUseAttractors() const { return mMayUseAttractors != 0; }
    void SetUsingAttractor(bool using_) { mUsingAttractor = using_ ? 1 : 0; }
    bool IsUsingAttractor() const { return mUsingAttractor != 0; }
    void SetAttractorsBlocked(bool blocked) { mAttractorsBlocked = blocked ? 1 : 0; }
    bool AreAttractorsBlocked() const { return mAttractorsBlocked != 0; }

protected:
    void RecomputeCollisionMask() { mCollisionMask = CollisionMaskFromFlags(GetEffectiveCollisionFlags()); }

    cSimpleMoverEffectRenderable mEffectRenderable;
    sFixedVector mVelocity{};
    sFixedVector mHalfExtents{};

private:
    uint16_t mAttractorCooldown = 0;
    uint16_t mAttractorLookUp = kAttractorLookUpFrames;
    uint16_t mCollisionMask = 0;
    uint16_t mCollisionGroups = 0;
    uint16_t mCollisionFlags = 0;
    uint16_t mForcedOnFlags = 0;
    uint16_t mForcedOffFlags = 0;
    uint16_t mExtraFlags = 0;
    uint16_t mMaskedFlags = 0;
    uint8_t mCollisionIndex = 0;
    uint8_t mCollisionShape = kShapeSphere;
    uint8_t mFlashRequested = 0;
    uint8_t mOverrideActive = 0;
    uint8_t mMayUseAttractors = 0;
    uint8_t mUsingAttractor = 0;
    uint8_t mImmovable = 0;
    uint8_t mAttractorsBlocked = 0;
};

// The entity's velocity; zero for entities that do not move by themselves.
inline sFixedVector GetEntityVelocity(const cEntity& entity) {
    const auto* mover = dynamic_cast<const cSimpleMover*>(&entity);
    return mover ? mover->GetVelocity() : sFixedVector{};
}

// Damage ------------------------------------------------------------------------

// The reaction class 0..8 of a hit on victim by the damage kind.
int32_t GetDamageReactionClass(const sDamageInfo& damage, const cEntity& victim);
// Counts a hit for the weapon type when the current player dealt it
// (onlyKind3: only for damage kind 3); weapon type 29 is none.
void RecordPlayerHitStat(const sDamageInfo& damage, bool onlyKind3);
// The vehicle occupants' reaction to a threat.
bool ReactionCodeApplies(int32_t code, bool flag);
bool ReactionCodeContinues(int32_t code);

// Attractors ----------------------------------------------------------------------

// Whether the attractor admits the user, by its kind.
bool AttractorAdmits(const cEntity& user, const cEntity& attractor);
inline bool IsVehicleAttractorKind(int32_t kind) { return kind == 9; }
