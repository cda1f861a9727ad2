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

uint16_t cSoundManager::RegisterEntity(const void* owner, int32_t kind, int32_t option) {
    for (uint16_t index = 0; index < kNoSoundEntity; ++index) {
        sSoundEntity& entity = mSoundEntities[index];
        if (entity.used) continue;
        entity = {owner, kind, option, true};
        mSlots[index] = {};
        return index;
    }
    return kNoSoundEntity;
}

void cSoundManager::ReleaseEntity(uint16_t soundEntity) {
    if (soundEntity < kNoSoundEntity) mSoundEntities[soundEntity] = {};
}

const void* cSoundManager::SoundEntityOwner(uint16_t soundEntity) const {
    return soundEntity < kNoSoundEntity ? mSoundEntities[soundEntity].owner : nullptr;
}

int32_t cSoundManager::SoundEntityKind(uint16_t soundEntity) const {
    return soundEntity < kNoSoundEntity ? mSoundEntities[soundEntity].kind : 0;
}

void cSoundManager::ClearEntitySounds() {
    mLastEntitySound = {};
    mEntitySounds = 0;
    mSlots = {};
    mSoundValues = {};
    mSoundEntities = {};
}

cSoundManager& SoundManager() {
    static cSoundManager manager;
    return manager;
}

void PlayWantedChangeSound(cSoundManager& manager, int32_t level, int32_t kind) {
    manager.NoteWantedChange(level, kind);
}
