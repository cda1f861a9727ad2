#pragma once
// The spray a boat throws up at its bow, and the way water streams feed
// their nozzle's jet of drops (a repeating-less jet splash).

#include <cstdint>

#include "engine/foundation/FixedMath.h"
#include "engine/foundation/FixedMatrix.h"
#include "engine/foundation/WeakRef.h"
#include "engine/world/ParticleEmitterBase.h"
#include "engine/world/WaterEmitters.h"

class cBoatSprayEmitter final : public cParticleEmitterBase {
public:
    static constexpr int32_t kTypeId = 60;
    static constexpr uint8_t kCapacity = 8;
    static constexpr int32_t kScale = 4 * kFixedOne;

    explicit cBoatSprayEmitter(cEntity& boat);
    ~cBoatSprayEmitter() override;

    int32_t GetTypeId() const override { return kTypeId; }
    // Flat sheets of spray lying on the water.
    void DrawBlims() override;
    // Spray comes from EmitSpray alone.
    void Emit() override {}
    void UpdateBlim(sBlim& blim) override;

    // offset and velocity: world (4.12); sizeChange: blim units per update;
    // side: non-zero mirrors the sheet (the left spray).
    void EmitSpray(const sShortVector& offset, const sShortVector& velocity, const int16_t* sizeChange,
                   uint16_t side);

    cEntity* Boat() const { return mBoat.Get<cEntity>(); }

private:
    cWeakRef mBoat;
};

// The boat driver's side spray: emission and side velocity in 4.12, size
// the spray's growth per update (blim units).
void EmitSideSpray(cBoatSprayEmitter& emitter, cEntity& boat, const sFixedVector& emission,
                   const sFixedVector& side, int32_t size, bool left);

// A water stream's nozzle spray: a jet splash of the given kind, repeating
// or not; null when the "Particle" pool is full.
cParticleEmitterWaterSplash* CreateStreamSprayEmitter(const sFixedVector& nozzle, const sShortVector& velocity,
                                                      int32_t size, uint8_t kind, uint8_t repeating,
                                                      uint16_t colour);
// Moves the spray to the stream's newest point and sends one jet of drops
// along the direction SetSprayDirection last gave it.
void EmitSpray(cParticleEmitterWaterSplash& emitter, const sFixedVector& position);
// Points the jet along the stream's velocity.
void SetSprayDirection(cParticleEmitterWaterSplash& emitter, const sShortVector& velocity);
