#pragma once
// Voices of the test's own for the sound manager: each plays at once (or
// waits for its sample until the test lets the loads finish), sounds until
// the test ends it or the manager stops it, and keeps what the manager last
// asked of it. A fixture hands them to the game's one manager and puts the
// manager back to its start-up state around each test.

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

#include "engine/audio/SoundManager.h"
#include "engine/audio/SoundSlot.h"
#include "engine/audio/SoundVoices.h"

class cFakeVoices final : public iSoundVoices {
public:
    struct sFakeVoice {
        bool busy = false;
        bool loading = false;
        int32_t* owner = nullptr;
        int32_t soundId = -1;
        int32_t volume = 0;
        int32_t pan = 0;
        int32_t priority = 0;
        int32_t loop = 0;
        int32_t updates = 0;
    };
    static constexpr int32_t kVoices = 15;

    int32_t Play(int32_t soundId, int32_t volume, int32_t priority, int32_t loop, int32_t /*mode*/, int32_t pan,
                 int32_t* owner) override {
        ++plays;
        played.push_back(soundId);
        if (refuse) return kNoVoice;
        for (int32_t v = 0; v < kVoices; ++v) {
            sFakeVoice& voice = voices[static_cast<size_t>(v)];
            if (voice.busy) continue;
            voice = {true, loadSamples, owner, soundId, volume, pan, priority, loop, 0};
            return v;
        }
        return kNoVoice;
    }
    bool IsLoading(int32_t voice) const override { return Valid(voice) && At(voice).loading; }
    eLoad PollLoad(int32_t voice, int32_t* owner) override {
        if (!Valid(voice) || At(voice).owner != owner) return eLoad::kGone;
        return At(voice).loading ? eLoad::kWaiting : eLoad::kStarted;
    }
    bool HasEnded(int32_t voice, const int32_t* owner) const override {
        return !Valid(voice) || !At(voice).busy || At(voice).owner != owner;
    }
    void Detach(int32_t voice) override {
        if (Valid(voice)) At(voice).owner = nullptr;
    }
    void Stop(int32_t voice, bool notifyOwner) override {
        if (!Valid(voice)) return;
        sFakeVoice& record = At(voice);
        if (notifyOwner && record.owner != nullptr) *record.owner = kNoSoundDefinition;
        record.busy = false;
        record.loading = false;
        record.owner = nullptr;
        ++stops;
    }
    void Update(sSoundSlot& slot, int32_t volume, int32_t pan) override {
        if (!Valid(slot.voice)) return;
        sFakeVoice& record = At(slot.voice);
        record.volume = volume;
        record.pan = pan;
        ++record.updates;
    }
    void SetMasterFade(int32_t value) override { fade = value; }
    void Suspend() override { ++suspends; }
    void Resume() override { ++resumes; }
    int32_t GetSampleRate(int32_t soundId) const override { return soundId == rateSound ? rate : 0; }

    // The sound played to its end (or was never loaded).
    void End(int32_t voice) {
        if (Valid(voice)) At(voice).busy = false;
    }
    void FinishLoads() {
        for (sFakeVoice& voice : voices) voice.loading = false;
    }
    int32_t BusyCount() const {
        int32_t count = 0;
        for (const sFakeVoice& voice : voices) count += voice.busy ? 1 : 0;
        return count;
    }
    static bool Valid(int32_t voice) { return voice >= 0 && voice < kVoices; }
    sFakeVoice& At(int32_t voice) { return voices[static_cast<size_t>(voice)]; }
    const sFakeVoice& At(int32_t voice) const { return voices[static_cast<size_t>(voice)]; }

    std::array<sFakeVoice, kVoices> voices{};
    bool refuse = false;
    bool loadSamples = false;
    int32_t plays = 0;
    // Every sound id asked for, in order.
    std::vector<int32_t> played;
    int32_t stops = 0;
    int32_t fade = 127;
    int32_t suspends = 0;
    int32_t resumes = 0;
    int32_t rateSound = -1;
    int32_t rate = 0;
};

// The game's one manager over fake voices, fresh for every test.
class cFakeVoicesScope {
public:
    cFakeVoicesScope() {
        SoundManager().Reset();
        SoundManager().SetVoices(&voices);
    }
    ~cFakeVoicesScope() {
        SoundManager().SetVoices(nullptr);
        SoundManager().Reset();
    }
    cFakeVoicesScope(const cFakeVoicesScope&) = delete;
    cFakeVoicesScope& operator=(const cFakeVoicesScope&) = delete;

    cFakeVoices voices;
};

// The slot of the first script record that holds variant, or null: what a
// positional one-shot or a script loop played.
inline const sSoundSlot* FindScriptSound(uint16_t variant) {
    for (int32_t record : SoundManager().ScriptRecords()) {
        const sSoundSlot* slot = SoundManager().Slot(static_cast<uint16_t>(record), 0);
        if (slot != nullptr && slot->definition != kNoSoundDefinition && slot->variant == variant) return slot;
    }
    return nullptr;
}

// How many script records hold a sound.
inline int32_t ScriptSoundCount() {
    int32_t count = 0;
    for (int32_t record : SoundManager().ScriptRecords()) {
        const sSoundSlot* slot = SoundManager().Slot(static_cast<uint16_t>(record), 0);
        if (slot != nullptr && slot->definition != kNoSoundDefinition) ++count;
    }
    return count;
}

// Whether any registered record holds definition.
inline bool AnyRecordHolds(int32_t definition) {
    for (int32_t i = 0; i < SoundManager().RegisteredCount(); ++i) {
        const uint16_t record = SoundManager().RegisteredRecord(i);
        for (int32_t s = 0; s < cSoundManager::kSlotCount; ++s) {
            if (SoundManager().Slot(record, s)->definition == definition) return true;
        }
    }
    return false;
}

// The first slot of the record that holds definition, or null.
inline const sSoundSlot* FindEntitySound(uint16_t record, int32_t definition) {
    for (int32_t s = 0; s < cSoundManager::kSlotCount; ++s) {
        const sSoundSlot* slot = SoundManager().Slot(record, s);
        if (slot != nullptr && slot->definition == definition) return slot;
    }
    return nullptr;
}

// Checks that the ped of record says a line of category on the first speech
// channel, from the ped, at volume and carrying maxDistance.
inline void ExpectPedLine(uint16_t record, int32_t category, int32_t volume, int32_t maxDistance) {
    const cPedSounds::sChannel& channel = SoundManager().PedSounds().Channel(0);
    EXPECT_EQ(channel.active, 1);
    EXPECT_EQ(channel.category, category);
    EXPECT_EQ(channel.record, record) << "said by that ped";
    EXPECT_EQ(channel.fromPed, 1);
    const sSoundSlot* line = FindEntitySound(record, cPedSounds::kSpeechDefinition);
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->volume, volume);
    EXPECT_EQ(line->maxDistance, maxDistance);
}
