#pragma once
// The sound manager. No audio engine plays through it yet: the wanted-level
// change sounds and the entity sounds asked of it are kept so callers can
// be checked, and each sound entity has the five slot records that callers
// adjust after starting a sound.

#include <array>
#include <cstdint>

#include "engine/foundation/FixedMath.h"

// One playing sound of a sound entity, as callers adjust it.
struct sEntitySoundSlot {
    int32_t rate = 0;
    uint8_t volume = 0;
    // How long the sound runs, in sample units.
    int32_t length = 0;
};

// An entity sound as it was asked for.
struct sEntitySoundRequest {
    uint16_t soundId = 0;
    int32_t volume = 0;
    uint16_t soundEntity = 0;
    int32_t parameter = 0;
    int32_t option = 0;
    bool looped = false;
    sFixedVector offset{};
    int32_t flags = 0;
};

class cSoundManager {
public:
    static constexpr int32_t kSoundEntityCount = 64;
    static constexpr int32_t kSlotsPerEntity = 5;
    static constexpr int32_t kSoundCount = 1024;

    struct sWantedChange {
        int32_t level = 0;
        int32_t kind = 0;
    };
    void NoteWantedChange(int32_t level, int32_t kind) {
        mLastWantedChange = {level, kind};
        ++mWantedChanges;
    }
    const sWantedChange& LastWantedChange() const { return mLastWantedChange; }
    uint32_t WantedChangeCount() const { return mWantedChanges; }

    // Plays a sound on a sound entity; the slot 0 to 4 it took, or -1 (a
    // sound entity outside the table). offset null means no offset. Until
    // the audio engine mixes, every sound takes slot 0 of its entity.
    int32_t PlayEntitySound(uint16_t soundId, int32_t volume, uint16_t soundEntity, int32_t parameter,
                            int32_t option, bool looped, const sFixedVector* offset, int32_t flags);
    const sEntitySoundRequest& LastEntitySound() const { return mLastEntitySound; }
    // Ends every sound playing on the sound entity.
    void StopEntitySounds(uint16_t soundEntity);
    uint32_t EntitySoundStops() const { return mEntitySoundStops; }
    // A ped's death: its sounds stop, then its cry (pitch 440 + 0..9 from
    // stream B, 10 lower for the first body set) and the sound of its fall,
    // in water or on land.
    static constexpr uint16_t kDeathCrySound = 153;
    static constexpr uint16_t kFallInWaterSound = 116;
    static constexpr uint16_t kFallOnLandSound = 25;
    void PlayDeathSounds(uint16_t soundEntity, bool firstBodySet, bool inWater);
    // The spurt of a wound on the entity. Counted until the audio engine's
    // effect table names its sound.
    void PlaySpraySound(uint16_t soundEntity);
    uint32_t SpraySoundCount() const { return mSpraySounds; }
    uint32_t EntitySoundCount() const { return mEntitySounds; }
    // Null for an entity or slot outside the table.
    sEntitySoundSlot* EntitySoundSlot(uint16_t soundEntity, int32_t slot);

    // A value of the sound table (which 0: the base rate); 0 for a sound
    // outside it. The audio engine's table fills it; tests set values.
    int32_t GetSoundValue(uint16_t soundId, int32_t which) const;
    void SetSoundValue(uint16_t soundId, int32_t value);

    // Sound entities: records 0 to 55 that the world's sound sources play
    // through; kNoSoundEntity stands for none.
    static constexpr uint16_t kNoSoundEntity = 56;
    // A free sound-entity record for owner, of the kind (9: an object);
    // option as the caller gives it (-1). kNoSoundEntity when all are taken.
    uint16_t RegisterEntity(const void* owner, int32_t kind, int32_t option);
    // Frees a registered record; anything else is ignored.
    void ReleaseEntity(uint16_t soundEntity);
    // Null for a free record or one outside 0..55.
    const void* SoundEntityOwner(uint16_t soundEntity) const;
    int32_t SoundEntityKind(uint16_t soundEntity) const;

    // Forgets the entity sounds asked for and empties every slot record,
    // table value and sound-entity registration; the pain cool-down ends.
    void ClearEntitySounds();

    // --- fixed sound behaviours (kept through the world-sound log) ---
    // A ped's pain cry, sound 25 on its record, unless another ped cried
    // out within the shared cool-down, which each cry sets to 5 to 34
    // frames (stream B). True when it cried.
    static constexpr uint16_t kPainCrySound = 25;
    bool PlayPainCry(uint16_t soundEntity);
    int32_t PainCryCooldown() const { return mPainCooldown; }
    // A shot of weaponType hit the world at position: shots of the weapon
    // types 5 to 9, 13 to 15 and 18 ricochet 15 times in 100 (stream B),
    // with one of three sounds (volume 105, duration 1500). True when one
    // played.
    bool PlayRicochet(int32_t weaponType, const sFixedVector& position);
    // A prop's answer to a melee blow, on the striker's record.
    void PlaySurfaceSound(uint16_t soundEntity, int32_t value);
    // Every process step: the cool-downs run down.
    void UpdateFrame();

    // Counted down to 0 by the frame step and restarted at 30 by every app
    // switch of the PDA; the stream stays silent while it runs.
    static constexpr int32_t kPdaExitCountdownStart = 30;
    void RestartPdaExitCountdown() { mPdaExitCountdown = kPdaExitCountdownStart; }
    int32_t PdaExitCountdown() const { return mPdaExitCountdown; }

    // While 0 no plain effect plays; starts 1.
    int32_t EffectsSwitch() const { return mEffectsSwitch; }
    void SetEffectsSwitch(int32_t value) { mEffectsSwitch = value; }
    // The levels the audio engine's frame step takes (4.12); full until the
    // manager computes them from its fades.
    int32_t EffectsLevel() const { return mEffectsLevel; }
    int32_t MusicLevel() const { return mMusicLevel; }
    void SetLevels(int32_t effectsLevel, int32_t musicLevel) {
        mEffectsLevel = effectsLevel;
        mMusicLevel = musicLevel;
    }

private:
    static constexpr int32_t kFullLevel = 4096;
    int32_t mEffectsSwitch = 1;
    int32_t mEffectsLevel = kFullLevel;
    int32_t mMusicLevel = kFullLevel;
    int32_t mPainCooldown = 0;
    int32_t mPdaExitCountdown = kPdaExitCountdownStart;
    sWantedChange mLastWantedChange;
    uint32_t mWantedChanges = 0;
    sEntitySoundRequest mLastEntitySound;
    uint32_t mEntitySounds = 0;
    uint32_t mEntitySoundStops = 0;
    uint32_t mSpraySounds = 0;
    std::array<std::array<sEntitySoundSlot, kSlotsPerEntity>, kSoundEntityCount> mSlots{};
    std::array<int32_t, kSoundCount> mSoundValues{};
    struct sSoundEntity {
        const void* owner = nullptr;
        int32_t kind = 0;
        int32_t option = 0;
        bool used = false;
    };
    std::array<sSoundEntity, kNoSoundEntity> mSoundEntities{};
};

// The one sound manager.
cSoundManager& SoundManager();

// The sound of a wanted-level change to level; kind as the caller chooses it.
void PlayWantedChangeSound(cSoundManager& manager, int32_t level, int32_t kind);
