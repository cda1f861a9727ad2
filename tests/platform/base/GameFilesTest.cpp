/*
 * Runs the game file calls against real files in the two folders, bundle and documents, that the
 * fixture holds. A test usually seeds files by path, opens one by bare name, and checks it through
 * the handle or, once the handle is closed, by path again. The choice of folder depends on the
 * open flags and on a read location that lives outside the fixture, so it has to be put back after
 * each test.
 */
#include "platform/base/GameFiles.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>
#include <vector>

#include "tests/platform/host/TestFolders.h"

namespace {

namespace fs = std::filesystem;

class GameFilesTest : public ::testing::Test {
protected:
    // MissingFileOpensAsNull ends with reads set to documents; without this reset, the next test
    // in the same process would start there.
    void TearDown() override { UseBundleForReads(); }

    // GoogleTest builds a new fixture for each test, so this is constructed anew each time and
    // outlives the handles local to a test body.
    cTestFolders mFolders;
};

// unique_ptr skips its deleter for null, so a failed open never reaches GameFileClose, while an
// ASSERT that returns early still closes an open handle.
struct sGameFileCloser {
    void operator()(IOSFileStream* handle) const { GameFileClose(handle); }
};
using GameFilePtr = std::unique_ptr<IOSFileStream, sGameFileCloser>;

std::string ReadAll(IOSFileStream* handle) {
    // Needs a non-null handle with a known size: GameFileSize gives -1 for a pipe, which the cast
    // would turn into a huge length.
    std::string text(static_cast<size_t>(GameFileSize(handle)), '\0');
    EXPECT_EQ(GameFileRead(text.data(), 0, static_cast<int32_t>(text.size()), handle),
              static_cast<int32_t>(text.size()));
    return text;
}

TEST_F(GameFilesTest, OpenChoosesTheFolderByFlagsAndReadLocation) {
    WriteWholeFile(mFolders.Bundle() / "same.bin", "from bundle");
    WriteWholeFile(mFolders.Documents() / "same.bin", "from documents");
    struct sCase {
        int32_t flags;
        bool documentsForReads;
        const char* expected;
    };
    // Without kGameFileForUpdate the read location decides; with it, documents wins even while
    // reads go to the bundle.
    const sCase cases[] = {
        {0, false, "from bundle"},
        {0, true, "from documents"},
        {0x1 | 0x4, false, "from bundle"},
        {kGameFileForUpdate, false, "from documents"},
        {kGameFileForUpdate, true, "from documents"},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE("flags " + std::to_string(c.flags) +
                     (c.documentsForReads ? " documents" : " bundle"));
        if (c.documentsForReads) {
            UseDocumentsForReads();
        } else {
            UseBundleForReads();
        }
        EXPECT_EQ(GetReadLocation(),
                  c.documentsForReads ? kFileLocationDocuments : kFileLocationBundle);
        GameFilePtr file(GameFileOpen("same.bin", c.flags));
        ASSERT_TRUE(file);
        EXPECT_EQ(ReadAll(file.get()), c.expected);
    }
}

TEST_F(GameFilesTest, UpdateFlagCreatesTheFileInDocumentsAndWritesAtTheOffset) {
    {
        GameFilePtr file(GameFileOpen("savegame0", kGameFileForUpdate));
        ASSERT_TRUE(file);
        // Writing 4 bytes at offset 2 of a new file makes the size 2 + 4 = 6, and the skipped
        // bytes 0 and 1 read back as zero.
        EXPECT_EQ(GameFileWrite("SAVE", 2, 4, file.get()), 4);
        EXPECT_EQ(GameFileSize(file.get()), 6);
        char back[4] = {};
        EXPECT_EQ(GameFileRead(back, 2, 4, file.get()), 4);
        EXPECT_EQ(std::string(back, 4), "SAVE");
    }
    EXPECT_EQ(ReadWholeFile(mFolders.Documents() / "savegame0"),
              (std::vector<uint8_t>{0, 0, 'S', 'A', 'V', 'E'}));
    EXPECT_FALSE(fs::exists(mFolders.Bundle() / "savegame0"));
}

TEST_F(GameFilesTest, MissingFileOpensAsNull) {
    EXPECT_EQ(GameFileOpen("absent.bin", 0), nullptr);
    UseDocumentsForReads();
    EXPECT_EQ(GameFileOpen("absent.bin", 0), nullptr);
}

TEST_F(GameFilesTest, ReadReturnsTheLengthOnlyWhenAllOfItArrives) {
    WriteWholeFile(mFolders.Bundle() / "ten.bin", "0123456789");
    GameFilePtr file(GameFileOpen("ten.bin", 0));
    ASSERT_TRUE(file);
    struct sCase {
        int32_t offset;
        int32_t length;
        int32_t expected;
    };
    // A partial read counts as failure: offset 6 of 10 leaves 4 bytes, so asking for 5 gives 0,
    // not 4.
    const sCase cases[] = {
        {0, 10, 10},
        {6, 4, 4},
        {6, 5, 0},   // one byte past the end
        {0, 11, 0},  // file shorter than asked
        {-1, 1, 0},  // the seek fails
    };
    for (const sCase& c : cases) {
        std::string buffer(static_cast<size_t>(c.length), '\0');
        EXPECT_EQ(GameFileRead(buffer.data(), c.offset, c.length, file.get()), c.expected)
            << "offset " << c.offset << " length " << c.length;
    }
}

TEST_F(GameFilesTest, WriteReturnsZeroWhenTheSeekOrTheWriteFails) {
    WriteWholeFile(mFolders.Documents() / "slot.sav", "ABCDEFGH");
    {
        GameFilePtr file(GameFileOpen("slot.sav", kGameFileForUpdate));
        ASSERT_TRUE(file);
        // Had the write gone on after the failed seek, "zz" would show up in the file. The check
        // below also proves that an update open keeps existing contents.
        EXPECT_EQ(GameFileWrite("zz", -4, 2, file.get()), 0);
    }
    // Nothing landed anywhere.
    EXPECT_EQ(ReadWholeFile(mFolders.Documents() / "slot.sav"), Bytes("ABCDEFGH"));

    WriteWholeFile(mFolders.Bundle() / "readonly.bin", "ABCDEFGH");
    GameFilePtr readOnly(GameFileOpen("readonly.bin", 0));
    ASSERT_TRUE(readOnly);
    // Offset 0 is valid here, so the zero comes from writing to a handle opened without the update
    // flag.
    EXPECT_EQ(GameFileWrite("zz", 0, 2, readOnly.get()), 0);
}

TEST_F(GameFilesTest, UnseekableFileNeitherReadsNorWrites) {
    const fs::path pipe = mFolders.Documents() / "pipe";
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    // Opened for reading and writing, a pipe opens without a partner.
    GameFilePtr file(GameFileOpen("pipe", kGameFileForUpdate));
    ASSERT_TRUE(file);
    EXPECT_EQ(GameFileWrite("data", 0, 4, file.get()), 0);
    char buffer[4] = {};
    EXPECT_EQ(GameFileRead(buffer, 0, 4, file.get()), 0);
    EXPECT_EQ(GameFileSize(file.get()), -1);
}

TEST_F(GameFilesTest, CreateSyncAndReplaceSwapTheFileInOneStep) {
    WriteWholeFile(mFolders.Documents() / "savegame0", "previous save");
    // Longer than "next" on purpose: if GameFileCreate kept old contents, "e and longer leftover"
    // would trail the new bytes after the replace.
    WriteWholeFile(mFolders.Documents() / "savegame0.new", "stale and longer leftover");
    {
        GameFilePtr file(GameFileCreate("savegame0.new"));
        ASSERT_TRUE(file);
        EXPECT_EQ(GameFileWrite("next", 0, 4, file.get()), 4);
        EXPECT_TRUE(GameFileSync(file.get()));
    }
    // Until the replace, the old file is whole.
    EXPECT_EQ(ReadWholeFile(mFolders.Documents() / "savegame0"), Bytes("previous save"));
    EXPECT_TRUE(GameFileReplace("savegame0.new", "savegame0"));
    EXPECT_EQ(ReadWholeFile(mFolders.Documents() / "savegame0"), Bytes("next"));
    EXPECT_FALSE(fs::exists(mFolders.Documents() / "savegame0.new"));
    EXPECT_FALSE(fs::exists(mFolders.Bundle() / "savegame0"));
}

TEST_F(GameFilesTest, CreateAndReplaceReportInjectedFailures) {
    SetFileFault(eFileFault::Open);
    EXPECT_EQ(GameFileCreate("x"), nullptr);
    // Takes the place of the Open fault, so this create succeeds and leaves "x" for the rename
    // step, whose failure then can't be blamed on a missing source.
    SetFileFault(eFileFault::Sync);
    {
        GameFilePtr file(GameFileCreate("x"));
        ASSERT_TRUE(file);
        EXPECT_FALSE(GameFileSync(file.get()));
    }
    SetFileFault(eFileFault::Rename);
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(GameFileReplace("x", "y"));
    ::testing::internal::GetCapturedStderr();
    // TearDown resets only the read location, so the fault is cleared here.
    SetFileFault(eFileFault::None);
    EXPECT_TRUE(fs::exists(mFolders.Documents() / "x"));
    EXPECT_FALSE(fs::exists(mFolders.Documents() / "y"));
}

}  // namespace
