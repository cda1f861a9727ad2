// The audio engine on OpenAL: playing effects from the sample slots and
// vehicle sounds from the loaded bank, voice stealing, source recycling,
// the volume settings, ramps, pause, the stream gain and shutdown.
#include "engine/audio/AudioBaseOAL.h"

#include <gtest/gtest.h>

#include <AL/al.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/audio/SoundSlot.h"
#include "platform/base/EnginePlatform.h"
#include "tests/engine/audio/AudioRig.h"
#include "tests/engine/audio/SoundBankFixture.h"

namespace {

constexpr int32_t kOnce = cAudioBaseOAL::kOnce;
constexpr int32_t kLoop = cAudioBaseOAL::kLoop;
constexpr int32_t kEffect = cAudioBaseOAL::kModeEffect;
constexpr int32_t kVehicle = cAudioBaseOAL::kModeVehicleBank;
// PlaySound returns an int32_t, so this 255 comes back as a plain positive number. A refused play
// is recognised by comparing with kNone, not by its sign.
constexpr uint8_t kNone = cAudioBase::kNoVoice;

// Packs the word AudioFrameStep takes: music in the four bits from bit 3, effects from bit 7 up.
// Settings(8, 5) is 1024 | 40 = 1064. A music value above 15 would spill into the effects bits.
uint32_t Settings(uint32_t effects, uint32_t music) { return effects << 7 | music << 3; }

class AudioEngine : public AudioRigTest {
protected:
    // Sound 0: 200 bytes at 8,000 Hz; 1: 100 bytes at 11,025 Hz; 2: 64 bytes
    // at 8,000 Hz, a few milliseconds long; 3: a rate of 0.
    void BuildEffects(bool serveReads = true) {
        // Valid ids are 0 to 3. With serveReads false the resource manager's thread stays
        // unstarted, so a queued load cannot finish and its voice keeps waiting until the test
        // starts the thread.
        Build({{"resbnk.bin", BankBytes({{Pcm(200, 0), 8000}, {Pcm(100, 3), 11025}, {Pcm(64, 9), 8000},
                                         {Pcm(50, 1), 0}})}},
              serveReads);
    }

    // The owner is the address of a sound record's definition field, through which the engine
    // reports that the voice was taken away; nullptr plays without an owner. The defaults give an
    // unowned one-shot of middling priority, where a smaller number is more important.
    int32_t Play(int32_t id, int32_t volume = 100, int32_t priority = 2, int32_t loop = kOnce,
                 int32_t* owner = nullptr, int32_t pitchOffset = 0) {
        return mEngine->PlaySound(id, volume, priority, loop, kEffect, 64, pitchOffset, owner);
    }

    // Loads the sample (the first play waits for the loader), then stops
    // that voice and frees its source, leaving the sample cached.
    void Cache(int32_t id) {
        const int32_t voice = Play(id);
        ASSERT_GE(voice, 0);
        FramesUntilStarted(voice);
        mEngine->StopVoice(voice, true);
        // A stopped source needs three updates to become free again. With them done here, the next
        // play finds voice 0 and its source available and starts at once, which the tests that
        // expect fixed voice indices rely on.
        for (int i = 0; i < 3; ++i) mEngine->Update();
    }

    // Stops idle voices too, so a test need not track which ones it started. The three updates
    // then free the sources, and the next round of plays counts up from voice 0 again.
    void StopEverything() {
        for (int32_t voice = 0; voice < kVoices; ++voice) mEngine->StopVoice(voice, true);
        for (int i = 0; i < 3; ++i) mEngine->Update();
    }
};

TEST_F(AudioEngine, AnUncachedEffectStartsAfterItsLoadAndACachedOneAtOnce) {
    BuildEffects();
    // The pitch offset of 100 is meant to show up only in the buffer's frequency: 8000 + 100 =
    // 8100. The voice's own sampleRate stays 8000 and the source's pitch stays 1.0.
    const int32_t voice = Play(0, 100, 2, kOnce, nullptr, 100);
    ASSERT_GE(voice, 0);
    // Reserved while its sample loads: pending, counting down from 10.
    EXPECT_EQ(mEngine->Voice(voice).pending, 1);
    EXPECT_EQ(mEngine->Voice(voice).countdown, cAudioBase::kLoadCountdown);
    // A negative source index means that no OpenAL source is attached yet. FramesUntilStarted
    // polls this same field, running a frame each time so that the engine can notice the finished
    // load.
    EXPECT_LT(mEngine->Voice(voice).source, 0);
    FramesUntilStarted(voice);
    EXPECT_EQ(mEngine->Voice(voice).soundId, 0);
    EXPECT_EQ(mEngine->Voice(voice).sampleRate, 8000);
    // The record's size word counts its header: the 200 PCM bytes play, at
    // the rate plus the pitch offset.
    EXPECT_EQ(BufferInt(voice, AL_SIZE), 200);
    EXPECT_EQ(BufferInt(voice, AL_FREQUENCY), 8100);
    EXPECT_EQ(SourceInt(voice, AL_LOOPING), AL_FALSE);
    EXPECT_FLOAT_EQ(SourceFloat(voice, AL_PITCH), 1.0f);
    // The rig's first frame sets effects to 10, a scale of 4096, so volume 100 passes unchanged:
    // (4096 * 100) >> 12 = 100.
    EXPECT_FLOAT_EQ(SourceFloat(voice, AL_GAIN), 100.0f / 127.0f);

    // Replaying it, while the first still plays, needs no load.
    const int32_t again = Play(0, 60, 2, kLoop);
    ASSERT_GE(again, 0);
    EXPECT_NE(again, voice);
    EXPECT_GE(mEngine->Voice(again).source, 0);
    EXPECT_EQ(mEngine->Voice(again).countdown, cAudioBase::kStartCountdown);
    EXPECT_EQ(mEngine->Voice(again).pending, 0);
    EXPECT_EQ(SourceInt(again, AL_LOOPING), AL_TRUE);
    EXPECT_TRUE(mEngine->IsVoicePlaying(0, again));
    // The voice is busy, but with sound 0. IsVoicePlaying needs both the voice and the sound id to
    // match.
    EXPECT_FALSE(mEngine->IsVoicePlaying(1, again));
}

// The gain is cut to a whole volume step before it is divided by 127. Setting 7 gives 28672 / 10 =
// 2867, and volume 50 gives (2867 * 50) >> 12 = 34, not 35, so the gain is 34 / 127.
TEST_F(AudioEngine, EffectsGainFollowsTheEffectsSetting) {
    BuildEffects();
    Cache(0);
    struct sCase {
        uint32_t setting;
        int32_t volume;
        int32_t scale;
    };
    // Setting x 4096 / 10, rounded toward zero.
    for (const sCase& c : {sCase{10, 127, 4096}, {10, 100, 4096}, {7, 50, 2867}, {3, 127, 1228}, {0, 127, 0}}) {
        SCOPED_TRACE(c.setting);
        // The frame step turns the settings word into scales, so it has to run before the play
        // whose gain is checked. Music stays at 4 to show that the two fields do not disturb each
        // other.
        Frame(Settings(c.setting, 4));
        EXPECT_EQ(mEngine->EffectsSetting(), static_cast<int32_t>(c.setting));
        EXPECT_EQ(mEngine->MusicSetting(), 4);
        ASSERT_EQ(mEngine->EffectsScale(), c.scale);
        const int32_t voice = Play(0, c.volume);
        ASSERT_GE(voice, 0);
        EXPECT_FLOAT_EQ(SourceFloat(voice, AL_GAIN), static_cast<float>((c.scale * c.volume) >> 12) / 127.0f);
        StopEverything();
    }
    // A damaged settings word holding 15 plays no louder than 10.
    Frame(Settings(15, 15));
    // Without the cap, 15 would give 15 * 4096 / 10 = 6144, one and a half times full volume.
    EXPECT_EQ(mEngine->EffectsScale(), 4096);
    EXPECT_EQ(mEngine->MusicScale(), 4096);
}

// Each case fills all 15 voices with priority 2 sounds and then asks for one more voice. Only
// AllocateVoice is called, so a stolen voice is seen stopped and not yet reused.
TEST_F(AudioEngine, AllocateVoiceStealsByPriorityThenAgeButNeverFromTheAskingOwnerOrAPendingVoice) {
    BuildEffects();
    Cache(0);
    std::array<sSoundSlot, kVoices> records{};
    struct sCase {
        const char* name;
        int32_t priority;
        int32_t ownerOf;  // the asking owner is that voice's; -1 none
        bool firstPending;
        uint8_t expected;
    };
    // Smaller numbers are more important. Against voices of priority 2, a request of 2 competes by
    // age, 3 is refused, and 1 takes voice 14 although voice 0 is older.
    const sCase cases[] = {
        {"an equal priority takes the oldest", 2, -1, false, 0},
        {"a less important request gets none", 3, -1, false, kNone},
        {"a more important request takes the highest index", 1, -1, false, 14},
        {"the asking owner's voice is kept", 2, 0, false, 1},
        {"a pending voice is kept", 2, -1, true, 1},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.name);
        StopEverything();
        int32_t first = 0;
        if (c.firstPending) {
            // Voice 0 waits for a load; it started nothing, so it looks oldest.
            ASSERT_EQ(mEngine->ReserveVoiceForLoad(2, nullptr, 5), 0);
            first = 1;
        }
        // The sounds loop so that none ends by itself and leaves a free voice. The play must
        // return exactly the next index, because the expected victims below assume that index
        // order is also age order.
        for (int32_t voice = first; voice < kVoices; ++voice) {
            records[voice] = {};
            ASSERT_EQ(Play(0, 100, 2, kLoop, &records[voice].definition), voice);
            // The marker 46 is written after the play, so whatever the field holds later shows
            // whether the engine wrote to it when it took the voice.
            records[voice].definition = 46;
            SleepMicroseconds(20);  // start times in order
        }
        // In the case that names voice 0 as the owner's, the oldest voice is ruled out and the
        // next oldest, voice 1, is taken.
        int32_t* owner = c.ownerOf >= 0 ? &records[c.ownerOf].definition : nullptr;
        const uint8_t voice = mEngine->AllocateVoice(c.priority, owner);
        EXPECT_EQ(voice, c.expected);
        for (int32_t other = first; other < kVoices; ++other) {
            // When the expected result is kNone, 255 matches no index, so the loop then checks
            // that no voice was stopped and no record was changed.
            const bool stolen = other == c.expected;
            EXPECT_EQ(mEngine->Voice(other).countdown == 0, stolen) << other;
            // The victim's owner is told its record is free.
            EXPECT_EQ(records[other].definition, stolen ? 156 : 46) << other;
        }
    }
}

// The voice lets go of its source at once, while the source goes through its remaining states one
// update at a time. The loop asks for a free source before each update, so the source is shown to
// be withheld in every state before kFree.
TEST_F(AudioEngine, AStoppedSourceIsFreeThreeUpdatesLater) {
    BuildEffects();
    Cache(0);
    const int32_t voice = Play(0, 100, 2, kLoop);
    ASSERT_EQ(voice, 0);
    const int32_t source = mEngine->Voice(voice).source;
    mEngine->StopVoice(voice, true);
    EXPECT_LT(mEngine->Voice(voice).source, 0);
    EXPECT_EQ(mEngine->Source(source).state, sAlSource::kStopping);
    for (const uint32_t state : {sAlSource::kUnqueue, sAlSource::kRebuild, sAlSource::kFree}) {
        EXPECT_NE(mEngine->FirstFreeSource(), source);
        mEngine->Update();
        EXPECT_EQ(mEngine->Source(source).state, state);
    }
    EXPECT_EQ(mEngine->FirstFreeSource(), source);
}

TEST_F(AudioEngine, AOneShotRecyclesInTheSecondFrameItsBufferIsProcessedALoopNever) {
    BuildEffects();
    // Both samples are cached first, so the two plays below start at once and take voices 0 and 1.
    // Sound 2 is 64 bytes at 8,000 Hz, which is 8 ms of sound.
    Cache(2);
    Cache(0);
    const int32_t shot = Play(2);
    const int32_t loop = Play(0, 100, 2, kLoop);
    ASSERT_EQ(shot, 0);
    ASSERT_EQ(loop, 1);
    // The index is kept here because the voice drops its source later, while the test still
    // follows that source to kFree.
    const int32_t shotSource = mEngine->Voice(shot).source;
    {
        // A few milliseconds of sound; the device plays it in real time.
        const cTimeLimit limit("the one-shot to play out", std::chrono::seconds(10));
        while (SourceInt(shot, AL_BUFFERS_PROCESSED) == 0) SleepMicroseconds(500);
    }
    // No update runs while the test waits for the sound to end, so this is the first one to see
    // the buffer processed. It leaves the source playing; the second moves it on to kUnqueue, and
    // two more free it.
    mEngine->Update();
    EXPECT_EQ(mEngine->Source(shotSource).state, sAlSource::kPlaying);
    mEngine->Update();
    EXPECT_EQ(mEngine->Source(shotSource).state, sAlSource::kUnqueue);
    mEngine->Update();
    mEngine->Update();
    EXPECT_EQ(mEngine->Source(shotSource).state, sAlSource::kFree);
    // Its voice's grace frames run out, then it follows the playing mask
    // down to idle.
    mEngine->Update();
    mEngine->Update();
    EXPECT_EQ(mEngine->Voice(shot).countdown, 0);
    EXPECT_LT(mEngine->Voice(shot).source, 0);
    EXPECT_FALSE(mEngine->IsVoiceBusy(shot));

    // 25 ms of a 200-byte loop at 8 kHz is more than one pass.
    SleepMicroseconds(60000);
    // Five updates are well past the two that retire a finished one-shot, so a loop treated in the
    // same way would have lost its source by now.
    for (int i = 0; i < 5; ++i) mEngine->Update();
    EXPECT_EQ(mEngine->Source(mEngine->Voice(loop).source).state, sAlSource::kPlaying);
    EXPECT_TRUE(mEngine->IsVoiceBusy(loop));
    EXPECT_EQ(SourceInt(loop, AL_SOURCE_STATE), AL_PLAYING);
}

// Twelve samples against 15 voices make the load ring, not the voice table, the limit that is
// reached. Eleven loads fit and the twelfth play is refused.
TEST_F(AudioEngine, AFullLoadRingRefusesAndAVoiceStoppedWhileLoadingLeavesItsSampleCached) {
    std::vector<sFixtureSample> samples;
    for (uint8_t i = 0; i < 12; ++i) samples.push_back({Pcm(40, i), 8000});
    // Reads are held back: the loader sits in its first read.
    Build({{"resbnk.bin", BankBytes(samples)}}, false);
    for (int32_t id = 0; id < 11; ++id) EXPECT_EQ(Play(id), id) << id;
    // The load the loader is already working on still counts, so the figure is 11 and not 10.
    EXPECT_EQ(mEngine->Banks().QueuedLoads(), 11);
    EXPECT_EQ(Play(11), cAudioBaseOAL::kQueuedNoVoice);

    // Voice 3 is stopped while its load is still queued, and only then are reads served. The load
    // is not cancelled: the sample ends up cached and the voice stays idle.
    mEngine->StopVoice(3, true);
    mManager->StartThread();
    {
        const cTimeLimit limit("the resident loader", std::chrono::seconds(10));
        while (mEngine->Banks().QueuedLoads() != 0) SleepMicroseconds(200);
    }
    // An empty queue means the reads are done, not that the voices have started; starting happens
    // in the frames that follow. Voice 10 was queued last, so the test waits for that one.
    FramesUntilStarted(10);
    const int32_t slot = mEngine->FindCachedSample(3, 0);
    ASSERT_GE(slot, 0);
    EXPECT_EQ(mEngine->Banks().Slot(slot).state.load(), kSlotCached);
    EXPECT_LT(mEngine->Voice(3).source, 0);
    EXPECT_EQ(mEngine->Voice(3).countdown, 0);
    for (const int32_t voice : {0, 2, 4, 10}) EXPECT_GE(mEngine->Voice(voice).source, 0) << voice;
}

TEST_F(AudioEngine, AVoiceWaitingForALoadIsBusyWithTheSoundItWaitsForOnly) {
    // Reads are held back, so each load keeps its voice waiting.
    BuildEffects(false);
    // All three passes use voice 0. An id left over from an earlier pass would make IsVoicePlaying
    // answer true for a second sound in the inner loop.
    for (const int32_t id : {1, 2, 0}) {
        SCOPED_TRACE(id);
        const int32_t voice = Play(id);
        ASSERT_EQ(voice, 0) << "the stopped voice is taken again";
        for (int32_t other = 0; other < 3; ++other) {
            EXPECT_EQ(mEngine->IsVoicePlaying(other, voice), other == id) << other;
        }
        mEngine->StopVoice(voice, true);
        EXPECT_FALSE(mEngine->IsVoicePlaying(id, voice)) << "stopped";
    }
}

TEST_F(AudioEngine, TheSlotChoiceEvictsOnlyWhatItMay) {
    BuildEffects();
    // The test writes slot states straight into the engine's table to set up mixtures that would
    // be hard to reach by playing sounds. Nothing is queued at this point, so the loader has no
    // work on these slots.
    sSampleSlot* slots[cSoundBanks::kSlotCount];
    for (int32_t i = 0; i < cSoundBanks::kSlotCount; ++i) slots[i] = &mEngine->Banks().Slot(i);
    const auto setSlots = [&](int32_t state, uint8_t priority) {
        for (sSampleSlot* slot : slots) {
            slot->state.store(state);
            slot->priority = priority;
        }
    };

    // Every slot requested or loading: an uncached sound has nowhere to go.
    setSlots(kSlotRequested, 9);
    slots[4]->state.store(kSlotLoading);
    EXPECT_EQ(Play(1), kNone);
    // The play is refused before a load is queued, so no load is left behind without a slot to
    // read into.
    EXPECT_EQ(mEngine->Banks().QueuedLoads(), 0);

    // Without an empty slot, the cached one with the largest priority as a
    // signed byte goes (200 is -56); ties go to the later slot.
    setSlots(kSlotInUse, 3);
    slots[2]->state.store(kSlotCached);
    slots[2]->priority = 200;
    slots[6]->state.store(kSlotCached);
    slots[6]->priority = 7;
    slots[9]->state.store(kSlotCached);
    slots[9]->priority = 7;
    // Slot 2 counts as -56 and loses to the two slots at 7, and slot 9 wins over slot 6 as the
    // later one. The chosen slot is emptied as part of the call.
    EXPECT_EQ(mEngine->FindFreeSlot(), 9);
    EXPECT_EQ(slots[9]->state.load(), kSlotEmpty);
    EXPECT_EQ(mEngine->FindFreeSlot(), 9);  // an empty slot is taken first

    // Eviction by priority: the largest unsigned priority not below the
    // request's, never a slot still loading.
    setSlots(kSlotInUse, 3);
    slots[1]->priority = 200;
    slots[1]->state.store(kSlotLoading);
    slots[5]->priority = 120;
    slots[8]->priority = 60;
    // A request of 4 rules out the slots at 3, and slot 1 is skipped because it is loading. Of 120
    // and 60 the larger goes, which is slot 5, even though it is in use.
    EXPECT_EQ(mEngine->EvictSlotForPriority(4), 5);
    EXPECT_EQ(slots[5]->state.load(), kSlotEmpty);
    // Slot 8 at 60 is below 121, slot 5 has been emptied and slot 1 is still loading, so nothing
    // qualifies.
    EXPECT_EQ(mEngine->EvictSlotForPriority(121), -1);
    // The forced states stand for loads and voices that do not exist, so they are cleared before
    // the rig shuts the engine down.
    setSlots(kSlotEmpty, 0);
}

// Taking a slot away from a playing sound must also stop its voice and tell the owner; otherwise
// the voice would go on using a slot about to receive another sample. The priority 9 play
// qualifies because 9 is not below the requested 5.
TEST_F(AudioEngine, EvictingASlotStopsTheVoicesThatPlayIt) {
    BuildEffects();
    Cache(0);
    sSoundSlot record;
    const int32_t voice = Play(0, 100, 9, kLoop, &record.definition);
    ASSERT_GE(voice, 0);
    record.definition = 46;
    // FindCachedSample also finds a sample whose slot is in use, not just one in the kSlotCached
    // state.
    const int32_t slot = mEngine->FindCachedSample(0, 0);
    EXPECT_EQ(mEngine->Banks().Slot(slot).state.load(), kSlotInUse);
    EXPECT_EQ(mEngine->EvictSlotForPriority(5), slot);
    EXPECT_EQ(mEngine->Voice(voice).countdown, 0);
    EXPECT_EQ(record.definition, 156);
    EXPECT_EQ(mEngine->FindCachedSample(0, 0), -1);
}

TEST_F(AudioEngine, BadIdsAndModesPlayNothing) {
    BuildEffects();
    // The bank holds ids 0 to 3, so 4 is the first one past the end. The other two cover a
    // negative id and one far out of range.
    for (const int32_t id : {-1, 4, 40000}) {
        EXPECT_EQ(Play(id), kNone) << id;
        EXPECT_EQ(mEngine->PlaySound(id, 100, 2, kOnce, kVehicle, 64, 0, nullptr), kNone) << id;
    }
    EXPECT_EQ(mEngine->PlaySound(0, 100, 2, kOnce, 2, 64, 0, nullptr), kNone);
    EXPECT_EQ(mEngine->PlaySound(0, 100, 2, kOnce, 3, 64, 0, nullptr), kNone);
    // No vehicle bank was loaded.
    EXPECT_EQ(mEngine->PlaySound(0, 100, 2, kOnce, kVehicle, 64, 0, nullptr), kNone);
    // A refused play must leave nothing behind: no queued load and, as the loop below checks, no
    // reserved voice.
    EXPECT_EQ(mEngine->Banks().QueuedLoads(), 0);
    for (int32_t voice = 0; voice < kVoices; ++voice) EXPECT_EQ(mEngine->Voice(voice).countdown, 0);
}

TEST_F(AudioEngine, VehicleSoundsPlayStraightFromTheLoadedBank) {
    Build({{"resbnk.bin", BankBytes({{Pcm(20, 9)}})},
           {"carbnk1.bin", BankBytes({{Pcm(400, 0), 11025}, {Pcm(300, 3), 11025}, {Pcm(120, 5), 22050},
                                      {Pcm(100, 8), 8000}})}});
    constexpr int32_t kCarBank1Row = 4;
    mEngine->WaitForBank(kCarBank1Row);
    // The plays below read sample data from the buffer the rig registered for this bank, so the
    // test goes no further unless row 4 is really loaded there.
    ASSERT_EQ(mEngine->Banks().LoadedRow(cSoundBanks::kVehicleDataSlot), kCarBank1Row);
    sSoundSlot record;
    // Sound 2 is the 120-byte sample at 22,050 Hz. With the offset of 50 its buffer runs at 22,100
    // Hz, while the voice and GetSampleRate still report 22,050.
    const int32_t voice = mEngine->PlaySound(2, 90, 2, kLoop, kVehicle, 63, 50, &record.definition);
    ASSERT_GE(voice, 0);
    // The data is already in memory, so the voice takes no sample slot and goes straight to the
    // start countdown, without a pending load.
    EXPECT_EQ(mEngine->Voice(voice).sampleSlot, cAudioBase::kNoSlot);
    EXPECT_EQ(mEngine->Voice(voice).sampleRate, 22050);
    EXPECT_EQ(mEngine->Voice(voice).countdown, cAudioBase::kStartCountdown);
    EXPECT_EQ(BufferInt(voice, AL_SIZE), 120);
    EXPECT_EQ(BufferInt(voice, AL_FREQUENCY), 22100);
    EXPECT_EQ(SourceInt(voice, AL_LOOPING), AL_TRUE);
    EXPECT_FLOAT_EQ(SourceFloat(voice, AL_GAIN), 90.0f / 127.0f);
    EXPECT_EQ(mEngine->GetSampleRate(2, true), 22050);
    // The bank has four sounds, so id 4 is one past the last. It gives a rate of 0 and cannot be
    // played.
    EXPECT_EQ(mEngine->GetSampleRate(4, true), 0);
    EXPECT_EQ(mEngine->PlaySound(4, 90, 2, kOnce, kVehicle, 63, 0, nullptr), kNone);
}

// A wanted frequency above the sample's rate lowers the pitch. For 7800, 1 + 20 * 200 / 8000 =
// 1.5; for 9000, 1 - 20 * 1000 / 8000 = -1.5, which is held at 0. Sound 3 has a rate of 0, where
// the division is impossible, so its pitch stays 1.0.
TEST_F(AudioEngine, PitchFollowsTheWantedFrequencyAgainstTheSampleRate) {
    BuildEffects();
    Cache(0);
    Cache(3);
    struct sCase {
        int32_t id;
        int32_t frequency;
        float pitch;
    };
    // 1 + 20 x (rate - frequency) / rate, never below 0; 1.0 at a rate of 0.
    for (const sCase& c : {sCase{0, 8000, 1.0f}, {0, 7800, 1.5f}, {0, 8200, 0.5f}, {0, 9000, 0.0f},
                           {3, 5000, 1.0f}}) {
        SCOPED_TRACE(c.frequency);
        const int32_t voice = Play(c.id, 100, 2, kLoop);
        ASSERT_GE(voice, 0);
        mEngine->SetVoiceFrequency(voice, c.frequency);
        EXPECT_FLOAT_EQ(SourceFloat(voice, AL_PITCH), c.pitch);

        // The sound manager's record: a changed wanted frequency is applied.
        sSoundSlot record;
        record.voice = static_cast<uint8_t>(voice);
        record.wantedFrequency = c.frequency;
        // The pitch is already right from the call above. Setting it to 2.0 first makes the next
        // check depend on what UpdateVoice does.
        alSourcef(SourceName(voice), AL_PITCH, 2.0f);
        mEngine->UpdateVoice(record, 64, 32);
        EXPECT_EQ(record.appliedFrequency, c.frequency);
        EXPECT_FLOAT_EQ(SourceFloat(voice, AL_PITCH), c.pitch);
        EXPECT_FLOAT_EQ(SourceFloat(voice, AL_GAIN), 64.0f / 127.0f);
        ALfloat position[3] = {};
        alGetSourcefv(SourceName(voice), AL_POSITION, position);
        EXPECT_FLOAT_EQ(position[0], -0.2f);
        // Volume 64 and pan 32 go in together here. The pan gives (32 / 127 - 0.5) * 10, about
        // -2.48, on the second axis, while the first axis holds -0.2.
        EXPECT_FLOAT_EQ(position[1], (32.0f / 127.0f - 0.5f) * 10.0f);
        StopEverything();
    }
}

TEST_F(AudioEngine, PanPlacesTheSourceWithinTheOwnersDistance) {
    BuildEffects();
    Cache(0);
    sSoundSlot record;
    record.maxDistance = 300;
    // The engine receives only the address of definition, yet it applies the record's maxDistance
    // of 300. An owner pointer therefore has to point into a real sSoundSlot, not at a lone
    // integer.
    const int32_t owned = Play(0, 100, 2, kLoop, &record.definition);
    const int32_t plain = Play(0, 100, 2, kLoop);
    ASSERT_GE(owned, 0);
    ASSERT_GE(plain, 0);
    struct sCase {
        int32_t voice;
        float distance;
    };
    // Pan 127 is the far end of the range, so the source sits at the full distance on the first
    // axis. That is the record's 300 for the owned voice and 600 for the one without an owner.
    for (const sCase& c : {sCase{owned, 300.0f}, {plain, 600.0f}}) {
        mEngine->SetVoiceVolumeAndPan(c.voice, 40, 127);
        ALfloat position[3] = {};
        alGetSourcefv(SourceName(c.voice), AL_POSITION, position);
        EXPECT_FLOAT_EQ(position[0], c.distance);
        EXPECT_FLOAT_EQ(SourceFloat(c.voice, AL_MAX_DISTANCE), c.distance);
        EXPECT_FLOAT_EQ(SourceFloat(c.voice, AL_GAIN), 40.0f / 127.0f);
    }
}

TEST_F(AudioEngine, VoiceIndicesOutsideTheTableAreIgnored) {
    BuildEffects();
    Cache(0);
    // Voice 0 plays as a witness: the final checks show that none of the calls with bad indices
    // reached it.
    ASSERT_EQ(Play(0, 100, 2, kLoop), 0);
    sSoundSlot record;
    for (const int32_t voice : {255, -1, kVoices, 1000}) {
        SCOPED_TRACE(voice);
        mEngine->StopVoice(voice, true);
        mEngine->SetVoiceVolume(voice, 10);
        mEngine->SetVoicePan(voice, 10);
        mEngine->SetVoiceVolumeAndPan(voice, 10, 10);
        mEngine->SetVoiceFrequency(voice, 10);
        // The record holds the index in one byte, so -1 becomes 255 and 1000 becomes 232. Both are
        // still outside the 15 voices.
        record.voice = static_cast<uint8_t>(voice);
        mEngine->UpdateVoice(record, 10, 10);
        EXPECT_FALSE(mEngine->IsVoicePlaying(0, voice));
        EXPECT_FALSE(mEngine->IsVoiceBusy(voice));
        EXPECT_FALSE(mEngine->StartVoice(0, voice, nullptr));
    }
    // No frame has run since the play, so the countdown must still be at its starting value. The
    // gain must still come from volume 100, not from the 10 used in the loop.
    EXPECT_EQ(mEngine->Voice(0).countdown, cAudioBase::kStartCountdown);
    EXPECT_FLOAT_EQ(SourceFloat(0, AL_GAIN), 100.0f / 127.0f);
}

TEST_F(AudioEngine, StartingVoice255OnlyMarksTheSlotInUse) {
    BuildEffects();
    Cache(1);
    const int32_t slot = mEngine->FindCachedSample(1, 0);
    ASSERT_GE(slot, 0);
    // The call returns false because no voice starts, but the slot's state changes all the same.
    EXPECT_FALSE(mEngine->StartVoice(slot, kNone, nullptr));
    EXPECT_EQ(mEngine->Banks().Slot(slot).state.load(), kSlotInUse);
    // No voice marks it, so the next frame makes it cached again.
    mEngine->Update();
    EXPECT_EQ(mEngine->Banks().Slot(slot).state.load(), kSlotCached);
}

// The target is 100 / 127, about 0.787. Gaps of 0.08 below and 0.05 above are closed in one call,
// a gap of 0.3 is left as it is, and voice 0 keeps even a small gap.
TEST_F(AudioEngine, RampsCloseSmallGapsOnlyAndLeaveVoiceZeroAlone) {
    BuildEffects();
    Cache(0);
    ASSERT_EQ(Play(0, 100, 2, kLoop), 0);
    ASSERT_EQ(Play(0, 100, 2, kLoop), 1);
    const float target = 100.0f / 127.0f;
    struct sCase {
        int32_t voice;
        float gain;
        float after;
    };
    for (const sCase& c : {sCase{1, target - 0.08f, target}, {1, target + 0.05f, target},
                           {1, target - 0.3f, target - 0.3f}, {0, target - 0.08f, target - 0.08f}}) {
        // The gain is changed directly in OpenAL, so the engine still holds the old volume as its
        // target and the ramp has a gap to close.
        alSourcef(SourceName(c.voice), AL_GAIN, c.gain);
        mEngine->UpdateVolumeRamps();
        EXPECT_FLOAT_EQ(SourceFloat(c.voice, AL_GAIN), c.after) << c.voice << " from " << c.gain;
    }
}

TEST_F(AudioEngine, SuspendPausesPlayingSourcesAndResumePlaysThem) {
    BuildEffects();
    Cache(0);
    const int32_t voice = Play(0, 100, 2, kLoop);
    ASSERT_GE(voice, 0);
    EXPECT_EQ(SourceInt(voice, AL_SOURCE_STATE), AL_PLAYING);
    mEngine->Suspend();
    EXPECT_EQ(SourceInt(voice, AL_SOURCE_STATE), AL_PAUSED);
    mEngine->Resume();
    EXPECT_EQ(SourceInt(voice, AL_SOURCE_STATE), AL_PLAYING);
}

// Category A selects the effects scale, and category B then chooses between the music and effects
// levels. Without A the music scale and level apply whatever B is. With both set, (2048 * 3276) >>
// 12 = 1638 and (120 * 1638) >> 12 = 47, a gain of 47 / 127.
TEST_F(AudioEngine, StreamGainFollowsTheStreamCategory) {
    BuildEffects();
    ALuint stream = 0;
    alGenSources(1, &stream);
    struct sCase {
        bool categoryA;
        bool categoryB;
        int32_t level;  // x the scale, 4.12
    };
    // Effects setting 8 (scale 3276), music 5 (2048); music level 2048,
    // effects level 3072.
    for (const sCase& c : {sCase{true, true, (2048 * 3276) >> 12}, {true, false, (3072 * 3276) >> 12},
                           {false, true, (2048 * 2048) >> 12}, {false, false, (2048 * 2048) >> 12}}) {
        // The frame step stores the scales, levels and categories that ApplyStreamGain uses, so it
        // has to come first in each case.
        mEngine->AudioFrameStep(Settings(8, 5), 2048, 3072, c.categoryA, c.categoryB);
        mEngine->ApplyStreamGain(stream, 120);
        ALfloat gain = 0.0f;
        alGetSourcef(stream, AL_GAIN, &gain);
        EXPECT_FLOAT_EQ(gain, static_cast<float>((120 * c.level) >> 12) / 127.0f) << c.categoryA << c.categoryB;
    }
    // The test made this source itself, so it deletes it here, while the context still exists; the
    // rig's teardown shuts the engine down.
    alDeleteSources(1, &stream);
}

TEST_F(AudioEngine, AfterShutdownPlaysGiveNoneUntilReinit) {
    BuildEffects();
    EXPECT_TRUE(mEngine->HasDevice());
    EXPECT_NE(GetOpenALContext(), nullptr);
    EXPECT_NE(GetAudioDeviceForInterruptions(), nullptr);
    Cache(0);

    mEngine->Shutdown();
    EXPECT_TRUE(mEngine->IsDisabled());
    EXPECT_FALSE(mEngine->Banks().LoaderThreadsRunning());
    EXPECT_EQ(GetOpenALContext(), nullptr);
    EXPECT_EQ(GetAudioDeviceForInterruptions(), nullptr);
    EXPECT_EQ(Play(0), kNone);
    EXPECT_EQ(mEngine->RequestBankLoad(4), 0);
    mEngine->WaitForBank(4);  // returns at once
    // A frame step on a disabled engine must be harmless, since the rest of the test still depends
    // on it.
    Frame();
    mEngine->Shutdown();  // a second shutdown changes nothing

    mEngine->Reinit();
    EXPECT_FALSE(mEngine->IsDisabled());
    EXPECT_TRUE(mEngine->Banks().LoaderThreadsRunning());
    EXPECT_NE(GetOpenALContext(), nullptr);
    Frame();
    // The slots were emptied: the sound loads again.
    const int32_t voice = Play(0);
    ASSERT_GE(voice, 0);
    // Sound 0 was cached before the shutdown. A pending load here shows that the new start does
    // not reuse the old slot contents.
    EXPECT_EQ(mEngine->Voice(voice).pending, 1);
    FramesUntilStarted(voice);
}

TEST_F(AudioEngine, InitRefusesVoiceCountsTheTablesCannotHold) {
    BuildEffects();
    for (const int32_t count : {0, -1, 16}) {
        // The other arguments are those the rig passes in its successful call, so only the count
        // can cause the refusal. The rig's 15 is accepted and 16 is not.
        EXPECT_FALSE(mEngine->Init(count, 1, 156, cSoundBanks::kBankTable.data())) << count;
    }
    // A refused count leaves the running engine as it was.
    EXPECT_FALSE(mEngine->IsDisabled());
    EXPECT_EQ(mEngine->VoiceCount(), kVoices);
    EXPECT_GE(Play(0), 0);
}

}  // namespace
