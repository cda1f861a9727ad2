#pragma once
// The sounds the world asks for beyond the entity sounds: one-shot and held
// positional sounds, sounds on an entity's record, and the fixed sound
// behaviours of peds and shots (pain and death cries, ricochets). No audio
// engine mixes them yet: each call is kept, by kind, so callers can be
// checked, and the held voices are handed out and taken back.

#include <cstdint>

#include "engine/foundation/FixedMath.h"

enum class eWorldSound : uint8_t {
    kOnEntity,    // PlaySoundOnEntity
    kAt,          // PlaySoundAt
    kPositional,  // PlayPositionalSound
    kLoopAt,      // PlayLoopAt
    kStop,        // an entity's sounds stopped
    kPainCry,
    kDeathCry,
    kRicochet,
    kSurface,
    kLoop,   // StartLoopSound
    kSpray,  // PlaySpraySound
    kCount,
};

struct sWorldSoundRequest {
    uint16_t soundId = 0;
    int32_t volume = 0;
    uint16_t soundEntity = 0;
    sFixedVector position{};
    // Range or duration, as the call has it.
    int32_t range = 0;
    int32_t pitch = 0;
    // What else the call names: the bank and flag of PlaySoundOnEntity
    // (bank << 16 | flag), the parameter of PlayPositionalSound, the value
    // of a surface sound, the second sound of the death cry.
    int32_t extra = 0;
};

const sWorldSoundRequest& LastWorldSound(eWorldSound kind);
uint32_t WorldSoundCount(eWorldSound kind);
// Forgets every request and frees every held voice.
void ResetWorldSounds();
// Keeps a request; the sound manager's behaviours record through it.
void RecordWorldSound(eWorldSound kind, const sWorldSoundRequest& request);

// A sound on an entity's sound record (the tazer's buzz: sound 9, volume
// 70, duration 600).
void PlaySoundOnEntity(int32_t bank, uint16_t soundId, uint16_t soundEntity, int32_t flag, int32_t volume,
                       int32_t duration);
// A one-shot sound at a place; volume is clamped to 0..127.
void PlaySoundAt(uint16_t soundId, int32_t volume, const sFixedVector& position, int32_t range);
// A one-shot sound at a place by id and parameter (a smashed prop: its
// smash kind with 300).
void PlayPositionalSound(uint16_t soundId, int32_t parameter, const sFixedVector& position);

// Held sounds play on one of kVoiceCount voices until stopped.
inline constexpr int32_t kVoiceCount = 15;
inline constexpr int32_t kNoVoice = -1;
// The voice now holding the sound, or kNoVoice when every voice is busy.
int32_t PlayLoopAt(uint16_t soundId, int32_t volume, const sFixedVector& position, int32_t range);
// Frees the voice; kNoVoice, a free voice or one out of range is ignored.
void StopVoice(int32_t voice);
bool IsVoicePlaying(int32_t voice);

// A ped's death: its entity's sounds stop, then the death cry, sound 153
// at pitch 440 + 0..9 (stream B; 10 lower for the first body set), then
// sound 116 in water or 25 on land.
void PlayDeathSounds(uint16_t soundEntity, bool firstBodySet, bool inWater);
// The looping sound and the spray sound on an entity's record.
void StartLoopSound(uint16_t soundEntity);
void PlaySpraySound(uint16_t soundEntity);
