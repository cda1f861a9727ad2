#pragma once
// The sound of a body striking something: one of three samples by how hard,
// and no more than one every 200 milliseconds for the whole game so a pile
// of settling bodies does not rattle. No audio engine plays it yet; the
// last sound is kept so callers can be checked.

#include <cstdint>

#include "engine/foundation/FixedMath.h"

// What the sound needs of a contact. The caller classifies the contact's
// other entity: the player and dead peds make no impact sound.
struct sImpactSoundContact {
    sFixedVector point{};
    bool otherIsPlayer = false;
    bool otherIsDeadPed = false;
};

struct sImpactSoundRequest {
    // 0 light (volume below 51), 1 medium (below 70), 2 heavy.
    uint8_t sample = 0;
    int32_t volume = 0;
    uint16_t soundEntity = 0;
    sFixedVector point{};
};

// volume is clamped to 0..127. soundEntity is the striking body's audio
// handle; the none handle (56) plays nothing. True when the sound played.
bool PlayImpactSound(const sImpactSoundContact& contact, uint16_t soundEntity, int32_t volume);

const sImpactSoundRequest& LastImpactSound();
uint32_t ImpactSoundCount();
// Forgets the sounds played and the limiter's last time.
void ResetImpactSounds();
