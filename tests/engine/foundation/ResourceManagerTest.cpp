/*
 * Writes small packages and loose pictures into a test bundle folder and checks the manager that
 * loads them. A queued load is read in whole pages into the caller's buffer, by the manager's
 * thread or, if that never started, by the thread that calls Flush. Completion is a second step:
 * ProcessRequests or Flush calls OnDataReady and gives the request and its reference back, so
 * resource and buffer must live until then. The later tests follow reference counts, lists linked
 * by id, and what the manager tries when its heap is full.
 */
#include "engine/foundation/ResourceManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <filesystem>
#include <fstream>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "engine/foundation/AddressSanitizer.h"
#include "engine/foundation/PngRegistry.h"
#include "engine/foundation/ResourceHeapUsers.h"
#include "engine/foundation/RomArchive.h"
#include "engine/foundation/Trace.h"
#include "platform/base/Clock.h"
#include "platform/host/MediaClock.h"
#include "tests/engine/foundation/PngHeaderBytes.h"
#include "tests/platform/host/TestFolders.h"
#include "tools/sampledata/PakWriter.h"

namespace {

// Package resources start on a page boundary and their sizes are reported in whole pages, so a
// resource of 10 bytes needs a buffer of 4,096.
constexpr uint32_t kPage = 4096;
constexpr uint32_t kTestHeapSize = 1 << 20;

// Records every call the manager makes; a shared log gives the order across
// resources.
class cTestResource : public cResource {
public:
    explicit cTestResource(std::vector<uint32_t>* log = nullptr) : mLog(log) {}

    void OnDataReady(uint32_t id, void* buffer) override {
        ++dataReady;
        lastBuffer = buffer;
        if (mLog) mLog->push_back(id);
        // Runs last, once the counters are up to date, and lets a test act in the middle of a
        // completion, for example by moving the clock.
        if (onData) onData();
    }
    void OnFirstReference(uint32_t) override { ++firstReferences; }
    void OnLastReference(uint32_t) override { ++lastReferences; }
    void Fixup() override {
        ++fixups;
        if (onFixup) onFixup();
    }
    void OnDestroy(uint32_t id) override {
        if (mLog) mLog->push_back(id);
    }

    int dataReady = 0;
    int firstReferences = 0;
    int lastReferences = 0;
    int fixups = 0;
    void* lastBuffer = nullptr;
    std::function<void()> onData;
    std::function<void()> onFixup;

private:
    // Not owned, and null where the order does not matter. OnDataReady and OnDestroy both write to
    // it, so a test that provokes both sees them in one sequence.
    std::vector<uint32_t>* mLog;
};

// A model cache whose unused models are blocks of the resource heap.
class cFakeModelCache final : public iUnusedModels {
public:
    void Clear() override { ++clearCalls; }
    // Really frees a block, so that the heap can succeed on its next try. A call that finds
    // nothing is counted as well and returns false, which tells the caller to stop: three unused
    // models take four calls.
    bool ReleaseOneUnused() override {
        ++releaseCalls;
        if (unused.empty()) return false;
        heap->Free(unused.back());
        unused.pop_back();
        ++released;
        return true;
    }
    void UpdateWaiting() override {
        ++updateCalls;
        // Each update ends one round of waiting, so a caller that loops while AnyWaiting is true
        // comes to an end after waitingRounds updates.
        if (waitingRounds > 0) --waitingRounds;
    }
    bool AnyWaiting() const override { return waitingRounds > 0; }

    // Not owned. It must be set before the first release, and the blocks in unused must come from
    // this heap, because they are freed there.
    cMemoryManager* heap = nullptr;
    std::vector<void*> unused;
    int waitingRounds = 0;
    int releaseCalls = 0;
    int released = 0;
    int updateCalls = 0;
    int clearCalls = 0;
};

// A holder of heap pointers that tells when it is asked to follow them.
template <class tInterface>
class cRecordingFixup final : public tInterface {
public:
    void FixupAfterCompaction() override {
        // An empty std::function throws when called, and the heap may be compacted in tests that
        // set no callback.
        if (onFixup) onFixup();
    }
    std::function<void()> onFixup;
};

uint16_t Le16(const uint8_t* bytes) { return static_cast<uint16_t>(bytes[0] | bytes[1] << 8); }
uint32_t Le32(const uint8_t* bytes) {
    // The top byte is widened before its shift: as an int, a value of 0x80 or more would be
    // shifted into the sign bit.
    return static_cast<uint32_t>(bytes[0] | bytes[1] << 8 | bytes[2] << 16) |
           static_cast<uint32_t>(bytes[3]) << 24;
}
void PutLe16(std::vector<uint8_t>& out, size_t at, uint32_t value) {
    out[at] = static_cast<uint8_t>(value);
    out[at + 1] = static_cast<uint8_t>(value >> 8);
}
void PutLe32(std::vector<uint8_t>& out, size_t at, uint32_t value) {
    for (int i = 0; i < 4; ++i) out[at + i] = static_cast<uint8_t>(value >> (8 * i));
}

// A package laid out by hand: header, u16 pages, resources each from a page
// start. pages has N + 1 entries, the last being P; everything fits one
// index page.
std::vector<uint8_t> HandMadePak(const std::vector<uint16_t>& pages,
                                 const std::vector<std::vector<uint8_t>>& data) {
    // The last entry of pages is the end page and no resource, so {1, 2, 4, 5} describes three
    // resources.
    const uint32_t count = static_cast<uint32_t>(pages.size() - 1);
    const uint32_t endPage = pages.back();
    std::vector<uint8_t> file(size_t{endPage} * kPage, 0);
    PutLe32(file, 4, count);  // t1 = t2 = t3 = N: no range adds
    PutLe32(file, 8, count);
    PutLe32(file, 12, count);
    PutLe32(file, 16, count);
    PutLe32(file, 20, endPage);
    // The end page is left out of these entries; it went in as the 32-bit value at offset 20.
    for (uint32_t id = 0; id < count; ++id) PutLe16(file, 24 + 2 * id, pages[id]);
    // data may be shorter than the list of pages, and pages without data stay zero. A start page
    // beyond the end page must come without data, since the copy would run past the vector.
    for (uint32_t id = 0; id < data.size(); ++id) {
        std::copy(data[id].begin(), data[id].end(), file.begin() + size_t{pages[id]} * kPage);
    }
    return file;
}

std::vector<std::vector<uint8_t>> PatternResources(uint32_t count, uint32_t sizeStep) {
    std::vector<std::vector<uint8_t>> resources;
    for (uint32_t id = 0; id < count; ++id) {
        // The 1 keeps a size from being zero and the remainder keeps it at 30,000 or less: with a
        // step of 1,733, id 20 gets 1 + 34660 % 30000 = 4,661 bytes. The pattern changes with the
        // id, so a resource read from the wrong place does not match.
        resources.push_back(PatternBytes(1 + (id * sizeStep) % 30000, static_cast<uint8_t>(id)));
    }
    return resources;
}

// Whole pages of a resource as the reader delivers them: the bytes, then
// zeros to the page end.
std::vector<uint8_t> PageImage(const std::vector<uint8_t>& bytes) {
    // Rounds up to whole pages: 5,000 bytes give (5000 + 4095) / 4096 = 2 pages, or 8,192 bytes.
    // An exact multiple gets no extra page.
    std::vector<uint8_t> image((bytes.size() + kPage - 1) / kPage * kPage, 0);
    std::copy(bytes.begin(), bytes.end(), image.begin());
    return image;
}

class cResourceManagerTest : public ::testing::Test {
protected:
    void SetUp() override { mArchive.InitWithoutResourceManager(); }
    // Destroys the manager while the members of derived fixtures still exist. Those go before this
    // class's own members, so without the reset the manager could outlive the buffers and
    // resources it was given.
    void TearDown() override { mManager.reset(); }

    std::filesystem::path PakPath() const { return mFolders.Bundle() / "game.pak"; }

    void WritePakFile(const std::vector<std::vector<uint8_t>>& resources) {
        std::string error;
        ASSERT_TRUE(WritePak(PakPath(), resources, &error)) << error;
    }

    // A manager over game.pak, its thread not yet started.
    cResourceManagerThread& LoadManager(uint32_t heapSize = kTestHeapSize) {
        // A second call replaces the manager and destroys the one before it, so references
        // returned earlier must not be used any more.
        mManager = std::make_unique<cResourceManagerThread>(&mArchive);
        std::string error;
        // EXPECT and not ASSERT, because a fatal assertion returns without a value and so does not
        // compile in a function that returns one.
        EXPECT_TRUE(mManager->LoadPakIndex(heapSize, &error)) << error;
        return *mManager;
    }

    cResourceManagerThread& StartManager(uint32_t heapSize = kTestHeapSize) {
        cResourceManagerThread& manager = LoadManager(heapSize);
        manager.StartThread();
        return manager;
    }

    // Waits for the reading only. Requests that were read still have to be completed by
    // ProcessRequests or Flush before their callbacks run.
    static void WaitUntilRead(const cResourceManagerThread& manager) {
        while (!manager.IsThreadIdle()) SleepMilliseconds(1);
    }

    cTestFolders mFolders;
    cRomArchive mArchive;
    std::unique_ptr<cResourceManagerThread> mManager;
};

// Loading through the thread ---------------------------------------------------

TEST_F(cResourceManagerTest, FiftyQueuedLoadsReadTheirPackageBytes) {
    const auto resources = PatternResources(60, 1733);
    WritePakFile(resources);
    cResourceManagerThread& manager = StartManager();

    std::vector<std::unique_ptr<cTestResource>> objects;
    std::vector<std::vector<uint8_t>> buffers;
    for (uint32_t id = 5; id < 55; ++id) {
        objects.push_back(std::make_unique<cTestResource>());
        // Filled with 0xCD, so that the zeros after a resource's last byte must have come from the
        // read.
        buffers.emplace_back(manager.GetResourceSize(id), 0xCD);
    }
    for (uint32_t i = 0; i < 50; ++i) {
        // Every seventh load is urgent, ids 5, 12 and so on up to 54, so both kinds are under way
        // together.
        ASSERT_TRUE(manager.QueueLoad(5 + i, objects[i].get(), buffers[i].data(), SizeOf(buffers[i]), i % 7 == 0));
    }
    manager.Flush();

    EXPECT_FALSE(manager.IsBusy());
    EXPECT_EQ(manager.RequestsInUse(), 0u);
    for (uint32_t i = 0; i < 50; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(buffers[i], PageImage(resources[5 + i]));
        EXPECT_EQ(objects[i]->dataReady, 1);
        EXPECT_EQ(objects[i]->lastBuffer, buffers[i].data());
        EXPECT_EQ(objects[i]->State(), kResourceRead);
        // A request holds one reference from queueing to completion. The count is back at zero,
        // with one first and one last reference reported.
        EXPECT_EQ(objects[i]->RefCount(), 0);
        EXPECT_EQ(objects[i]->firstReferences, 1);
        EXPECT_EQ(objects[i]->lastReferences, 1);
        EXPECT_EQ(manager.Resource(5 + i), objects[i].get());
    }
}

// A manager whose thread never started (a tool's, a fuzz target's) reads
// what is queued itself when flushed, in queue order.
TEST_F(cResourceManagerTest, FlushWithoutTheThreadReadsOnTheCallingThread) {
    const auto resources = PatternResources(8, 900);
    WritePakFile(resources);
    cResourceManagerThread& manager = LoadManager();
    ASSERT_FALSE(manager.IsThreadRunning());

    std::vector<uint32_t> order;
    std::vector<std::unique_ptr<cTestResource>> objects;
    std::vector<std::vector<uint8_t>> buffers;
    for (uint32_t id = 1; id < 8; ++id) {
        objects.push_back(std::make_unique<cTestResource>(&order));
        buffers.emplace_back(manager.GetResourceSize(id), 0xCD);
        // Later growth of buffers moves the inner vectors but not the memory they own, so the
        // addresses queued here stay valid.
        ASSERT_TRUE(manager.QueueLoad(id, objects.back().get(), buffers.back().data(), SizeOf(buffers.back()), 0));
    }
    // Nothing reads in the background here, so all seven requests are sure to be pending still.
    EXPECT_TRUE(manager.IsBusy());
    manager.Flush();

    EXPECT_FALSE(manager.IsBusy());
    EXPECT_EQ(manager.RequestsInUse(), 0u);
    EXPECT_EQ(order, (std::vector<uint32_t>{1, 2, 3, 4, 5, 6, 7}));
    for (uint32_t id = 1; id < 8; ++id) {
        SCOPED_TRACE(id);
        EXPECT_EQ(buffers[id - 1], PageImage(resources[id]));
        EXPECT_EQ(objects[id - 1]->State(), kResourceRead);
    }
}

TEST_F(cResourceManagerTest, HandMadePackageMatchesTheWriter) {
    // Three resources of 10, 5,000 and 4,096 bytes at pages 1, 2 and 4; P = 5.
    const std::vector<std::vector<uint8_t>> data = {PatternBytes(10, 1), PatternBytes(5000, 2),
                                                    PatternBytes(4096, 3)};
    const std::vector<uint8_t> handMade = HandMadePak({1, 2, 4, 5}, data);
    WritePakFile(data);
    EXPECT_EQ(ReadWholeFile(PakPath()), handMade);

    // The hand-made bytes go back into the file, so the loading below is checked against the
    // layout itself and does not rest on the writer.
    WriteWholeFile(PakPath(), handMade);
    cResourceManagerThread& manager = LoadManager();
    EXPECT_EQ(manager.ResourceCount(), 3u);
    // Sizes as the page table gives them: 5,000 bytes span pages 2 and 3 and count as 8,192.
    const uint32_t expectedSizes[] = {4096, 8192, 4096};
    for (uint32_t id = 0; id < 3; ++id) {
        SCOPED_TRACE(id);
        EXPECT_EQ(manager.GetResourceSize(id), expectedSizes[id]);
        uint32_t size = 0;
        const std::unique_ptr<uint8_t[]> loaded = manager.LoadResourceData(id, &size);
        ASSERT_NE(loaded, nullptr);
        ASSERT_EQ(size, expectedSizes[id]);
        EXPECT_EQ(std::vector<uint8_t>(loaded.get(), loaded.get() + size), PageImage(data[id]));
    }
}

TEST_F(cResourceManagerTest, ThePackageLoadedAgainLeavesThePreviousHeapFreed) {
#if !defined(MVK_ASAN)
    GTEST_SKIP() << "built without AddressSanitizer";
#endif
    WritePakFile(PatternResources(3, 1000));
    cResourceManagerThread& manager = LoadManager();
    void* block = manager.Heap().Allocate(64);
    ASSERT_NE(block, nullptr);
    std::string error;
    // The same manager loads the index a second time while block is still allocated, which
    // replaces the heap that block came from.
    ASSERT_TRUE(manager.LoadPakIndex(kTestHeapSize, &error)) << error;
    // A block kept from before is a pointer into freed memory, which the
    // sanitizer still reports.
    EXPECT_TRUE(IsAnyPoisoned(block, 64));
    EXPECT_FALSE(IsAnyPoisoned(manager.Heap().Allocate(64), 64));
}

TEST_F(cResourceManagerTest, RangeStartsAddTheirQuarterGigabyte) {
    // t1 = 1: resource 1 lies in the second 256 MB range at its page 0.
    // Resource 0 runs from page 1 to the range's end (65,535 pages); P is
    // 65,537, stored in entry N as 1. The file is sparse.
    std::vector<uint8_t> header(kPage, 0);
    // The first range start is 1, so ids from 1 on lie one range further. The other two equal the
    // resource count of 2 and move nothing.
    PutLe32(header, 4, 1);
    PutLe32(header, 8, 2);
    PutLe32(header, 12, 2);
    PutLe32(header, 16, 2);
    PutLe32(header, 20, 65537);
    PutLe16(header, 24, 1);
    PutLe16(header, 26, 0);
    const std::vector<uint8_t> far = PatternBytes(kPage, 9);
    {
        std::ofstream out(PakPath(), std::ios::binary);
        out.write(reinterpret_cast<const char*>(header.data()), kPage);
        // 0x10000000 is page 65,536, the first of the second range. Seeking there leaves a gap
        // that takes no writing.
        out.seekp(0x10000000);
        out.write(reinterpret_cast<const char*>(far.data()), kPage);
    }
    ASSERT_EQ(std::filesystem::file_size(PakPath()), 65537ull * kPage);

    cResourceManagerThread& manager = LoadManager();
    // Resource 0 ends where resource 1 starts: 65,536 - 1 = 65,535 pages. Without the range added,
    // resource 1's page 0 would lie before resource 0's page 1.
    EXPECT_EQ(manager.GetResourceSize(0), 65535u * kPage);
    EXPECT_EQ(manager.GetResourceSize(1), kPage);
    std::vector<uint8_t> direct(kPage);
    ASSERT_TRUE(manager.ReadResourceData(1, direct.data(), kPage));
    EXPECT_EQ(direct, far);

    manager.StartThread();
    // The same resource is read through the queue as well, since a direct read and a streamed one
    // must both find the far page.
    cTestResource resource;
    std::vector<uint8_t> streamed(kPage);
    ASSERT_TRUE(manager.QueueLoad(1, &resource, streamed.data(), SizeOf(streamed), 0));
    manager.Flush();
    EXPECT_EQ(streamed, far);
}

// The first page has room for (4096 - 24) / 2 = 2,036 entries after the header, so 2,036 resources
// are the most that need a single index page.
struct sIndexSizeCase {
    uint32_t count;
    bool secondIndexPage;
};

// GoogleTest finds this by argument-dependent lookup and uses it in failure messages; otherwise it
// would print the struct's raw bytes.
void PrintTo(const sIndexSizeCase& param, std::ostream* out) {
    *out << param.count << " resources";
}

class cPakIndexSizeTest : public cResourceManagerTest,
                          public ::testing::WithParamInterface<sIndexSizeCase> {};

TEST_P(cPakIndexSizeTest, LoadsWithOneOrTwoIndexPages) {
    const sIndexSizeCase param = GetParam();
    // One page per resource, so resource id starts at page 1 + id and P = N + 1.
    std::vector<std::vector<uint8_t>> resources;
    for (uint32_t id = 0; id < param.count; ++id) {
        // Sizes run from 1 to 4,000 bytes, so each resource takes exactly one page and the page
        // numbers stay easy to work out.
        resources.push_back(PatternBytes(1 + id % 4000, static_cast<uint8_t>(id * 7)));
    }
    WritePakFile(resources);

    const std::vector<uint8_t> file = ReadWholeFile(PakPath());
    const uint32_t endPage = param.count + 1;
    EXPECT_EQ(Le32(file.data() + 16), param.count);
    EXPECT_EQ(Le32(file.data() + 20), endPage);
    // The second index page comes after the data, at the end page, and makes the file one page
    // longer than the header's end page tells.
    EXPECT_EQ(file.size(), size_t{endPage + (param.secondIndexPage ? 1 : 0)} * kPage);
    if (param.secondIndexPage) {
        // Entry 2036 is the first of the index's second page, at page P.
        EXPECT_EQ(Le16(file.data() + size_t{endPage} * kPage), 1 + 2036);
    }

    cResourceManagerThread& manager = LoadManager();
    ASSERT_EQ(manager.ResourceCount(), param.count);
    // Ids on both sides of the index's page break: 2035 is the last entry of the first page, and
    // in the larger cases the last id is looked up in the second.
    for (uint32_t id : {0u, 1000u, 2035u, param.count - 1}) {
        SCOPED_TRACE(id);
        uint32_t size = 0;
        const std::unique_ptr<uint8_t[]> loaded = manager.LoadResourceData(id, &size);
        ASSERT_NE(loaded, nullptr);
        ASSERT_EQ(size, kPage);
        EXPECT_EQ(std::vector<uint8_t>(loaded.get(), loaded.get() + size),
                  PageImage(resources[id]));
    }
}

INSTANTIATE_TEST_SUITE_P(Boundaries, cPakIndexSizeTest,
                         ::testing::Values(sIndexSizeCase{2036, false},
                                           sIndexSizeCase{2037, true},
                                           sIndexSizeCase{2100, true}),
                         [](const auto& info) { return "N" + std::to_string(info.param.count); });

// Malformed packages -------------------------------------------------------------

struct sMalformedCase {
    const char* name;
    // A function rather than the bytes, so each round writes a newly built file.
    std::vector<uint8_t> (*make)();
    const char* expected;
};

std::vector<uint8_t> MakeShortHeader() { return std::vector<uint8_t>(100, 0); }

std::vector<uint8_t> MakeIndexPastTheEnd() {
    // 3,000 resources need a second index page at P = 2, past the 2-page file.
    std::vector<uint8_t> file = HandMadePak({1, 2}, {});
    // Offset 16 is the resource count. 3,000 entries end at byte 24 + 6,000 = 6,024, beyond the
    // first page.
    PutLe32(file, 16, 3000);
    return file;
}

std::vector<uint8_t> MakeDataPastTheEnd() {
    std::vector<uint8_t> file = HandMadePak({1, 2, 3}, {});
    // Only the end page is raised, to 10, while the file keeps its three pages.
    PutLe32(file, 20, 10);
    return file;
}

// Resource 2 starts at page 2, before resource 1's page 3, which would give resource 1 a negative
// length.
std::vector<uint8_t> MakeOutOfOrder() { return HandMadePak({1, 3, 2, 4}, {}); }

// Resource 1 starts at page 9 although the data ends at page 3.
std::vector<uint8_t> MakeStartPastTheData() { return HandMadePak({1, 9, 3}, {}); }

TEST_F(cResourceManagerTest, MalformedPackagesAreRefusedWithAClearError) {
    const sMalformedCase cases[] = {
        {"short header", MakeShortHeader, "shorter than its first page"},
        {"index past the end", MakeIndexPastTheEnd, "index of 3000 resources runs past the end"},
        {"data past the end", MakeDataPastTheEnd, "ends at page 10, past the end of the file"},
        {"out of order", MakeOutOfOrder, "out of order at resource 2"},
        {"start past the data", MakeStartPastTheData, "resource 1 starts at page 9"},
    };
    {
        // No package has been written yet, so this first attempt meets a file that is not there.
        cResourceManagerThread manager(&mArchive);
        std::string error;
        EXPECT_FALSE(manager.LoadPakIndex(kTestHeapSize, &error));
        EXPECT_NE(error.find("game.pak"), std::string::npos) << error;
        EXPECT_NE(error.find("does not open"), std::string::npos) << error;
    }
    // More cases than archive slots: every failure gives its slot back.
    for (int round = 0; round < 2; ++round) {
        for (const sMalformedCase& test : cases) {
            SCOPED_TRACE(test.name);
            WriteWholeFile(PakPath(), test.make());
            // Each case gets its own manager but shares mArchive, so a slot kept by a failed load
            // would be missing for the cases after it.
            cResourceManagerThread manager(&mArchive);
            std::string error;
            EXPECT_FALSE(manager.LoadPakIndex(kTestHeapSize, &error));
            EXPECT_NE(error.find("game.pak"), std::string::npos) << error;
            EXPECT_NE(error.find(test.expected), std::string::npos) << error;
            // A refused package leaves no resources behind, so even id 0 has no size.
            EXPECT_EQ(manager.GetResourceSize(0), 0u);
        }
    }
    // After ten refusals the same archive must still be able to open a good package.
    WritePakFile(PatternResources(3, 100));
    cResourceManagerThread& manager = LoadManager();
    EXPECT_EQ(manager.ResourceCount(), 3u);
}

// Per-frame budget ---------------------------------------------------------------

class cResourceBudgetTest : public cResourceManagerTest {
protected:
    static constexpr uint32_t kCount = 6;

    void SetUp() override {
        // The base fixture comes first, because it prepares the archive that the manager opens the
        // package through.
        cResourceManagerTest::SetUp();
        WritePakFile(PatternResources(kCount, 10));
        cResourceManagerThread& manager = StartManager();
        for (uint32_t id = 0; id < kCount; ++id) {
            mObjects.push_back(std::make_unique<cTestResource>(&mOrder));
            mBuffers.emplace_back(manager.GetResourceSize(id));
        }
    }

    void QueueAllAndWait() {
        for (uint32_t id = 0; id < kCount; ++id) {
            ASSERT_TRUE(mManager->QueueLoad(id, mObjects[id].get(), mBuffers[id].data(), SizeOf(mBuffers[id]), 0));
        }
        // With everything read beforehand, how many requests a step completes depends on its
        // budget alone and not on the thread's speed.
        WaitUntilRead(*mManager);
    }

    // Completing resource id moves the clock to the given time.
    void CompletionEndsAt(uint32_t id, double seconds) {
        // The time is absolute. What a completion costs is the distance from the clock's earlier
        // position, so ending at 0.0065 after one that ended at 0.0055 costs 1,000 us.
        mObjects[id]->onData = [this, seconds] { mClock.Set(seconds); };
    }

    // Completions of one call.
    size_t Step(int32_t budget) {
        const size_t before = mOrder.size();
        mManager->ProcessRequests(budget);
        return mOrder.size() - before;
    }

    cTestMediaClock mClock{0.0};
    std::vector<uint32_t> mOrder;
    std::vector<std::unique_ptr<cTestResource>> mObjects;
    std::vector<std::vector<uint8_t>> mBuffers;
};

TEST_F(cResourceBudgetTest, OverrunIsPaidBackInLaterFrames) {
    CompletionEndsAt(0, 0.0055);  // 5,500 us: 3,000 past a 2,500 budget
    CompletionEndsAt(1, 0.0065);  // 1,000 us
    CompletionEndsAt(2, 0.0080);  // 1,500 us
    CompletionEndsAt(3, 0.0580);  // 50 ms
    QueueAllAndWait();

    // A call adds its budget to the debt left before and completes requests until the sum is below
    // zero. The cost is known only afterwards, so the first request runs in full: 2,500 - 5,500 =
    // -3,000.
    EXPECT_EQ(Step(2500), 1u);
    EXPECT_EQ(mManager->RemainingBudget(), -3000);
    EXPECT_EQ(Step(2500), 0u);  // starts at -500
    EXPECT_EQ(mManager->RemainingBudget(), -500);
    EXPECT_EQ(Step(2500), 2u);  // starts at 2,000; 1,000 then 1,500 spent
    EXPECT_EQ(mManager->RemainingBudget(), -500);

    // 50 ms of work leaves the largest debt, 10,000.
    EXPECT_EQ(Step(2500), 1u);
    EXPECT_EQ(mManager->RemainingBudget(), -10000);
    for (int32_t expected : {-7500, -5000, -2500}) {
        EXPECT_EQ(Step(2500), 0u);
        EXPECT_EQ(mManager->RemainingBudget(), expected);
    }
    // Starts at 0 and runs: the last two take no time.
    EXPECT_EQ(Step(2500), 2u);
    EXPECT_EQ(mOrder, (std::vector<uint32_t>{0, 1, 2, 3, 4, 5}));
    EXPECT_FALSE(mManager->IsBusy());
}

TEST_F(cResourceBudgetTest, ZeroBudgetCompletesEverythingRead) {
    for (uint32_t id = 0; id < kCount; ++id) CompletionEndsAt(id, 0.05 * (id + 1));
    QueueAllAndWait();
    EXPECT_EQ(Step(2500), 1u);
    // A budget of 0 means no limit: the remaining five complete although each takes 50 ms, and the
    // debt from the step before is wiped out.
    EXPECT_EQ(Step(0), kCount - 1);
    EXPECT_EQ(mManager->RemainingBudget(), 0);
}

TEST_F(cResourceBudgetTest, UrgentLoadCompletesBeforeAnEarlierNormalOne) {
    // Queued before the thread runs, so the thread reads them in this order.
    mManager->StopThread();
    ASSERT_TRUE(mManager->QueueLoad(1, mObjects[1].get(), mBuffers[1].data(), SizeOf(mBuffers[1]), 0));
    ASSERT_TRUE(mManager->QueueLoad(2, mObjects[2].get(), mBuffers[2].data(), SizeOf(mBuffers[2]), 1));
    EXPECT_EQ(mObjects[1]->State(), kResourceQueued);
    EXPECT_EQ(mObjects[2]->State(), kResourceQueuedUrgently);
    // Only urgency 1 is urgent.
    ASSERT_TRUE(mManager->QueueLoad(3, mObjects[3].get(), mBuffers[3].data(), SizeOf(mBuffers[3]), 3));
    EXPECT_EQ(mObjects[3]->State(), kResourceQueued);
    mManager->StartThread();
    WaitUntilRead(*mManager);
    mManager->ProcessRequests(0);
    // Resource 2 overtakes 1, while 3, with an urgency of 3, keeps its place behind 1.
    EXPECT_EQ(mOrder, (std::vector<uint32_t>{2, 1, 3}));
}

TEST_F(cResourceBudgetTest, CancelledRequestIsCompletedUnread) {
    mManager->StopThread();
    // A visible fill, so a read that took place in spite of the cancellation would show.
    std::fill(mBuffers[1].begin(), mBuffers[1].end(), 0xCD);
    ASSERT_TRUE(mManager->QueueLoad(1, mObjects[1].get(), mBuffers[1].data(), SizeOf(mBuffers[1]), 0));
    ASSERT_TRUE(mManager->QueueLoad(2, mObjects[2].get(), mBuffers[2].data(), SizeOf(mBuffers[2]), 0));
    // Setting the state back to idle cancels the load. The request stays in the queue and must
    // still be completed, or its reference would never be given back.
    mObjects[1]->SetState(kResourceIdle);
    mManager->StartThread();
    mManager->Flush();

    EXPECT_EQ(mObjects[1]->State(), kResourceIdle);
    // The callback runs for a cancelled request too, so a resource cannot take OnDataReady alone
    // as proof that its buffer was filled.
    EXPECT_EQ(mObjects[1]->dataReady, 1);
    EXPECT_EQ(mBuffers[1], std::vector<uint8_t>(mBuffers[1].size(), 0xCD));
    EXPECT_EQ(mObjects[1]->RefCount(), 0);
    EXPECT_EQ(mObjects[2]->State(), kResourceRead);
    EXPECT_FALSE(mManager->IsBusy());
}

TEST_F(cResourceBudgetTest, FlushReturnsOnlyWhenAllIsDone) {
    for (int round = 0; round < 3; ++round) {
        for (uint32_t id = 0; id < kCount; ++id) {
            // The same resources and buffers are queued in every round, odd ids urgently. This is
            // allowed because the flush before has completed all earlier requests.
            ASSERT_TRUE(mManager->QueueLoad(id, mObjects[id].get(), mBuffers[id].data(), SizeOf(mBuffers[id]), id % 2));
        }
        EXPECT_TRUE(mManager->IsBusy());
        mManager->Flush();
        EXPECT_FALSE(mManager->IsBusy());
        EXPECT_TRUE(mManager->IsThreadIdle());
        EXPECT_EQ(mManager->RequestsInUse(), 0u);
        // mOrder is not cleared between rounds, so it holds 6, 12 and then 18 entries.
        EXPECT_EQ(mOrder.size(), kCount * (round + 1));
    }
}

// Failures ------------------------------------------------------------------------

TEST_F(cResourceManagerTest, FailedReadLeavesTheResourceIdleAndCanBeRetried) {
    const auto resources = PatternResources(4, 9000);
    WritePakFile(resources);
    const std::vector<uint8_t> whole = ReadWholeFile(PakPath());
    cResourceManagerThread& manager = StartManager();
    cTestResource resource;
    std::vector<uint8_t> buffer(manager.GetResourceSize(3));

    // The sizes are 1, 9,001, 18,001 and 27,001 bytes, so resource 3 starts at page 10. The cut
    // leaves the header page and resource 0, while the manager keeps the index it has loaded.
    std::filesystem::resize_file(PakPath(), 2 * kPage);
    {
        cTraceCapture trace;
        // Queueing succeeds, since the index still lists the resource; the failure comes to light
        // only at the read.
        ASSERT_TRUE(manager.QueueLoad(3, &resource, buffer.data(), SizeOf(buffer), 0));
        manager.Flush();
        EXPECT_TRUE(trace.Contains("Resource 3 did not read"));
        EXPECT_FALSE(manager.ReadResourceData(3, buffer.data(), kPage));
        EXPECT_EQ(manager.LoadResourceData(3, nullptr), nullptr);
    }
    EXPECT_EQ(resource.State(), kResourceIdle);
    // A failed read does not call OnDataReady, unlike a cancelled one, but it gives the request
    // and its reference back all the same.
    EXPECT_EQ(resource.dataReady, 0);
    EXPECT_EQ(resource.RefCount(), 0);
    EXPECT_EQ(resource.lastReferences, 1);
    EXPECT_EQ(manager.RequestsInUse(), 0u);

    WriteWholeFile(PakPath(), whole);
    // The idle state lets the same resource be queued again with the same buffer.
    ASSERT_TRUE(manager.QueueLoad(3, &resource, buffer.data(), SizeOf(buffer), 0));
    manager.Flush();
    EXPECT_EQ(resource.State(), kResourceRead);
    EXPECT_EQ(resource.dataReady, 1);
    EXPECT_EQ(buffer, PageImage(resources[3]));
}

TEST_F(cResourceManagerTest, IdsWithoutATableSlotAreRefused) {
    WritePakFile(PatternResources(5, 100));
    cResourceManagerThread& manager = StartManager();
    cTestResource resource;
    std::vector<uint8_t> buffer(kPage);
    cTraceCapture trace;
    // The first id past the five resources, the last before the special ids, the first after them,
    // and the empty id.
    for (uint32_t id : {5u, 7999u, 8050u, 0xFFFFu}) {
        SCOPED_TRACE(id);
        EXPECT_FALSE(manager.QueueLoad(id, &resource, buffer.data(), SizeOf(buffer), 0));
        EXPECT_FALSE(manager.ReadResourceData(id, buffer.data(), kPage));
        EXPECT_EQ(manager.LoadResourceData(id, nullptr), nullptr);
        EXPECT_EQ(manager.GetResourceSize(id), 0u);
        EXPECT_EQ(manager.Resource(id), nullptr);
    }
    EXPECT_TRUE(trace.Contains("Resource 8050 cannot be loaded"));
    // A buffer short of the resource's pages.
    EXPECT_FALSE(manager.QueueLoad(1, &resource, buffer.data(), manager.GetResourceSize(1) - 1, 0));
    EXPECT_TRUE(trace.Contains("Resource 1 cannot be loaded: its buffer holds 4095 of its 4096 bytes"))
        << trace.Lines();
    // A refused load must not register the resource either, or the table would point to an object
    // whose data never comes.
    EXPECT_EQ(manager.Resource(1), nullptr);
    // Special ids are no package resources.
    EXPECT_FALSE(manager.ReadResourceData(8000, buffer.data(), kPage));
    EXPECT_EQ(resource.RefCount(), 0);
    EXPECT_EQ(manager.RequestsInUse(), 0u);
}

// Loose pictures ------------------------------------------------------------------

std::vector<uint8_t> PngLikeFile(uint32_t width, uint32_t height, uint8_t depth, size_t size) {
    // The registry checks the signature and the IHDR chunk's length and type.
    std::vector<uint8_t> file = PngHeaderBytes(width, height, size, 0x5A);
    // In a PNG the bit depth follows width and height, at byte 24; until here that byte holds the
    // fill. size must be at least 25.
    file[24] = depth;
    return file;
}

struct sPictureCase {
    const char* name;
    uint32_t width, height;  // in the file; the high halves are not used
    uint8_t depth;
    uint16_t loadedWidth, loadedHeight;
    uint8_t loadedDepth;
};

TEST_F(cResourceManagerTest, SpecialIdsLoadLoosePicturesBehindAHeader) {
    // Only the low 16 bits of a dimension count: 0x0001012C gives 300 and 0x1A2 gives 418, halved
    // by scale 2 to 150 and 209. The font keeps 64 and 0x21 = 33. Depth is loaded in bytes, so 32
    // bits become 4 and 8 bits become 1.
    const sPictureCase cases[] = {
        {"LoosePicture.png", 0x0001012C, 0x000001A2, 32, 150, 209, 4},  // scale 2
        {"jp/LooseFont.png", 0x00000040, 0x00020021, 8, 64, 33, 1},     // a font: scale 1
    };
    WritePakFile(PatternResources(2, 100));
    std::filesystem::create_directories(mFolders.Bundle() / "jp");
    cResourceManagerThread& manager = StartManager();
    for (const sPictureCase& test : cases) {
        SCOPED_TRACE(test.name);
        const std::vector<uint8_t> file = PngLikeFile(test.width, test.height, test.depth, 300);
        WriteWholeFile(mFolders.Bundle() / test.name, file);
        const uint32_t id = RegisterPng(test.name);
        ASSERT_GE(id, kFirstSpecialResourceId);
        // The 300 bytes of the file and the 12-byte header that the manager puts in front of them.
        ASSERT_EQ(manager.GetLoosePictureSize(id), 312u);

        cTestResource resource;
        std::vector<uint8_t> buffer(312, 0xCD);
        ASSERT_TRUE(manager.QueueLoad(id, &resource, buffer.data(), SizeOf(buffer), 0));
        manager.Flush();
        EXPECT_EQ(resource.dataReady, 1);
        EXPECT_EQ(manager.Resource(id), &resource);
        EXPECT_EQ(Le16(&buffer[0]), test.loadedWidth);
        EXPECT_EQ(Le16(&buffer[2]), test.loadedHeight);
        EXPECT_EQ(Le16(&buffer[4]), 0xBEEF);
        EXPECT_EQ(buffer[6], test.loadedDepth);
        EXPECT_EQ(buffer[7], 1);
        EXPECT_EQ(Le32(&buffer[8]), 300u);
        // The file follows the header unchanged, with its own full dimensions; the scaled ones
        // appear in the header only.
        EXPECT_EQ(std::vector<uint8_t>(buffer.begin() + 12, buffer.end()), file);
        // resource lives for one pass of the loop, so its table entry has to go before it does.
        manager.RegisterResource(id, nullptr);
    }
}

TEST_F(cResourceManagerTest, MissingLoosePictureFailsItsRequest) {
    WritePakFile(PatternResources(2, 100));
    WriteWholeFile(mFolders.Bundle() / "GoneSoon.png", PngLikeFile(8, 8, 8, 64));
    // Registered under a .bin name although the file on disk is a .png; the id obtained still
    // stands for the picture.
    const uint32_t id = RegisterPng("GoneSoon.bin");
    ASSERT_GE(id, kFirstSpecialResourceId);
    std::filesystem::remove(mFolders.Bundle() / "GoneSoon.png");
    cResourceManagerThread& manager = StartManager();
    // Zero stands for three cases: a registered picture whose file is gone, a special id without a
    // picture, and an id that belongs to the package.
    EXPECT_EQ(manager.GetLoosePictureSize(id), 0u);
    EXPECT_EQ(manager.GetLoosePictureSize(8049), 0u);  // never registered
    EXPECT_EQ(manager.GetLoosePictureSize(3), 0u);

    cTestResource resource;
    std::vector<uint8_t> buffer(76);
    cTraceCapture trace;
    // The request is accepted with a buffer of 64 + 12 bytes, and the missing file is noticed only
    // when it is read.
    ASSERT_TRUE(manager.QueueLoad(id, &resource, buffer.data(), SizeOf(buffer), 0));
    manager.Flush();
    EXPECT_EQ(resource.dataReady, 0);
    EXPECT_EQ(resource.State(), kResourceIdle);
    EXPECT_EQ(resource.RefCount(), 0);
    EXPECT_TRUE(trace.Contains("did not read"));
}

TEST_F(cResourceManagerTest, LoosePictureWhoseSizeChangedSinceTheRequestIsRefused) {
    WritePakFile(PatternResources(2, 100));
    const std::filesystem::path path = mFolders.Bundle() / "Changing.png";
    const std::vector<uint8_t> requested = PngLikeFile(8, 8, 8, 64);
    WriteWholeFile(path, requested);
    const uint32_t id = RegisterPng("Changing.png");
    ASSERT_GE(id, kFirstSpecialResourceId);
    // One size above and one below the 64 bytes requested: the picture would now need 212 or 52
    // bytes against the 76 reserved. Both are refused, so a shorter file is not accepted merely
    // because it fits.
    for (size_t changedSize : {size_t{200}, size_t{40}}) {
        SCOPED_TRACE(changedSize);
        WriteWholeFile(path, requested);
        // The thread is not running yet, so the file can be changed for certain between the
        // request and its read.
        cResourceManagerThread& manager = LoadManager();
        const uint32_t reserved = manager.GetLoosePictureSize(id);
        ASSERT_EQ(reserved, 76u);
        // The reserved bytes, then guard bytes that no read may reach.
        std::vector<uint8_t> buffer(reserved + 256, 0xCD);
        cTestResource resource;
        ASSERT_TRUE(manager.QueueLoad(id, &resource, buffer.data(), reserved, 0));
        // The file changes between the request and its read.
        WriteWholeFile(path, PngLikeFile(8, 8, 8, changedSize));
        cTraceCapture trace;
        manager.StartThread();
        manager.Flush();
        EXPECT_EQ(resource.dataReady, 0);
        EXPECT_EQ(resource.State(), kResourceIdle);
        EXPECT_TRUE(std::all_of(buffer.begin() + reserved, buffer.end(), [](uint8_t b) { return b == 0xCD; }));
        EXPECT_TRUE(trace.Contains("Resource " + std::to_string(id) + " did not read")) << trace.Lines();
        // Unregisters the resource before it goes out of scope; the next pass uses the same id.
        manager.RegisterResource(id, nullptr);
    }
}

// Raw archive reads ------------------------------------------------------------

TEST_F(cResourceManagerTest, RawReadsFillTheBytesEndingAtTheSlotPosition) {
    const std::vector<uint8_t> bytes = PatternBytes(1000, 4);
    WriteWholeFile(mFolders.Bundle() / "raw.bin", bytes);
    WritePakFile(PatternResources(1, 100));
    cResourceManagerThread& manager = StartManager();
    const int32_t slot = mArchive.OpenLoose("raw.bin");
    ASSERT_NE(slot, cRomArchive::kNoSlot);

    struct sRawCase {
        uint32_t length;
        bool urgent;
        bool ok;
    };
    uint32_t start = 0;
    // The first two reads take bytes 0 to 99 and 100 to 799. The third wants 400 with only 200
    // left and must fail.
    for (const sRawCase test : {sRawCase{100, false, true}, sRawCase{700, true, true},
                                sRawCase{400, false, false}}) {
        SCOPED_TRACE(start);
        // What cRomArchive::ReadAsync does before it queues.
        sArchiveSlot& state = mArchive.Slot(slot);
        // The position moves before the read, and the request covers the bytes that end there: for
        // the second read, 800 - 700 = 100 is where it starts.
        state.position += test.length;
        state.lastAsyncLength = test.length;
        std::vector<uint8_t> buffer(test.length);
        sStreamingRequest* request = manager.QueueRead(slot, buffer.data(), test.urgent);
        ASSERT_NE(request, nullptr);
        // Starts as the opposite of the expected result, so IsReadDone must really store one.
        bool ok = !test.ok;
        cTraceCapture trace;
        while (!manager.IsReadDone(request, &ok)) SleepMicroseconds(30);
        EXPECT_EQ(ok, test.ok);
        if (test.ok) {
            EXPECT_EQ(buffer, std::vector<uint8_t>(bytes.begin() + start,
                                                   bytes.begin() + start + test.length));
        }
        // The position stays where it was moved to, even after the failed read, when it stands at
        // 1,200 in a file of 1,000 bytes.
        EXPECT_EQ(state.position, start + test.length);
        start += test.length;
    }
    // Nothing was flushed here: IsReadDone gives the request back once it reports it done, so the
    // pointer must not be used after that.
    EXPECT_EQ(manager.RequestsInUse(), 0u);
    mArchive.Close(slot);
}

// References, destruction, lists --------------------------------------------------

TEST_F(cResourceManagerTest, ReferencesReportTheFirstAndTheLast) {
    WritePakFile(PatternResources(3, 100));
    cResourceManagerThread& manager = LoadManager();
    std::vector<uint32_t> destroyed;
    auto* resource = new cTestResource(&destroyed);
    ASSERT_TRUE(manager.RegisterResource(2, resource));

    manager.AddRef(2);
    manager.AddRef(2);
    // One of two references goes, so nothing is reported yet; only the next Release brings the
    // count to zero.
    manager.Release(2);
    EXPECT_EQ(resource->firstReferences, 1);
    EXPECT_EQ(resource->lastReferences, 0);
    manager.Release(2);
    EXPECT_EQ(resource->firstReferences, 1);
    EXPECT_EQ(resource->lastReferences, 1);
    manager.Release(1);  // nothing registered: nothing happens

    manager.Destroy(2);
    // From here on the test looks at the log and the table only, and no longer at the object it
    // handed to Destroy.
    EXPECT_EQ(destroyed, std::vector<uint32_t>{2});
    EXPECT_EQ(manager.Resource(2), nullptr);
}

class cResourceListTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResourceManager().SetResourceCount(kCount);
        for (uint16_t id = 0; id < kCount; ++id) {
            // The lists store ids and keep their links in the resources, which are looked up
            // through the global manager. An id must therefore be registered before it is
            // appended.
            ASSERT_TRUE(ResourceManager().RegisterResource(id, &mResources[id]));
        }
    }
    void TearDown() override { ResourceManager().SetResourceCount(0); }

    // The list read forwards and backwards through the resources' links.
    std::vector<uint16_t> Forwards(const cResourceList& list) const {
        std::vector<uint16_t> ids;
        // Follows the links in the resources themselves rather than the list's own count, so a
        // broken chain shows. kNoResourceId ends it in either direction.
        for (uint16_t id = list.First(); id != kNoResourceId; id = mResources[id].NextId()) {
            ids.push_back(id);
        }
        return ids;
    }
    std::vector<uint16_t> Backwards(const cResourceList& list) const {
        std::vector<uint16_t> ids;
        for (uint16_t id = list.Last(); id != kNoResourceId; id = mResources[id].PreviousId()) {
            // Put at the front, so that an intact list gives the same ids as Forwards.
            ids.insert(ids.begin(), id);
        }
        return ids;
    }

    static constexpr uint16_t kCount = 6;
    cTestResource mResources[kCount];
};

TEST_F(cResourceListTest, AppendRemoveAndContains) {
    cResourceList list;
    EXPECT_FALSE(list.Contains(1));
    for (uint16_t id : {1, 4, 2, 5}) list.Append(id);
    EXPECT_EQ(list.Count(), 4);
    EXPECT_EQ(Forwards(list), (std::vector<uint16_t>{1, 4, 2, 5}));
    EXPECT_EQ(Backwards(list), (std::vector<uint16_t>{1, 4, 2, 5}));

    struct sRemoval {
        uint16_t id;
        std::vector<uint16_t> left;
    };
    // The four removals take an element from the middle, the first, the last and finally the only
    // one, since each changes different ends and links.
    for (const sRemoval& step : {sRemoval{4, {1, 2, 5}}, sRemoval{1, {2, 5}}, sRemoval{5, {2}},
                                 sRemoval{2, {}}}) {
        SCOPED_TRACE(step.id);
        list.Remove(step.id);
        EXPECT_FALSE(list.Contains(step.id));
        // A removed resource keeps no links; old ones would lead a later walk into a list it has
        // left.
        EXPECT_EQ(mResources[step.id].NextId(), kNoResourceId);
        EXPECT_EQ(mResources[step.id].PreviousId(), kNoResourceId);
        EXPECT_EQ(Forwards(list), step.left);
        EXPECT_EQ(Backwards(list), step.left);
        EXPECT_EQ(list.Count(), step.left.size());
        for (uint16_t id : step.left) EXPECT_TRUE(list.Contains(id));
    }
    EXPECT_EQ(list.First(), kNoResourceId);
    EXPECT_EQ(list.Last(), kNoResourceId);
    // An emptied list has to accept a new first element.
    list.Append(3);
    EXPECT_EQ(Forwards(list), std::vector<uint16_t>{3});
    list.Remove(3);
}

// The model cache's lists run through the installed manager's resources by
// id: a fresh table (a second start-up in one process) has them forgotten,
// and only the installed manager's table does.
TEST_F(cResourceListTest, AFreshTableOfTheInstalledManagerClearsTheModelLists) {
    cFakeModelCache models;
    // Declared after models and so destroyed before it; the registration never refers to a cache
    // that is gone.
    const cSeamRegistration<iUnusedModels> registration(models);

    cResourceManagerThread other;
    // A second manager that is not the installed one builds its own table, which must leave the
    // model lists alone.
    other.SetResourceCount(kCount);
    EXPECT_EQ(models.clearCalls, 0);

    // The count is the same as in SetUp, and the lists are cleared nonetheless: it is the fresh
    // table that matters, not a change of size.
    ResourceManager().SetResourceCount(kCount);
    EXPECT_EQ(models.clearCalls, 1);
}

// Purge and the resource heap's exhaustion ----------------------------------------

class cResourcePurgeTest : public cResourceManagerTest {
protected:
    static constexpr uint32_t kSmallHeap = 64 * 1024;

    void SetUp() override {
        cResourceManagerTest::SetUp();
        WritePakFile(PatternResources(4, 3000));
        StartManager(kSmallHeap);
        mModels.heap = &mManager->Heap();
        for (uint32_t id = 0; id < 4; ++id) {
            mResources.push_back(std::make_unique<cTestResource>());
            ASSERT_TRUE(mManager->RegisterResource(id, mResources[id].get()));
        }
    }

    // Allocates blocks of size until the heap is full.
    std::vector<void*> Fill(uint32_t size) {
        // The loop ends with an allocation that fails, and this failure already sends the manager
        // through its attempts to free memory. Counters are therefore no longer zero after Fill,
        // and the tests take their starting values after it.
        std::vector<void*> blocks;
        while (void* block = mManager->Heap().Allocate(size)) blocks.push_back(block);
        return blocks;
    }

    cTraceCapture mTrace;  // the heap reports its exhaustion
    cFakeModelCache mModels;
    // Each registration is declared after the object it registers, so it is undone first and does
    // not outlive it.
    const cSeamRegistration<iUnusedModels> mModelsRegistration{mModels};
    cRecordingFixup<iSequenceHeapPointers> mSequences;
    const cSeamRegistration<iSequenceHeapPointers> mSequencesRegistration{mSequences};
    cRecordingFixup<iSectorHeapPointers> mSectors;
    const cSeamRegistration<iSectorHeapPointers> mSectorsRegistration{mSectors};
    std::vector<std::unique_ptr<cTestResource>> mResources;
};

TEST_F(cResourcePurgeTest, PurgeUnloadsModelsWaitsAndFixesUp) {
    cMemoryManager& heap = mManager->Heap();
    mModels.unused = {heap.Allocate(1000), heap.Allocate(1000), heap.Allocate(1000)};
    mModels.waitingRounds = 2;
    std::vector<uint32_t> fixupOrder;
    for (uint32_t id = 0; id < 4; ++id) {
        mResources[id]->onFixup = [&fixupOrder, id] { fixupOrder.push_back(id); };
    }
    // The two marks lie outside the resource ids 0 to 3, so they cannot be mistaken for one in the
    // recorded order.
    static constexpr uint32_t kSequences = 100;
    static constexpr uint32_t kSectors = 200;
    mSequences.onFixup = [&fixupOrder] { fixupOrder.push_back(kSequences); };
    mSectors.onFixup = [&fixupOrder] { fixupOrder.push_back(kSectors); };
    cTestResource loading;
    std::vector<uint8_t> buffer(mManager->GetResourceSize(0));
    ASSERT_TRUE(mManager->QueueLoad(0, &loading, buffer.data(), SizeOf(buffer), 0));

    mManager->PurgeUnused();
    EXPECT_EQ(mModels.released, 3);
    // Three calls free a block and the fourth returns false, which ends the unloading.
    EXPECT_EQ(mModels.releaseCalls, 4);
    // One update for each round of waiting: the purge goes on until no model waits.
    EXPECT_EQ(mModels.updateCalls, 2);
    // The purge also completes loads still in the queue, so a block is not moved while a read into
    // it is pending.
    EXPECT_EQ(loading.dataReady, 1);
    EXPECT_FALSE(mManager->IsBusy());
    // Resource 0's slot now holds the loaded resource; the sequences and
    // then the sectors follow their blocks after the resources.
    EXPECT_EQ(fixupOrder, (std::vector<uint32_t>{1, 2, 3, kSequences, kSectors}));
    EXPECT_EQ(loading.fixups, 1);
    EXPECT_EQ(heap.UsedBytes(), 0);
}

TEST_F(cResourcePurgeTest, OutOfMemoryFirstUnloadsUnreferencedModels) {
    cMemoryManager& heap = mManager->Heap();
    // The two blocks are allocated one after the other in an empty heap, so that once both are
    // free they form one gap. Either alone is too small for the 12,000 bytes asked for below.
    void* first = heap.Allocate(8000);
    void* second = heap.Allocate(8000);
    const std::vector<void*> filler = Fill(1000);
    // Given to the cache only after Fill. Had they been there before, Fill's own failing
    // allocation would have released them.
    mModels.unused = {first, second};
    const int releaseCallsBefore = mModels.releaseCalls;
    const int fixupsBefore = mResources[0]->fixups;

    void* block = heap.Allocate(12000);
    EXPECT_NE(block, nullptr);
    EXPECT_EQ(mModels.released, 2);
    // Two calls, both successful: the heap tries again after a release and asks for no more once
    // the block fits.
    EXPECT_EQ(mModels.releaseCalls - releaseCallsBefore, 2);
    // No compaction was needed.
    EXPECT_EQ(mResources[0]->fixups, fixupsBefore);
    std::string why;
    EXPECT_TRUE(heap.CheckHeap(&why)) << why;
}

TEST_F(cResourcePurgeTest, OutOfMemoryCompactsAndFixesUpRelocatableBlocks) {
    cMemoryManager& heap = mManager->Heap();
    std::vector<void*> blocks = Fill(2000);
    for (size_t i = 0; i < blocks.size(); ++i) {
        // Only blocks marked like this may be moved by a compaction. Each is filled with its own
        // index, so that its contents can be recognised at the new address.
        heap.MarkRelocatable(blocks[i]);
        std::memset(blocks[i], static_cast<int>(i), 2000);
    }
    std::vector<void*> kept;
    std::vector<uint8_t> keptFill;
    for (size_t i = 0; i < blocks.size(); ++i) {
        if (i % 2 == 0) {
            // Freeing every second block leaves many gaps of about 2,000 bytes: enough memory in
            // total, but no single piece of 6,000.
            heap.Free(blocks[i]);
        } else {
            kept.push_back(blocks[i]);
            keptFill.push_back(static_cast<uint8_t>(i));
        }
    }
    ASSERT_LT(heap.LargestFreeBlock(), 6000u);
    mResources[1]->onFixup = [&heap, &kept] {
        // The pointers in kept are changed in place, hence the references. Without this step they
        // would still show the addresses from before the move.
        for (void*& pointer : kept) heap.FixupPointer(pointer);
    };
    const int fixupsBefore = mResources[1]->fixups;
    const int updatesBefore = mModels.updateCalls;

    void* block = heap.Allocate(6000);
    ASSERT_NE(block, nullptr);
    // One round of fixups belongs to the compaction. A purge would have added another round and an
    // update of the waiting models, which the next check rules out.
    EXPECT_EQ(mResources[1]->fixups - fixupsBefore, 1);
    EXPECT_EQ(mModels.updateCalls, updatesBefore);  // no purge
    for (size_t i = 0; i < kept.size(); ++i) {
        const auto* bytes = static_cast<const uint8_t*>(kept[i]);
        // All 2,000 bytes must still carry the block's index, which shows that the contents moved
        // along and that the pointer follows them.
        EXPECT_EQ(std::count(bytes, bytes + 2000, keptFill[i]), 2000) << i;
    }
    std::string why;
    EXPECT_TRUE(heap.CheckHeap(&why)) << why;
}

TEST_F(cResourcePurgeTest, OutOfMemoryEscalatesToAPurgeAndThenGivesUp) {
    cMemoryManager& heap = mManager->Heap();
    // These blocks are not marked as relocatable and the cache has no unused model, so neither
    // releasing nor compacting can make room for 4,000 bytes.
    const std::vector<void*> filler = Fill(1000);
    for (int attempt = 1; attempt <= 2; ++attempt) {
        SCOPED_TRACE(attempt);
        const int releaseCallsBefore = mModels.releaseCalls;
        const int fixupsBefore = mResources[0]->fixups;
        const int updatesBefore = mModels.updateCalls;
        EXPECT_EQ(heap.Allocate(4000), nullptr);
        // Asked at level 0, at level 1 and by the purge; the handler starts
        // again from level 0 every time.
        EXPECT_EQ(mModels.releaseCalls - releaseCallsBefore, 3);
        EXPECT_EQ(mResources[0]->fixups - fixupsBefore, 2);  // compaction, then purge
        // The purge updates the models once even when none is waiting, which makes this counter a
        // sign that a purge took place.
        EXPECT_EQ(mModels.updateCalls - updatesBefore, 1);
    }
}

}  // namespace
