#include "engine/audio/SoundBanks.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/foundation/ResourceManager.h"
#include "engine/foundation/RomArchive.h"
#include "engine/foundation/Trace.h"
#include "platform/base/EnginePlatform.h"
#include "platform/base/Clock.h"
#include "tests/engine/audio/SoundBankFixture.h"
#include "tests/engine/foundation/TimeLimit.h"
#include "tests/platform/host/TestFolders.h"
#include "tools/sampledata/ArchiveWriter.h"

namespace {

using namespace std::chrono_literals;

// Records the loads it is asked to reserve voices for.
class cFakeVoices final : public iSampleVoices {
public:
    uint8_t ReserveVoiceForLoad(uint8_t priority, int32_t* owner, int8_t slot) override {
        lastPriority = priority;
        lastOwner = owner;
        lastSlot = slot;
        ++reservations;
        return nextVoice;
    }
    uint8_t nextVoice = 3;
    uint8_t lastPriority = 0;
    int32_t* lastOwner = nullptr;
    int8_t lastSlot = -1;
    int32_t reservations = 0;
};

sSampleRequest Request(int16_t id) {
    sSampleRequest request;
    request.soundId = id;
    request.priority = 2;
    request.volume = 100;
    request.pan = 64;
    return request;
}

// Banks over an archive of the test's own, read through a resource manager
// of its own; the loader threads start when the test says. While the
// manager's thread has not started, the resident loader sits in its first
// read, so the entries behind it stay queued.
class SoundBanksTest : public ::testing::Test {
protected:
    static constexpr uint32_t kVehicleBank = 98304;

    void TearDown() override {
        mManager.StartThread();  // a loader waiting for a read can finish it
        if (mBanks) mBanks->StopLoaderThreads();
        mBanks.reset();
        mManager.StopThread();
        SetResourceManager(mPrevious);
    }

    // Writes the archive and loads the "resbnk" index; reads are served
    // unless the test holds them back.
    void Build(std::vector<sArchiveFile> files, bool serveReads = true) {
        std::string error;
        ASSERT_TRUE(WriteRomArchive(mFolders.Bundle(), files, &error)) << error;
        mArchive.InitWithoutResourceManager();
        mPrevious = SetResourceManager(&mManager);
        if (serveReads) mManager.StartThread();
        mBanks = std::make_unique<cSoundBanks>(&mArchive);
        mBanks->RegisterBankBuffer(cSoundBanks::kVehicleDataSlot, kVehicleBank, mVehicleBuffer.data());
        mBanks->LoadResidentIndex();
    }
    void BuildEffects(const std::vector<sFixtureSample>& samples, bool serveReads = true) {
        Build({{"resbnk.bin", BankBytes(samples)}}, serveReads);
    }
    void StartThreads() { mBanks->StartLoaderThreads(mVoices); }

    // Waits until the loader has served every queued entry.
    void Drain() {
        const cTimeLimit limit("the resident loader", 10s);
        while (mBanks->QueuedLoads() != 0) SleepMicroseconds(100);
    }

    cTestFolders mFolders;
    cRomArchive mArchive;
    cResourceManagerThread mManager{&mArchive};
    cResourceManagerThread* mPrevious = nullptr;
    cFakeVoices mVoices;
    std::vector<uint8_t> mVehicleBuffer = std::vector<uint8_t>(kVehicleBank);
    std::unique_ptr<cSoundBanks> mBanks;
};

TEST(SoundBankRecords, FindsTheRecordOfAnIdAndPlaysSizeMinusTheHeader) {
    const std::vector<uint8_t> bank = BankBytes({{Pcm(10, 1), 8000}, {Pcm(5, 50), 22050}});
    const std::optional<sSampleView> second = FindBankSample(bank, 1);
    ASSERT_TRUE(second);
    EXPECT_EQ(second->sampleRate, 22050u);
    EXPECT_EQ(std::vector<uint8_t>(second->pcm.begin(), second->pcm.end()), Pcm(5, 50));
    // The whole record's size word leaves the next record's bytes alone.
    EXPECT_EQ(second->pcm.data() + second->pcm.size(), bank.data() + bank.size());
    EXPECT_EQ(FindBankSample(bank, 0)->pcm.size(), 10u);
}

// Every way a bank image can lie, for the whole-bank path; each case must
// give no sample and read nothing outside the image (ASan watches).
TEST(SoundBankRecords, RefusesMalformedImagesWithoutReadingOutsideThem) {
    struct sCase {
        const char* what;
        std::vector<uint8_t> bank;
        int32_t id;
    };
    const std::vector<uint8_t> good = BankBytes({{Pcm(10, 1)}});
    std::vector<uint8_t> pastEnd = good;
    pastEnd.pop_back();  // the record's last PCM byte is gone
    std::vector<uint8_t> countPastEnd = BankBytes({{Pcm(10, 1)}}, 1000);
    const sCase cases[] = {
        {"empty image", {}, 0},
        {"count only", {1, 0, 0}, 0},
        {"count past the index", countPastEnd, 0},
        {"id past the count", good, 1},
        {"negative id", good, -1},
        {"entry past the end", pastEnd, 0},
        {"entry offset past the end", BankBytes({{Pcm(10, 1), 11025, 0, 0x7FFFFFF0}}), 0},
        {"entry smaller than a header", BankBytes({{Pcm(10, 1), 11025, 0, 0, 31}}), 0},
        {"entry larger than a slot", BankBytes({{Pcm(102401 - 32, 1)}}), 0},
        {"size word over the entry", BankBytes({{Pcm(10, 1), 11025, 43}}), 0},
        {"size word under the header", BankBytes({{Pcm(10, 1), 11025, 31}}), 0},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(FindBankSample(std::vector<uint8_t>(c.bank), c.id));
    }
    EXPECT_TRUE(FindBankSample(good, 0));
    EXPECT_TRUE(FindBankSample(BankBytes({{Pcm(102400 - 32, 1)}}), 0));  // exactly a slot
}

TEST_F(SoundBanksTest, ALoadedSampleIsCachedAndItsVoiceStartsFromTheSlot) {
    BuildEffects({{Pcm(100, 0), 8000}, {Pcm(300, 7), 16000}});
    EXPECT_EQ(mBanks->IndexCount(0), 2u);
    EXPECT_EQ(mBanks->GetSampleRate(1, false), 16000u);
    EXPECT_EQ(mBanks->IndexEntrySize(0, 1), 332u);
    StartThreads();

    int32_t owner = 7;
    sSampleRequest request = Request(1);
    request.pitchOffset = 300;
    request.loop = 1;
    EXPECT_EQ(mBanks->RequestSampleLoad(request, 5, &owner), 3);
    EXPECT_EQ(mVoices.lastSlot, 5);
    EXPECT_EQ(mVoices.lastOwner, &owner);
    Drain();

    // The main thread's completion makes the slot cached, then the start
    // posted for voice 3 is taken once.
    mBanks->FinishLoads();
    const sSampleSlot& slot = mBanks->Slot(5);
    EXPECT_EQ(slot.state.load(), kSlotCached);
    EXPECT_EQ(slot.loadedSoundId, 1);
    EXPECT_EQ(slot.loop, 1);
    EXPECT_EQ(slot.pitchOffset, 300);
    uint8_t startSlot = 0;
    int32_t* startOwner = nullptr;
    ASSERT_TRUE(mBanks->TakePendingStart(3, &startSlot, &startOwner));
    EXPECT_EQ(startSlot, 5);
    EXPECT_EQ(startOwner, &owner);
    EXPECT_FALSE(mBanks->TakePendingStart(3, &startSlot, &startOwner));

    const std::optional<sSampleView> sample = slot.Sample();
    ASSERT_TRUE(sample);
    EXPECT_EQ(sample->sampleRate, 16000u);
    EXPECT_EQ(std::vector<uint8_t>(sample->pcm.begin(), sample->pcm.end()), Pcm(300, 7));
}

// The malformed "resbnk" entries the loader thread must refuse: the slot
// empties, no start is posted, nothing is read outside the slot or file.
TEST_F(SoundBanksTest, MalformedEffectEntriesEmptyTheSlotAndStartNothing) {
    struct sCase {
        const char* what;
        sFixtureSample sample;
    };
    const sCase cases[] = {
        {"entry past the end of the file", {Pcm(10, 1), 11025, 0, 0x00FFFFF0}},
        {"entry of 102,401 bytes", {Pcm(102401 - 32, 1)}},
        {"entry of 31 bytes", {Pcm(10, 1), 11025, 0, 0, 31}},
        {"size word over the entry", {Pcm(10, 1), 11025, 43}},
    };
    std::vector<sFixtureSample> samples = {{Pcm(20, 9)}};
    for (const sCase& c : cases) samples.push_back(c.sample);
    BuildEffects(samples);
    // Caught from before the loaders start until they are joined, so the
    // lines are read only once no thread writes them.
    std::optional<cTraceCapture> trace(std::in_place);
    StartThreads();

    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].what);
        const auto id = static_cast<int16_t>(i + 1);
        EXPECT_EQ(mBanks->RequestSampleLoad(Request(id), 0, nullptr), 3);
        Drain();
        mBanks->FinishLoads();
        EXPECT_EQ(mBanks->Slot(0).state.load(), kSlotEmpty);
        EXPECT_FALSE(mBanks->Slot(0).Sample());
        uint8_t slot = 0;
        int32_t* owner = nullptr;
        EXPECT_FALSE(mBanks->TakePendingStart(3, &slot, &owner));
    }
    // The good sample still loads after every refusal.
    EXPECT_EQ(mBanks->RequestSampleLoad(Request(0), 0, nullptr), 3);
    Drain();
    mBanks->FinishLoads();
    EXPECT_EQ(mBanks->Slot(0).state.load(), kSlotCached);

    mBanks->StopLoaderThreads();
    // Each refusal names the file and the sound.
    for (size_t i = 0; i < std::size(cases); ++i) {
        const std::string line = "resbnk.bin: sound " + std::to_string(i + 1);
        EXPECT_TRUE(trace->Contains(line)) << line << "\n" << trace->Lines();
    }
    trace.reset();
}

TEST_F(SoundBanksTest, AnIdPastTheIndexIsRefusedBeforeAnythingIsQueued) {
    BuildEffects({{Pcm(20, 9)}});
    for (const int16_t id : {int16_t{1}, int16_t{-1}, int16_t{32767}}) {
        SCOPED_TRACE(id);
        EXPECT_FALSE(mBanks->HasSound(0, id));
        EXPECT_EQ(mBanks->GetSampleRate(id, false), 0u);
        EXPECT_EQ(mBanks->RequestSampleLoad(Request(id), 0, nullptr), cSoundBanks::kNoVoice);
    }
    EXPECT_EQ(mBanks->QueuedLoads(), 0);
    EXPECT_EQ(mVoices.reservations, 0);
    EXPECT_EQ(mBanks->Slot(0).state.load(), kSlotEmpty);
}

TEST_F(SoundBanksTest, AnIndexThatDoesNotFitItsFileIsRefused) {
    std::vector<uint8_t> bank = BankBytes({{Pcm(20, 9)}});
    bank[0] = 200;  // 200 entries claimed, one present
    Build({{"resbnk.bin", bank}});
    EXPECT_EQ(mBanks->IndexCount(0), 0u);
    EXPECT_FALSE(mBanks->HasSound(0, 0));
}

TEST_F(SoundBanksTest, TheRingKeepsOneEntryFreeAndDrainsOnceTheLoaderRuns) {
    BuildEffects({{Pcm(20, 9)}, {Pcm(30, 1)}}, false);
    std::optional<cTraceCapture> trace(std::in_place);  // read once the loaders are joined
    StartThreads();
    mVoices.nextVoice = cSoundBanks::kNoVoice;
    // The loader waits in its first read: the requests stay queued.
    for (int8_t slot = 0; slot < 11; ++slot) {
        EXPECT_EQ(mBanks->RequestSampleLoad(Request(slot % 2), slot, nullptr), -1);
    }
    EXPECT_EQ(mBanks->QueuedLoads(), 11);
    EXPECT_EQ(mBanks->RequestSampleLoad(Request(0), 11, nullptr), -1);
    EXPECT_EQ(mBanks->Slot(11).state.load(), kSlotEmpty);
    EXPECT_EQ(mVoices.reservations, 11);

    // Without a voice the samples still end up cached.
    mManager.StartThread();
    Drain();
    mBanks->FinishLoads();
    for (int32_t slot = 0; slot < 11; ++slot) {
        EXPECT_EQ(mBanks->Slot(slot).state.load(), kSlotCached) << slot;
        EXPECT_EQ(mBanks->Slot(slot).loadedSoundId, slot % 2);
    }
    EXPECT_EQ(mBanks->RequestSampleLoad(Request(1), 11, nullptr), -1);
    Drain();
    mBanks->StopLoaderThreads();
    EXPECT_TRUE(trace->Contains("WRAPPED START")) << trace->Lines();
    trace.reset();
}

TEST_F(SoundBanksTest, AVoiceStoppedWhileItsSampleLoadsLeavesItCachedAndUnstarted) {
    BuildEffects({{Pcm(20, 9)}, {Pcm(30, 1)}}, false);
    StartThreads();
    mVoices.nextVoice = 4;
    ASSERT_EQ(mBanks->RequestSampleLoad(Request(0), 2, nullptr), 4);
    mVoices.nextVoice = 6;
    ASSERT_EQ(mBanks->RequestSampleLoad(Request(1), 3, nullptr), 6);
    mBanks->CancelStart(4, 2);
    mManager.StartThread();
    Drain();
    mBanks->FinishLoads();
    EXPECT_EQ(mBanks->Slot(2).state.load(), kSlotCached);
    uint8_t slot = 0;
    int32_t* owner = nullptr;
    EXPECT_FALSE(mBanks->TakePendingStart(4, &slot, &owner));
    // The other voice was not touched.
    ASSERT_TRUE(mBanks->TakePendingStart(6, &slot, &owner));
    EXPECT_EQ(slot, 3);
}

TEST_F(SoundBanksTest, AVoiceWithAStaleSlotDoesNotCancelAnotherVoicesLoad) {
    BuildEffects({{Pcm(20, 9)}}, false);
    StartThreads();
    mVoices.nextVoice = 4;
    ASSERT_EQ(mBanks->RequestSampleLoad(Request(0), 2, nullptr), 4);
    // Voice 9 last played from slot 2 but waits for nothing.
    mBanks->CancelStart(9, 2);
    mManager.StartThread();
    Drain();
    uint8_t slot = 0;
    int32_t* owner = nullptr;
    EXPECT_TRUE(mBanks->TakePendingStart(4, &slot, &owner));
}

TEST_F(SoundBanksTest, EntriesWhoseSlotsWereEmptiedAreSkippedNotStalled) {
    BuildEffects({{Pcm(20, 9)}}, false);
    StartThreads();
    mVoices.nextVoice = cSoundBanks::kNoVoice;
    for (int8_t slot = 0; slot < 3; ++slot) ASSERT_EQ(mBanks->RequestSampleLoad(Request(0), slot, nullptr), -1);
    // The second slot no longer waits (emptied behind the ring's back)
    // while the loader still reads the first.
    mBanks->Slot(1).state.store(kSlotEmpty);
    mManager.StartThread();
    Drain();
    mBanks->FinishLoads();
    EXPECT_EQ(mBanks->Slot(0).state.load(), kSlotCached);
    EXPECT_EQ(mBanks->Slot(1).state.load(), kSlotEmpty);
    EXPECT_EQ(mBanks->Slot(2).state.load(), kSlotCached);
}

TEST_F(SoundBanksTest, ResettingTheSlotsEmptiesTheRingSoLaterRequestsAreServed) {
    BuildEffects({{Pcm(20, 9)}});
    mVoices.nextVoice = cSoundBanks::kNoVoice;
    for (int8_t slot = 0; slot < 5; ++slot) mBanks->RequestSampleLoad(Request(0), slot, nullptr);
    mBanks->ResetSampleSlots();
    EXPECT_EQ(mBanks->QueuedLoads(), 0);
    StartThreads();
    ASSERT_EQ(mBanks->RequestSampleLoad(Request(0), 7, nullptr), -1);
    Drain();
    mBanks->FinishLoads();
    EXPECT_EQ(mBanks->Slot(7).state.load(), kSlotCached);
    for (int32_t slot = 0; slot < 5; ++slot) EXPECT_EQ(mBanks->Slot(slot).state.load(), kSlotEmpty);
}

TEST_F(SoundBanksTest, WaitForBankLoadsAVehicleBankWhoseSamplesPlayFromTheBuffer) {
    const std::vector<sFixtureSample> engine = {
        {Pcm(400, 0), 11025}, {Pcm(300, 3), 11025}, {Pcm(200, 5), 22050}, {Pcm(100, 8), 8000}};
    Build({{"resbnk.bin", BankBytes({{Pcm(20, 9)}})},
           {"carbnk1.bin", BankBytes(engine)},
           {"carbnk2.bin", BankBytes({{Pcm(50, 1), 16000}})}});
    EXPECT_EQ(mBanks->LoadedRow(1), cSoundBanks::kMarkerNothing);
    StartThreads();
    {
        const cTimeLimit limit("WaitForBank", 10s);
        EXPECT_TRUE(mBanks->WaitForBank(4));
    }
    EXPECT_EQ(mBanks->LoadedRow(1), 4);
    for (int32_t id = 0; id < 4; ++id) {
        const std::optional<sSampleView> sample = mBanks->VehicleBankSample(id);
        ASSERT_TRUE(sample) << id;
        EXPECT_EQ(std::vector<uint8_t>(sample->pcm.begin(), sample->pcm.end()), engine[static_cast<size_t>(id)].pcm);
        EXPECT_EQ(mBanks->GetSampleRate(id, true), engine[static_cast<size_t>(id)].rate);
    }
    EXPECT_FALSE(mBanks->VehicleBankSample(4));
    EXPECT_EQ(mBanks->GetSampleRate(4, true), 0u);

    // Another bank replaces it; the same bank again is read again.
    const cTimeLimit limit("WaitForBank", 10s);
    EXPECT_TRUE(mBanks->WaitForBank(5));
    EXPECT_EQ(mBanks->GetSampleRate(0, true), 16000u);
    EXPECT_TRUE(mBanks->WaitForBank(4));
    EXPECT_EQ(mBanks->GetSampleRate(2, true), 22050u);
}

// Where a bank loads to is debugging output: a player's terminal shows
// nothing of it unless debug tracing is asked for.
TEST_F(SoundBanksTest, ABankLoadWritesNothingToTheTerminalWithoutDebugTracing) {
    Build({{"resbnk.bin", BankBytes({{Pcm(20, 9)}})}, {"carbnk1.bin", BankBytes({{Pcm(40, 2), 11025}})}});
    SetDebugTraceOn(false);
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    StartThreads();
    {
        const cTimeLimit limit("WaitForBank", 10s);
        EXPECT_TRUE(mBanks->WaitForBank(4));
    }
    const std::string out = testing::internal::GetCapturedStdout();
    const std::string err = testing::internal::GetCapturedStderr();
    ResetDebugTraceToEnvironment();
    EXPECT_EQ(out.find("loading to"), std::string::npos) << out;
    EXPECT_EQ(err.find("loading to"), std::string::npos) << err;
}

TEST_F(SoundBanksTest, ABankRequestWhileAnotherIsPendingChangesNothing) {
    Build({{"resbnk.bin", BankBytes({{Pcm(20, 9)}})},
           {"carbnk1.bin", BankBytes({{Pcm(40, 2), 9000}})},
           {"carbnk2.bin", BankBytes({{Pcm(50, 1), 16000}})}});
    EXPECT_EQ(mBanks->RequestBankLoad(4), 1);
    EXPECT_EQ(mBanks->RequestBankLoad(5), 0);
    // Nothing plays from a buffer that is being written.
    EXPECT_EQ(mBanks->LoadedRow(1), cSoundBanks::kMarkerLoading);
    EXPECT_FALSE(mBanks->VehicleBankSample(0));
    StartThreads();
    const cTimeLimit limit("WaitForBank", 10s);
    EXPECT_TRUE(mBanks->WaitForBank(4));
    EXPECT_EQ(mBanks->GetSampleRate(0, true), 9000u);
}

// Banks that cannot be loaded: WaitForBank returns, the marker records the
// failure and nothing plays from the buffer.
TEST_F(SoundBanksTest, FailedVehicleBanksAreRecordedAndWaitForBankReturns) {
    std::vector<uint8_t> tooLarge = BankBytes({{Pcm(40, 2)}});
    tooLarge.resize(98305, 0);
    std::vector<uint8_t> exact = BankBytes({{Pcm(40, 2), 9000}});
    exact.resize(98304, 0);
    Build({{"resbnk.bin", BankBytes({{Pcm(20, 9)}})},
           {"carbnk1.bin", exact},
           {"carbnk2.bin", tooLarge},
           {"carbnk3.bin", {1, 0}},  // short: not even a count
           {"carbnk4.bin", BankBytes({{Pcm(40, 2)}}, 9)}});  // index past the end
    StartThreads();
    struct sCase {
        const char* what;
        int32_t row;
    };
    const sCase cases[] = {
        {"98,305 bytes", 5}, {"short", 6}, {"index past its end", 7}, {"missing", 8}};
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(mBanks->WaitForBank(4));  // a good bank in the buffer first
        const cTimeLimit limit("WaitForBank", 10s);
        EXPECT_FALSE(mBanks->WaitForBank(c.row));
        EXPECT_EQ(mBanks->LoadedRow(1), cSoundBanks::kMarkerFailed);
        EXPECT_FALSE(mBanks->VehicleBankSample(0));
    }
    // A bank of exactly the buffer's size loads.
    EXPECT_TRUE(mBanks->WaitForBank(4));
    EXPECT_EQ(mBanks->GetSampleRate(0, true), 9000u);
}

TEST_F(SoundBanksTest, WaitForBankReturnsAtOnceForBadRowsWhileDisabledAndWithoutALoader) {
    Build({{"resbnk.bin", BankBytes({{Pcm(20, 9)}})}, {"carbnk1.bin", BankBytes({{Pcm(40, 2)}})}});
    const cTimeLimit limit("WaitForBank", 10s);
    EXPECT_FALSE(mBanks->WaitForBank(4));  // no loader thread
    StartThreads();
    for (const int32_t row : {-1, 25, 26, 1, 2}) {  // 1-3: data slots without a buffer
        SCOPED_TRACE(row);
        EXPECT_FALSE(mBanks->WaitForBank(row));
        EXPECT_EQ(mBanks->RequestBankLoad(row), 0);
    }
    mBanks->SetDisabled(true);
    EXPECT_FALSE(mBanks->WaitForBank(4));
    EXPECT_EQ(mBanks->RequestBankLoad(4), 0);
    EXPECT_EQ(mBanks->RequestSampleLoad(Request(0), 0, nullptr), cSoundBanks::kNoVoice);
    mBanks->SetDisabled(false);
    EXPECT_TRUE(mBanks->WaitForBank(4));
}

TEST_F(SoundBanksTest, StoppingJoinsTheLoadersAndClosesTheirFiles) {
    BuildEffects({{Pcm(20, 9)}});
    const int32_t before = RunningGameThreadCount();
    StartThreads();
    EXPECT_EQ(RunningGameThreadCount(), before + 2) << "both loaders are the shell's game threads";
    ASSERT_EQ(mBanks->RequestSampleLoad(Request(0), 0, nullptr), 3);
    Drain();
    mBanks->StopLoaderThreads();
    EXPECT_FALSE(mBanks->LoaderThreadsRunning());
    EXPECT_EQ(RunningGameThreadCount(), before);
    for (int32_t slot = 0; slot < cRomArchive::kSlotCount; ++slot) EXPECT_FALSE(mArchive.Slot(slot).open) << slot;
    // A second pair starts and serves as the first did.
    StartThreads();
    ASSERT_EQ(mBanks->RequestSampleLoad(Request(0), 1, nullptr), 3);
    Drain();
    mBanks->FinishLoads();
    EXPECT_EQ(mBanks->Slot(1).state.load(), kSlotCached);
}

}  // namespace
