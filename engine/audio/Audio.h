#pragma once
// The game's audio start-up and its per-frame steps. The pause the platform
// asks for while the application is away is the sound manager's
// (PauseAudio, ResumeAudio).

#include <cstdint>

// Registers the vehicle bank buffer and initialises the audio engine with 15
// voices and the bank table, taking the volume settings from the saved
// settings word; a second call changes nothing. Without a sound device the
// engine stays disabled and the game runs silent.
void StartAudio(uint32_t settingsWord);

// Every process step: the engine's frame step with the saved settings word
// and the sound manager's levels.
void StepAudio(uint32_t settingsWord);
// Every process step, later: the sound manager's frame over this frame's
// facts of the world.
void UpdateSoundEffects();
