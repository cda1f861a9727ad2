#pragma once
// A boat, held in the "Vehicle" entity pool: a rigid body kept afloat by
// buoyancy at the four corners of its box, pushed by a propeller whose
// thrust follows the engine revs, steered by a rudder, slowed by quadratic
// water drag and kept upright by a keel. It holds its heading once the
// driver lets go of the rudder, brakes itself to a halt without throttle,
// animates its hull (lean, pitch, planing bounce), throws a bow wake and
// stern spray, and has its own AI drive step.

#include <array>
#include <cstdint>

#include "engine/foundation/WeakRef.h"
#include "engine/vehicles/Vehicle.h"
#include "engine/world/EntityPools.h"

class cBoat : public cVehicle, public tPooledEntity<kVehiclePool> {
public:
    static constexpr int32_t kTypeId = 41;
    static constexpr uint8_t kProcessList = 4;

    // --- control bits of one update ---
    static constexpr uint32_t kControlAccelerate = 1u << 0;
    static constexpr uint32_t kControlChangeDirection = 1u << 1;
    static constexpr uint32_t kControlRudderLeft = 1u << 2;
    static constexpr uint32_t kControlRudderRight = 1u << 3;
    static constexpr uint32_t kControlHandbrake = 1u << 4;
    static constexpr uint32_t kControlDirectRudder = 1u << 5;

    // --- the sea and the engine ---
    static constexpr int32_t kIdleRevs = 300 * kFixedOne;
    // Above these revs the propeller pushes; at or below them it only
    // turns the boat with the rudder.
    static constexpr int32_t kThrustRevs = 1000 * kFixedOne;
    static constexpr int32_t kWaterTolerance = kFixedOne;
    // The open sea where no sector tells of its water, and the raised water
    // the ground probe reports inside the harbour.
    static constexpr int32_t kDefaultSeaLevel = -30720;
    static constexpr int32_t kRaisedSeaLevel = -10240;
    static constexpr std::array<int32_t, 4> kWaveAmplitudes = {2048, 1433, 1228, 1024};
    static constexpr std::array<int32_t, 4> kWavePhase2Steps = {4096, 4352, 4608, 5376};
    static constexpr uint8_t kWaveFrames = 11;
    static constexpr uint8_t kBumpFrames = 12;
    // The water shadow lies flat this high.
    static constexpr int32_t kShadowHeight = -25600;

    using tPooledEntity<kVehiclePool>::operator new;
    using tPooledEntity<kVehiclePool>::operator delete;

    // Null for a model without an information record or a full pool.
    static cBoat* Create(int32_t model) { return CanBuild(model) ? new cBoat(model) : nullptr; }

    // The wake is told to finish and the spray let go.
    ~cBoat() override;

    void Render(const cBaseCam&) override {}

    // --- the entity, body and vehicle operations ---
    // The wake and the stern spray while the boat moves, then the vehicle's
    // update.
    void Process() override;
    // A move keeps the held heading; every turn of the body takes the new
    // heading as the one to hold.
    void SetPosition(const sFixedVector& position) override;
    void SetHeading(int32_t angle) override;
    void Pitch(int32_t angle) override;
    void Roll(int32_t angle) override;
    void SetUpVector(const sShortVector& up) override;
    void SetForward(const sShortVector& forward) override;
    void SetForwardKeepUp(const sShortVector& forward) override;
    void SetMatrix(const sFixedMatrix& matrix) override;
    void SetRotation(int32_t a, int32_t b, int32_t c) override;
    void SetMatrixWithOffset(const sFixedMatrix& matrix, const sFixedVector& offset) override;
    void UpdateRenderMatrices() override;
    // A bump lets go of the held heading for a while.
    void OnContact(const sContact& contact) override;
    // A force of category 16 means the boat is clear of other bodies.
    void ApplyForce(const sFixedVector& point, const sFixedVector& force, uint8_t category, cEntity* source) override;
    void ApplyControls(sProcessContext& context) override;
    // The vehicle base's water handling is not for boats.
    bool IsInWater() const override { return false; }
    // The hull floats: the ground plane under water and the water surface
    // never hold it up, its buoyancy does.
    bool StopsOnWaterSurface() const override { return false; }
    // Keeps the lowest contact but never wakes the body.
    bool LowerGround(int32_t z, bool wake) override;
    bool DriveTowardsTarget(sTaskContext& context, sProcessContext& record,
                            cGotoTargetInVehicleStraightLine& task) override;
    void ApplyHandling(bool forced, int32_t model) override;
    int32_t GetEntryPoints(const cEntity& ped, sShortVector& forward,
                           std::array<sFixedVector, 2>& points) const override;
    bool IsEngineRunning() const override { return mEngineRunning != 0; }
    void SetEngineRunning(bool on) override { mEngineRunning = on ? 1 : 0; }

    // --- what the engine sound, the camera and the tests read ---
    int32_t GetRevs() const { return mRevs; }
    int32_t GetTopRevs() const { return mTopRevs; }
    int32_t GetGear() const { return mGear; }
    bool IsPropellerInWater() const { return mPropellerInWater != 0; }
    uint32_t GetControlBits() const { return mControlBits; }
    int32_t GetRudder() const { return mRudder; }
    // The steering of the last control step (4.12, +-1.0 a full turn of
    // the wheel): the stern spray leans with it.
    int32_t GetSteering() const { return mSteering; }
    int32_t GetMaxRudder() const { return mMaxRudder; }
    int32_t GetLean() const { return mLean; }
    int32_t GetPitch() const { return mPitch; }
    int32_t GetBounce() const { return mBounce; }
    uint8_t GetWaveIndex() const { return mWaveIndex; }
    bool IsStopped() const { return mStopped != 0; }
    bool IsHoldingHeading() const { return mHeadingHold != 0; }
    int16_t GetHeldHeading() const { return mHeldHeading; }
    uint8_t GetBumpCountdown() const { return mBumpCountdown; }
    int32_t GetThrustCoefficient() const { return mThrust; }
    int32_t GetRiseTime() const { return mRiseTime; }
    // The frames left of the AI's back-off after getting stuck.
    int32_t GetBackOffFrames() const { return mBackOffFrames; }
    cEntity* GetWakeEmitter() const { return mWake.Get<cEntity>(); }

    // The water under a world point: the sector's water where the sector is
    // loaded and has a water map, else the open sea. surface is its height.
    static bool IsPointInWater(const sFixedVector& point, int32_t* surface = nullptr);
    // The revs gained per update at full throttle: top revs over the rise
    // time for one frame; 0 when the record gives no rise time.
    int32_t RevStep() const;

protected:
    explicit cBoat(int32_t model) : cBoat(model, kTypeId) {}
    // The jet ski and the police boat, type ids 42 and 43.
    cBoat(int32_t model, int32_t typeId);

private:
    void SteerAndRev(const sProcessContext& context);
    void PhysicsStep(const sProcessContext& context);
    void WaterForces();
    void Buoyancy(const sFixedVector& local, int32_t phase, int32_t waveFactor);
    void Waves();
    void Righting();
    void LiftOverBodies();
    void HoldHeading();
    // Whether the boat lies in the water: its centre or a corner of its box
    // below the local sea level.
    bool IsBoatInWater();
    // The boat's speed in the miles-per-hour measure of the rudder fade and
    // of stopping (4.12).
    static int32_t ToMph(int32_t speed);
    // Half the largest rudder, less its fade with speed unless noLimit.
    int32_t RudderLimit(bool noLimit) const;
    // The rudder direction in the world: (-sin r, cos r, 0) of the body.
    sFixedVector RudderDirection() const;
    sFixedVector BodyPoint(const sFixedVector& local) const;

    int32_t mRevs = 0;
    int32_t mTopRevs = 0;
    int32_t mRiseTime = 0;
    int8_t mGear = 1;
    uint8_t mEngineRunning = 0;
    uint32_t mControlBits = 0;
    // Bow along, bow across, stern along, stern across.
    std::array<int32_t, 4> mSideDrag{};
    int32_t mThrust = 0;
    int32_t mBuoyancy = 0;
    int32_t mDamping = 0;
    int32_t mDrag = 0;
    // In the order of mSideDrag.
    std::array<int32_t, 4> mHandbrakeDrag{};
    // Radians (4.12).
    int32_t mMaxRudder = 0;
    int32_t mRudderRate = 0;
    int32_t mRudderReduction = 0;
    int32_t mRudder = 0;
    sFixedVector mPropeller{};
    int32_t mLean = 0;
    int32_t mPitch = 0;
    uint16_t mWavePhase1 = 0;
    uint16_t mWavePhase2 = 0;
    int32_t mBounce = 0;
    uint8_t mWaveIndex = 0;
    uint8_t mWaveCountdown = 0;
    uint8_t mStopped = 0;
    uint8_t mHeadingHold = 0;
    int16_t mHeldHeading = 0;
    uint8_t mBumpCountdown = 0;
    uint8_t mHeadingResetPending = 1;
    int32_t mDirectRudder = 0;
    int32_t mSteering = 0;
    cWeakRef mWake;
    cWeakRef mSpray;
    uint8_t mNearBody = 0;
    uint8_t mPropellerInWater = 0;
    // The AI's back-off: frames left, and whether the target lay to the left.
    int32_t mBackOffFrames = 0;
    uint8_t mBackOffLeft = 0;
};
static_assert(sizeof(cBoat) <= kEntityPoolUnits[kVehiclePool]);
