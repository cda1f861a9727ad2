#include "engine/audio/Audio.h"

#include "engine/audio/SoundManager.h"

namespace {

sAudioUpdateCounts gCounts;
bool gPaused = false;

}  // namespace

void StartAudio() {
    if (gCounts.starts != 0) return;
    ++gCounts.starts;
}

bool IsAudioStarted() { return gCounts.starts != 0; }

void UpdateAudio(double clockSeconds) {
    gCounts.lastClockSeconds = clockSeconds;
    ++gCounts.updates;
    SoundManager().UpdateFrame();
}

void UpdateSoundEffects() { ++gCounts.soundEffectUpdates; }

void UpdateAudioLate() { ++gCounts.lateUpdates; }

void PauseAudio() {
    if (gPaused) return;
    gPaused = true;
    ++gCounts.pauses;
}

void ResumeAudio() {
    if (!gPaused) return;
    gPaused = false;
    ++gCounts.resumes;
}

bool IsAudioPaused() { return gPaused; }

const sAudioUpdateCounts& AudioUpdateCounts() { return gCounts; }
