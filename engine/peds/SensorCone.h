#pragma once
// What a ped sees: a cone that starts a little behind the ped, points along
// its view or aim and reaches as far as its sensor range. Every ped owns a
// cAISensorCone that keeps its current hostile target, the nearest other
// entity it has seen and an entity it should prefer; the player's cone
// (cPlayerSensorCone) picks its target by its own rules. The cone tests and
// the ranking of candidates below are shared by both cones, the aiming code,
// the ped tasks and the scripts.

#include <cstdint>

#include "engine/foundation/FixedMath.h"
#include "engine/foundation/WeakRef.h"

class cEntity;
class cPed;

// A cone as one look asks it: from the owner's position along a unit
// direction (4.12) for range, with its apex near offset behind the position.
// Built on the stack by the caller and never stored.
struct sConeQuery {
    // The near offset of peds and the player: 2.5 units.
    static constexpr int32_t kPedNearOffset = 10240;

    // The owner's road context, passed through to the scans.
    const void* context = nullptr;
    sFixedVector position{};
    sFixedVector direction{};
    int32_t range = 0;
    int32_t nearOffset = 0;
    sFixedVector apex{};
    // The ped or player that looks; a vehicle when a vehicle's view is
    // asked about.
    cEntity* owner = nullptr;

    // The cone's length from the apex: range + near offset.
    int32_t Length() const { return range + nearOffset; }
    // The length squared (8.24).
    int64_t LengthSquared() const { return int64_t{Length()} * Length(); }
    // The length squared kept as a 4.12 square: the low 12 bits cleared and
    // only the bits of a 44-bit square, as the reach tests compare it.
    int64_t ReachSquared() const { return (LengthSquared() & ((int64_t{1} << 44) - 1)) & ~int64_t{0xFFF}; }
    // The middle of the cone along its direction, which the scans search
    // around within half its length.
    sFixedVector Middle() const;
};

sConeQuery BuildConeQuery(cEntity* owner, const void* context, const sFixedVector& position,
                          const sFixedVector& direction, int32_t range, int32_t nearOffset);
// apex = position - near offset x direction.
void UpdateApex(sConeQuery& query);

class cSensorCone {
public:
    // cos 60 degrees: outside the cone below it.
    static constexpr int16_t kDefaultCosineThreshold = 2048;
    // cos 45 degrees.
    static constexpr int16_t kDefaultConeCosine = 2896;

    cSensorCone() = default;
    cSensorCone(const cSensorCone&) = delete;
    cSensorCone& operator=(const cSensorCone&) = delete;
    virtual ~cSensorCone() = default;

    // --- virtual operations, in slot order ---
    virtual void ClearTargets() = 0;
    // Refreshes the targets from what the query's cone sees. subject (the
    // aim request's own entity, may be null) is never taken; mode 0 checks
    // a held target against the narrower cone of the two cosines.
    virtual void Update(sConeQuery& query, bool clear, const cEntity* subject, int32_t mode, bool allowReplace) = 0;
    virtual bool HasSeen() const { return false; }
    virtual cEntity* GetSeen() const { return nullptr; }
    virtual cEntity* GetTarget() const = 0;
    virtual bool HasTarget() const = 0;
    virtual void SetPreferred(cEntity*) {}
    virtual int16_t GetConeCosine() const { return kDefaultConeCosine; }

    int16_t CosineThreshold() const { return mCosineThreshold; }
    void SetCosineThreshold(int16_t threshold) { mCosineThreshold = threshold; }

private:
    int16_t mCosineThreshold = kDefaultCosineThreshold;
};

class cAISensorCone : public cSensorCone {
public:
    // The target unless locked, the seen and the preferred entity.
    void ClearTargets() override;
    // Drops a lock whose target is gone, renews the apex, checks what the
    // cone holds and scans the peds, then the vehicles, in the cone for a
    // hostile target and the nearest other entity.
    void Update(sConeQuery& query, bool clear, const cEntity* subject, int32_t mode, bool allowReplace) override;
    bool HasSeen() const override { return mSeen.Target() != nullptr; }
    cEntity* GetSeen() const override;
    cEntity* GetTarget() const override;
    bool HasTarget() const override { return mTarget.Target() != nullptr; }
    void SetPreferred(cEntity* entity) override;
    cEntity* GetPreferred() const;

    // An entity in view offered to the cone. A non-hostile one may become
    // the seen entity when it is nearer (a seen ped only gives way to a
    // ped); a hostile one the target when it ranks above the current one,
    // unless the target is locked. Without allowReplace a hostile entity is
    // taken only while the cone has no target.
    void Consider(const sConeQuery& query, cEntity& entity, bool nonHostile, bool allowReplace);

    // A locked target stays until Unlock or until it is gone.
    void LockTarget(cEntity* entity);
    void Unlock() { mLocked = 0; }
    bool IsLocked() const { return mLocked != 0 && mTarget.Target() != nullptr; }

private:
    void ValidateHeld(const sConeQuery& query, const cEntity* subject);
    void Scan(const sConeQuery& query, const cEntity* subject, uint32_t listMask, bool allowReplace);
    void SetTarget(const sConeQuery& query, cEntity* entity);

    cWeakRef mTarget;
    cWeakRef mSeen;
    cWeakRef mPreferred;
    uint32_t mLocked = 0;
};

// --- cone tests ---

// Within 5.0 units (8.24 squared) of the apex an entity is close whatever
// the angle.
inline constexpr int64_t kConeCloseSquared = 0x19000000;

// What TestEntityInCone found.
enum eConeHit : int32_t {
    kConeMiss = 0,
    kConeInside = 1,
    // Within 5.0 units of the apex but outside the angle, for a player on
    // foot: close enough to turn to.
    kConeCloseOutside = 2,
};

// The sensor range of a ped: its sight range, or 40.0 units when it has
// none of its own. It does not follow the weapon in hand.
int32_t GetSensorRange(const cPed& viewer);

// Where the entity lies for the query's cone: never the subject, nor a dead
// or hidden entity, nor one at the apex or beyond maxDistSq (8.24) from it.
// Inside means at least the cone's cosine threshold off its direction; a
// player shooting out of a closed vehicle (aimsFromClosedVehicle) does not
// see within 30 degrees of straight ahead.
eConeHit TestEntityInCone(const cSensorCone& cone, const sConeQuery& query, const cEntity& entity,
                          const cEntity* subject, int64_t maxDistSq, bool aimsFromClosedVehicle, bool onFoot);

// Whether the cone's current target is still inside the query's cone: always
// within 5.0 units of the apex, never at it or beyond range + near; else
// inside the cone's cosine (mode 0: the narrower of the cone's and its
// threshold's, any other mode: the threshold). A player aiming from a
// closed vehicle does not see straight ahead.
bool IsTargetInCone(const cSensorCone& cone, int32_t mode, const sConeQuery& query);

// Whether entity is inside the cone of viewer (a ped, the player or a
// vehicle), built from where the viewer stands and looks.
bool IsInSensorCone(const cSensorCone& cone, cEntity& viewer, const cEntity& entity, const cEntity* subject);

// The unit direction from a point to the cone's target; the target's own
// forward vector closer than 0.1 unit, and (0, 0, 0) without a target.
sFixedVector GetDirectionToTarget(const cSensorCone& cone, const sFixedVector& from);

// --- ranking ---

// Target classes, lower is more urgent.
inline constexpr int32_t kTargetClassNone = 100;
// Peds at class 2 or below threaten the owner.
inline constexpr int32_t kTargetClassThreat = 2;

// How urgent entity is to owner: scripts' top-priority entities and players
// first, then peds attacking the owner, script peds, vehicles, civilians and
// the police (while the owner's player is not wanted), anything else last.
int32_t GetTargetClass(const cEntity& owner, cEntity* entity);

// The third of the cone in which distSq lies: 0 up to lengthSq / 3, 2 beyond
// twice that, 1 between.
int32_t GetDistanceBand(int64_t distSq, int64_t lengthSq);

// The distance band of entity from the query's origin, the squared distance
// against the cone's length squared, both as 4.12 values.
int32_t GetConeBand(const sConeQuery& query, const cEntity& entity);

// How a player looks at the world: on foot, from a closed vehicle it aims
// from, or from a vehicle without aiming. All false for anything else and
// for a player aiming from an open vehicle.
struct sEntityAimFlags {
    bool aimsFromClosedVehicle = false;
    bool onFoot = false;
    bool inVehicleNotAiming = false;
};
sEntityAimFlags GetEntityAimFlags(const cEntity& entity);

// Whether ped counts other as a friend: a ped of a kind in its friendly set,
// a vehicle whose driver's kind is in it, the vehicle it sits in, or a
// member of its own group.
bool IsFriendOf(const cPed& ped, const cEntity& other);
