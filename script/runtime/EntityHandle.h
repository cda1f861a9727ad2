#pragma once
// Script handles of engine entities. A script never holds an engine object
// directly: it holds these small value handles, copies them freely and
// calls its commands on them. Each handle that refers to an entity owns one
// of the entity's script references, which keep the entity held for
// scripts; when the last one goes the entity is handed back to the world
// (world-owned mark set) or destroyed.
//
// The classes add no fields: they differ only in the commands they accept.
// Every command on an empty handle does nothing and answers false, 0, the
// origin or an empty handle.

#include <cstdint>

#include "engine/foundation/FixedMath.h"
#include "engine/foundation/FixedMatrix.h"

class cEntity;
class Location;
struct sCallbackHandle;

class Entity {
public:
    // An empty handle.
    Entity() = default;
    // Refers to the same entity, with a reference of its own.
    Entity(const Entity& other);
    // A handle for an entity that the engine found or made: takes a
    // reference and sets the world-owned mark, so that letting go of every
    // handle leaves the entity in the world. Null makes an empty handle.
    explicit Entity(cEntity* entity);
    // Assign: an empty source leaves this handle as it was.
    Entity& operator=(const Entity& other);
    // Letting go of the last reference tells the entity's released-event
    // subscribers.
    virtual ~Entity();

    // Takes a reference on the source's entity, then lets go of the old
    // one without the released event (that tells of a destroyed handle
    // only); an empty source changes nothing (Reset empties a handle).
    void Assign(const Entity& source);
    // The same from an engine pointer, without touching the world-owned
    // mark; null empties the handle.
    void AssignFromEngine(cEntity* entity);
    // Empties the handle without the released event. When this handle held
    // the last reference the entity is marked world-owned first, so it stays
    // in the world; answers whether it did.
    virtual bool Reset();

    bool IsValid() const { return mEntity != nullptr; }
    // Two empty handles are equal.
    bool Equals(const Entity& other) const { return mEntity == other.mEntity; }
    // Null for an empty handle.
    cEntity* GetEntity() const { return mEntity; }

    // --- queries ---
    // 4.12 world position.
    sFixedVector GetPosition() const;
    // The point at offset in the entity's own axes (side, forward, up).
    sFixedVector GetOffsetPosition(const sFixedVector& offset) const;
    // The inverse: a world point in the entity's own axes.
    sFixedVector WorldToLocal(const sFixedVector& point) const;
    bool IsAlive() const;
    bool IsOnScreen() const;
    bool IsInWater() const;
    bool IsStuck() const;
    // Any damage in the last two frames.
    bool WasDamaged() const;
    bool IsAttached() const;
    // Proof against damage types 1 and 2.
    bool GetFirstProof() const;
    bool IsTargetable() const;
    int32_t GetLastDamageType() const;
    // Empty when nobody damaged the entity or the damager is gone.
    Entity GetLastDamager() const;

    // --- events ---
    // Each subscribes the callback handle to one event word of the entity;
    // false on an empty handle or when nothing was subscribed. Deaths are
    // delivered before damage and damage before the other events of a
    // frame.
    bool OnDamaged(const sCallbackHandle& handle) const;
    // Nothing on a dead entity: its death will not come again.
    bool OnDeath(const sCallbackHandle& handle) const;
    // Posted at once when the entity is on screen already.
    bool OnVisible(const sCallbackHandle& handle) const;
    // Fired when the last handle of the entity is destroyed (not reset).
    bool OnScriptReleased(const sCallbackHandle& handle) const;
    // Posted at once when the entity is off screen already.
    bool OnOffScreen(const sCallbackHandle& handle) const;
    bool OnStuck(const sCallbackHandle& handle) const;
    bool OnInWater(const sCallbackHandle& handle) const;
    bool OnLeftWater(const sCallbackHandle& handle) const;
    bool OnBurnout(const sCallbackHandle& handle) const;
    // The vehicle stunts, in the order of their event words.
    bool OnNearMissA(const sCallbackHandle& handle) const;
    bool OnJumpA(const sCallbackHandle& handle) const;
    bool OnJumpB(const sCallbackHandle& handle) const;
    bool OnStuntA(const sCallbackHandle& handle) const;
    bool OnStuntB(const sCallbackHandle& handle) const;
    bool OnStuntC(const sCallbackHandle& handle) const;
    bool OnStuntD(const sCallbackHandle& handle) const;
    bool OnNearMissB(const sCallbackHandle& handle) const;
    // The world deleted the entity while scripts hold it.
    bool OnMarkedForRemoval(const sCallbackHandle& handle) const;

    // --- triggers ---
    // Near posts at every test while the 2D distance is within distance
    // (4.12), far while it is beyond. False for an empty handle or target.
    bool OnNearEntity(const Entity& other, int32_t distance, const sCallbackHandle& handle) const;
    bool OnFarFromEntity(const Entity& other, int32_t distance, const sCallbackHandle& handle) const;
    bool OnNearPoint(const sFixedVector& point, int32_t distance, const sCallbackHandle& handle) const;
    bool OnFarFromPoint(const sFixedVector& point, int32_t distance, const sCallbackHandle& handle) const;
    // Post once per crossing: into the area, out of it, deep into it (2.0
    // units inside) and far out of it (more than 2.0 units outside).
    bool OnEnterArea(const Location& area, const sCallbackHandle& handle) const;
    bool OnLeaveArea(const Location& area, const sCallbackHandle& handle) const;
    bool OnEnterLocationDeep(const Location& area, const sCallbackHandle& handle) const;
    bool OnLeaveLocationFar(const Location& area, const sCallbackHandle& handle) const;

    // --- commands ---
    // Moves the entity and stops it; with upright the rotation becomes
    // level, keeping the heading. The spare argument is unused.
    bool SetPosition(const sFixedVector& point, int32_t spare = 0, int32_t upright = 0) const;
    // Whole degrees about x, y and z.
    bool SetRotation(int32_t x, int32_t y, int32_t z) const;
    bool TurnToFaceEntity(const Entity& other) const;
    bool TurnToFacePoint(const sFixedVector& point) const;
    // The heading of the entity's attachment, in whole degrees.
    bool SetAttachmentHeading(int32_t degrees) const;
    // mode: the 2-bit follow mode.
    bool AttachTo(const Entity& other, const sFixedVector& offset, int32_t mode) const;
    bool Detach() const;
    // In order: damage types 1 and 2; 8 and 9; 6, 7 and 10; 5 (fire); 14;
    // not targetable by the player's aim; 0, 11, 12 and the rest; 3; the
    // player's aim's second exemption. Type 4 keeps its own flag.
    bool SetProofs(bool bullets, bool vehicles, bool heavy, bool fire, bool throughVehicles, bool untargetable,
                   bool melee, bool tazer, bool aimExempt) const;
    // 0 everyone may damage the entity, 1 only the player, 2 everyone but
    // the player (proof bits 4 and 5: 0 clears both, 1 sets 4, 2 sets 5);
    // other values change nothing.
    bool SetDamagedBy(int32_t mode) const;
    // 0 collisions forced on, 1 forced off, 2 the entity's own rule; other
    // values change nothing.
    bool SetCollisionMode(int32_t mode) const;
    bool SetCollisionRadius(int32_t radius) const;
    // The world flag bit 8.
    bool SetCollidesWhenAttached(bool flag) const;
    // Proof bit 8: while it is set no target choice takes the entity.
    bool SetTargetable(bool flag) const;
    bool SetShotsPassThrough(bool flag) const;
    bool SetSiren(bool flag) const;
    // False holds the entity's update rate at every frame (as the first
    // script reference does); true lets it follow its own again.
    bool SetActive(bool flag) const;
    // The ped's death cry and voice lines.
    bool SetDeathSound(bool flag) const;
    // The target priority byte (its low byte; 2 at construction): the
    // player's and the peds' target choices take a script-held entity at 0
    // before any other candidate, at 1 (or any value but 2) before ordinary
    // peds and vehicles, and at 2 by their ordinary rules. A vehicle counts
    // the lower of its own and its seated driver's.
    bool SetTargetPriority(int32_t level) const;
    // The same byte, as the world scripts set it.
    bool SetScriptByte(int32_t value) const { return SetTargetPriority(value); }
    // Shown or hidden, and left out of the world's tests while hidden.
    bool SetVisible(bool flag) const;
    // Two switches the side activities throw, each kept on its own for the
    // entity's own code.
    bool SetFlagB(bool flag) const;
    bool SetSecondFlagA(bool flag) const;
    // A third such switch, set on a scene's extras; kept in the entity's
    // script marks beside the other two.
    static constexpr uint8_t kFlagCMark = 1u << 2;
    bool SetFlagC(bool flag) const;
    // Solid entities take explosions and the world's collision tests.
    bool SetSolid(bool flag) const;
    // False stops the entity's own update.
    bool SetUpdateFlag(bool flag) const;
    // As SetActive.
    bool SetUpdateThinning(bool flag) const;
    // value 1 lets the entity follow its own update rate, 0 pins it at
    // every frame, as SetActive.
    bool SetMoverBit0Inverse(int32_t value) const;
    bool SetMoverBit12(bool flag) const;
    // fade 0: the entity is destroyed when its last handle goes (at once
    // when this was the last). Otherwise the entity goes back to the world
    // and a ped fades out through its task, a wreck burns out quickly. The
    // handle is empty afterwards.
    bool Delete(int32_t fade);
    // As Delete (0) after the frames; at once for 0 or less. The handle is
    // empty at once; the entity stays held until then.
    bool RemoveAfterFrames(int32_t frames);

protected:
    // Lets go of the reference without the released event and empties the
    // handle.
    void DropQuietly();

private:
    cEntity* mEntity = nullptr;
};

// Entities that move by themselves: peds, vehicles, props.
class SimpleMover : public Entity {
public:
    using Entity::Entity;

    // 4.12 world units per second; zero for entities that do not move.
    sFixedVector GetVelocity() const;
    // The first and second rows of the rotation.
    sShortVector GetSideVector() const;
    sShortVector GetForwardVector() const;
    // Whole degrees, 0 to 360.
    int32_t GetHeading() const;
    bool SetHeading(int32_t degrees) const;
    // angle: a 16-bit engine angle.
    bool RotateAboutSideAxis(int32_t angle) const;
    bool RotateAboutForwardAxis(int32_t degrees) const;
    bool SetVelocity(const sFixedVector& velocity) const;
    // Stops the mover; an immovable mover is not pushed.
    bool SetImmovable(bool flag) const;
};

class Object : public SimpleMover {
public:
    using SimpleMover::SimpleMover;
};

// Movers with a rigid body.
class Physical : public SimpleMover {
public:
    using SimpleMover::SimpleMover;

    // Set or clear bits of the body's accepted-force mask: a force is
    // applied only when its kind's bit is in the mask.
    bool AllowForces(uint32_t mask) const;
    bool BlockForces(uint32_t mask) const;
};

// Lets go of the entities whose removal is still to come (a level
// tear-down): each goes as Delete (0) does, at once.
void ResetEntityRemovals();
