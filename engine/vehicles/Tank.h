#pragma once
// The tank: a car with a turning turret and a cannon. It takes a twentieth
// of every damage, does not burn, turns on the spot, fires shells while it
// is seen and crushes the vehicles it runs into. Its lamps stay dark and its
// tyres never burst.

#include <cstdint>

#include "engine/vehicles/Car.h"
#include "engine/world/EntityPools.h"

class cTank : public cCar {
public:
    static constexpr int32_t kTypeId = 51;
    // The turret turns 546 a frame at full input; the AI aiming reads it.
    static constexpr int32_t kTurretTurnRate = 546;
    static constexpr int32_t kTurretInputRate = 273;
    static constexpr int32_t kTurretAimStep = 910;
    // Idle frames (counted by 2) before the turret returns, and its rate.
    static constexpr int16_t kTurretIdleLimit = 480;
    static constexpr int32_t kTurretReturnStep = 182;
    // One shot a second: the countdown drops by 2 a frame.
    static constexpr int16_t kReloadFrames = 60;
    static constexpr int16_t kRecoilAngle = 5461;
    static constexpr int16_t kRecoilStep = 910;
    static constexpr uint8_t kDamagePercent = 5;
    // Bullets, fire, and the blows of kinds 0, 11 and 12.
    static constexpr uint16_t kProofs = (1u << 0) | (1u << 3) | (1u << 13);
    static constexpr int32_t kTurretNodeTag = 9;
    static constexpr uint16_t kShotSound = 6;

    // Null for a model without an information record or a full pool.
    static cTank* Create(int32_t model) { return CanBuild(model) ? new cTank(model) : nullptr; }

    int32_t GetTypeId() const override { return kTypeId; }
    // The wheeled vehicle's update, then the reload.
    void Process() override;
    void UpdateRenderMatrices() override;
    void ApplyControls(sProcessContext& context) override;
    // With value non-zero the turret turns towards angle by at most 910.
    void AimGun(int32_t angle, int32_t value) override;
    // The turret's heading in the world.
    int32_t GetGunHeading() const override;
    void GetGunMatrix(sFixedMatrix& matrix, bool& found) const override {
        matrix = GetMatrix();
        found = true;
    }
    void SetLightPart(bool on) override;
    // Crushes a vehicle it runs into and takes the blow itself.
    void CollisionResponse(const sContact& contact) override;
    void BurstTyre(bool) override {}

    int32_t GetTurretTurnRate() const { return kTurretTurnRate; }
    // AI and scripts: fire once at the next chance.
    void RequestFire() { mFireRequest = 1; }
    bool IsFireRequested() const { return mFireRequest != 0; }
    int16_t GetReloadCountdown() const { return mReloadCountdown; }
    int16_t GetTurretIdleTimer() const { return mTurretIdleTimer; }
    uint16_t GetTurretHeading() const { return mTurretHeading; }
    void SetTurretHeading(uint16_t heading) { mTurretHeading = heading; }
    int16_t GetRecoil() const { return mRecoil; }

protected:
    void UpdateBrakeLights() override {}

private:
    explicit cTank(int32_t model);

    void TurnOnTheSpot(int32_t input);
    void TurnTurret(int32_t input);
    void Fire(const sProcessContext& context);
    // The vertical aim, per unit of the doubled forward axis; with lockOn a
    // live helicopter in front is aimed at.
    int32_t VerticalAim(const sFixedVector& start, int32_t ax, int32_t ay, bool lockOn) const;

    uint8_t mFireRequest = 0;
    int16_t mReloadCountdown = 0;
    int16_t mTurretIdleTimer = 0;
    uint16_t mTurretHeading = 0;
    int16_t mRecoil = 0;
};
static_assert(sizeof(cTank) <= kEntityPoolUnits[kVehiclePool]);
