/*
 * Tests opening, reading, writing, seeking, deleting and renaming through the file stream calls,
 * on real files in the folders of a cTestFolders. A plain read delivers its data and result at
 * once. A streamed read is only queued, and is completed either by the background thread or by a
 * later call on the same handle, such as another read, a seek, a size query, a wait or the close.
 * Streamed tests without a cFileStreamThreadScope check the second way and those with one check
 * the first. Opening for writing or update leads to Documents, whichever location is passed.
 */
#include "platform/base/FileStream.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "platform/base/Clock.h"
#include "platform/host/HostFolders.h"
#include "tests/platform/host/TestFolders.h"

namespace {

namespace fs = std::filesystem;

// True once the thread has finished the handle's read; gives up after a
// generous bound so a broken thread fails the test instead of hanging it.
bool WaitForThread(IOSFileStream* handle) {
    // At least 20 seconds in total, at one millisecond or more a pass. Polling matters here:
    // WaitFileStreamRead completes the read even with no thread running, so using it would hide a
    // thread that does nothing.
    for (int pass = 0; pass < 20000; ++pass) {
        if (!IsFileStreamReadPending(handle)) {
            return true;
        }
        SleepMicroseconds(1000);
    }
    return false;
}

// Returns an empty pointer when the open fails, so callers check it with ASSERT_TRUE before use.
// On success the returned pointer owns the handle.
FileStreamPtr Open(int32_t location, std::string_view name, int32_t mode) {
    IOSFileStream* handle = nullptr;
    EXPECT_EQ(OpenFileStream(location, &handle, name, mode), kFileResultOk) << name;
    return FileStreamPtr(handle);
}

TEST(HostFoldersTest, DefaultDocumentsFolderFollowsXdgThenHome) {
    struct sCase {
        const char* xdgDataHome;
        const char* home;
        const char* expected;
    };
    // A trailing slash on the XDG folder must not be doubled. Unset, empty and relative values of
    // it all fall back to .local/share under the home folder.
    const sCase cases[] = {
        {"/xdg/data", "/home/ana", "/xdg/data/mvk/Documents"},
        {"/xdg/data/", "/home/ana", "/xdg/data/mvk/Documents"},
        {nullptr, "/home/ana", "/home/ana/.local/share/mvk/Documents"},
        {"", "/home/ana", "/home/ana/.local/share/mvk/Documents"},
        {"relative/data", "/home/ana", "/home/ana/.local/share/mvk/Documents"},
    };
    for (const sCase& c : cases) {
        EXPECT_EQ(DefaultDocumentsFolder(c.xdgDataHome, c.home), c.expected)
            << (c.xdgDataHome ? c.xdgDataHome : "(unset)");
    }
}

TEST(FileStreamPathTest, WritesGoToDocumentsAndBundleGetsOneSlash) {
    struct sCase {
        const char* bundle;
        int32_t location;
        int32_t mode;
        const char* expected;
    };
    // The location counts only for the two reading modes. In the last two rows the bundle is asked
    // for, but the mode leads to Documents.
    const sCase cases[] = {
        {"/game/data", kFileLocationBundle, kFileModeRead, "/game/data/a.bin"},
        {"/game/data/", kFileLocationBundle, kFileModeRead, "/game/data/a.bin"},
        {"/game/data", kFileLocationBundle, kFileModeStreamed, "/game/data/a.bin"},
        {"/game/data", kFileLocationDocuments, kFileModeRead, "/home/docs/a.bin"},
        {"/game/data", kFileLocationBundle, kFileModeWrite, "/home/docs/a.bin"},
        {"/game/data", kFileLocationBundle, kFileModeUpdate, "/home/docs/a.bin"},
    };
    cTestFolders restore;
    SetDocumentsFolder("/home/docs");
    for (const sCase& c : cases) {
        SetBundleFolder(c.bundle);
        EXPECT_EQ(MakeFilePath(c.location, "a.bin", c.mode), c.expected)
            << c.bundle << " location " << c.location << " mode " << c.mode;
    }
    // Without a name the result is the folder itself, with no slash at the end.
    EXPECT_EQ(MakeDocumentsPath(), "/home/docs");
    EXPECT_EQ(MakeDocumentsPath("savegame1"), "/home/docs/savegame1");
}

class FileStreamTest : public ::testing::Test {
protected:
    cTestFolders mFolders;
};

TEST_F(FileStreamTest, OpenForWritingCreatesTheFileInDocuments) {
    // Documents does not exist yet: the first write makes it.
    const fs::path documents = mFolders.Root() / "new" / "Documents";
    SetDocumentsFolder(documents.string());
    {
        // The bundle location is passed on purpose, to show that a written file still lands in
        // Documents. The inner block closes the file before its contents are checked.
        FileStreamPtr file = Open(kFileLocationBundle, "written.bin", kFileModeWrite);
        ASSERT_TRUE(file);
        EXPECT_EQ(WriteFileStream(file.get(), "abc", 3), kFileResultOk);
    }
    EXPECT_EQ(ReadWholeFile(documents / "written.bin"), Bytes("abc"));
    EXPECT_FALSE(fs::exists(mFolders.Bundle() / "written.bin"));

    // Mode 1 truncates what was there.
    {
        FileStreamPtr file = Open(kFileLocationBundle, "written.bin", kFileModeWrite);
        ASSERT_TRUE(file);
    }
    // Nothing was written this time, so the open alone emptied the file.
    EXPECT_EQ(fs::file_size(documents / "written.bin"), 0u);
}

TEST_F(FileStreamTest, UpdateModeCreatesMissingFileAndKeepsExistingContents) {
    {
        FileStreamPtr created = Open(kFileLocationDocuments, "fresh.sav", kFileModeUpdate);
        ASSERT_TRUE(created);
        // Size 0 rather than an error: a missing file is created empty.
        EXPECT_EQ(GetFileStreamSize(created.get()), 0);
    }
    EXPECT_TRUE(fs::exists(mFolders.Documents() / "fresh.sav"));

    WriteWholeFile(mFolders.Documents() / "kept.sav", "0123456789");
    {
        FileStreamPtr file = Open(kFileLocationBundle, "kept.sav", kFileModeUpdate);
        ASSERT_TRUE(file);
        std::array<char, 4> read{};
        EXPECT_EQ(SeekFileStream(file.get(), 2), kFileResultOk);
        EXPECT_EQ(ReadFileStream(file.get(), read.data(), 4), kFileResultOk);
        EXPECT_EQ(std::string(read.data(), 4), "2345");
        EXPECT_EQ(SeekFileStream(file.get(), 8), kFileResultOk);
        // Writing three bytes at position 8 of a ten-byte file replaces the last two and adds one,
        // giving eleven bytes: 01234567xyz.
        EXPECT_EQ(WriteFileStream(file.get(), "xyz", 3), kFileResultOk);
    }
    EXPECT_EQ(ReadWholeFile(mFolders.Documents() / "kept.sav"), Bytes("01234567xyz"));
}

TEST_F(FileStreamTest, WriteToAFullDeviceReportsAnError) {
    // A buffered write that only fails when flushed must still be reported.
    std::error_code error;
    // On Linux /dev/full can be opened, but every write to it fails for lack of space. The link
    // gives it a name inside Documents. Passing an error code keeps a refused link from throwing,
    // so the test is skipped instead.
    fs::create_symlink("/dev/full", mFolders.Documents() / "full.sav", error);
    if (error || !fs::exists("/dev/full")) {
        GTEST_SKIP() << "no /dev/full here";
    }
    FileStreamPtr file = Open(kFileLocationDocuments, "full.sav", kFileModeWrite);
    ASSERT_TRUE(file);
    // The error has to come from the write call itself, not first from the close, where a caller
    // could easily miss it.
    EXPECT_EQ(WriteFileStream(file.get(), "save", 4), kFileResultIoError);
}

TEST_F(FileStreamTest, FailedOpenReturnsOneAndLeavesTheHandle) {
    WriteWholeFile(mFolders.Bundle() / "here.bin", "data");
    struct sCase {
        const char* name;
        int32_t mode;
    };
    // In the last row the folders inside the name are missing. Opening for writing makes the
    // Documents folder when needed, but not further folders named in the path.
    const sCase cases[] = {
        {"here.bin", 4},   // unknown mode, though the file exists
        {"here.bin", -1},  // unknown mode
        {"missing.bin", kFileModeRead},
        {"missing.bin", kFileModeStreamed},
        {"no/such/folder.bin", kFileModeWrite},
    };
    for (const sCase& c : cases) {
        // Any non-null address will do as a marker, since it is only compared and never used as a
        // stream. Starting from null would not show whether a failed open had cleared the handle.
        IOSFileStream* untouched = reinterpret_cast<IOSFileStream*>(&mFolders);
        IOSFileStream* handle = untouched;
        EXPECT_EQ(OpenFileStream(kFileLocationBundle, &handle, c.name, c.mode),
                  kFileResultCannotOpen)
            << c.name << " mode " << c.mode;
        EXPECT_EQ(handle, untouched);
    }
}

TEST_F(FileStreamTest, ShortReadStoresWhatWasThereAndReportsEndOfFile) {
    const std::vector<uint8_t> content = PatternBytes(40, 9);
    WriteWholeFile(mFolders.Bundle() / "short.bin", content);
    FileStreamPtr file = Open(kFileLocationBundle, "short.bin", kFileModeRead);
    ASSERT_TRUE(file);

    // The filler shows which bytes the read touched. From position 35 of 40 only five bytes are
    // left, so a request for ten fills five and the last five must still be 0xEE.
    std::vector<uint8_t> buffer(10, 0xEE);
    ASSERT_EQ(SeekFileStream(file.get(), 35), kFileResultOk);
    EXPECT_EQ(ReadFileStream(file.get(), buffer.data(), 10), kFileResultEndOfFile);
    std::vector<uint8_t> expected(content.begin() + 35, content.end());
    expected.resize(10, 0xEE);
    EXPECT_EQ(buffer, expected);
}

TEST_F(FileStreamTest, SeekFailureAndSizeKeepsThePosition) {
    WriteWholeFile(mFolders.Bundle() / "sized.bin", "abcdefgh");
    FileStreamPtr file = Open(kFileLocationBundle, "sized.bin", kFileModeRead);
    ASSERT_TRUE(file);

    // A refused seek leaves the handle usable, as the calls below show.
    EXPECT_EQ(SeekFileStream(file.get(), -1), kFileResultIoError);
    ASSERT_EQ(SeekFileStream(file.get(), 3), kFileResultOk);
    // Asked at position 3. The next byte read is 'd', the one at index 3, so finding the size did
    // not move the position.
    EXPECT_EQ(GetFileStreamSize(file.get()), 8);
    char next = 0;
    EXPECT_EQ(ReadFileStream(file.get(), &next, 1), kFileResultOk);
    EXPECT_EQ(next, 'd');
}

TEST_F(FileStreamTest, ShortReadsReportEndOfFileOrErrorPlainAndStreamed) {
    WriteWholeFile(mFolders.Bundle() / "hundred.bin", PatternBytes(100, 3));
    // A folder can be opened for reading on Linux and fails only when it is read, which gives a
    // read error distinct from the end of the file.
    fs::create_directory(mFolders.Bundle() / "folder");
    struct sCase {
        const char* name;
        int32_t mode;
        int32_t length;
        int32_t expected;
    };
    const sCase cases[] = {
        {"hundred.bin", kFileModeRead, 100, kFileResultOk},
        {"hundred.bin", kFileModeRead, 200, kFileResultEndOfFile},
        {"folder", kFileModeRead, 16, kFileResultIoError},
        {"hundred.bin", kFileModeStreamed, 100, kFileResultOk},
        {"hundred.bin", kFileModeStreamed, 200, kFileResultEndOfFile},
        {"hundred.bin", kFileModeStreamed, 200000, kFileResultEndOfFile},
        {"folder", kFileModeStreamed, 16, kFileResultIoError},
    };
    const std::vector<uint8_t> content = PatternBytes(100, 3);
    for (const sCase& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " mode " + std::to_string(c.mode) + " length " +
                     std::to_string(c.length));
        FileStreamPtr file = Open(kFileLocationBundle, c.name, c.mode);
        ASSERT_TRUE(file);
        std::vector<uint8_t> buffer(static_cast<size_t>(c.length), 0x5A);
        if (c.mode == kFileModeStreamed) {
            // For a streamed handle this result says only that the read was queued, so it is good
            // even for the folder. The outcome comes from GetFileStreamResult, which also
            // completes the read, as no thread is running here.
            EXPECT_EQ(ReadFileStream(file.get(), buffer.data(), c.length), kFileResultOk);
            EXPECT_EQ(GetFileStreamResult(file.get()), c.expected);
            EXPECT_FALSE(IsFileStreamReadPending(file.get()));
        } else {
            EXPECT_EQ(ReadFileStream(file.get(), buffer.data(), c.length), c.expected);
        }
        // After a read error no promise is checked about the buffer's contents.
        if (c.expected != kFileResultIoError) {
            // What the file held arrives; the rest keeps its old contents.
            std::vector<uint8_t> expected = content;
            // With length 200, for example, this is the file's 100 bytes followed by 100 bytes of
            // filler. With length 100 it adds nothing.
            expected.resize(buffer.size(), 0x5A);
            EXPECT_EQ(buffer, expected);
        }
    }
}

class FileStreamStreamedTest : public FileStreamTest {
protected:
    // A thread left over from another test could complete a read at any moment, and the checks
    // that a read is still pending would then pass or fail by chance.
    void SetUp() override { ASSERT_FALSE(IsFileStreamThreadRunning()); }

    // Writes a patterned file to the bundle and returns the same bytes, for comparison with what
    // is read.
    std::vector<uint8_t> MakeFile(const char* name, size_t size, uint8_t seed) {
        std::vector<uint8_t> bytes = PatternBytes(size, seed);
        WriteWholeFile(mFolders.Bundle() / name, bytes);
        return bytes;
    }
};

TEST_F(FileStreamStreamedTest, SecondReadCompletesTheFirstBeforeQueuing) {
    const std::vector<uint8_t> content = MakeFile("stream.bin", 300000, 1);
    FileStreamPtr file = Open(kFileLocationBundle, "stream.bin", kFileModeStreamed);
    ASSERT_TRUE(file);

    std::vector<uint8_t> first(150000, 0);
    std::vector<uint8_t> second(1000, 0);
    EXPECT_EQ(ReadFileStream(file.get(), first.data(), 150000), kFileResultOk);
    // Without a thread nothing works on the read in the background, so it is sure to be pending
    // still and the buffer untouched.
    EXPECT_TRUE(IsFileStreamReadPending(file.get()));
    EXPECT_EQ(first, std::vector<uint8_t>(150000, 0));

    // A handle holds one pending read at a time. This call first finishes the earlier one on the
    // calling thread, which fills first, and then queues its own, leaving second at zero.
    EXPECT_EQ(ReadFileStream(file.get(), second.data(), 1000), kFileResultOk);
    EXPECT_EQ(first, std::vector<uint8_t>(content.begin(), content.begin() + 150000));
    EXPECT_TRUE(IsFileStreamReadPending(file.get()));
    EXPECT_EQ(second, std::vector<uint8_t>(1000, 0));

    EXPECT_EQ(WaitFileStreamRead(file.get()), kFileResultOk);
    // The second read goes on at 150000, where the first one ended.
    EXPECT_EQ(second, std::vector<uint8_t>(content.begin() + 150000, content.begin() + 151000));
}

TEST_F(FileStreamStreamedTest, SeekAndSizeCompleteThePendingRead) {
    const std::vector<uint8_t> content = MakeFile("stream.bin", 5000, 2);
    FileStreamPtr file = Open(kFileLocationBundle, "stream.bin", kFileModeStreamed);
    ASSERT_TRUE(file);

    std::vector<uint8_t> head(1000, 0);
    ASSERT_EQ(ReadFileStream(file.get(), head.data(), 1000), kFileResultOk);
    // The size query finishes the pending read first, then leaves the position at 1000, from which
    // the next read continues.
    EXPECT_EQ(GetFileStreamSize(file.get()), 5000);
    EXPECT_EQ(head, std::vector<uint8_t>(content.begin(), content.begin() + 1000));

    std::vector<uint8_t> more(10, 0);
    ASSERT_EQ(ReadFileStream(file.get(), more.data(), 10), kFileResultOk);
    // The seek has to finish the pending read before it moves. In the other order, more would
    // receive the bytes from 4000 instead of those from 1000.
    ASSERT_EQ(SeekFileStream(file.get(), 4000), kFileResultOk);
    // Read from where the first read left off, before the seek.
    EXPECT_EQ(more, std::vector<uint8_t>(content.begin() + 1000, content.begin() + 1010));
    ASSERT_EQ(ReadFileStream(file.get(), more.data(), 10), kFileResultOk);
    ASSERT_EQ(WaitFileStreamRead(file.get()), kFileResultOk);
    EXPECT_EQ(more, std::vector<uint8_t>(content.begin() + 4000, content.begin() + 4010));
}

TEST_F(FileStreamStreamedTest, CloseCompletesALargePendingRead) {
    const std::vector<uint8_t> content = MakeFile("large.bin", 250000, 4);
    // A raw handle, because the test closes it itself and needs the result of the close.
    IOSFileStream* handle = nullptr;
    ASSERT_EQ(OpenFileStream(kFileLocationBundle, &handle, "large.bin", kFileModeStreamed),
              kFileResultOk);
    std::vector<uint8_t> buffer(200000, 0);
    ASSERT_EQ(ReadFileStream(handle, buffer.data(), 200000), kFileResultOk);
    // With no thread running, the close reads all 200000 bytes itself. A caller must therefore
    // keep the buffer alive until the handle is closed, even if it no longer wants the data.
    EXPECT_EQ(CloseFileStream(handle), kFileResultOk);
    EXPECT_EQ(buffer, std::vector<uint8_t>(content.begin(), content.begin() + 200000));
}

TEST_F(FileStreamStreamedTest, ThreadFillsAReadInChunks) {
    const std::vector<uint8_t> content = MakeFile("chunked.bin", 200000, 5);
    // Declared before the file, so it is destroyed after it: the handle closes while the thread is
    // still running.
    cFileStreamThreadScope thread;
    FileStreamPtr file = Open(kFileLocationBundle, "chunked.bin", kFileModeStreamed);
    ASSERT_TRUE(file);

    std::vector<uint8_t> buffer(200000, 0);
    ASSERT_EQ(ReadFileStream(file.get(), buffer.data(), 200000), kFileResultOk);
    ASSERT_TRUE(WaitForThread(file.get()));
    EXPECT_EQ(buffer, content);
    EXPECT_EQ(GetFileStreamResult(file.get()), kFileResultOk);
}

TEST_F(FileStreamStreamedTest, ClosingOneOfThreeLeavesTheOthersServed) {
    constexpr size_t kSize = 150000;
    // Different seeds give the files different contents, so data delivered to the wrong handle
    // would be noticed.
    const std::array<std::vector<uint8_t>, 3> contents = {MakeFile("s0.bin", kSize, 10),
                                                          MakeFile("s1.bin", kSize, 20),
                                                          MakeFile("s2.bin", kSize, 30)};
    // Streamed handles sit newest first, so closing 1 is the middle of the
    // list, 2 its head and 0 its tail.
    for (size_t closed = 0; closed < 3; ++closed) {
        SCOPED_TRACE("closed handle " + std::to_string(closed));
        cFileStreamThreadScope thread;
        // Raw handles, because the test decides which one is closed first and when.
        std::array<IOSFileStream*, 3> handles{};
        for (size_t i = 0; i < 3; ++i) {
            const std::string name = "s" + std::to_string(i) + ".bin";
            ASSERT_EQ(OpenFileStream(kFileLocationBundle, &handles[i], name, kFileModeStreamed),
                      kFileResultOk);
        }
        std::array<std::vector<uint8_t>, 3> buffers;
        // All three reads are queued before the close, so the handle is taken out of the list
        // while the others may still have work waiting.
        for (size_t i = 0; i < 3; ++i) {
            buffers[i].assign(kSize, 0);
            ASSERT_EQ(ReadFileStream(handles[i], buffers[i].data(), kSize), kFileResultOk);
        }
        // Its read may be waiting, half done or finished at this point. In each case the buffer
        // must be complete when the call returns.
        ASSERT_EQ(CloseFileStream(handles[closed]), kFileResultOk);
        EXPECT_EQ(buffers[closed], contents[closed]);

        for (size_t i = 0; i < 3; ++i) {
            if (i == closed) {
                continue;
            }
            ASSERT_TRUE(WaitForThread(handles[i])) << "handle " << i;
            EXPECT_EQ(buffers[i], contents[i]) << "handle " << i;
            // The list still reaches this handle for a further read.
            ASSERT_EQ(SeekFileStream(handles[i], 0), kFileResultOk);
            // Cleared so that the data of the first read cannot satisfy the check on the second.
            // The seek to 0 was needed because the first read used up the whole file.
            buffers[i].assign(kSize, 0);
            ASSERT_EQ(ReadFileStream(handles[i], buffers[i].data(), kSize), kFileResultOk);
            ASSERT_TRUE(WaitForThread(handles[i])) << "handle " << i;
            EXPECT_EQ(buffers[i], contents[i]) << "handle " << i;
        }
        // The remaining handles are closed inside the pass, before the thread scope ends.
        for (size_t i = 0; i < 3; ++i) {
            if (i != closed) {
                CloseFileStream(handles[i]);
            }
        }
    }
}

TEST_F(FileStreamStreamedTest, ThreadStopsAndStartsAgain) {
    const std::vector<uint8_t> content = MakeFile("again.bin", 70000, 6);
    // The scope ends with each round, so the second round shows that the thread can be started
    // again after a stop and still serves reads.
    for (int round = 0; round < 2; ++round) {
        cFileStreamThreadScope thread;
        EXPECT_TRUE(IsFileStreamThreadRunning());
        FileStreamPtr file = Open(kFileLocationBundle, "again.bin", kFileModeStreamed);
        ASSERT_TRUE(file);
        std::vector<uint8_t> buffer(content.size(), 0);
        ASSERT_EQ(ReadFileStream(file.get(), buffer.data(), 70000), kFileResultOk);
        ASSERT_TRUE(WaitForThread(file.get()));
        EXPECT_EQ(buffer, content);
    }
    // Checked outside the loop, after the last scope has ended.
    EXPECT_FALSE(IsFileStreamThreadRunning());
}

TEST_F(FileStreamTest, DeleteDocumentsFileRemovesOnlyTheDocumentsCopy) {
    WriteWholeFile(mFolders.Documents() / "savegame1", "save");
    WriteWholeFile(mFolders.Bundle() / "savegame1", "data");
    // The bundle location is passed although only the copy in Documents goes: the location does
    // not choose the folder that is deleted from.
    EXPECT_EQ(DeleteDocumentsFile(kFileLocationBundle, "savegame1"), kFileResultOk);
    EXPECT_FALSE(fs::exists(mFolders.Documents() / "savegame1"));
    EXPECT_TRUE(fs::exists(mFolders.Bundle() / "savegame1"));
}

TEST_F(FileStreamTest, DeleteDocumentsFileFailureIsLoggedAndReturnsThree) {
    ::testing::internal::CaptureStderr();
    // Deleting a file that does not exist counts as a failure, and the log has to carry the
    // system's reason for it.
    EXPECT_EQ(DeleteDocumentsFile(kFileLocationDocuments, "savegame2"), kFileResultIoError);
    const std::string log = ::testing::internal::GetCapturedStderr();
    EXPECT_THAT(log, ::testing::HasSubstr("couldn't delete prefs plist file: "));
    EXPECT_THAT(log, ::testing::HasSubstr(std::strerror(ENOENT)));

    // A non-empty folder of that name cannot be removed and stays.
    fs::create_directories(mFolders.Documents() / "busy" / "inside");
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(DeleteDocumentsFile(kFileLocationDocuments, "busy"), kFileResultIoError);
    EXPECT_THAT(::testing::internal::GetCapturedStderr(),
                ::testing::HasSubstr("couldn't delete prefs plist file: "));
    EXPECT_TRUE(fs::exists(mFolders.Documents() / "busy" / "inside"));
}

TEST_F(FileStreamTest, SyncAndRenameReplaceTheTargetWhole) {
    WriteWholeFile(mFolders.Documents() / "slot", "old contents");
    {
        // The new contents go to a second name first, so the old slot stays whole until the
        // rename.
        FileStreamPtr file = Open(kFileLocationDocuments, "slot.new", kFileModeWrite);
        ASSERT_TRUE(file);
        ASSERT_EQ(WriteFileStream(file.get(), "new", 3), kFileResultOk);
        // Syncing before the rename matters: otherwise a power loss could leave the final name on
        // a file whose data never reached the disk.
        EXPECT_EQ(SyncFileStream(file.get()), kFileResultOk);
    }
    // A POSIX rename replaces an existing target in one step, so no moment exists in which slot is
    // missing or half written.
    EXPECT_EQ(RenameDocumentsFile("slot.new", "slot"), kFileResultOk);
    EXPECT_EQ(ReadWholeFile(mFolders.Documents() / "slot"), Bytes("new"));
    EXPECT_FALSE(fs::exists(mFolders.Documents() / "slot.new"));

    // A missing source is logged and leaves the target as it was.
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(RenameDocumentsFile("absent", "slot"), kFileResultIoError);
    EXPECT_THAT(::testing::internal::GetCapturedStderr(), ::testing::HasSubstr("couldn't rename"));
    EXPECT_EQ(ReadWholeFile(mFolders.Documents() / "slot"), Bytes("new"));
}

TEST_F(FileStreamTest, InjectedFaultFailsOnlyItsOperation) {
    // The operations work on two separate sets of names: b is opened, written and synced, while a
    // is renamed to c. A fault in one of the first three therefore cannot upset the rename.
    const fs::path& documents = mFolders.Documents();
    const eFileFault faults[] = {eFileFault::Open, eFileFault::Write, eFileFault::Sync,
                                 eFileFault::Rename};
    for (const eFileFault fault : faults) {
        SCOPED_TRACE("fault " + std::to_string(static_cast<int>(fault)));
        // Each pass needs a present and c absent, and a rename that worked in the pass before has
        // left them the other way round.
        WriteWholeFile(documents / "a", "A");
        fs::remove(documents / "c");
        SetFileFault(fault);
        IOSFileStream* raw = nullptr;
        const int32_t opened = OpenFileStream(kFileLocationDocuments, &raw, "b", kFileModeWrite);
        // The handle is taken over only after a successful open. With the Open fault the pointer
        // is empty, and the write and sync checks are skipped.
        FileStreamPtr file(opened == kFileResultOk ? raw : nullptr);
        // Each check compares success with "this is not the injected fault", so it demands failure
        // in one pass and success in the others. With Sync, for example, open, write and rename
        // must work and only the sync may fail.
        EXPECT_EQ(opened == kFileResultOk, fault != eFileFault::Open);
        if (file) {
            EXPECT_EQ(WriteFileStream(file.get(), "B", 1) == kFileResultOk,
                      fault != eFileFault::Write);
            EXPECT_EQ(SyncFileStream(file.get()) == kFileResultOk, fault != eFileFault::Sync);
        }
        ::testing::internal::CaptureStderr();
        // The captured log is thrown away. Capturing merely keeps the expected rename error out of
        // the test output.
        EXPECT_EQ(RenameDocumentsFile("a", "c") == kFileResultOk, fault != eFileFault::Rename);
        ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(fs::exists(documents / "c"), fault != eFileFault::Rename);
        // The fault is set globally, not per handle, so it has to be cleared before the next pass
        // and before other tests.
        SetFileFault(eFileFault::None);
    }
}

}  // namespace
