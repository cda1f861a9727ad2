// The message box's overlay drawn on a headless surface and read back: the
// dimming quad over the whole widened screen and the panel texture of the
// background table's entry, centred on the design area and zoomed with the
// fade. The box's own package also lets a test take its sprite set away.

#include "gui/window/MessageBox.h"

#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/core/FrameCounters.h"
#include "engine/foundation/FixedResourceIds.h"
#include "engine/foundation/Pool.h"
#include "engine/foundation/RomArchive.h"
#include "engine/foundation/Trace.h"
#include "engine/renderer/SpriteManager.h"
#include "engine/renderer/Texture.h"
#include "gui/window/GuiMemory.h"
#include "tests/engine/foundation/TestResourcePackage.h"
#include "tests/engine/renderer/GlTestSurface.h"
#include "tools/sampledata/ArchiveWriter.h"
#include "tools/sampledata/TextureWriter.h"

namespace {

using Gui::cMessageBox;
using tBytes = std::vector<uint8_t>;

// A 16:9 surface: the virtual screen is 128 x 768 / 72 = 1365 units wide,
// with a margin of 170 on either side of the design area; a device pixel
// is 768 / 72 units.
constexpr int32_t kWidth = 128;
constexpr int32_t kHeight = 72;
constexpr float kUnitsPerPixel = 768.0f / kHeight;
constexpr int32_t kMargin = 170;
// Package: resource 1 the background texture table, 2 the panel, a 256 x
// 128 orange picture.
constexpr uint16_t kTableId = 1;
constexpr uint16_t kPanelId = 2;
constexpr uint16_t kPanelWidth = 256;
constexpr uint16_t kPanelHeight = 128;
constexpr uint8_t kOrange[4] = {255, 136, 0, 255};

// The table: 16-bit texture ids by background number, 0xFFFF for none.
tBytes BackgroundTable() {
    tBytes table(2 * 120, 0xFF);
    table[2 * cMessageBox::kPanelEntry] = static_cast<uint8_t>(kPanelId);
    table[2 * cMessageBox::kPanelEntry + 1] = 0;
    return table;
}

tBytes PanelTexture() {
    tBytes texels;
    for (uint32_t i = 0; i < uint32_t{kPanelWidth} * kPanelHeight; ++i) texels.insert(texels.end(), kOrange, kOrange + 4);
    return TextureFileBytes(kPanelWidth, kPanelHeight, GL_RGBA, texels);
}

// A sprite set of count solid frames: the 32-bit count, then 16-byte frames
// (flags, texture number, u, v, pivot x, pivot y, width, height) whose
// texture number is in no table.
tBytes SolidSpriteSet(uint32_t count) {
    tBytes out;
    for (int32_t i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(count >> (8 * i)));
    for (uint32_t frame = 0; frame < count; ++frame) {
        for (uint16_t value : {uint16_t{0}, uint16_t{0xFFFF}, uint16_t{0}, uint16_t{0}, uint16_t{0}, uint16_t{0},
                               uint16_t{40}, uint16_t{20}}) {
            out.push_back(static_cast<uint8_t>(value));
            out.push_back(static_cast<uint8_t>(value >> 8));
        }
    }
    return out;
}

std::vector<uint64_t>& Reported() {
    static std::vector<uint64_t> calls;
    return calls;
}
void OnReport(uint64_t user) { Reported().push_back(user); }

// The device pixel (GL rows from the bottom) of a virtual point.
int32_t PixelX(float x) { return static_cast<int32_t>((x + kMargin) / kUnitsPerPixel); }
int32_t PixelY(float y) { return static_cast<int32_t>((768.0f - y) / kUnitsPerPixel); }

class MessageBoxOverlayTest : public GlSurfaceTest {
protected:
    MessageBoxOverlayTest() : GlSurfaceTest(kWidth, kHeight) {}

    void SetUp() override {
        GlSurfaceTest::SetUp();
        CreateTexturePool();
        TextureManager().Init();
        CreateSpritePool();
        std::vector<tBytes> resources(3);
        resources[0] = tBytes(56, 0);
        resources[kTableId] = BackgroundTable();
        resources[kPanelId] = PanelTexture();
        mPackage = std::make_unique<cTestResourcePackage>(resources);
        ASSERT_TRUE(mPackage->IsOpen());
        SetFixedResourceId(kFixedIdBackgroundTextures, kTableId);
        SetFrameCounter(100);
        mBox.reset(new cMessageBox(200, nullptr));
        ASSERT_TRUE(mBox->Init());
    }

    void TearDown() override {
        mBox.reset();
        ClearFixedResourceIds();
        if (mPackage) mPackage->DestroyResources();
        mPackage.reset();
        // Away from the archive that went with the package's folder.
        if (mWroteArchive) RomArchive().InitWithoutResourceManager();
        GlSurfaceTest::TearDown();
    }

    // The game-data archive of the package's folder holds these files.
    void WriteArchive(const std::vector<sArchiveFile>& files) {
        std::string error;
        ASSERT_TRUE(WriteRomArchive(mPackage->Folders().Bundle(), files, &error)) << error;
        RomArchive().InitWithoutResourceManager();
        mWroteArchive = true;
    }

    void Update(int32_t frames) {
        for (int32_t i = 0; i < frames; ++i) {
            AdvanceFrameCounter();
            mBox->Update();
        }
    }

    // White under the PDA's 2D pass, then the overlay.
    void DrawOverlay() {
        cGlInterface& gl = Iface();
        ClearTo(1.0f, 1.0f, 1.0f, 1.0f);
        gl.MatrixMode(kGlProjection);
        gl.LoadIdentity();
        gl.OrthoScreen(0.0f, 1024.0f, 0.0f, 768.0f, 0.0f, 1.0f);
        gl.MatrixMode(kGlModelView);
        gl.LoadIdentity();
        gl.SetBlend(true, false);
        gl.SetBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        mBox->DrawOverlay();
        gl.Flush();
    }

    std::unique_ptr<cTestResourcePackage> mPackage;
    std::unique_ptr<cMessageBox> mBox;
    bool mWroteArchive = false;
};

TEST_F(MessageBoxOverlayTest, TheFadedInOverlayDimsTheWidenedScreenAndCentresThePanel) {
    ASSERT_EQ(mBox->Show(Gui::kMessageBoxOk, nullptr, nullptr, nullptr, nullptr), 1);
    ASSERT_EQ(mBox->BackgroundTexture(), kPanelId);
    mPackage->Flush();
    Update(12);
    ASSERT_EQ(mBox->OverlayAlpha(), 1.0f);
    ASSERT_NE(LoadedTexture(kPanelId), nullptr);
    DrawOverlay();

    // Black at alpha 128 over white leaves 127; the margin at x -100 too.
    // The destination alpha is blended the same way.
    const sRgba dimmed{127, 127, 127, 191};
    for (float x : {-100.0f, 20.0f, 1100.0f}) {
        SCOPED_TRACE(x);
        EXPECT_TRUE(RgbaNear(Pixel(PixelX(x), PixelY(700.0f)), dimmed));
    }
    // The panel covers 384 +- 64 and 512 +- 128.
    const sRgba orange{255, 136, 0, 255};
    EXPECT_TRUE(RgbaNear(Pixel(PixelX(512.0f), PixelY(384.0f)), orange));
    EXPECT_TRUE(RgbaNear(Pixel(PixelX(400.0f), PixelY(340.0f)), orange));
    EXPECT_TRUE(RgbaNear(Pixel(PixelX(512.0f), PixelY(470.0f)), dimmed));
    EXPECT_TRUE(RgbaNear(Pixel(PixelX(660.0f), PixelY(384.0f)), dimmed));
}

TEST_F(MessageBoxOverlayTest, WhileThePanelLoadsOnlyTheDimmingIsDrawnAndTheContentsStayHidden) {
    ASSERT_EQ(mBox->Show(Gui::kMessageBoxOk, nullptr, nullptr, nullptr, nullptr), 1);
    // Nothing is completed until the package is flushed: the stage
    // restarts every update and the contents stay hidden.
    Update(12);
    ASSERT_FALSE(IsResourceReady(kPanelId));
    EXPECT_EQ(mBox->FadeState(), cMessageBox::kFadeOverlayIn);
    EXPECT_EQ(mBox->ContentAlpha(), 0.0f);
    EXPECT_EQ(mBox->OverlayAlpha(), 0.0f);
    mPackage->Flush();
    Update(11);
    EXPECT_EQ(mBox->FadeState(), cMessageBox::kFadeIdle);
    EXPECT_EQ(mBox->ContentAlpha(), 1.0f);
}

// Frames 0 and 1 only: the spinner and the right button's image are there,
// the other buttons' image and the progress bar's four are not.
TEST_F(MessageBoxOverlayTest, WithoutItsSpriteSetOrWithAShortOneTheBoxStillFadesInTimesOutAndCloses) {
    struct sCase {
        const char* what;
        bool shortSet;
        int32_t mode;
    };
    const sCase cases[] = {
        {"no set, two buttons", false, Gui::kMessageBoxYesNo},
        {"no set, busy", false, Gui::kMessageBoxBusy},
        {"no set, progress", false, Gui::kMessageBoxProgress},
        {"short set, two buttons", true, Gui::kMessageBoxYesNo},
        {"short set, busy", true, Gui::kMessageBoxBusy},
        {"short set, progress", true, Gui::kMessageBoxProgress},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.shortSet && !mWroteArchive) WriteArchive({{"SS_Windows.bin", SolidSpriteSet(2)}});
        Reported().clear();
        cTraceCapture trace;
        mBox->mDuration = 3;
        ASSERT_EQ(mBox->Show(c.mode, nullptr, nullptr, nullptr, nullptr), 1);
        mBox->SetResultCallback(&OnReport, 4);
        mBox->SetClosedCallback(&OnReport, 5);
        EXPECT_EQ(mBox->HasSpriteSet(), c.shortSet);
        EXPECT_EQ(trace.Contains("Message box: SS_Windows.bin not loaded"), !c.shortSet) << trace.Lines();
        EXPECT_EQ(mBox->LeftButton().GetSprite(), nullptr);
        EXPECT_EQ(mBox->RightButton().GetSprite() != nullptr, c.shortSet);
        EXPECT_EQ(mBox->ProgressFill(), nullptr);
        mPackage->Flush();

        Update(11);
        EXPECT_EQ(mBox->FadeState(), cMessageBox::kFadeIdle);
        EXPECT_EQ(mBox->ContentAlpha(), 1.0f);
        Update(4);
        ASSERT_FALSE(Reported().empty());
        EXPECT_EQ(Reported()[0], 4u);
        EXPECT_EQ(mBox->mResult, 0);

        mBox->Hide(false);
        Update(2 * cMessageBox::kFadeStageFrames + 1);
        EXPECT_EQ(mBox->mShown, 0);
        EXPECT_EQ(mBox->mRemoved, 0);
        EXPECT_EQ(Reported().back(), 5u);
    }
}

}  // namespace
