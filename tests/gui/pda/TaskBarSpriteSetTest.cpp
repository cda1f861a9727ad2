#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/foundation/RomArchive.h"
#include "engine/foundation/Trace.h"
#include "engine/renderer/Heap2d.h"
#include "engine/renderer/PngRegistry.h"
#include "engine/renderer/SpriteFrames.h"
#include "engine/renderer/Texture.h"
#include "gui/pda/TaskBar.h"
#include "tests/engine/renderer/GlTestSurface.h"
#include "tests/engine/renderer/TestResourcePackage.h"
#include "tools/sampledata/ArchiveWriter.h"
#include "tools/sampledata/TextureWriter.h"

namespace {

using tBytes = std::vector<uint8_t>;

constexpr uint16_t kTexture = 10;

void Put16(tBytes& out, uint16_t value) { out.insert(out.end(), {uint8_t(value), uint8_t(value >> 8)}); }
void Put32(tBytes& out, uint32_t value) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

// A set file: the 32-bit frame count, then 16-byte records (unused, texture
// number, u, v, pivot x, pivot y, width - 1, height - 1); frame i sits at
// u = i so the frames can be told apart.
tBytes SetBytes(uint32_t count, uint32_t recordsWritten) {
    tBytes out;
    Put32(out, count);
    for (uint32_t i = 0; i < recordsWritten; ++i) {
        for (uint16_t value : {uint16_t{0}, uint16_t{0}, static_cast<uint16_t>(i), uint16_t{0}, uint16_t{4},
                               uint16_t{4}, uint16_t{7}, uint16_t{7}}) {
            Put16(out, value);
        }
    }
    return out;
}

class TaskBarSpriteSetTest : public GlSurfaceTest {
protected:
    void SetUp() override {
        GlSurfaceTest::SetUp();
        CreateTexturePool();
        TextureManager().Init();
        PngRegistry().Clear();
        Init2DHeap(k2DHeapSize);
        std::vector<tBytes> resources(kTexture + 1);
        resources[0] = tBytes(56, 0);
        Put16(resources[1], kTexture);
        resources[kTexture] = TextureFileBytes(2, 2, GL_LUMINANCE, tBytes(4, 200));
        mPackage = std::make_unique<cTestResourcePackage>(resources);
        ASSERT_TRUE(mPackage->IsOpen());
        ASSERT_TRUE(LoadSpriteTextureTable(1));
    }
    void TearDown() override {
        mTaskBar.reset();
        if (mPackage) mPackage->DestroyResources();
        mPackage.reset();
        Shutdown2DHeap();
        PngRegistry().Clear();
        GlSurfaceTest::TearDown();
    }
    void WriteArchive(const std::vector<sArchiveFile>& files) {
        std::string error;
        ASSERT_TRUE(WriteRomArchive(mPackage->Folders().Bundle(), files, &error)) << error;
        RomArchive().InitWithoutResourceManager();
    }
    static int32_t LinesNaming(const cTraceCapture& capture, const std::string& name) {
        int32_t count = 0;
        const std::string& lines = capture.Lines();
        for (size_t start = 0; start < lines.size();) {
            size_t end = lines.find('\n', start);
            if (end == std::string::npos) end = lines.size();
            if (lines.substr(start, end - start).find(name) != std::string::npos) ++count;
            start = end + 1;
        }
        return count;
    }

    std::unique_ptr<Gui::cTaskBar> mTaskBar = std::make_unique<Gui::cTaskBar>();
    std::unique_ptr<cTestResourcePackage> mPackage;
};

TEST_F(TaskBarSpriteSetTest, InitLendsTheAlwaysLoadedFramesAndNothingBeyondThem) {
    WriteArchive({{"SS_AlwaysLoaded.bin", SetBytes(129, 129)}});
    mTaskBar->Init();
    mPackage->Flush();
    ASSERT_TRUE(mTaskBar->IsAlwaysLoadedSetLoaded());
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
        std::vector<sArchiveFile> files = {{"SS_Other.bin", SetBytes(1, 1)}};
        if (c.present) {
            files.push_back({"SS_AlwaysLoaded.bin", c.bytes});
            files.push_back({"SS_PdaSprites.bin", c.bytes});
        }
        WriteArchive(files);
        mTaskBar = std::make_unique<Gui::cTaskBar>();
        const cTraceCapture capture;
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
