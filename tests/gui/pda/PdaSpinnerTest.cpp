// The menus' busy spinner, drawn from frame 2 of the PDA sprite set: it
// fades in to half alpha while turning, fades out and goes, and a second
// request while one is shown keeps that one; the set going with the menus
// takes a spinner still shown along.

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "engine/renderer/SpriteManager.h"
#include "gui/pda/Pda.h"
#include "gui/pda/TaskBar.h"
#include "tests/engine/renderer/SpriteSetTestSupport.h"

namespace {

constexpr uint16_t kTexture = 10;

class PdaSpinnerTest : public SpriteSetPackageTest {
protected:
    void SetUp() override {
        SetUpPackage({kTexture}, {kTexture});
        CreateSpritePool();
        std::vector<sSpriteFileFrame> frames;
        for (uint16_t i = 0; i < 3; ++i) frames.push_back({0, 0, i, 0, 4, 4, 7, 7});
        WriteArchive({{"SS_PdaSprites.bin", SpriteSetFileBytes(3, frames)}});
        TaskBar().LoadPdaSprites(true);
        mPackage->Flush();
        ASSERT_TRUE(TaskBar().IsPdaSpriteSetLoaded());
    }
    void TearDown() override {
        for (int32_t frame = 0; frame < 10 && Pda().BusySpinner() != nullptr; ++frame) {
            Pda().ShowBusySpinner(false);
            Pda().Update();
        }
        TaskBar().LoadPdaSprites(false);
        SpriteSetPackageTest::TearDown();
    }
};

TEST_F(PdaSpinnerTest, TheSpinnerFadesInTurningAndASecondRequestKeepsIt) {
    const uint32_t freeBefore = SpritePool().FreeCount();
    Pda().ShowBusySpinner(true);
    cSprite* spinner = Pda().BusySpinner();
    ASSERT_NE(spinner, nullptr);
    EXPECT_EQ(spinner->frame, TaskBar().GetPdaSpriteFrame(2));
    EXPECT_EQ(spinner->x, 240);
    EXPECT_EQ(spinner->y, 160);
    EXPECT_EQ(spinner->GetAlpha(), 0.0f);
    EXPECT_EQ(Pda().BusySpinnerState(), 1);

    for (int32_t frame = 0; frame < 3; ++frame) Pda().Update();
    EXPECT_NEAR(spinner->GetAlpha(), 0.3f, 1e-5);
    EXPECT_EQ(spinner->rotation, static_cast<uint16_t>(-3 * 1820));

    Pda().ShowBusySpinner(true);
    EXPECT_EQ(Pda().BusySpinner(), spinner) << "the one shown is kept";
    EXPECT_EQ(SpritePool().FreeCount(), freeBefore - 1);

    for (int32_t frame = 0; frame < 5; ++frame) Pda().Update();
    EXPECT_NEAR(spinner->GetAlpha(), 0.5f, 1e-5) << "it stays at half";
    EXPECT_EQ(Pda().BusySpinnerState(), 0);

    Pda().ShowBusySpinner(false);
    EXPECT_EQ(Pda().BusySpinnerState(), 2);
    for (int32_t frame = 0; frame < 4; ++frame) Pda().Update();
    EXPECT_EQ(Pda().BusySpinner(), spinner) << "still fading out";
    // 0.1 a frame from 0.5: gone on the fifth (or, by rounding, sixth).
    for (int32_t frame = 0; frame < 2 && Pda().BusySpinner() != nullptr; ++frame) Pda().Update();
    EXPECT_EQ(Pda().BusySpinner(), nullptr);
    EXPECT_EQ(Pda().BusySpinnerState(), 0);
    EXPECT_EQ(SpritePool().FreeCount(), freeBefore);
}

// A screen that spins while it loads (the map) and is left for the game's
// HUD before the spin ends: the PDA set is released with the menus, and the
// spinner drawn from it goes first rather than turning on freed frames.
TEST_F(PdaSpinnerTest, LeavingTheMenusWhileTheSpinnerTurnsTakesItAlong) {
    const uint32_t freeBefore = SpritePool().FreeCount();
    for (const bool fadingOut : {false, true}) {
        SCOPED_TRACE(fadingOut);
        Pda().SetMemoryModel(Gui::cPda::kMenuModel);
        mPackage->Flush();
        Pda().ShowBusySpinner(true);
        ASSERT_NE(Pda().BusySpinner(), nullptr);
        Pda().Update();
        if (fadingOut) Pda().ShowBusySpinner(false);
        Pda().SetMemoryModel(Gui::cPda::kGameModel);
        EXPECT_FALSE(TaskBar().IsPdaSpriteSetLoaded());
        EXPECT_EQ(Pda().BusySpinner(), nullptr);
        EXPECT_EQ(Pda().BusySpinnerState(), 0);
        EXPECT_EQ(SpritePool().FreeCount(), freeBefore);
        Pda().Update();
    }
}

}  // namespace
