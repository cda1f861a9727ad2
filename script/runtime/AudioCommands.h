#pragma once
// The script commands on sound: plain effects through the audio engine,
// positioned sounds on the sound manager's script records, the switches
// and offsets missions set for their scenes, the music (which is the
// radio's: its override stream, its mission music and its two positional
// emitters, which are the scripts' ambient sound points) and the blocking
// bank load. Every command that names a source or a record ignores one
// that is not held. A mission's passed sound is the effect API's
// PlayPassedSound.

#include <cstdint>

#include "engine/foundation/FixedMath.h"

inline constexpr int32_t kNothingPlays = -1;

// A 2D effect while effects are on: the source, or kNothingPlays.
int32_t PlaySound(int32_t soundId, int32_t volume, int32_t priority, bool looped, int32_t mode, int32_t pan);
// On a free script record: its index, or kNothingPlays when none is free or
// the sound is one of the two the manager may refuse. A looped one keeps
// its record until StopScriptSound.
int32_t PlaySoundAtPosition(int32_t soundId, int32_t volume, int32_t range, const sFixedVector& position, bool loop);
// A looping script record at no place, heard at full volume.
int32_t PlayScriptSound(int32_t soundId, int32_t volume);
// Records that are not script records (-1 among them) are ignored.
void StopScriptSound(int32_t record);
void SetScriptSoundPosition(int32_t record, const sFixedVector& position);
// Negative sources are ignored.
void StopSound(int32_t source);
// The source's volume; a source the engine does not hold is ignored.
void SetSoundSourceValue(int32_t source, int32_t value);

// The music source and the mixer together; a repeated pause or resume
// changes nothing.
void PauseMusicStream(bool pause);

void SetPedVoicesEnabled(bool on);
// While set no sound starts on a ped's record.
void SetPedSoundBlock(bool on);
void SetHeliRotorSoundSuppressed(bool on);
// Hz; 0 is the natural pitch.
void SetEntitySoundPitchOffset(int32_t offset);
void SetPositionalSoundOffset(int32_t offset);
// A is the engine-sound switch (0: vehicle engines play at volume 0) and B
// the rotor-strain flag (helicopter rotors play strained); C and D are kept
// for the scenes that set them.
void SetSoundManagerFlagA(int32_t value);
void SetSoundManagerFlagB(int32_t value);
void SetSoundManagerFlagC(int32_t value);
void SetSoundManagerFlagD(int32_t value);
void SetSoundManagerWord(int32_t value);
void SetSoundManagerByteA(int32_t value);
void SetSoundManagerByteB(int32_t value);
// The byte of the manager's stream object, kept as given.
void SetStreamByte(int32_t value);

// The music track plays over whatever the radio would choose, with the
// value as its hold value; a track that is no station starts from its
// beginning. False (nothing changes) for a track outside the 33 streams.
bool PlayMusic(int32_t track, int32_t value);
// Back to what the radio chooses itself.
void StopMusic();
// The mission music: on with the stream, where it starts (seconds, -1 for
// where it stands) and its volume (-1 for the radio's own); off puts back
// the place it interrupted. False when turned on with a stream outside
// the 33.
bool PlayMusicCue(bool on, int32_t index, int32_t mode, int32_t value);

// An ambience stream (the kind) heard within the range (world units) of
// the point: 0 or 1, or -1 when both points are in use or the kind names no
// stream.
int32_t AddAmbientSoundPoint(const sFixedVector& position, int32_t kind, int32_t range);
// -1 and other indexes that name no point are ignored.
void RemoveAmbientSoundPoint(int32_t point);

// While off the radio ignores station changes and stays silent.
void SetRadioEnabled(bool on);

// Withdraws the stream a script or cut-scene forced: the same override
// PlayMusic sets.
void CancelAudioStream();
// Waits until the bank row is resident; false for a row the bank table
// does not hold or a load the engine refused.
bool LoadSoundBankBlocking(int32_t bank);
