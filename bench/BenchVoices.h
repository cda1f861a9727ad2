#pragma once
// Voices for the sound benchmarks: every sound gets a voice at once and
// nothing ever ends, so the manager never waits and what is measured is the
// sound code's own work.

#include <cstdint>

#include "engine/audio/SoundSlot.h"
#include "engine/audio/SoundVoices.h"

class cBenchVoices final : public iSoundVoices {
public:
    explicit cBenchVoices(int32_t sampleRate = 0) : mSampleRate(sampleRate) {}

    int32_t Play(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t*) override {
        return static_cast<int32_t>(mNext++ % 15);
    }
    bool IsLoading(int32_t) const override { return false; }
    eLoad PollLoad(int32_t, int32_t*) override { return eLoad::kStarted; }
    bool HasEnded(int32_t, const int32_t*) const override { return false; }
    void Detach(int32_t) override {}
    void Stop(int32_t, bool) override {}
    void Update(sSoundSlot& slot, int32_t volume, int32_t pan) override {
        mSum += static_cast<uint32_t>(volume + pan + slot.definition);
    }
    void SetMasterFade(int32_t) override {}
    void Suspend() override {}
    void Resume() override {}
    int32_t GetSampleRate(int32_t) const override { return mSampleRate; }
    // Kept so the voice updates cannot be optimised away.
    uint32_t Sum() const { return mSum; }

private:
    int32_t mSampleRate;
    uint32_t mNext = 0;
    uint32_t mSum = 0;
};
