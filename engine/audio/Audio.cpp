#include "engine/audio/Audio.h"

namespace {

sAudioUpdateCounts gCounts;

}  // namespace

void StartAudio() {
    if (gCounts.starts != 0) return;
    ++gCounts.starts;
}

bool IsAudioStarted() { return gCounts.starts != 0; }

void UpdateAudio(double clockSeconds) {
    gCounts.lastClockSeconds = clockSeconds;
    ++gCounts.updates;
}

void UpdateSoundEffects() { ++gCounts.soundEffectUpdates; }

void UpdateAudioLate() { ++gCounts.lateUpdates; }

const sAudioUpdateCounts& AudioUpdateCounts() { return gCounts; }
