#pragma once
// The helicopter, held in the "Vehicle" entity pool: a rigid body without
// gravity while it is healthy, moved by four inputs of the control record
// (lift, forward, sideways, yaw) turned into forces along its own axes and
// damped so that it hovers. It tilts with its speed, spins its rotor, bobs
// gently, is pushed away from nearby buildings and raises dust near the
// ground. A badly damaged one falls, spins and explodes on touching
// anything but water; in the sea it sinks. Its own AI flying serves the
// hover and chase tasks.

#include <cstdint>

#include "engine/foundation/WeakRef.h"
#include "engine/vehicles/Vehicle.h"
#include "engine/world/EntityPools.h"

struct sBoxRecord;

class cHeli : public cVehicle, public tPooledEntity<kVehiclePool> {
public:
    static constexpr int32_t kTypeId = 44;
    static constexpr uint8_t kProcessList = 4;
    // The state a new helicopter starts in; ambient ones are cleared to 0 by
    // their spawner. Nothing in the flight reads it.
    static constexpr uint8_t kInitialState = 1;

    // --- the handling every helicopter model flies with (4.12) ---
    static constexpr int32_t kMass = 6144;
    static constexpr int32_t kMaxHalfLength = 16179;
    static constexpr int32_t kMaxTilt = 4551;
    static constexpr int32_t kAirDrag = 4075;
    static constexpr int32_t kLiftCoefficient = 30 * kFixedOne;
    static constexpr int32_t kVerticalDamping = 3891;
    static constexpr int32_t kForwardCoefficient = 80 * kFixedOne;
    static constexpr int32_t kYawCoefficient = 60 * kFixedOne;
    static constexpr int32_t kSpinDamping = 3973;
    static constexpr int32_t kSidewaysCoefficient = 40 * kFixedOne;
    static constexpr uint8_t kHeliCruiseSpeed = 120;

    // --- the flight ---
    static constexpr int32_t kRotorStep = 4551;
    static constexpr int32_t kMaxBobAmplitude = 1433;
    static constexpr int32_t kBobGrowth = 204;
    // At and below this health byte the helicopter is badly damaged (or,
    // at 0, dead): it falls, spins and refuses no crash.
    static constexpr uint8_t kCrashHealth = 30;
    // A badly damaged helicopter this low over land explodes.
    static constexpr int32_t kCrashHeight = kFixedOne;
    // Below this height it is in the sea.
    static constexpr int32_t kSeaHeight = -30720;
    // The dust ray's length, and how often the emitter is fed.
    static constexpr int32_t kDustHeight = 20 * kFixedOne;
    static constexpr uint32_t kDustFeedMask = 3;
    // Buildings of this box flag push helicopters away, from this far
    // beyond their half-size; near one the helicopter drops these
    // collision flags.
    static constexpr uint16_t kBuildingBoxFlag = 0x10;
    static constexpr int32_t kAvoidRange = 10 * kFixedOne;
    static constexpr uint16_t kAvoidCollisionFlags = 3840;
    // The self damage of a crash.
    static constexpr int32_t kCrashDamageCause = 29;
    static constexpr int32_t kCrashExplosionKind = 2;
    static constexpr int32_t kSplashExplosionKind = 8;
    // The drive state's flags the AI flying reads, and the AI target's
    // height-mode bit.
    static constexpr uint32_t kDriveNoTurn = 0x80;
    static constexpr uint32_t kDriveYawOnly = 0x10000000;
    static constexpr uint32_t kTargetHeightMode = 1u << 3;

    using tPooledEntity<kVehiclePool>::operator new;
    using tPooledEntity<kVehiclePool>::operator delete;

    // Null for a model without an information record or a full pool.
    static cHeli* Create(int32_t model, uint8_t playerIndex) {
        return CanBuild(model) ? new cHeli(model, playerIndex) : nullptr;
    }
    ~cHeli() override;

    void Render(const cBaseCam&) override {}

    // --- the entity's and the vehicle's operations ---
    void Process() override;
    // The base's, then the push away from buildings. The body model's
    // changed mark stays: the renderer keeps it set on purpose.
    void LateProcess() override;
    // A dust emitter is stopped and taken out of the world first.
    void Remove() override;
    // The owner: moves the helicopter from the old owner's count to the
    // new one's (the counts are the players').
    void SetPlayerIndex(uint8_t index) override;
    // Kinds 0, 1, 2, 11 and 12 are ignored once the health byte is 30 or
    // less.
    void TakeDamage(const sDamageInfo& damage) override;
    // Kinds 0, 3, 5, 11 and 12 never hurt a helicopter.
    bool CanBeDamagedBy(const sDamageInfo& damage) const override;
    // The velocity and the force sums go, and the spin too.
    void StopMoving() override;
    void UpdateRenderMatrices() override;
    void OnContact(const sContact& contact) override;
    // No force turns a live helicopter about the world x axis.
    void ApplyForce(const sFixedVector& point, const sFixedVector& force, uint8_t category, cEntity* source) override;
    void ApplyControls(sProcessContext& context) override;
    void SetBobEnabled(bool on) override { mBobEnabled = on ? 1 : 0; }
    void SetSpinDamping(int32_t value) override { mSpinDamping = value; }
    // The pitch tilt x 4096.
    int32_t GetPitchTilt() const override { return mPitchTilt * kFixedOne; }
    void SetDustEnabled(bool on) override { mDustEnabled = on ? 1 : 0; }
    bool IsDustEnabled() const override { return mDustEnabled != 0; }
    // The helicopter's AI flying: yaw towards the target, wanted speeds
    // from the distances and, in height mode, lift towards its height.
    bool DriveTowardsTarget(sTaskContext& context, sProcessContext& record,
                            cGotoTargetInVehicleStraightLine& task) override;
    // Every model flies with the same constants; the record gives the box
    // and the centre of mass of the helicopter's own model.
    void ApplyHandling(bool forced, int32_t model) override;
    // Not in the water.
    bool IsDrivable() const override;

    // --- the state the flight keeps ---
    uint8_t GetHeliState() const { return mHeliState; }
    void SetHeliState(uint8_t state) { mHeliState = state; }
    int32_t GetRotorAngle() const { return mRotorAngle; }
    int32_t GetBobHeight() const { return mBobHeight; }
    int32_t GetBobAmplitude() const { return mBobAmplitude; }
    bool IsBobEnabled() const { return mBobEnabled != 0; }
    // The tilts are 16-bit angles.
    int32_t GetPitchTiltAngle() const { return mPitchTilt; }
    int32_t GetTargetPitchTilt() const { return mTargetPitchTilt; }
    int32_t GetMaxPitchTilt() const { return mMaxPitchTilt; }
    int32_t GetMaxRollTilt() const { return mMaxRollTilt; }
    int32_t GetAirDrag() const { return mAirDrag; }
    int32_t GetLiftCoefficient() const { return mLiftCoefficient; }
    int32_t GetVerticalDamping() const { return mVerticalDamping; }
    int32_t GetForwardCoefficient() const { return mForwardCoefficient; }
    int32_t GetYawCoefficient() const { return mYawCoefficient; }
    int32_t GetSpinDamping() const { return mSpinDamping; }
    int32_t GetSidewaysCoefficient() const { return mSidewaysCoefficient; }
    bool IsObstacleAvoidanceEnabled() const { return mAvoidEnabled != 0; }
    void SetObstacleAvoidanceEnabled(bool on) { mAvoidEnabled = on ? 1 : 0; }
    cEntity* GetDustEmitter() const { return mDustEmitter.Get<cEntity>(); }
    // Badly damaged: the health byte is 1-30.
    bool IsCrashing() const { return GetHealth() >= 1 && GetHealth() <= kCrashHealth; }

    // The rotor's model resource, which every helicopter's light part
    // shows; none until the game names one.
    static void SetRotorModel(uint32_t model);

    // The push a building box gives a helicopter at (in raw force units,
    // horizontal): false when the box is no building or lies 10.0 or more
    // beyond its half-size in either direction.
    static bool BuildingPush(const sFixedVector& at, const sBoxRecord& box, sFixedVector& force);

private:
    cHeli(int32_t model, uint8_t playerIndex);

    // The crash: parts thrown, the helicopter's own kind-15 damage of its
    // remaining health, and an explosion 2.0 above it.
    void Explode();
    // The badly damaged spin and drift, gravity, the crash low down, the
    // sea and the dust of one update.
    void CrashStep();
    void SeaStep();
    bool IsLowOverLand() const;
    void DustStep();
    void DropDustEmitter(bool finish);
    void AvoidBuildings();
    // A force at the centre of mass plus offset (world axes).
    void PushAt(const sFixedVector& offset, const sFixedVector& force);

    int32_t mRotorAngle = 0;
    int32_t mBobHeight = 0;
    int32_t mBobAmplitude = 0;
    uint8_t mBobEnabled = 1;
    int32_t mPitchTilt = 0;
    int32_t mTargetPitchTilt = 0;
    int32_t mMaxPitchTilt = 0;
    int32_t mRollTilt = 0;
    int32_t mTargetRollTilt = 0;
    int32_t mMaxRollTilt = 0;
    int32_t mAirDrag = 0;
    int32_t mLiftCoefficient = 0;
    int32_t mVerticalDamping = 0;
    int32_t mForwardCoefficient = 0;
    int32_t mYawCoefficient = 0;
    int32_t mSpinDamping = 0;
    int32_t mSidewaysCoefficient = 0;
    uint8_t mAvoidEnabled = 1;
    uint8_t mDustEnabled = 1;
    cWeakRef mDustEmitter;
    uint8_t mHeliState = kInitialState;
    // The owner counted for this helicopter, so that a change of owner and
    // the destructor move the right count.
    uint8_t mCountedOwner = 0;
    // The rotor's place on the body.
    sFixedVector mRotorPlace{};
    // Updates spent in the sea.
    int32_t mSeaUpdates = 0;
};
static_assert(sizeof(cHeli) <= kEntityPoolUnits[kVehiclePool]);
