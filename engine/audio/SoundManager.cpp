#include "engine/audio/SoundManager.h"

#include "engine/audio/WorldSounds.h"
#include "engine/foundation/RandomStreams.h"

int32_t cSoundManager::PlayEntitySound(uint16_t soundId, int32_t volume, uint16_t soundEntity,
                                       int32_t parameter, int32_t option, bool looped,
                                       const sFixedVector* offset, int32_t flags) {
    mLastEntitySound = {soundId, volume, soundEntity, parameter, option, looped,
                        offset != nullptr ? *offset : sFixedVector{}, flags};
    ++mEntitySounds;
    return soundEntity < kSoundEntityCount ? 0 : -1;
}

void cSoundManager::StopEntitySounds(uint16_t soundEntity) {
    if (soundEntity >= kSoundEntityCount) return;
    mSlots[soundEntity] = {};
    ++mEntitySoundStops;
}

void cSoundManager::PlayDeathSounds(uint16_t soundEntity, bool firstBodySet, bool inWater) {
    constexpr int32_t kVolume = 127;
    constexpr int32_t kPitch = 440;
    constexpr uint32_t kPitchSpread = 10;
    constexpr int32_t kFirstBodySetDrop = 10;
    StopEntitySounds(soundEntity);
    int32_t pitch = kPitch + static_cast<int32_t>(Random64B(kPitchSpread));
    if (firstBodySet) pitch -= kFirstBodySetDrop;
    PlayEntitySound(kDeathCrySound, kVolume, soundEntity, 0, pitch, false, nullptr, 0);
    PlayEntitySound(inWater ? kFallInWaterSound : kFallOnLandSound, kVolume, soundEntity, 0, 0, false, nullptr, 0);
}

void cSoundManager::PlaySpraySound(uint16_t soundEntity) {
    if (soundEntity < kSoundEntityCount) ++mSpraySounds;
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

bool cSoundManager::PlayPainCry(uint16_t soundEntity) {
    constexpr int32_t kShortestCooldown = 5;
    constexpr uint32_t kCooldownSpread = 30;
    constexpr int32_t kVolume = 127;
    if (mPainCooldown > 0) return false;
    mPainCooldown = kShortestCooldown + static_cast<int32_t>(Random64B(kCooldownSpread));
    RecordWorldSound(eWorldSound::kPainCry, {.soundId = kPainCrySound, .volume = kVolume, .soundEntity = soundEntity});
    return true;
}

bool cSoundManager::PlayRicochet(int32_t weaponType, const sFixedVector& position) {
    constexpr uint16_t kFirstRicochetSound = 723;
    constexpr uint32_t kRicochetSounds = 3;
    constexpr uint32_t kChanceIn100 = 15;
    constexpr int32_t kVolume = 105;
    constexpr int32_t kDuration = 1500;
    const bool ricochets = (weaponType >= 5 && weaponType <= 9) || (weaponType >= 13 && weaponType <= 15) ||
                           weaponType == 18;
    if (!ricochets || Random64B(100) >= kChanceIn100) return false;
    const auto sound = static_cast<uint16_t>(kFirstRicochetSound + Random64B(kRicochetSounds));
    RecordWorldSound(eWorldSound::kRicochet,
                     {.soundId = sound, .volume = kVolume, .position = position, .range = kDuration});
    return true;
}

void cSoundManager::PlaySurfaceSound(uint16_t soundEntity, int32_t value) {
    RecordWorldSound(eWorldSound::kSurface, {.soundEntity = soundEntity, .extra = value});
}

void cSoundManager::UpdateFrame() {
    if (mPainCooldown > 0) --mPainCooldown;
    if (mPdaExitCountdown > 0) --mPdaExitCountdown;
}

void cSoundManager::ClearEntitySounds() {
    mLastEntitySound = {};
    mEntitySounds = 0;
    mEntitySoundStops = 0;
    mSpraySounds = 0;
    mSlots = {};
    mSoundValues = {};
    mSoundEntities = {};
    mPainCooldown = 0;
}

cSoundManager& SoundManager() {
    static cSoundManager manager;
    return manager;
}

void PlayWantedChangeSound(cSoundManager& manager, int32_t level, int32_t kind) {
    manager.NoteWantedChange(level, kind);
}
