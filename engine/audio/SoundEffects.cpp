#include "engine/audio/SoundEffects.h"

namespace {

sSoundEffectRequest gLastRequest;
uint32_t gRequestCount = 0;

}  // namespace

void PlaySoundEffectScaled(uint16_t soundId, int32_t volume, int32_t priority, int32_t option1,
                           int32_t option2, int32_t option3) {
    gLastRequest = {soundId, volume, priority, {option1, option2, option3}};
    ++gRequestCount;
}

void PlaySoundEffect(uint16_t soundId, int32_t volume) {
    constexpr int32_t kPriority = 2;
    gLastRequest = {soundId, volume, kPriority, {}};
    ++gRequestCount;
}

const sSoundEffectRequest& LastSoundEffect() { return gLastRequest; }

uint32_t SoundEffectCount() { return gRequestCount; }
