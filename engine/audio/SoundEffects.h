#pragma once
// The sound-effect API: plain (non-positional) effects that the user
// interface, the PDA, the HUD, mini-games, scripts and the rest of the game
// play through the audio engine's effects bank. While the sound manager's
// effects switch is off, plays answer kNoVoice (or -1 for scripts) and
// sound nothing.

#include <cstdint>

// The voice (0-14), 255 when nothing plays, -1 when the sample's load was
// queued without a voice or refused. Once, at priority 2, centred.
int32_t PlaySoundEffect(int32_t soundId, int32_t volume);
// Sound 783, and any sound with scaleByLevel set, follows the sound
// manager's effects level. loop 1 loops; pitchOffset is added to the rate.
int32_t PlaySoundEffectScaled(int32_t soundId, int32_t volume, int32_t priority, int32_t loop, int32_t pitchOffset,
                              int32_t scaleByLevel);
// Stops with owner notification; negative voices are ignored.
void StopSoundEffect(int32_t voice);
bool IsSoundEffectPlaying(int32_t soundId, int32_t voice);

// The script commands: the voice, or -1 when nothing plays.
int32_t ScriptPlaySound(int32_t soundId, int32_t volume, int32_t priority, bool looped, int32_t mode, int32_t pan);
void ScriptStopSound(int32_t voice);
void ScriptSetSoundPan(int32_t voice, int32_t pan);

// A mission ends passed.
int32_t PlayPassedSound();
// The player is wasted or busted: the plain sound when the player has no
// ped or its ped's state bit 2 is set, the player's own otherwise.
int32_t PlayDeathArrestSound(bool playerPedPresent, uint32_t playerPedState);
// The PDA task bar's click, except while the app with id 34 is current.
int32_t PlayTaskBarSound(int32_t currentAppId);

// What the API was last asked to play and how many plays it was asked for,
// switch off or not: callers' tests read them.
struct sSoundEffectRequest {
    int32_t soundId = 0;
    int32_t volume = 0;
    int32_t priority = 0;
    int32_t loop = 0;
    int32_t pitchOffset = 0;
    // The volume above is the scaled one.
    bool scaledByLevel = false;
};
const sSoundEffectRequest& LastSoundEffect();
uint32_t SoundEffectCount();
// The request of that number (1 the first, SoundEffectCount() the last);
// null for 0, a number not asked yet, or one older than the last
// kSoundEffectHistory, so that a test hears every sound of a busy frame.
inline constexpr uint32_t kSoundEffectHistory = 64;
const sSoundEffectRequest* SoundEffectRequestAt(uint32_t number);
