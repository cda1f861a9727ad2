/*
 * Checks how the task bar loads its two sprite sets from an archive, one through Init and the
 * other through LoadPdaSprites, and which frames it lends afterwards. Each test writes its own
 * archive into the package that the base fixture sets up; the tests of good files flush the
 * package before they look at frames. A frame carries its index in u, so a wrong frame is noticed
 * as well as a missing one. Bad files are judged by the trace log, where repeated requests must
 * leave one line for each file.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/foundation/Trace.h"
#include "engine/renderer/SpriteFrames.h"
#include "gui/pda/TaskBar.h"
#include "tests/engine/renderer/SpriteSetTestSupport.h"
#include "tools/sampledata/ArchiveWriter.h"

namespace {

using tBytes = std::vector<uint8_t>;

constexpr uint16_t kTexture = 10;

// Frame i sits at u = i so the frames can be told apart; recordsWritten
// may fall short of count.
tBytes SetBytes(uint32_t count, uint32_t recordsWritten) {
    // The stated count and the records written are independent: SetBytes(200, 3) promises 200
    // frames and holds three.
    std::vector<sSpriteFileFrame> frames;
    for (uint32_t i = 0; i < recordsWritten; ++i) frames.push_back({0, 0, static_cast<uint16_t>(i), 0, 4, 4, 7, 7});
    return SpriteSetFileBytes(static_cast<int32_t>(count), frames);
}

class TaskBarSpriteSetTest : public SpriteSetPackageTest {
protected:
    void SetUp() override { SetUpPackage({kTexture}, {kTexture}); }
    // The task bar goes before the base class takes down the package its sets were loaded from.
    void TearDown() override {
        mTaskBar.reset();
        SpriteSetPackageTest::TearDown();
    }
    // Counts the lines that contain the name; a line with the name twice still counts once.
    static int32_t LinesNaming(const cTraceCapture& capture, const std::string& name) {
        int32_t count = 0;
        const std::string& lines = capture.Lines();
        for (size_t start = 0; start < lines.size();) {
            size_t end = lines.find('\n', start);
            // A last line without a newline ends with the text. Left at npos, end + 1 would wrap
            // to 0 and the loop would start over without end.
            if (end == std::string::npos) end = lines.size();
            if (lines.substr(start, end - start).find(name) != std::string::npos) ++count;
            start = end + 1;
        }
        return count;
    }

    // Built with the fixture, before SetUp has prepared the package, so loading has to wait for
    // Init and LoadPdaSprites.
    std::unique_ptr<Gui::cTaskBar> mTaskBar = std::make_unique<Gui::cTaskBar>();
};

TEST_F(TaskBarSpriteSetTest, InitLendsTheAlwaysLoadedFramesAndNothingBeyondThem) {
    WriteArchive({{"SS_AlwaysLoaded.bin", SetBytes(129, 129)}});
    mTaskBar->Init();
    mPackage->Flush();
    ASSERT_TRUE(mTaskBar->IsAlwaysLoadedSetLoaded());
    // 129 frames are numbered 0 to 128, so 128 is the last one lent and 129 the first refused.
    for (int32_t n : {0, 77, 93, 121, 128}) {
        const sSpriteFrame* frame = mTaskBar->GetSharedSpriteFrame(n);
        ASSERT_NE(frame, nullptr) << n;
        EXPECT_EQ(frame->u, n);
    }
    EXPECT_EQ(mTaskBar->GetSharedSpriteFrame(129), nullptr);
    EXPECT_EQ(mTaskBar->GetSharedSpriteFrame(-1), nullptr);
    // A second Init keeps the loaded set.
    const sSpriteFrame* before = mTaskBar->GetSharedSpriteFrame(5);
    mTaskBar->Init();
    EXPECT_EQ(mTaskBar->GetSharedSpriteFrame(5), before);
    // After DeInit even frame 0 is null, and pointers lent earlier, such as before, must not be
    // followed.
    mTaskBar->DeInit();
    EXPECT_EQ(mTaskBar->GetSharedSpriteFrame(0), nullptr);
}

TEST_F(TaskBarSpriteSetTest, ThePdaSetIsLoadedOnceAndReleasedOnRequest) {
    WriteArchive({{"SS_PdaSprites.bin", SetBytes(40, 40)}});
    EXPECT_FALSE(mTaskBar->IsPdaSpriteSetLoaded());
    mTaskBar->LoadPdaSprites(true);
    mPackage->Flush();
    ASSERT_TRUE(mTaskBar->IsPdaSpriteSetLoaded());
    const sSpriteFrame* header = mTaskBar->GetPdaSpriteFrame(13);
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(header->u, 13);
    mTaskBar->LoadPdaSprites(true);
    EXPECT_EQ(mTaskBar->GetPdaSpriteFrame(13), header) << "a loaded set is not read again";
    // The release ends the life of the lent frames too: header may not be read from here on.
    mTaskBar->LoadPdaSprites(false);
    EXPECT_FALSE(mTaskBar->IsPdaSpriteSetLoaded());
    EXPECT_EQ(mTaskBar->GetPdaSpriteFrame(13), nullptr);
}

// Missing, shorter than its count, and a count that overruns the file.
TEST_F(TaskBarSpriteSetTest, AMissingOrMalformedSetIsLoggedOnceByNameAndGivesNoFrames) {
    struct sCase {
        const char* name;
        bool present;
        tBytes bytes;
    };
    for (const sCase& c : {sCase{"missing", false, {}}, sCase{"short header", true, tBytes{1, 0}},
                           sCase{"count beyond the records", true, SetBytes(200, 3)}}) {
        SCOPED_TRACE(c.name);
        // Another set is in the archive in every case, so in the missing case the archive itself
        // is still there and just the name is not found.
        std::vector<sArchiveFile> files = {{"SS_Other.bin", SetBytes(1, 1)}};
        if (c.present) {
            files.push_back({"SS_AlwaysLoaded.bin", c.bytes});
            files.push_back({"SS_PdaSprites.bin", c.bytes});
        }
        WriteArchive(files);
        mTaskBar = std::make_unique<Gui::cTaskBar>();
        // Opened inside the loop so that one case's lines are not counted in the next.
        const cTraceCapture capture;
        // Three rounds ask for the always-loaded set three times and for the PDA set six times,
        // with releases between, yet each file may be named in one line of the log.
        for (int32_t i = 0; i < 3; ++i) {
            mTaskBar->Init();
            mTaskBar->LoadPdaSprites(true);
            mTaskBar->LoadPdaSprites(false);
            mTaskBar->LoadPdaSprites(true);
        }
        EXPECT_FALSE(mTaskBar->IsAlwaysLoadedSetLoaded());
        EXPECT_FALSE(mTaskBar->IsPdaSpriteSetLoaded());
        EXPECT_EQ(mTaskBar->GetSharedSpriteFrame(0), nullptr);
        EXPECT_EQ(mTaskBar->GetPdaSpriteFrame(0), nullptr);
        EXPECT_EQ(LinesNaming(capture, "SS_AlwaysLoaded.bin"), 1);
        EXPECT_EQ(LinesNaming(capture, "SS_PdaSprites.bin"), 1);
    }
}

}  // namespace
