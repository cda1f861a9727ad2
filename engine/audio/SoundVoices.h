#pragma once
// What the sound manager asks of the audio engine's voices: starting a
// record's sound, following its sample's load, reading whether it still
// sounds, moving it and stopping it. cEngineVoices serves it from the game's
// one engine; tests give the manager voices of their own.

#include <cstdint>

struct sSoundSlot;

class iSoundVoices {
public:
    static constexpr int32_t kNoVoice = 255;

    enum class eLoad : uint8_t {
        kGone,     // the voice went to another owner meanwhile
        kStarted,  // its sample is in and it sounds
        kWaiting,  // still loading
    };

    virtual ~iSoundVoices() = default;

    // The voice, or kNoVoice (or a negative value) when nothing started.
    // owner is the slot's definition word: stopping with notification
    // frees the slot through it.
    virtual int32_t Play(int32_t soundId, int32_t volume, int32_t priority, int32_t loop, int32_t mode, int32_t pan,
                         int32_t* owner) = 0;
    // The voice is reserved but its sample is still being read.
    virtual bool IsLoading(int32_t voice) const = 0;
    // For a voice that was loading: starts it once its sample is in.
    virtual eLoad PollLoad(int32_t voice, int32_t* owner) = 0;
    // The voice no longer sounds for owner: it finished or was taken.
    virtual bool HasEnded(int32_t voice, const int32_t* owner) const = 0;
    // The voice plays on but tells owner nothing more.
    virtual void Detach(int32_t voice) = 0;
    virtual void Stop(int32_t voice, bool notifyOwner) = 0;
    // The record's volume, pan (-1 keeps it) and wanted frequency.
    virtual void Update(sSoundSlot& slot, int32_t volume, int32_t pan) = 0;
    virtual void SetMasterFade(int32_t fade) = 0;
    virtual void Suspend() = 0;
    virtual void Resume() = 0;
    virtual int32_t GetSampleRate(int32_t soundId) const = 0;
};

// The voices of the game's one engine (AudioEngine()).
class cEngineVoices final : public iSoundVoices {
public:
    int32_t Play(int32_t soundId, int32_t volume, int32_t priority, int32_t loop, int32_t mode, int32_t pan,
                 int32_t* owner) override;
    bool IsLoading(int32_t voice) const override;
    eLoad PollLoad(int32_t voice, int32_t* owner) override;
    bool HasEnded(int32_t voice, const int32_t* owner) const override;
    void Detach(int32_t voice) override;
    void Stop(int32_t voice, bool notifyOwner) override;
    void Update(sSoundSlot& slot, int32_t volume, int32_t pan) override;
    void SetMasterFade(int32_t fade) override;
    void Suspend() override;
    void Resume() override;
    int32_t GetSampleRate(int32_t soundId) const override;
};
