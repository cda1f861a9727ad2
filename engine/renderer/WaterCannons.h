#pragma once
// Water streams: a fire truck's cannon, a burst hydrant or pump. Each is a
// ring of 16 moving points drawn as a camera-facing ribbon; streams douse
// fires near their head. Eight records are shared by every source; a source
// is known by its owner id.

#include <array>
#include <cstdint>

#include "engine/foundation/FixedMath.h"
#include "engine/foundation/FixedMatrix.h"
#include "engine/foundation/WeakRef.h"

struct sWaterStream {
    static constexpr int32_t kPoints = 16;
    static constexpr uint32_t kFree = 0;
    static constexpr uint32_t kOrphan = 0xFFFFFFFFu;  // fades out
    static constexpr uint8_t kNoHit = 17;
    static constexpr uint8_t kMaxAge = 25;
    // The sound manager's none record.
    static constexpr uint16_t kNoSoundEntity = 56;

    // Flag bits.
    static constexpr uint16_t kBoostUp = 0x01;
    static constexpr uint16_t kAdvanceHead = 0x02;
    static constexpr uint16_t kGravity = 0x04;
    static constexpr uint16_t kSpray = 0x08;
    static constexpr uint16_t kStriped = 0x10;
    static constexpr uint16_t kTranslucent = 0x20;
    static constexpr uint16_t kLoopSound = 0x80;
    static constexpr uint16_t kFountain = 0x100;  // the sound volume is not doubled

    static constexpr uint16_t kResetFlags = 0x00DE;
    static constexpr uint16_t kResetColour = 0x7F39;
    static constexpr uint16_t kStripeColour = 0x7FBD;

    cWeakRef emitter;  // spray particle emitter, made on demand
    std::array<sFixedVector, kPoints> positions{};
    std::array<sFixedVector, kPoints> velocities{};  // 4.12 per frame
    uint32_t ownerId = kFree;
    int16_t head = 0;
    std::array<uint8_t, kPoints> ages{};  // 0 dead, 1 new, up to 25
    uint8_t hitIndex = kNoHit;
    uint16_t flags = kResetFlags;
    uint16_t colour = kResetColour;
    uint8_t soundCounter = 0;
    uint16_t soundEntity = kNoSoundEntity;

    void Reset();
    // The head entry takes the point; feeds the spray emitter when asked.
    void AddPoint(const sFixedVector& position, const sShortVector& velocity, uint16_t sound);
    // Once per frame for a record in use.
    void Update();
    // The ribbon, facing the current player's camera.
    void Draw() const;
    // The ring point k steps back from the head, when it is alive.
    bool GetPoint(int32_t k, sFixedVector& out) const;
    // Damages every fire within reach of a live point (strength 2 for
    // fountains, 1 otherwise).
    void DouseFires(bool byFountain);
};

class cWaterCannons {
public:
    static constexpr int32_t kStreams = 8;

    // The owner's record (a new one when it has none, or when forced, the
    // old one then fading out) with the point added; null when all eight
    // are busy.
    sWaterStream* Emit(uint32_t ownerId, const sFixedVector& nozzle, const sShortVector& velocity,
                       uint16_t soundEntity, bool forced);
    sWaterStream* FindByOwner(uint32_t ownerId);
    // Records using the sound entity drop it.
    void ClearSound(uint16_t soundEntity);
    // ClearSound on the one set of streams, once it exists: before that no
    // stream can hold the record, and nothing is built just to forget it.
    static void ReleaseSound(uint16_t soundEntity);
    // The owner's stream, once the set exists, fades out by itself
    // (orphaned); nothing is built just to end it.
    static void EndStreamOf(uint32_t ownerId);
    void UpdateAll();
    void DrawAll() const;
    void ResetAll();

    sWaterStream& Stream(int32_t index) { return mStreams[index]; }

private:
    std::array<sWaterStream, kStreams> mStreams{};
};

cWaterCannons& WaterCannons();
