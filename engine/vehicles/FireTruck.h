#pragma once
// The fire truck: a car with a water cannon on its roof that its driver or
// a script turns and fires. The stream runs through the shared water
// cannons, puts out the fires it reaches and knocks down the peds standing
// in it.

#include <cstdint>

#include "engine/vehicles/Car.h"
#include "engine/world/EntityPools.h"

struct sWaterStream;

// The id a vehicle's stream is kept under in the water cannons: one per
// "Vehicle" pool slot, far above the ids the fountains count up from.
uint32_t VehicleStreamOwnerId(const cVehicle& vehicle);

class cFireTruck : public cCar {
public:
    static constexpr int32_t kTypeId = 50;
    // The cannon points straight ahead at a quarter turn.
    static constexpr uint16_t kCannonAhead = 0x4000;
    // At full turret input the cannon turns 546 a frame; aiming turns it at
    // most an eighth of a turn.
    static constexpr int32_t kCannonInputRate = 273;
    static constexpr int32_t kCannonAimStep = 8192;
    // An aim command or the fire button keeps the aim for this long.
    static constexpr uint8_t kAimFrames = 15;
    // Spraying goes on for these frames after the button is let go.
    static constexpr uint8_t kSprayTail = 5;
    // Aim flags.
    static constexpr uint8_t kAimScript = 1u << 0;
    static constexpr uint8_t kAimForcedSpray = 1u << 1;
    // The body model's node that carries the cannon.
    static constexpr int32_t kCannonNodeTag = 9;

    // Null for a model without an information record or a full pool.
    static cFireTruck* Create(int32_t model) { return CanBuild(model) ? new cFireTruck(model) : nullptr; }
    ~cFireTruck() override;

    int32_t GetTypeId() const override { return kTypeId; }
    // The vehicle's own node update (the truck has no sway of its own), then
    // the cannon node turned to the cannon's heading.
    void UpdateRenderMatrices() override;
    // A turret input turns the cannon instead of the wheels; then the
    // cannon aims and sprays.
    void ApplyControls(sProcessContext& context) override;
    // angle: the cannon's heading relative to the truck (0 ahead); value:
    // the aim timer. The first command of a script aim also forces a spray.
    void AimGun(int32_t angle, int32_t value) override;
    void StopGun() override { mAimFlags = 0; }

    // Scripts: the point the cannon tracks while mode (the tracking flag)
    // is non-zero.
    void SetCannonTarget(const sFixedVector& target, uint8_t mode) {
        mTargetPoint = target;
        mTracking = mode;
    }
    const sFixedVector& GetCannonTarget() const { return mTargetPoint; }
    uint8_t GetCannonMode() const { return mTracking; }

    uint16_t GetCannonHeading() const { return mCannonHeading; }
    uint8_t GetAimTimer() const { return mAimTimer; }
    uint8_t GetAimFlags() const { return mAimFlags; }
    uint8_t GetSprayCountdown() const { return mSprayCountdown; }

private:
    explicit cFireTruck(int32_t model) : cCar(model, kTypeId) { SetDriveBy(false); }

    void AimCannon(const sProcessContext& context);
    void TurnCannonBy(int32_t difference);
    void Spray(const sProcessContext& context);
    // Every live ped (never a player) within 2.0 units of one of the
    // stream's even points gets a knock-down for each such point.
    void KnockDownPeds(const sWaterStream& stream);

    sFixedVector mTargetPoint{};
    uint16_t mCommandedAngle = 0;
    uint16_t mCannonHeading = kCannonAhead;
    uint8_t mAimTimer = 0;
    uint8_t mSprayCountdown = 0;
    uint8_t mTracking = 0;
    uint8_t mAimFlags = 0;
};
static_assert(sizeof(cFireTruck) <= kEntityPoolUnits[kVehiclePool]);
