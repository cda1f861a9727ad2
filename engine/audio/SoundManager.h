#pragma once
// The sound manager: one record of five sound slots for every sound-making
// entity of the world, the positional update that turns a record's distance
// from the listener into a volume and a pan each frame, the frame step that
// saves and silences world sounds while a PDA menu is open, ramps the
// levels and runs the ambiences, and the game's audio pause. The ped sounds
// and speech live in PedSounds.h and are reached through PedSounds(), the
// vehicles' sounds in VehicleSounds.h through VehicleSounds().
//
// Records 0-54; kNoRecord (56) means none and every call ignores or refuses
// it. Eight records are registered at start-up for scripts and ambiences.
// Everything runs on the main thread.

#include <array>
#include <cstdint>
#include <memory>

#include "engine/audio/PedSounds.h"
#include "engine/audio/PlayerVehicleSounds.h"
#include "engine/audio/SoundDefinitions.h"
#include "engine/audio/SoundFrame.h"
#include "engine/audio/SoundSlot.h"
#include "engine/audio/VehicleSounds.h"
#include "engine/audio/WavStream.h"
#include "engine/foundation/FixedMath.h"

class cEntity;
class cPed;
class iSoundVoices;

// The record of one sound-making entity.
struct sSoundEntity {
    static constexpr int32_t kSlotCount = 5;

    // Null for the script records.
    cEntity* owner = nullptr;
    // The owner when the type is 1, else null.
    cEntity* vehicle = nullptr;
    // The owner when the type is 2, else null.
    cPed* ped = nullptr;
    // 1 vehicle, 2 ped, 3 script or ambient, 5, 7 and 8 the object kinds, 9
    // object; others as registered.
    int32_t type = 0;
    // Some slot holds a sound; recomputed by every frame update.
    uint8_t active = 0;
    // Full volume, centred: the last PlayEntitySound asked for it.
    uint8_t noAttenuation = 0;
    // Kept by the ped logic.
    uint8_t visible = 0;
    // Squared distance to the listener in world units.
    uint32_t distance = 0;
    std::array<sSoundSlot, kSlotCount> slots{};
    // Where an owner-less record sounds.
    sFixedVector position{};
    // Per-type words of the vehicle sounds.
    std::array<int32_t, 2> typeState{};
    int32_t lastSpeechCategory = -1;
    uint64_t lastSpeechTime = 0;
    uint8_t inUse = 0;
};

// A script sound saved while a menu silenced it.
struct sSavedScriptSound {
    sFixedVector position{};
    uint16_t variant = 0;
    uint16_t maxDistance = 0;
    int16_t record = -1;
    uint8_t volume = 0;
    uint8_t valid = 0;
    uint8_t noAttenuation = 0;
};

// One of the three fires that may sound at once.
struct sFireTracker {
    static constexpr int32_t kFadingIn = 0;
    static constexpr int32_t kSteady = 1;
    static constexpr int32_t kFadingOut = 2;

    // Null once the fire has gone: a fading tracker sounds on at the place
    // the fire was last seen rather than reading a destroyed fire.
    const cEntity* fire = nullptr;
    int32_t record = -1;
    int32_t state = kFadingIn;
    // While positive the tracker cannot be taken over.
    uint8_t countdown = 0;
    uint8_t volume = 0;
    uint8_t inUse = 0;
    sFixedVector position{};
};

// The switch bytes and words scripts set on the manager for their scenes;
// all 0 at start-up.
struct sScriptSoundSwitches {
    // Flags C and D; flags A and B are the engine-sound switch and the
    // rotor-strain flag, which the vehicle sounds read.
    uint8_t flagC = 0;
    uint8_t flagD = 0;
    int32_t word = 0;
    uint8_t byteA = 0;
    uint8_t byteB = 0;
    // Hz added to every entity sound the manager starts.
    int32_t entityPitchOffset = 0;
    // Hz added on top for every positional one-shot it starts.
    int32_t positionalOffset = 0;
    // While set no helicopter rotor sounds from outside the helicopter.
    uint8_t heliRotorSuppressed = 0;
    // The stream object's byte, which a scene sets as it ends.
    uint8_t streamByte = 0;
};

// Where the sounds are heard from.
struct sSoundListener {
    std::array<int32_t, 9> rotation{};
    sFixedVector translation{};
    uint8_t cameraValid = 0;
    sFixedVector position{};
    uint8_t flying = 0;
    // Used for vertical distances while flying.
    int32_t heightOffset = 0;
    uint8_t inputLocked = 0;
};

class cSoundManager {
public:
    static constexpr int32_t kRecordCount = 55;
    static constexpr uint16_t kNoRecord = 56;
    static constexpr int32_t kSlotCount = sSoundEntity::kSlotCount;
    static constexpr int32_t kScriptRecordCount = 8;
    static constexpr int32_t kNoScriptRecord = -1;
    static constexpr int32_t kFireTrackerCount = 3;
    static constexpr uint16_t kNoVariant = 65535;
    static constexpr uint8_t kNoVoice = 255;
    static constexpr uint8_t kNotWaiting = 255;

    // Record types.
    static constexpr int32_t kTypeVehicle = 1;
    static constexpr int32_t kTypePed = 2;
    static constexpr int32_t kTypeScript = 3;
    static constexpr int32_t kTypeKinded = 4;
    static constexpr int32_t kTypeObject = 9;

    // The definitions the manager plays itself.
    static constexpr int32_t kScriptLoopDefinition = 46;
    static constexpr int32_t kPositionalDefinition = 47;
    static constexpr int32_t kPositionalDefinitionB = 48;

    static constexpr int32_t kFullLevel = 4096;
    static constexpr int32_t kFullFade = 127;
    static constexpr int32_t kPdaExitFrames = 30;

    // Built at start-up: every record clear, the 8 script records taken.
    cSoundManager();
    ~cSoundManager();
    cSoundManager(const cSoundManager&) = delete;
    cSoundManager& operator=(const cSoundManager&) = delete;

    // Back to the start-up state (every record forgotten, voices not
    // stopped); for the game's and the tests' fresh starts.
    void Reset();
    // The voices the manager plays on; null gives back the engine's.
    void SetVoices(iSoundVoices* voices);
    iSoundVoices& Voices() { return *mVoices; }

    // ===== records and slots =====
    // kNoRecord when refused: type 4 maps its kind (8, 186, 197 -> 8;
    // 19 -> 5; 143 -> 7; other kinds refused), or all 55 records are in use.
    uint16_t RegisterEntity(cEntity* owner, int32_t type, int32_t kind);
    // Stops the record's sounds and frees it; kNoRecord is ignored.
    void UnregisterEntity(uint16_t record);
    // The slot 0-4 that now holds the sound, or -1.
    int32_t PlayEntitySound(int32_t definition, int32_t volume, uint16_t record, int32_t maxDistance,
                            uint16_t variant, bool positional, const sFixedVector* position, bool noAttenuation);
    void StopEntitySound(uint16_t record, int32_t slot, bool free);
    void StopEntitySounds(uint16_t record, bool free);
    // Null for a record or slot outside the table or a record not in use.
    sSoundEntity* Record(uint16_t record);
    const sSoundEntity* Record(uint16_t record) const;
    sSoundSlot* Slot(uint16_t record, int32_t slot);
    const std::array<int32_t, kScriptRecordCount>& ScriptRecords() const { return mScriptRecords; }
    // The registered records in registration order.
    uint16_t RegisteredCount() const { return mRegisteredCount; }
    uint16_t RegisteredRecord(int32_t index) const { return mRegistered[static_cast<size_t>(index)]; }
    // Hz of an effects sample; 0 for one the bank does not hold.
    int32_t GetSampleRate(int32_t soundId) const;

    // ===== script and positional sounds =====
    // The script record now looping variant, or -1.
    int32_t PlayScriptLoop(uint16_t variant, int32_t volume, const sFixedVector& position, int32_t maxDistance,
                           bool positional, bool noAttenuation);
    // A one-shot at a place on a free script record; -1 when none is free
    // or the sound is one of the two special ones while they are refused.
    int32_t PlaySoundAtPosition(uint16_t id, int32_t volume, const sFixedVector& position, int32_t maxDistance,
                                bool positional, bool oneOfTwo);
    // Records that are not one of the script records are ignored.
    void StopScriptSound(int32_t record);
    void SetScriptSoundPosition(int32_t record, const sFixedVector& position);

    // The distance law (volume 0-127, distances in the record units).
    static int32_t FalloffVolume(int32_t volume, int32_t maxDistance, uint32_t distance);

    // ===== switches and settings =====
    int32_t EffectsSwitch() const { return mEffectsSwitch; }
    void SetEffectsSwitch(int32_t value) { mEffectsSwitch = value; }
    int32_t ThreeDSwitch() const { return m3dSwitch; }
    // The music stream's end sets it back (main thread).
    void SetThreeDSwitch(int32_t value) { m3dSwitch = value; }
    int32_t Mute() const { return mMute; }
    void SetMute(int32_t value) { mMute = value; }
    int32_t ExtraDistance() const { return mExtraDistance; }
    void SetExtraDistance(int32_t value) { mExtraDistance = value; }
    bool IsLevelBSwitchOn() const { return mLevelBSwitch != 0; }
    void SetLevelBSwitch(bool on) { mLevelBSwitch = on ? 1 : 0; }
    bool IsSpecialAllowed() const { return mAllowSpecial != 0; }
    void SetAllowSpecial(bool on) { mAllowSpecial = on ? 1 : 0; }
    bool IsEngineSoundOn() const { return mEngineSound != 0; }
    void SetEngineSoundSwitch(bool on) { mEngineSound = on ? 1 : 0; }
    bool IsRotorStrained() const { return mRotorStrain != 0; }
    void SetRotorStrain(bool on) { mRotorStrain = on ? 1 : 0; }
    bool IsSpeechEnabled() const { return mSpeechEnabled != 0; }
    void SetSpeechEnabled(bool on) { mSpeechEnabled = on ? 1 : 0; }
    void SetPedsSilenced(bool on) { mPedsSilenced = on ? 1 : 0; }
    // The gate on the entity sounds while the player is held for a scene
    // or a mini-game; definition 56 is let through all the same. On at
    // start and after a reset.
    static constexpr int32_t kUngatedEntitySound = 56;
    bool AreEntitySoundsEnabled() const { return mEntitySoundsEnabled != 0; }
    void SetEntitySoundsEnabled(bool on) { mEntitySoundsEnabled = on ? 1 : 0; }
    sScriptSoundSwitches& ScriptSwitches() { return mScriptSwitches; }
    const sScriptSoundSwitches& ScriptSwitches() const { return mScriptSwitches; }
    // Written by each camera class as it is built.
    int32_t GetCameraKind() const { return mCameraKind; }
    void SetCameraKind(int32_t kind) { mCameraKind = kind; }

    // ===== levels (4.12) =====
    int32_t EffectsLevel() const { return mEffectsLevel; }
    int32_t MusicLevel() const { return mMusicLevel; }
    int32_t LevelB() const { return mLevelB; }
    int32_t EffectsTarget() const { return mEffectsTarget; }
    int32_t MusicTarget() const { return mMusicTarget; }
    int32_t LevelBTarget() const { return mLevelBTarget; }
    int32_t EffectsStep() const { return mEffectsStep; }
    // Sets both levels and their targets at once.
    void SetLevels(int32_t effectsLevel, int32_t musicLevel);
    int32_t Fade() const { return mFade; }

    // ===== the frame =====
    // Every frame from the game's process step, with the world's facts.
    void Process(const sSoundFrame& frame);
    // The positional update of one record (the frame step runs it for every
    // active record).
    void UpdateRecord(uint16_t record);
    const sSoundListener& Listener() const { return mListener; }
    // Restarted at 30 by every PDA app switch; the stream is silent while it
    // runs.
    int32_t PdaExitCountdown() const { return mPdaExitCountdown; }
    void RestartPdaExitCountdown() { mPdaExitCountdown = kPdaExitFrames; }
    // The camera click (sound 127) at a place; refused (-1) while the
    // click's guard runs. A click that plays starts the guard for
    // kClickGuardFrames frames; a refused one leaves it as it is.
    static constexpr int32_t kClickGuardFrames = 3;
    int32_t PlayCameraClick(const sFixedVector& position);
    int32_t ClickGuard() const { return mClickGuard; }

    // ===== ambiences =====
    int16_t RotorRecord() const { return mRotorRecord; }
    uint8_t RotorVolume() const { return mRotorVolume; }
    int16_t BedRecord() const { return mBedRecord; }
    uint8_t BedVolume() const { return mBedVolume; }
    int16_t FocusRecord() const { return mFocusRecord; }
    // From a fire's constructor and destructor.
    void StartFireSound(const cEntity& fire);
    void EndFireSound(const cEntity& fire);
    const sFireTracker& FireTracker(int32_t index) const { return mFires[static_cast<size_t>(index)]; }
    const sSavedScriptSound& SavedScriptSound(int32_t index) const { return mSaved[static_cast<size_t>(index)]; }

    // ===== pause and volumes =====
    // A second pause or resume in a row changes nothing.
    void PauseAudio();
    void ResumeAudio();
    bool IsAudioPaused() const { return mPaused != 0; }
    // The engine's effects and music settings (0-10).
    void SetEffectsVolume(int32_t value);
    void SetMusicVolume(int32_t value);
    int32_t GetEffectsVolume() const;
    int32_t GetMusicVolume() const;
    // Stops voices 0-14.
    void StopAllVoices(bool notify);

    // ===== the player's vehicle =====
    // Set during a frame by the player engine's step; the frame step keeps
    // last frame's and clears them.
    bool IsPlayerInVehicle() const { return mPlayerInVehicle != 0; }
    bool WasPlayerInVehicle() const { return mPlayerInVehiclePrevious != 0; }
    bool IsEngineRunning() const { return mEngineRunning != 0; }
    bool WasEngineRunning() const { return mEngineRunningPrevious != 0; }
    // The player vehicle step's marks for this frame.
    void MarkPlayerInVehicle() { mPlayerInVehicle = 1; }
    void MarkEngineRunning(bool running) { mEngineRunning = running ? 1 : 0; }
    cPlayerVehicleSounds& PlayerVehicle() { return mPlayerVehicle; }
    const cPlayerVehicleSounds& PlayerVehicle() const { return mPlayerVehicle; }

    // ===== the radio and the music stream =====
    cWavStream& Radio() { return mRadio; }
    const cWavStream& Radio() const { return mRadio; }

    // ===== peds =====
    cPedSounds& PedSounds() { return mPedSounds; }
    const cPedSounds& PedSounds() const { return mPedSounds; }
    // ===== vehicles =====
    cVehicleSounds& VehicleSounds() { return mVehicleSounds; }
    const cVehicleSounds& VehicleSounds() const { return mVehicleSounds; }

    // The game core's tracked wanted level changed.
    void NotifyLevelDrop(int32_t oldLevel, int32_t newLevel) { mPedSounds.NotifyLevelDrop(oldLevel, newLevel); }

private:
    struct sVolumeAndPan {
        int32_t volume = 0;
        int32_t pan = 0;
    };

    void RegisterScriptRecords();
    bool IsScriptRecord(int32_t record) const;
    // The first script record whose slot 0 is free; -1 when none is.
    int32_t FreeScriptRecord() const;
    void DropSavedScriptSound(int32_t record);
    void StopAndForget(int16_t& record);
    // The slot's rate moved by the offset; nothing for an offset of 0 or a
    // sample whose rate is not known.
    void OffsetSlotRate(uint16_t record, int32_t slot, int32_t offset);
    void FreeSlot(sSoundSlot& slot, bool stopVoice, bool notify);

    uint32_t DistanceTo(const sFixedVector& position) const;
    int32_t PanOf(const sFixedVector& position) const;

    void UpdateMenu(const sSoundFrame& frame);
    void UpdateFade(const sSoundFrame& frame);
    void SaveScriptSounds();
    void RestoreScriptSounds();
    void UpdateListener(const sSoundFrame& frame);
    void UpdateRecords(const sSoundFrame& frame);
    void UpdateRotor(const sSoundFrame& frame);
    void UpdateBed(const sSoundFrame& frame);
    void UpdateFocus(const sSoundFrame& frame);
    void UpdateFires();
    void UpdateLevels(const sSoundFrame& frame);

    std::array<sSoundEntity, kRecordCount> mRecords{};
    std::array<uint16_t, kNoRecord> mRegistered{};
    uint16_t mRegisteredCount = 0;
    std::array<int32_t, kScriptRecordCount> mScriptRecords{};
    int32_t mEffectsSwitch = 1;
    int32_t m3dSwitch = 1;
    int32_t mMute = 0;
    int32_t mExtraDistance = 0;
    int32_t mEffectsLevel = kFullLevel;
    int32_t mLevelB = kFullLevel;
    uint8_t mLevelBSwitch = 0;
    sSoundListener mListener;
    uint8_t mAllowSpecial = 1;
    uint8_t mEngineSound = 1;
    uint8_t mRotorStrain = 0;
    uint8_t mSpeechEnabled = 1;
    uint8_t mPedsSilenced = 0;
    uint8_t mEntitySoundsEnabled = 1;

    std::array<sFireTracker, kFireTrackerCount> mFires{};
    std::array<sSavedScriptSound, kScriptRecordCount> mSaved{};
    int32_t mEffectsTarget = kFullLevel;
    int32_t mLevelBTarget = kFullLevel;
    int32_t mMusicTarget = kFullLevel;
    int32_t mMusicLevel = kFullLevel;
    int32_t mMusicStep = 205;
    int32_t mEffectsStep = 205;
    int16_t mRotorRecord = -1;
    uint8_t mRotorVolume = 0;
    int16_t mBedRecord = -1;
    uint8_t mBedVolume = 0;
    uint8_t mBedTarget = 0;
    int16_t mFocusRecord = -1;
    int32_t mCameraKind = 6;
    int32_t mPdaExitCountdown = kPdaExitFrames;
    int32_t mClickGuard = 0;
    int32_t mSecondCountdown = 0;
    int32_t mRadioStationMirror = 0;
    uint8_t mPaused = 0;
    uint8_t mPlayerInVehicle = 0;
    uint8_t mPlayerInVehiclePrevious = 0;
    uint8_t mEngineRunning = 0;
    uint8_t mEngineRunningPrevious = 0;
    int32_t mFade = kFullFade;
    sScriptSoundSwitches mScriptSwitches;

    cPedSounds mPedSounds;
    cVehicleSounds mVehicleSounds;
    cPlayerVehicleSounds mPlayerVehicle;
    cWavStream mRadio;
    std::unique_ptr<iSoundVoices> mEngineVoices;
    iSoundVoices* mVoices = nullptr;
};

// The one sound manager.
cSoundManager& SoundManager();

// The sound manager's debug lines (saved and restored sounds, the fade, a
// lack of script records) are formatted and shown nowhere.
inline void SoundDebugTrace(const char* /*format*/, ...) __attribute__((format(printf, 1, 2)));
inline void SoundDebugTrace(const char* /*format*/, ...) {}
