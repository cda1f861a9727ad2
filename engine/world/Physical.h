#pragma once
// A rigid body: a mover with a mass, a box inertia, force and torque
// accumulators and a line of probe spheres that stands for its shape in
// collisions. The integrator steps awake bodies; the body itself does
// nothing physical in its Process. The dummy physical is the massless body
// the game keeps in the world for the length of a level.
//
// All quantities are 4.12 fixed point; one frame lasts 17/512 of a second,
// so a rate becomes a per-frame change as (rate x 17) >> 9.

#include <array>
#include <cstdint>
#include <span>

#include "engine/foundation/FixedMatrix.h"
#include "engine/foundation/FixedQuaternion.h"
#include "engine/world/Contact.h"
#include "engine/world/SimpleMover.h"

struct sProbeSphere {
    sFixedVector centre{};
    int32_t radius = 0;
};

class cPhysical : public cSimpleMover {
public:
    static constexpr int32_t kTypeId = 34;

    // Force categories: a body takes only forces of the categories in its
    // mask.
    static constexpr uint8_t kForceOwn = 1;
    static constexpr uint8_t kForceVehicle = 2;
    static constexpr uint8_t kForceStaticContact = 4;
    static constexpr uint8_t kForceBodyContact = 8;
    static constexpr uint8_t kAllForceCategories = 0x1F;
    // The kinds a force is applied as: a body's own force, given at its
    // centre of mass, and a force at a point of the body. They are the
    // first two categories, so the physics treats them as it treats those.
    static constexpr uint8_t kForceAtCentre = kForceOwn;
    static constexpr uint8_t kForceAtPoint = kForceVehicle;

    static constexpr int32_t kMaxProbeSpheres = 6;
    // The collision list: the probe spheres and up to three a kind adds.
    static constexpr int32_t kMaxCollisionSpheres = kMaxProbeSpheres + 3;
    // Inverse inertia entries stay below this so that the rotated tensor
    // fits 16-bit 4.12 entries.
    static constexpr int32_t kInverseInertiaLimit = 8192;
    static constexpr int32_t kInverseInertiaClamp = 8151;
    static constexpr int32_t kMinProbeRadius = 2048;
    // Subclasses apply mass x gravity at their centre each frame, category 1.
    static constexpr sFixedVector kGravity{0, 0, -29 * kFixedOne};
    // The shared constant vectors of the physics and its subclasses.
    static constexpr sFixedVector kZeroVector{0, 0, 0};
    static constexpr sFixedVector kUnitX{kFixedOne, 0, 0};
    static constexpr sFixedVector kUnitY{0, kFixedOne, 0};
    static constexpr sFixedVector kUnitZ{0, 0, kFixedOne};

    // Mass 1.0 but no inertia: the body does not rotate until its creator
    // calls ComputeMassProperties with its real mass and extents.
    cPhysical(uint8_t listIndex, uint8_t phaseCounter);
    // Leaves the props' collision list when registered there.
    ~cPhysical() override;

    int32_t GetTypeId() const override { return kTypeId; }
    bool IsPhysical() const override { return true; }
    // A bare body, as a script command makes one, draws nothing.
    void Render(const cBaseCam&) override {}

    // An awake body's frame follows every move of its entity.
    void SetPosition(const sFixedVector& position) override;
    void SetHeading(int32_t angle) override;
    void Pitch(int32_t angle) override;
    void Roll(int32_t angle) override;
    void SetUpVector(const sShortVector& up) override;
    void SetForward(const sShortVector& forward) override;
    void SetForwardKeepUp(const sShortVector& forward) override;
    void SetMatrix(const sFixedMatrix& matrix) override;
    void SetRotation(int32_t a, int32_t b, int32_t c) override;
    // The angular velocity is kept.
    void StopMoving() override;
    // Carried bodies sleep; a body let go wakes with its carrier's velocity
    // when the carrier is a mover.
    void AttachTo(cEntity& other, const sFixedVector& offset, uint8_t mode) override;
    void Detach() override;

    // --- mass properties ---
    // Mass 0 is infinite: it also clears the inverse mass and inertia and
    // the sphere collision. Other masses take effect at the next
    // ComputeMassProperties.
    void SetMass(int32_t mass);
    int32_t GetMass() const { return mMass; }
    int32_t GetInverseMass() const { return mInverseMass; }
    void MakeImmovable();
    // The inverse mass, the box inertia of the half extents and the probe
    // line, from the mass, extents and centre of mass the creator set.
    void ComputeMassProperties();
    const sFixedVector& GetInverseInertia() const { return mInverseInertia; }
    const sFixedMatrix& GetWorldInverseInertia() const { return mWorldInverseInertia; }

    const sFixedVector& GetLocalCentreOfMass() const { return mLocalCentreOfMass; }
    void SetLocalCentreOfMass(const sFixedVector& centre) { mLocalCentreOfMass = centre; }
    const sFixedVector& GetLocalProbeCentre() const { return mLocalProbeCentre; }
    void SetLocalProbeCentre(const sFixedVector& centre) {
        mLocalProbeCentre = centre;
        mProbeDataStale = 1;
    }
    // The world centre of mass: cached in the body matrix while awake.
    sFixedVector GetWorldCentreOfMass() const;

    // v + (point - c) x w at a world point.
    sFixedVector GetVelocityAtPoint(const sFixedVector& point) const;
    // The eight corners of the body box around the world probe centre:
    // the four top corners (+R+F, -R+F, -R-F, +R-F), then the bottom four.
    void GetBoxCorners(std::span<sFixedVector, 8> out);
    // True when the body and its box corner are no faster than speed;
    // speed is squared in place (4.12), as callers reuse it.
    bool IsSlowerThan(int32_t& speed) const;

    // --- probe line ---
    uint8_t GetProbeCount() const { return mProbeCount; }
    int32_t GetProbeRadius() const { return mProbeRadius; }
    const sFixedVector& GetLocalProbeStep() const { return mLocalProbeStep; }
    const sFixedVector& GetLocalFirstProbeSphere() const { return mLocalFirstSphere; }
    // The spheres along the probe line in world space; answers the count.
    int32_t GetProbeSpheres(std::span<sProbeSphere, kMaxProbeSpheres> out);
    // The spheres the collision tests use: the probe line's, unless a body
    // shapes itself otherwise.
    virtual int32_t GetCollisionSpheres(std::span<sProbeSphere, kMaxCollisionSpheres> out) {
        return GetProbeSpheres(out.first<kMaxProbeSpheres>());
    }

    // The two constants the collision response of the body is tuned with;
    // 0 until a subclass sets them (vehicles use 50 for both).
    int32_t GetCollisionResponse(int32_t which) const { return mCollisionResponse[which & 1]; }
    void SetCollisionResponse(int32_t first, int32_t second) {
        mCollisionResponse[0] = static_cast<int16_t>(first);
        mCollisionResponse[1] = static_cast<int16_t>(second);
    }

    // --- forces ---
    uint8_t GetForceCategories() const { return mForceCategories; }
    void SetForceCategories(uint8_t mask) { mForceCategories = mask; }
    // A force at a world point, of one category; source is for subclasses
    // that filter by it.
    virtual void ApplyForce(const sFixedVector& point, const sFixedVector& force, uint8_t category,
                            cEntity* source);
    // Turns the accumulators into velocity changes of one frame.
    virtual void ApplyAccumulatedForces();
    const sFixedVector& GetForceAccumulator() const { return mForce; }
    const sFixedVector& GetTorqueAccumulator() const { return mTorque; }
    // Drops the torque about the two horizontal axes gathered so far, so
    // the forces of the step cannot tip the body.
    void ClearTiltTorque() {
        mTorque.x = 0;
        mTorque.y = 0;
    }
    // Drops the torque about the world x axis gathered so far.
    void ClearTorqueX() { mTorque.x = 0; }
    // Drops the horizontal force and the torque about the vertical axis
    // gathered so far, for bodies that brake or hold their heading
    // themselves.
    void ClearHorizontalForce() {
        mForce.x = 0;
        mForce.y = 0;
    }
    void ClearSpinTorque() { mTorque.z = 0; }
    const sFixedVector& GetLastAcceleration() const { return mLastAcceleration; }
    const sFixedVector& GetAngularVelocity() const { return mAngularVelocity; }
    void SetAngularVelocity(const sFixedVector& w) { mAngularVelocity = w; }
    const sFixedVector& GetLinearVelocity() const { return mVelocity; }

    // --- what the integrator asks of subclasses ---
    // True: collides with static geometry as one sphere.
    virtual bool UsesBoundingSphere() const { return false; }
    // False: never pushes back what hits it.
    virtual bool ExertsContactForce() const { return true; }
    virtual void BeginStuntJump() {}
    // False lets other's spheres pass through; the body may act on the
    // other as it lets it pass (the stunt-jump trigger launches a vehicle).
    virtual bool AcceptsBodyContact(cPhysical& /*other*/, const sContact& /*contact*/) { return true; }
    virtual bool IsVehicle() const { return false; }
    virtual void OnSweepLimitReached() {}
    // Called with false when a simple body must be simulated fully.
    virtual void SetSimplePhysics(bool /*on*/) {}
    // Simple bodies turn only about z and take the simple collision path.
    virtual bool UsesSimplePhysics() const { return false; }
    virtual void ArmImpactSpin() { mSpinArmed = 1; }
    // Contacts come as category 8 (body) rather than 4 (static).
    virtual bool ContactsAsBody() const { return true; }
    // False (boats, buoys) skips the ground plane over water.
    virtual bool StopsOnWaterSurface() const { return true; }
    virtual void AfterContactImpulse() {}

    // --- per-step marks the integrator keeps on the body ---
    bool IsSpinArmed() const { return mSpinArmed != 0; }
    void SetSpinArmed(bool armed) { mSpinArmed = armed ? 1 : 0; }
    bool WasTouched() const { return mTouched != 0; }
    void SetTouched(bool touched) { mTouched = touched ? 1 : 0; }
    bool IsPairTested() const { return mPairTested != 0; }
    void SetPairTested(bool tested) { mPairTested = tested ? 1 : 0; }
    bool IsNearCollisionMesh() const { return mNearCollisionMesh != 0; }
    void SetNearCollisionMesh(bool near) { mNearCollisionMesh = near ? 1 : 0; }
    bool HasHitBody() const { return mHitBody != 0; }
    void SetHitBody(bool hit) { mHitBody = hit ? 1 : 0; }
    uint8_t GetSubclassStepFlag() const { return mSubclassStepFlag; }
    void SetSubclassStepFlag(uint8_t flag) { mSubclassStepFlag = flag; }
    uint8_t GetSubclassFlag() const { return mSubclassFlag; }
    void SetSubclassFlag(uint8_t flag) { mSubclassFlag = flag; }
    bool UsesSphereCollision() const { return mSphereCollision != 0; }
    void SetSphereCollision(bool on) { mSphereCollision = on ? 1 : 0; }
    bool TestsCorners() const { return mCornerTests != 0; }
    bool PushesOutSoftObstacles() const { return mSoftAfterSweep != 0; }
    void SetPushesOutSoftObstacles(bool on) { mSoftAfterSweep = on ? 1 : 0; }
    // Registered in the props' collision list.
    bool IsInPropTable() const { return mInPropTable != 0; }
    void SetInPropTable(bool in) { mInPropTable = in ? 1 : 0; }
    // Set by the integrator when the body met static geometry this step.
    bool CollidedWithStatic() const { return mCollidedWithStatic != 0; }
    void SetCollidedWithStatic(bool collided) { mCollidedWithStatic = collided ? 1 : 0; }
    void SetScriptByte(uint8_t value) { mScriptByte = value; }

    // Waking takes the body frame from the entity; sleeping stops every
    // motion. Nothing while attached as a child, nor when already so.
    void SetAwake(bool awake);
    bool IsAwake() const { return mAwake != 0; }
    bool WasWoken() const { return mWoken != 0; }

    // Moves the body on by fraction of a frame (4096 a whole one): the
    // orientation by the angular velocity, the centre of mass by the
    // linear one, and the entity after them.
    // The fraction is taken as a 16-bit value.
    void Integrate(int32_t fraction) override;
    const sFixedQuaternion& GetOrientation() const { return mOrientation; }

    // The motion a sweep sub-step starts from, so that it can go back to it
    // and move on only up to the time of impact.
    struct sMotion {
        sFixedQuaternion orientation;
        sFixedVector centreOfMass;
        sFixedVector velocity;
        sFixedVector angularVelocity;
    };
    sMotion SaveMotion() const { return {mOrientation, mBodyMatrix.t, mVelocity, mAngularVelocity}; }
    void RestoreMotion(const sMotion& motion) {
        mOrientation = motion.orientation;
        mBodyMatrix.t = motion.centreOfMass;
        mVelocity = motion.velocity;
        mAngularVelocity = motion.angularVelocity;
    }
    const sFixedMatrix& GetBodyMatrix() const { return mBodyMatrix; }

    // The box's full size: twice the half extents.
    sFixedVector GetExtents() const override {
        return {2 * mHalfExtents.x, 2 * mHalfExtents.y, 2 * mHalfExtents.z};
    }
    // The world probe centre, which the collision tests turn about.
    sFixedVector GetCentre() const override;
    // Each local point times the entity matrix plus the position; as many
    // as both spans hold.
    void TransformPoints(std::span<const sFixedVector> local, std::span<sFixedVector> world) const;
    // One local point to the world.
    sFixedVector ToWorld(const sFixedVector& local) const { return TransformPoint(GetMatrix(), local); }

private:
    void BuildProbeLine();
    // Body rotation and centre of mass from the entity; with orientation
    // also the quaternion.
    void SyncBodyFromEntity(bool orientation);
    void RefreshWorldInverseInertia();
    // The world probe data are cached: recomputed only when the entity's
    // matrix changed or the local probe line did since the last time.
    bool IsWorldProbeDataStale() const { return HasMoved() || mProbeDataStale != 0; }
    void RefreshWorldProbeData();
    void ComputeWorldProbeData();

    sFixedVector mAngularVelocity{};
    sFixedVector mLastAcceleration{};
    sFixedVector mForce{};
    sFixedVector mTorque{};
    sFixedVector mLocalCentreOfMass{};
    sFixedVector mLocalProbeStep{};
    sFixedVector mInverseInertia{};
    sFixedQuaternion mOrientation = QuatIdentity();
    sFixedMatrix mBodyMatrix{};
    sFixedMatrix mWorldInverseInertia{};
    sFixedVector mLocalProbeCentre{};
    sFixedVector mLocalFirstSphere{};
    int32_t mMass = kFixedOne;
    int32_t mInverseMass = 0;
    int32_t mProbeRadius = 0;
    sFixedVector mWorldProbeCentre{};
    sFixedVector mWorldFirstSphere{};
    sFixedVector mWorldProbeStep{};
    uint8_t mProbeCount = 0;
    uint8_t mForceCategories = kAllForceCategories;
    uint8_t mAwake = 0;
    uint8_t mWoken = 0;
    uint8_t mPairTested = 0;
    uint8_t mSphereCollision = 1;
    uint8_t mNearCollisionMesh = 0;
    uint8_t mTouched = 1;
    uint8_t mSpinArmed = 0;
    uint8_t mSubclassStepFlag = 0;
    uint8_t mCornerTests = 1;
    uint8_t mSubclassFlag = 0;
    uint8_t mHitBody = 0;
    uint8_t mInPropTable = 0;
    uint8_t mSoftAfterSweep = 0;
    uint8_t mScriptByte = 0;
    uint8_t mCollidedWithStatic = 0;
    uint8_t mProbeDataStale = 1;
    std::array<int16_t, 2> mCollisionResponse{};
};

// Lives in process list 3. No entity pool holds its class, so it comes from
// the heap; it goes when its holder drops the last script reference.
class cDummyPhysical : public cPhysical {
public:
    static constexpr uint8_t kDummyList = 3;

    static cDummyPhysical* Create();

private:
    // Massless and invisible: it stands for static geometry, never moves by
    // force and is never found by the body-against-body pass.
    cDummyPhysical() : cPhysical(kDummyList, 0) {
        SetCollidable(false);
        SetMass(0);
    }
};

// The world body: the dummy physical that stands for static geometry as the
// second body of every contact with it. The game reset sets it, the
// shutdown clears it; null in between.
cPhysical* WorldBody();
void SetWorldBody(cPhysical* body);
