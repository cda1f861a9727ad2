/*
 * Keeps a log of world sound requests: for each kind the latest request and a running count, plus
 * a table of the loop voices in use. The Play and Start functions pack their arguments into one
 * request and pass it to RecordWorldSound, and LastWorldSound and WorldSoundCount read the result
 * back. Loop voices have a life of their own: PlayLoopAt takes one and it stays taken until
 * StopVoice or ResetWorldSounds.
 */
#include "engine/audio/WorldSounds.h"

#include <algorithm>
#include <array>

#include "engine/foundation/RandomStreams.h"

namespace {

constexpr int32_t kFullVolume = 127;
constexpr uint16_t kDeathCrySound = 153;
constexpr int32_t kDeathCryPitch = 440;
constexpr int32_t kDeathCryPitchSpread = 10;
constexpr int32_t kFirstBodySetPitchDrop = 10;
constexpr uint16_t kDeathInWaterSound = 116;
constexpr uint16_t kDeathOnLandSound = 25;

struct sWorldSoundLog {
    std::array<sWorldSoundRequest, static_cast<size_t>(eWorldSound::kCount)> last{};
    std::array<uint32_t, static_cast<size_t>(eWorldSound::kCount)> counts{};
    std::array<bool, kVoiceCount> voices{};
};

sWorldSoundLog& Log() {
    // Built on first use, so a call made during another file's static initialisation finds it
    // ready.
    static sWorldSoundLog log;
    return log;
}

}  // namespace

// The reference points into the log, so the next request of that kind changes what it shows; copy
// it to compare two requests.
const sWorldSoundRequest& LastWorldSound(eWorldSound kind) { return Log().last[static_cast<size_t>(kind)]; }

uint32_t WorldSoundCount(eWorldSound kind) { return Log().counts[static_cast<size_t>(kind)]; }

// Voices are freed too, so an index handed out earlier may soon belong to another loop.
void ResetWorldSounds() { Log() = {}; }

void RecordWorldSound(eWorldSound kind, const sWorldSoundRequest& request) {
    Log().last[static_cast<size_t>(kind)] = request;
    ++Log().counts[static_cast<size_t>(kind)];
}

// The volume is stored as given, without the clamp of PlaySoundAt, and the duration travels in the
// range field. Bank and flag share extra: the mask keeps a negative flag out of the bank's half,
// so bank 2 with flag -1 gives 0x0002FFFF.
void PlaySoundOnEntity(int32_t bank, uint16_t soundId, uint16_t soundEntity, int32_t flag, int32_t volume,
                       int32_t duration) {
    RecordWorldSound(eWorldSound::kOnEntity,
                     {.soundId = soundId, .volume = volume, .soundEntity = soundEntity, .range = duration,
                      .extra = bank << 16 | (flag & 0xFFFF)});
}

void PlaySoundAt(uint16_t soundId, int32_t volume, const sFixedVector& position, int32_t range) {
    RecordWorldSound(eWorldSound::kAt, {.soundId = soundId, .volume = std::clamp(volume, 0, kFullVolume),
                                        .position = position, .range = range});
}

void PlayPositionalSound(uint16_t soundId, int32_t parameter, const sFixedVector& position) {
    RecordWorldSound(eWorldSound::kPositional, {.soundId = soundId, .position = position, .extra = parameter});
}

int32_t PlayLoopAt(uint16_t soundId, int32_t volume, const sFixedVector& position, int32_t range) {
    auto& voices = Log().voices;
    const auto free = std::find(voices.begin(), voices.end(), false);
    // With every voice taken, nothing is recorded or counted.
    if (free == voices.end()) return kNoVoice;
    *free = true;
    RecordWorldSound(eWorldSound::kLoopAt, {.soundId = soundId, .volume = std::clamp(volume, 0, kFullVolume),
                                            .position = position, .range = range});
    return static_cast<int32_t>(free - voices.begin());
}

// An index out of range is ignored, and stopping a free voice changes nothing.
void StopVoice(int32_t voice) {
    if (voice >= 0 && voice < kVoiceCount) Log().voices[voice] = false;
}

bool IsVoicePlaying(int32_t voice) { return voice >= 0 && voice < kVoiceCount && Log().voices[voice]; }

void PlayDeathSounds(uint16_t soundEntity, bool firstBodySet, bool inWater) {
    // The stop is recorded before the cry, so the entity's earlier sounds end first in the order
    // of requests.
    RecordWorldSound(eWorldSound::kStop, {.soundEntity = soundEntity});
    int32_t pitch = kDeathCryPitch + static_cast<int32_t>(Random64B(kDeathCryPitchSpread));
    // The drop comes on top of the random spread: a draw of 4 gives 444, or 434 for the first body
    // set.
    if (firstBodySet) pitch -= kFirstBodySetPitchDrop;
    RecordWorldSound(eWorldSound::kDeathCry,
                     {.soundId = kDeathCrySound, .volume = kFullVolume, .soundEntity = soundEntity, .pitch = pitch,
                      .extra = inWater ? kDeathInWaterSound : kDeathOnLandSound});
}

void StartLoopSound(uint16_t soundEntity) { RecordWorldSound(eWorldSound::kLoop, {.soundEntity = soundEntity}); }

void PlaySpraySound(uint16_t soundEntity) { RecordWorldSound(eWorldSound::kSpray, {.soundEntity = soundEntity}); }
