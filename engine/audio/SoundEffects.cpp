/*
 * Plays sounds that have no position in the world, always handing the audio engine a null owner.
 * The play functions end in PlayPlain, which records the request, checks the effects switch and
 * then calls the engine. PlayOnce and PlaySoundEffect fix the priority, pan and loop, while the
 * scaled and script variants let the caller choose some of them. The last request, the count and
 * the history are file-wide state without a lock, so they expect calls from one thread.
 */
#include "engine/audio/SoundEffects.h"

#include <array>

#include "engine/audio/AudioBaseOAL.h"
#include "engine/audio/SoundManager.h"

namespace {

constexpr int32_t kPlainPriority = 2;
constexpr int32_t kCentre = cAudioBase::kCentrePan;
constexpr int32_t kFullVolume = cAudioBase::kFullVolume;
constexpr int32_t kScriptNoVoice = -1;
constexpr int32_t kLevelScaledSound = 783;
constexpr int32_t kPassedSound = 610;
constexpr int32_t kPlainDeathArrestSound = 364;
constexpr int32_t kPlayerDeathArrestSound = 856;
constexpr uint32_t kPedStateBit2 = 1u << 2;
constexpr int32_t kTaskBarSound = 784;
constexpr int32_t kSilentTaskBarApp = 34;

sSoundEffectRequest gLastRequest;
uint32_t gRequestCount = 0;
std::array<sSoundEffectRequest, kSoundEffectHistory> gRecentRequests{};

bool EffectsOn() { return SoundManager().EffectsSwitch() != 0; }

// Every plain effect goes through here.
int32_t PlayPlain(int32_t soundId, int32_t volume, int32_t priority, int32_t loop, int32_t mode, int32_t pan,
                  int32_t pitchOffset, bool scaledByLevel = false) {
    // The request is recorded before the switch is checked, so a muted play still counts and shows
    // up in the history.
    gLastRequest = {soundId, volume, priority, loop, pitchOffset, scaledByLevel};
    ++gRequestCount;
    // The count is raised first, so request 1 goes to index 1, request 64 to index 0 and request
    // 65 overwrites index 1. SoundEffectRequestAt relies on the same modulo.
    gRecentRequests[gRequestCount % kSoundEffectHistory] = gLastRequest;
    if (!EffectsOn()) return cAudioBase::kNoVoice;
    return AudioEngine().PlaySound(soundId, volume, priority, loop, mode, pan, pitchOffset, nullptr);
}

int32_t PlayOnce(int32_t soundId) {
    return PlayPlain(soundId, kFullVolume, kPlainPriority, cAudioBaseOAL::kOnce, cAudioBaseOAL::kModeEffect, kCentre,
                     0);
}

}  // namespace

int32_t PlaySoundEffect(int32_t soundId, int32_t volume) {
    return PlayPlain(soundId, volume, kPlainPriority, cAudioBaseOAL::kOnce, cAudioBaseOAL::kModeEffect, kCentre, 0);
}

int32_t PlaySoundEffectScaled(int32_t soundId, int32_t volume, int32_t priority, int32_t loop, int32_t pitchOffset,
                              int32_t scaleByLevel) {
    const bool scaled = soundId == kLevelScaledSound || scaleByLevel != 0;
    // The level is a fraction of 4096: volume 100 at level 2048 gives 204800 >> 12 = 50. The
    // recorded volume is this scaled one.
    if (scaled) volume = (volume * SoundManager().EffectsLevel()) >> 12;
    return PlayPlain(soundId, volume, priority, loop, cAudioBaseOAL::kModeEffect, kCentre, pitchOffset, scaled);
}

void StopSoundEffect(int32_t voice) {
    if (voice >= 0) AudioEngine().StopVoice(voice, true);
}

bool IsSoundEffectPlaying(int32_t soundId, int32_t voice) { return AudioEngine().IsVoicePlaying(soundId, voice); }

int32_t ScriptPlaySound(int32_t soundId, int32_t volume, int32_t priority, bool looped, int32_t mode, int32_t pan) {
    const int32_t voice =
        PlayPlain(soundId, volume, priority, looped ? cAudioBaseOAL::kLoop : cAudioBaseOAL::kOnce, mode, pan, 0);
    // Scripts test for -1, so the engine's 255 is translated; a -1 from the engine passes through
    // unchanged.
    return voice == cAudioBase::kNoVoice ? kScriptNoVoice : voice;
}

void ScriptStopSound(int32_t voice) {
    if (voice >= 0) AudioEngine().StopVoice(voice, true);
}

void ScriptSetSoundPan(int32_t voice, int32_t pan) { AudioEngine().SetVoicePan(voice, pan); }

int32_t PlayPassedSound() { return PlayOnce(kPassedSound); }

int32_t PlayDeathArrestSound(bool playerPedPresent, uint32_t playerPedState) {
    const bool plain = !playerPedPresent || (playerPedState & kPedStateBit2) != 0;
    return PlayOnce(plain ? kPlainDeathArrestSound : kPlayerDeathArrestSound);
}

int32_t PlayTaskBarSound(int32_t currentAppId) {
    return currentAppId == kSilentTaskBarApp ? cAudioBase::kNoVoice : PlayOnce(kTaskBarSound);
}

const sSoundEffectRequest& LastSoundEffect() { return gLastRequest; }

uint32_t SoundEffectCount() { return gRequestCount; }

const sSoundEffectRequest* SoundEffectRequestAt(uint32_t number) {
    // With 100 requests made, 37 is the oldest still held (100 - 37 = 63); 36 has been overwritten
    // by request 100 and gives null.
    if (number == 0 || number > gRequestCount || gRequestCount - number >= kSoundEffectHistory) return nullptr;
    return &gRecentRequests[number % kSoundEffectHistory];
}
