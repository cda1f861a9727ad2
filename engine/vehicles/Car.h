#pragma once
// A road car, held in the "Vehicle" entity pool, and the base of the
// special cars. On top of the wheeled vehicle it has what belongs to a car
// body: the lamps over the body and the brake lights, headlights that break
// in a hard frontal hit, the alarm of a marked car (flashing lamps, horn,
// siren) and the body's drift in fast turns.

#include <cstdint>

#include "engine/vehicles/Vehicle.h"
#include "engine/world/EntityPools.h"

struct sContact;

class cCar : public cWheeledVehicle, public tPooledEntity<kVehiclePool> {
public:
    static constexpr int32_t kTypeId = 47;
    static constexpr uint8_t kProcessList = 4;
    static constexpr int8_t kNoLight = -1;
    // BreakHeadlights' sides: the bit-3 lamp, the bit-4 lamp.
    static constexpr uint8_t kSideFirst = 1;
    static constexpr uint8_t kSideSecond = 2;
    static constexpr uint8_t kBothSides = 3;
    static constexpr int32_t kGlassSound = 142;
    static constexpr int32_t kGlassParticles = 10;
    static constexpr int32_t kHornSound = 70;
    static constexpr int32_t kSirenSound = 80;
    // The drift's swing, percent.
    static constexpr int16_t kDriftLimit = 60;
    static constexpr int16_t kDriftStep = 10;
    // A heading change beyond this in one frame is a jump, not a turn.
    static constexpr int32_t kDriftTurnLimit = 8191;
    // The body model's node of a bulldozer's blade: it swings against the
    // drift and carries the blade's collision sphere.
    static constexpr int32_t kBladeNodeKind = 11;

    using tPooledEntity<kVehiclePool>::operator new;
    using tPooledEntity<kVehiclePool>::operator delete;

    // Null for a model without an information record or a full pool.
    static cCar* Create(int32_t model) { return CanBuild(model) ? new cCar(model) : nullptr; }
    // Returns the rear lights it still holds.
    ~cCar() override;

    // The lamp models of the light part: both lamps, and the one lamp left
    // when a headlight broke (bikes use it for their single lamp). Kept for
    // every car; kNoModel while the vehicle models are not loaded.
    static void SetLampModels(uint32_t twoLamps, uint32_t oneLamp);
    static uint32_t LampModel(bool oneLamp);

    void Render(const cBaseCam&) override {}

    void UpdateRenderMatrices() override;
    void OnContact(const sContact& contact) override;
    void RepairHeadlights(int32_t prepared) override;
    void ClearDamageFlash() override;
    void UpdateDamageFlash() override;

    // sides: kSideFirst, kSideSecond or both. Only a side not yet broken
    // does anything: the one-lamp model, the glass sound and particles.
    void BreakHeadlights(int32_t sides) override;
    // The light pools under the headlights; the render pass calls it.
    void DrawHeadlights() override;
    // The light part on the lamps, level with the road however the car
    // rolls.
    void PlaceLightsModel() override;
    // The two rear dynamic lights while a driver brakes.
    void UpdateBrakeLights() override;

    // The headlight point of the record (the first lamp; the second lies
    // 2.0 across), in the car's frame.
    sFixedVector GetHeadlightPoint() const;
    sFixedVector GetRearLightPoint() const;
    int8_t GetRearLight(int32_t side) const { return side == 0 ? mRearLightLeft : mRearLightRight; }
    uint16_t GetSmoothedHeading() const { return mSmoothedHeading; }
    int16_t GetDriftPercent() const { return mDriftPercent; }

protected:
    explicit cCar(int32_t model) : cCar(model, kTypeId) {}
    // The special road vehicles, type ids 48 to 52.
    cCar(int32_t model, int32_t typeId);

private:
    void PointLightPartAt(uint32_t model);
    void ApplyDrift();
    void PlayHorn();
    void ReleaseRearLights();

    int8_t mRearLightLeft = kNoLight;
    int8_t mRearLightRight = kNoLight;
    uint16_t mSmoothedHeading = 0;
    int16_t mDriftPercent = 0;
};
static_assert(sizeof(cCar) <= kEntityPoolUnits[kVehiclePool]);
