#include "engine/audio/SoundManager.h"

int32_t cSoundManager::PlayEntitySound(uint16_t soundId, int32_t volume, uint16_t soundEntity,
                                       int32_t parameter, int32_t option, bool looped,
                                       const sFixedVector* offset, int32_t flags) {
    mLastEntitySound = {soundId, volume, soundEntity, parameter, option, looped,
                        offset != nullptr ? *offset : sFixedVector{}, flags};
    ++mEntitySounds;
    return soundEntity < kSoundEntityCount ? 0 : -1;
}

sEntitySoundSlot* cSoundManager::EntitySoundSlot(uint16_t soundEntity, int32_t slot) {
    if (soundEntity >= kSoundEntityCount || slot < 0 || slot >= kSlotsPerEntity) return nullptr;
    return &mSlots[soundEntity][slot];
}

int32_t cSoundManager::GetSoundValue(uint16_t soundId, int32_t /*which*/) const {
    return soundId < kSoundCount ? mSoundValues[soundId] : 0;
}

void cSoundManager::SetSoundValue(uint16_t soundId, int32_t value) {
    if (soundId < kSoundCount) mSoundValues[soundId] = value;
}

void cSoundManager::ClearEntitySounds() {
    mLastEntitySound = {};
    mEntitySounds = 0;
    mSlots = {};
    mSoundValues = {};
}

cSoundManager& SoundManager() {
    static cSoundManager manager;
    return manager;
}

void PlayWantedChangeSound(cSoundManager& manager, int32_t level, int32_t kind) {
    manager.NoteWantedChange(level, kind);
}
