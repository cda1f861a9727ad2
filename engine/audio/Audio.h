#pragma once
// The audio layer's start and its three updates of every process step. No
// device is opened yet: the calls are counted so the frame order can be
// checked, and the game runs silent on machines without a sound device.

#include <cstdint>

// Starts the audio layer and its streams; a second call changes nothing.
void StartAudio();
bool IsAudioStarted();

// clockSeconds is the platform clock of the frame.
void UpdateAudio(double clockSeconds);
void UpdateSoundEffects();
void UpdateAudioLate();

// The platform stops all sound while the application is away and brings it
// back on return; a second pause or resume in a row changes nothing.
void PauseAudio();
void ResumeAudio();
bool IsAudioPaused();

struct sAudioUpdateCounts {
    uint32_t starts = 0;
    uint32_t updates = 0;
    uint32_t soundEffectUpdates = 0;
    uint32_t lateUpdates = 0;
    uint32_t pauses = 0;
    uint32_t resumes = 0;
    double lastClockSeconds = 0.0;
};
const sAudioUpdateCounts& AudioUpdateCounts();
