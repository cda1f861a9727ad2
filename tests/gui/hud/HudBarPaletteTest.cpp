// The health and armour bars as the HUD draws them: 32 entries of the bottom
// background palette recoloured from the 17 colours saved at the start,
// read back entry by entry.
#include "gui/hud/HudBarPalette.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "engine/audio/SoundEffects.h"
#include "engine/core/FrameCounters.h"
#include "engine/renderer/BgManager.h"
#include "engine/renderer/Palette.h"
#include "tests/engine/peds/PlayerTestSupport.h"

namespace {

using Gui::SHudBarPalette;

// Saved colour i of the bar starting at row r reads as this.
constexpr uint16_t Colour(uint8_t row, int32_t i) { return static_cast<uint16_t>(row * 0x100 + i + 1); }

class HudBarPaletteTest : public ::testing::Test {
protected:
    void SetUp() override {
        CreatePlayerPools();
        mPlayer = &PlacePlayer(0, {});
        Gfx2d::cPalette& palette = Gfx2d::BgManager().EditPalette(Gfx2d::kScreenBottom);
        mSaved = palette;
        // Rows 12 to 15 hold the bar colours: the 16 of the bar's row and
        // the first of the next.
        for (const uint8_t row : {SHudBarPalette::kHealthRow, SHudBarPalette::kArmourRow}) {
            for (int32_t i = 0; i < 17; ++i) palette.SetEntry(row + i / 16u, i % 16u, Colour(row, i));
        }
        mHealth.Init(SHudBarPalette::kHealthRow, nullptr);
        mArmour.Init(SHudBarPalette::kArmourRow, nullptr);
        SetFrameCounter(1);
    }
    void TearDown() override {
        Gfx2d::BgManager().EditPalette(Gfx2d::kScreenBottom) = mSaved;
        DestroyPlayers();
    }

    // The saved-colour index each of the bar's 32 entries shows; -1 for a
    // colour that is none of them.
    static std::vector<int32_t> Shown(uint8_t row) {
        const Gfx2d::cPalette& palette = Gfx2d::BgManager().Palette(Gfx2d::kScreenBottom);
        std::vector<int32_t> out;
        for (uint32_t e = 0; e < 32; ++e) {
            const uint16_t c = palette.Entry(row * 16u + e);
            int32_t index = -1;
            for (int32_t i = 0; i < 17; ++i) {
                if (Colour(row, i) == c) index = i;
            }
            out.push_back(index);
        }
        return out;
    }
    // n entries of colour a, then the rest to 32 as given by pieces.
    static std::vector<int32_t> Run(std::initializer_list<std::pair<int32_t, int32_t>> pieces) {
        std::vector<int32_t> out;
        for (const auto& [count, colour] : pieces) out.insert(out.end(), static_cast<size_t>(count), colour);
        return out;
    }

    Gfx2d::cPalette mSaved{Gfx2d::kPaletteBottomBackgrounds};
    cPlayer* mPlayer = nullptr;
    SHudBarPalette mHealth;
    SHudBarPalette mArmour;
};

TEST_F(HudBarPaletteTest, InitSavesTheRowAndTheNextRowsFirstColour) {
    for (int32_t i = 0; i < 17; ++i) EXPECT_EQ(mHealth.colours[static_cast<size_t>(i)], Colour(12, i)) << i;
    EXPECT_EQ(mHealth.value, -1);
    EXPECT_EQ(mHealth.trail, 0);
    EXPECT_EQ(mHealth.lit, 1);
}

TEST_F(HudBarPaletteTest, UnchangedValuesRewriteNothingAfterTheFirstDraw) {
    mHealth.Update(127, 127, true, false);
    mArmour.Update(0, 127, false, false);
    EXPECT_EQ(Shown(12), Run({{32, SHudBarPalette::kFull}}));
    EXPECT_EQ(Shown(14), Run({{32, SHudBarPalette::kEmpty}}));
    const uint32_t health = mHealth.redraws;
    const uint32_t armour = mArmour.redraws;
    for (uint32_t frame = 2; frame < 70; ++frame) {
        SetFrameCounter(frame);
        mHealth.Update(127, 127, true, false);
        mArmour.Update(0, 127, false, false);
    }
    EXPECT_EQ(mHealth.redraws, health);
    EXPECT_EQ(mArmour.redraws, armour);
}

TEST_F(HudBarPaletteTest, AFallDropsTheFillAtOnceAndTheTrailOneUnitAFrame) {
    mHealth.Update(100, 127, true, false);
    mHealth.Update(100, 127, true, false);
    ASSERT_EQ(mHealth.trail, 100);
    mHealth.Update(60, 127, true, false);
    // Fill 60 x 3120 / 4096 = 45 units (15 entries); the trail is at 99:
    // 75 units, 10 entries of trail beyond the fill.
    EXPECT_EQ(mHealth.trail, 99);
    EXPECT_EQ(Shown(12), Run({{15, SHudBarPalette::kFull}, {10, SHudBarPalette::kFullTrail}, {7, SHudBarPalette::kEmpty}}));
    int32_t frames = 1;
    while (mHealth.trail > 60 && frames < 100) {
        mHealth.Update(60, 127, true, false);
        ++frames;
    }
    EXPECT_EQ(frames, 40) << "one unit a frame from 100 down to 60";
    EXPECT_EQ(Shown(12), Run({{15, SHudBarPalette::kFull}, {17, SHudBarPalette::kEmpty}}));

    // A partial entry with trail beyond it, then the trail's own partial.
    mHealth.Update(100, 127, true, false);
    mHealth.Update(50, 127, true, false);  // fill 38, trail 99: 75
    EXPECT_EQ(Shown(12), Run({{12, SHudBarPalette::kFull},
                              {1, SHudBarPalette::kPartialTrail + 1},
                              {12, SHudBarPalette::kFullTrail},
                              {7, SHudBarPalette::kEmpty}}));
    mHealth.Update(50, 127, true, false);  // trail 98: 74 units
    EXPECT_EQ(Shown(12)[24], SHudBarPalette::kTrailPartial + 1);

    // Healing above the trail takes the trail up with the fill at once.
    mHealth.Update(120, 127, true, false);
    EXPECT_EQ(mHealth.trail, 120);
    const std::vector<int32_t> healed = Shown(12);
    EXPECT_EQ(std::count(healed.begin(), healed.end(), SHudBarPalette::kFullTrail), 0);
}

TEST_F(HudBarPaletteTest, LowHealthFlashesTheEmptyEntriesAndBeepsOnceEvery32Frames) {
    std::vector<uint32_t> flashFrames;
    uint32_t beeps = 0;
    mHealth.Update(20, 127, true, false);
    for (uint32_t frame = 64; frame < 128; ++frame) {
        SetFrameCounter(frame);
        const uint32_t before = SoundEffectCount();
        mHealth.Update(20, 127, true, false);
        if (SoundEffectCount() != before) {
            ++beeps;
            EXPECT_EQ(frame % 32, 31u);
            EXPECT_EQ(LastSoundEffect().soundId, SHudBarPalette::kLowSound);
            EXPECT_EQ(LastSoundEffect().volume, SHudBarPalette::kLowSoundVolume);
        }
        if (Shown(12).back() == SHudBarPalette::kFlash) flashFrames.push_back(frame % 32);
    }
    EXPECT_EQ(beeps, 2u);
    EXPECT_EQ(flashFrames, (std::vector<uint32_t>{28, 29, 30, 31, 28, 29, 30, 31}));
    EXPECT_EQ(Shown(12).front(), SHudBarPalette::kFull) << "the filled part never flashes";

    // Not while letterbox bars are up; the flash itself goes on.
    mPlayer->CamManager().SetLetterbox(1, 1);
    SetFrameCounter(159);
    const uint32_t before = SoundEffectCount();
    mHealth.Update(20, 127, true, false);
    EXPECT_EQ(SoundEffectCount(), before);
    EXPECT_EQ(Shown(12).back(), SHudBarPalette::kFlash);

    // The armour bar is drawn without the flash.
    mArmour.Update(20, 127, false, false);
    EXPECT_EQ(Shown(14).back(), SHudBarPalette::kEmpty);
}

TEST_F(HudBarPaletteTest, ExtendedArmourShowsTheSecondLayerAboveNinetySixUnits) {
    // 100 doubled: 200 x 3120 / 4096 = 152 units, 56 of them on the second
    // layer: 18 entries full, one two thirds, the rest the first layer's full.
    mArmour.Update(200, 127, false, false);
    EXPECT_EQ(Shown(14), Run({{18, SHudBarPalette::kSecondFull},
                              {1, SHudBarPalette::kEmpty + 2},
                              {13, SHudBarPalette::kFull}}));
    mArmour.Update(127, 127, false, false);
    EXPECT_EQ(Shown(14), Run({{32, SHudBarPalette::kFull}})) << "96 units exactly: no second layer";
}

TEST_F(HudBarPaletteTest, ForceRedrawsUnchangedValues) {
    mArmour.Update(64, 127, false, false);
    const uint32_t redraws = mArmour.redraws;
    mArmour.Update(64, 127, false, false);
    EXPECT_EQ(mArmour.redraws, redraws);
    mArmour.Update(64, 127, false, true);
    EXPECT_EQ(mArmour.redraws, redraws + 1);
}

}  // namespace
