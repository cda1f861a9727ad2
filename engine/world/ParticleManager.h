#pragma once
// The particle manager: per pad index a record of the seven long-lived
// emitters that the whole game shares for its common effects (blood,
// sparks, rain, skid smoke, smoke puffs, shrapnel and steam), and the world
// effects that sectors place (steam vents, fountain jets).

#include <cstdint>
#include <span>

#include "engine/foundation/FixedMath.h"
#include "engine/foundation/FixedMatrix.h"
#include "engine/foundation/WeakRef.h"
#include "engine/world/SharedParticleEmitters.h"

// Holds one script reference on its emitter, so that the world cannot
// destroy it; dropping the last reference destroys it (deferred). Kept
// weakly as well: an emitter the world removed anyway (the end of a test
// world, a shutdown that clears the lists first) is never touched again.
template <class Emitter>
class tCountedEmitterRef {
public:
    tCountedEmitterRef() = default;
    tCountedEmitterRef(const tCountedEmitterRef&) = delete;
    tCountedEmitterRef& operator=(const tCountedEmitterRef&) = delete;
    ~tCountedEmitterRef() { Reset(); }

    Emitter* Get() const { return mEmitter.Get<Emitter>(); }
    // Takes the reference on the new emitter first, then drops the old one.
    void Store(Emitter* emitter) {
        if (emitter != nullptr) emitter->AddScriptRef();
        cEntity* old = mEmitter.Get<cEntity>();
        mEmitter.Assign(emitter);
        if (old != nullptr) old->ReleaseScriptRef();
    }
    // The field is null before the release runs.
    void Reset() { Store(nullptr); }

private:
    cWeakRef mEmitter;
};

struct sParticleManager {
    static constexpr int32_t kRecordCount = 2;

    tCountedEmitterRef<cParticleEmitterBlood> blood;
    tCountedEmitterRef<cParticleEmitterSparks> sparks;
    tCountedEmitterRef<cParticleEmitterRain> rain;
    tCountedEmitterRef<cParticleEmitterSkidSmoke> skidSmoke;
    tCountedEmitterRef<cParticleEmitterSmoke> smoke;
    tCountedEmitterRef<cParticleEmitterShrapnel> shrapnel;
    tCountedEmitterRef<cParticleEmitterSteam> steam;
    uint32_t padIndex = 0;

    sParticleManager() = default;
    sParticleManager(const sParticleManager&) = delete;
    sParticleManager& operator=(const sParticleManager&) = delete;
    // Program exit: the fields drop whatever they still hold in reverse
    // order (steam first, blood last).
    ~sParticleManager() = default;

    // Builds the seven emitters at position, each following the player of
    // padIndex; replaced ones go when their last reference does. Only the
    // current player's record gets blim memory; another's run on one blim.
    static void SetUp(sParticleManager& record, const sFixedVector& position, uint32_t padIndex);
    static void Release(sParticleManager& record);
};

// Record 0 or 1; any other index ends the program.
sParticleManager& ParticleManagerRecord(int32_t padIndex);
// The record of the current player's pad.
sParticleManager& GetParticleManager();

// The forwarders into a record's shared emitters. A record that SetUp never
// filled (or whose emitter the world removed) does nothing.
void EmitBlood(sParticleManager& record, const cEntity& ped);
void EmitSparks(sParticleManager& record, const sFixedVector& position, const sFixedVector& direction,
                uint16_t life, bool aimed, int16_t angleOffset, bool jitter, uint16_t colour,
                uint16_t colourSpread, int32_t brightness);
void EmitShrapnel(sParticleManager& record, const sFixedVector& position, const sFixedVector& direction,
                  uint16_t colour, int32_t size);
void EmitRain(sParticleManager& record, int32_t count);
void EmitSkidSmoke(sParticleManager& record, const sFixedVector& position, const sFixedVector& velocity,
                   bool dusty);
void EmitSmokePuff(sParticleManager& record, const sBlim& puff);
void EmitSmokePuff(sParticleManager& record, const sBlim& puff, uint8_t shade);
void EmitSteam(sParticleManager& record, const sFixedVector& position, uint16_t colour, int32_t size);

// The world effect placements of a sector (its block 8): a uint32 count N,
// then N records of 16 bytes (kind byte, 3 bytes not read, position x, y, z
// as int32 4.12). Kind 0 places a steam vent, kind 1 a fountain jet, other
// kinds nothing. A list whose count does not fit the block is refused
// (logged) and places nothing.
void PlaceWorldEffects(std::span<const uint8_t> list);

inline constexpr uint32_t kWorldEffectHeaderBytes = 4;
inline constexpr uint32_t kWorldEffectRecordBytes = 16;
enum eWorldEffectKind : uint8_t {
    kWorldEffectSteamVent = 0,
    kWorldEffectFountainJet = 1,
};
