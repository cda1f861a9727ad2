#pragma once
// Two-dimensional sound effects. No audio engine plays them yet; the last
// request is kept so callers can be checked.

#include <cstdint>

// The three trailing options are handed to the audio engine as they are.
void PlaySoundEffectScaled(uint16_t soundId, int32_t volume, int32_t priority, int32_t option1,
                           int32_t option2, int32_t option3);

// Once, at priority 2, not looped, centred.
void PlaySoundEffect(uint16_t soundId, int32_t volume);

struct sSoundEffectRequest {
    uint16_t soundId = 0;
    int32_t volume = 0;
    int32_t priority = 0;
    int32_t options[3] = {};
};

// The last request of either kind and how many were made.
const sSoundEffectRequest& LastSoundEffect();
uint32_t SoundEffectCount();
