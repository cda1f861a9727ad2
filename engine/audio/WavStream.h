#pragma once
// The radio and music director: every frame it decides which of the 33
// streams the one music stream plays (a script's override, a mission's
// music, the car radio's station, a positional ambience emitter or the
// ambience bed of where the player is), fades between them, keeps the
// stations running in wall-clock time while they are not heard, plays the
// tuning static while the dial turns, hands the user's own music in as
// dial position 11, and counts listening time per station.
//
// Dial positions 0-12 in order: streams 0, 2, 11-20, and 12 for off. The
// radio belongs to the sound manager (SoundManager().Radio()); main thread
// only. Stream indices outside 0-32 are refused by every operation that
// takes one.

#include <array>
#include <cstdint>

#include "engine/audio/SoundStreamOAL.h"
#include "engine/foundation/FixedMath.h"

class cAudioBaseOAL;
class cRomArchive;
class cSoundManager;
struct sSoundFrame;

// A positional ambience emitter that scripts place.
struct sStreamEmitter {
    sFixedVector position{};
    // World units.
    int32_t radius = 0;
    int32_t distance = 0;
    uint8_t stream = 0;
    uint8_t active = 0;
};

class cWavStream {
public:
    static constexpr int32_t kPositionCount = 13;
    static constexpr int32_t kOffPosition = 12;
    static constexpr int32_t kUserMusicPosition = 11;
    static constexpr int32_t kUserMusicStream = 20;
    static constexpr int32_t kRadioApp = 42;
    static constexpr int32_t kEmitterCount = 2;
    static constexpr int32_t kStaticCount = 6;
    static constexpr int32_t kFirstStaticSound = 703;
    static constexpr int32_t kOffClickSound = 702;
    static constexpr uint32_t kStaticMs = 3000;
    static constexpr int32_t kNoPosition = -1;

    // Null for the game's engine and archive.
    explicit cWavStream(cSoundManager& manager, cAudioBaseOAL* engine = nullptr, cRomArchive* archive = nullptr);
    virtual ~cWavStream() = default;
    cWavStream(const cWavStream&) = delete;
    cWavStream& operator=(const cWavStream&) = delete;

    // The stream's Init (which starts its thread; without a sound device the
    // stream is shut down and the radio stays silent), the emitters cleared,
    // random start positions for streams 0, 2 and 11-19, and the volume
    // settings copied.
    virtual bool Init();

    // The frame step, after the sound manager's record pass.
    void UpdateRadio(const sSoundFrame& frame);

    // ----- scripts, the PDA and the mini-games -----
    bool SetStreamOverride(int32_t stream, int32_t holdValue);
    void ClearStreamOverride();
    // Refused (false) when on with a stream outside 0-32; turning it off
    // keeps the stream stored before.
    bool SetMissionMusic(bool on, int32_t stream, int32_t seconds, int32_t volume);
    void SetRadioEnabled(bool on) { mRadioEnabled = on ? 1 : 0; }
    bool IsRadioEnabled() const { return mRadioEnabled != 0; }
    void SetAmbienceOff(bool on) { mAmbienceOff = on ? 1 : 0; }
    // The index (0 or 1), or -1 when both are active or the stream is
    // outside 0-32.
    int32_t SetEmitter(const sFixedVector& position, int32_t stream, int32_t radius);
    // Indices other than 0 and 1 are ignored.
    void ClearEmitter(int32_t index);

    // ----- the dial -----
    // While the player drives and the radio is enabled: the selected
    // position moves by one (wrapping; 11 only with user music); the new
    // selected position.
    int32_t StationUp();
    int32_t StationDown();
    // The radio app's list: the dial position of the stream (12 for -1) as
    // the pending station of the player's vehicle; returned.
    int32_t SelectStationFromApp(int32_t stream);
    void RadioAppOpened();
    void RadioAppClosed();
    void ForceReselect() { mStream.SetForceReselect(true); }
    // The sound manager's menu test.
    void SetInterrupted(bool on);
    // Stations (streams) the radio app left and entered; -1 none.
    void StationChanged(int32_t entered, int32_t left);
    void CountCurrentListening();
    int32_t CurrentStationStream() const { return PositionStream(mSelectedPosition); }
    int32_t SelectedPosition() const { return mSelectedPosition; }
    // The player vehicle step's choice of the dial.
    void SetSelectedPosition(int32_t position) { mSelectedPosition = position; }
    int32_t CurrentPosition() const { return mCurrentPosition; }

    // ----- what the director decides -----
    // One choice of the stream (the first step of a selection); sets the
    // stream's hold and no-auto-volume flags and the radio-muted flag.
    int32_t ChooseStream(const sSoundFrame& frame);
    int32_t StreamVolume(int32_t stream) const;
    // The engine's stream categories, from the stream's opening index.
    bool CategoryA() const;
    bool CategoryB() const;

    // The saved settings' music and effects volumes (0-10).
    void CopySettings(int32_t music, int32_t effects);
    bool IsRadioMuted() const { return mRadioMuted != 0; }
    uint64_t StaticDeadline() const { return mStaticDeadline; }
    const sStreamEmitter& Emitter(int32_t index) const { return mEmitters[static_cast<size_t>(index)]; }
    int32_t OverrideStream() const { return mOverrideStream; }
    bool IsMissionMode() const { return mMissionMode != 0; }

    cSoundStreamOAL& Stream() { return mStream; }
    const cSoundStreamOAL& Stream() const { return mStream; }

    // Dial position -> stream (-1 for off or outside) and back (-1 for a
    // stream that is no station).
    static int32_t PositionStream(int32_t position);
    static int32_t StreamPosition(int32_t stream);
    static bool IsStation(int32_t stream);
    // The stream's length in milliseconds.
    static uint32_t DurationMs(int32_t stream);
    static int32_t FadeInStep(int32_t stream);
    static int32_t FadeOutStep(int32_t stream);

private:
    void Select(const sSoundFrame& frame);
    void StartStream(int32_t stream);
    void UpdateStatic();
    int32_t MoveDial(int32_t step);
    void AddListening(int32_t stream, uint32_t milliseconds);
    bool IsRadioAppOpen() const { return mRadioAppOpen != 0; }
    uint32_t Now() const { return mStream.GetTimeMs(); }

    cSoundManager& mManager;
    cSoundStreamOAL mStream;
    uint8_t mRadioEnabled = 1;
    int32_t mCurrentPosition = kNoPosition;
    int32_t mSelectedPosition = 0;
    int16_t mOverrideStream = -1;
    int16_t mOverrideHold = 0;
    int16_t mStaticSound = -1;
    int32_t mStaticVoice = -1;
    // Nothing in the game drives the sinking-car stream's volume; it plays
    // at the volume of the other non-station streams.
    uint8_t mSinkingCarVolume = 127;
    uint8_t mMissionMode = 0;
    std::array<sStreamEmitter, kEmitterCount> mEmitters{};
    uint64_t mStaticDeadline = 0;
    int32_t mMissionStream = 0;
    int32_t mMissionSaved = -1;
    int32_t mMissionVolume = -1;
    int32_t mStaticCounter = 0;
    uint8_t mInterruptionFade = 0;
    uint8_t mRadioMuted = 0;
    uint8_t mAmbienceOff = 0;
    int32_t mMusicSetting = 10;
    int32_t mEffectsSetting = 10;
    // This frame's facts that the stream volume reads.
    uint8_t mPhoneCall = 0;
    uint8_t mInHelicopter = 0;
    uint8_t mRadioAppOpen = 0;
};

// The HUD's radio buttons: the dial moves (while the player drives) and the
// selected position becomes the pending station of the player's vehicle.
int32_t RadioStationUp();
int32_t RadioStationDown();
