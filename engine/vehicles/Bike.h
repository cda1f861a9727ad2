#pragma once
// The two-wheeled vehicle, held in the "Vehicle" entity pool: the wheeled
// vehicle's engine, gearbox and tyres, with a rider's lean into turns, the
// pitch of wheelies and stoppies, the stand it leans on at rest, the fall
// of a bike left moving, the rider thrown off by hard knocks, control in the
// air, its own single lamp and rear light, and the player's wheelie, stoppie
// and flip records.

#include <array>
#include <cstdint>

#include "engine/vehicles/Vehicle.h"
#include "engine/world/EntityPools.h"

struct sPlayerVehicleState;

class cBike : public cWheeledVehicle, public tPooledEntity<kVehiclePool> {
public:
    static constexpr int32_t kTypeId = 46;
    static constexpr uint8_t kProcessList = 4;
    static constexpr int32_t kBikeScale = 5324;
    // Contact strengths (4.12) above which the rider comes off: a player,
    // a player on a side hit, anyone else.
    static constexpr int32_t kPlayerThrowLimit = 400 * kFixedOne;
    static constexpr int32_t kPlayerSideThrowLimit = 600 * kFixedOne;
    static constexpr int32_t kRiderThrowLimit = 141 * kFixedOne;
    static constexpr int32_t kWheelieLimit = -3686;
    static constexpr int32_t kStoppieLimit = 2916;
    static constexpr int32_t kStandLeanStep = 245;
    static constexpr int32_t kStandLeanFull = 2048;
    static constexpr uint16_t kHeadlightBreakSound = 142;
    static constexpr int8_t kNoLight = -1;

    using tPooledEntity<kVehiclePool>::operator new;
    using tPooledEntity<kVehiclePool>::operator delete;

    // Null for a model without an information record or a full pool.
    static cBike* Create(int32_t model) { return CanBuild(model) ? new cBike(model) : nullptr; }
    ~cBike() override;

    void Render(const cBaseCam&) override {}

    // --- the rider and the controls ---
    void ApplyControls(sProcessContext& context) override;
    bool IsResting() const override;
    // The bike keeps its take-off damping.
    void SetLowGrip(bool /*on*/) override {}
    bool IsReversing() const override { return Engine().gear == -1; }
    sShortVector GetSeatExitDirection(int32_t seat) const override;
    int32_t GetEntryPoints(const cEntity& ped, sShortVector& forward,
                           std::array<sFixedVector, 2>& points) const override;
    int32_t GetScaleFactor() const override { return kBikeScale; }
    void HitReaction(int32_t kind, const sFixedVector& hitVector) override;
    void OnContact(const sContact& contact) override;
    // The physics' hook for a body that tips over: a rider past about 37
    // degrees comes off backwards.
    void TipOverHook();
    // A contact the physics resolved may have tipped the bike over; the
    // landings on its wheels are never reported here.
    void AfterContactImpulse() override { TipOverHook(); }
    void ApplyGroundForces(sPlayerVehicleState* state) override;
    void BurnoutStep() override;
    void UpdateRenderMatrices() override;
    // The script's choice of the side the rider gets off.
    void SetBikeExitSide(bool right) { mExitRight = right ? 1 : 0; }
    // Off while someone tries to mount: the bike does not settle onto its
    // stand under them.
    void SetCanRest(bool on) { mCanRest = on ? 1 : 0; }
    bool CanRest() const { return mCanRest != 0; }
    // A completed turn head over heels sets the camera record's flip byte.
    void CheckBikeFlips(sPlayerVehicleState& state);

    // The light pool of the lamp's beam on what it hits: false (nothing to
    // draw) while the lamp is off, both sides are broken or the beam hits
    // nothing. axes span the pool, lying on the surface.
    bool BuildHeadlightPool(sLightSprite& pool, std::array<sFixedVector, 2>& axes) const;

    // The light manager's bucket of the rear dynamic light, kNoLight while
    // none is held.
    int8_t GetRearLight() const { return mRearLight; }
    int32_t GetLean() const { return mLean; }
    int32_t GetPitchTip() const { return mPitchTip; }
    int32_t GetStandLean() const { return mStandLean; }
    bool IsAbandoned() const { return mAbandoned != 0; }
    bool WasMovingWhenAbandoned() const { return mMovingWhenAbandoned != 0; }
    // A start without a rider's balance: the pitch state for the tests and
    // the scripts that place a bike mid-stunt.
    void SetPitchTip(int32_t tip, int32_t rate) {
        mPitchTip = tip;
        mPitchTipRate = rate;
    }

protected:
    explicit cBike(int32_t model);

    void DrawHeadlights() override;
    void PlaceLightsModel() override;
    void BreakHeadlights(int32_t sides) override;
    void AddSkidEffects() override;
    void DrawBrakeLights(sLightSprites& out) const override;
    void UpdateBrakeLights() override;

private:
    void PitchStep(const sProcessContext& context, int32_t acceleration);
    void BalanceStep(const sProcessContext& context);
    // The players (0 and 1) who ride this bike as its driver.
    template <typename Fn>
    void ForEachRidingPlayer(Fn&& fn);
    void StartRecord(bool wheelie);
    void EndRecord(bool wheelie);
    bool HadHardImpact() const { return WasTouched() && HasHitBody(); }
    void ReleaseRearLight();

    int32_t mLean = 0;
    int32_t mPitchTip = 0;
    int32_t mPrevPitchTip = 0;
    sFixedVector mPitchPrevVelocity{};
    int32_t mPitchTipRate = 0;
    int32_t mRiderThrowLimit = kRiderThrowLimit;
    int32_t mStandLean = 0;
    uint8_t mAbandoned = 0;
    uint8_t mMovingWhenAbandoned = 0;
    uint8_t mExitRight = 0;
    uint8_t mThrottleHeld = 0;
    uint8_t mCanRest = 1;
    int8_t mRearLight = kNoLight;
};
static_assert(sizeof(cBike) <= kEntityPoolUnits[kVehiclePool]);
