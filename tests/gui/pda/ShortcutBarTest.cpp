/*
 * Drives a shortcut bar of three buttons that has no parent window: its slide between two heights,
 * the icons its buttons take from a list of frames, and the picture a drop leaves on a button. The
 * fixture builds a new bar for each test and afterwards compares the free sprites with the count
 * taken before, so a sprite that outlives its bar fails the test that made it. Icons are set in
 * two steps, SetIconIndex for the buttons and then SetIcons with the list, and the sprites are
 * looked at after the second. Frames are compared by address, not by content.
 */
#include "gui/pda/ShortcutBar.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <vector>

#include "engine/audio/SoundEffects.h"
#include "engine/foundation/Pool.h"
#include "engine/renderer/SpriteManager.h"
#include "gui/window/Button.h"
#include "tests/gui/window/WindowTestSupport.h"

namespace {

using Gui::cButton;
using Gui::cShortcutBar;

// Solid frames (no texture), told apart by their size.
constexpr std::array<sSpriteFrame, 4> kFrames{{
    {0, 0, 0, 0, 0, 0, 10, 10},
    {0, 0, 0, 0, 0, 0, 11, 11},
    {0, 0, 0, 0, 0, 0, 12, 12},
    {0, 0, 0, 0, 0, 0, 13, 13},
}};
// Its address is not in kFrames, so a button that shows it must have got it from the drop.
constexpr sSpriteFrame kDropped{0, 0, 0, 0, 0, 0, 30, 30};

// Packs a point into one integer, y in the high half and x in the low: (190, 250) gives 250 *
// 65536 + 190 = 16384190. The mask keeps the sign bits of a negative x from running over y, and y
// is shifted as an unsigned number.
int32_t Packed(int32_t x, int32_t y) { return static_cast<int32_t>((static_cast<uint32_t>(y) << 16) | (x & 0xFFFF)); }

class ShortcutBarTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The task bar tests in this program run a whole game first, whose
        // PDA keeps its sprites in the pool for the rest of the process, as
        // the game itself does from one start to the next.
        if (SpritePool().Capacity() == 0) CreateSpritePool();
        // Taken before the bar exists, because the pool may already be short of sprites an earlier
        // game keeps. TearDown compares with this count and not with a full pool.
        mFreeSprites = SpritePool().FreeCount();
        mBar.reset(new cShortcutBar(7, nullptr));
        ASSERT_NE(mBar, nullptr);
        ASSERT_TRUE(mBar->Init());
    }
    void TearDown() override {
        // The bar goes first, since its sprites and windows count against both checks below until
        // it is destroyed.
        mBar.reset();
        EXPECT_EQ(SpritePool().FreeCount(), mFreeSprites);
        mScope.ExpectGuiHeapBack();
    }

    // Gives null for a button without a sprite, so filled and emptied buttons can be compared in
    // the same way.
    const sSpriteFrame* FrameOf(int32_t button) const {
        const cSprite* sprite = mBar->Button(button).GetSprite();
        return sprite != nullptr ? sprite->frame : nullptr;
    }

    // Declared before the bar: members are destroyed in reverse order, so a bar still alive at the
    // end goes before the scope.
    window_test::cWindowTestScope mScope;
    std::unique_ptr<cShortcutBar> mBar;
    uint16_t mFreeSprites = 0;
};

TEST_F(ShortcutBarTest, ShowAndHideSlideBySixAndStopExactlyAtTheirEnds) {
    EXPECT_EQ(mBar->X(), 141);
    EXPECT_EQ(mBar->Y(), 232);
    for (int32_t i = 0; i < 3; ++i) {
        EXPECT_EQ(mBar->Button(i).Id(), 89 + i);
        EXPECT_EQ(mBar->Button(i).X(), 40 * i);
        EXPECT_EQ(mBar->Button(i).Enabled(), 0u) << "the buttons start disabled";
        EXPECT_EQ(mBar->ChildAt(i), &mBar->Button(i));
    }

    struct sCase {
        const char* name;
        bool show;
        int32_t from;
        std::vector<int32_t> path;
        int32_t endState;
    };
    // The climb runs 226, 220 and so on to 154. Another full step would give 148, so the last move
    // is cut short at 152.
    std::vector<int32_t> up;
    for (int32_t y = 226; y >= 154; y -= 6) up.push_back(y);
    up.push_back(152);
    // Hiding goes from 158 to 188 in sixes; the next step would be 194 and is cut to 192. A hidden
    // bar thus rests at 192, not at the 232 where it was built.
    const std::vector<sCase> cases = {
        {"show from the start", true, 232, up, cShortcutBar::kShown},
        {"hide from shown", false, 152, {158, 164, 170, 176, 182, 188, 192}, cShortcutBar::kHidden},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.name);
        mBar->SetPosition(141, c.from);
        c.show ? mBar->Show() : mBar->Hide();
        for (int32_t y : c.path) {
            mBar->Update();
            EXPECT_EQ(mBar->Y(), y);
            EXPECT_EQ(mBar->X(), 141);
        }
        EXPECT_EQ(mBar->SlideState(), c.endState);
        mBar->Update();
        EXPECT_EQ(mBar->Y(), c.path.back()) << "it stays at its end";
        EXPECT_EQ(mBar->Button(1).GetAbsolutePosition().y, c.path.back()) << "the buttons move with it";
    }
}

// With four frames the indexes 0 to 3 are inside the list. A bad index on the second or third
// button costs that button its icon alone, but a bad one on the first empties the whole bar, even
// with 1 and 2 beside it.
TEST_F(ShortcutBarTest, SetIconsGivesEachButtonItsFrameAndAnIndexOutsideTheListEmptiesItsButton) {
    struct sCase {
        const char* name;
        std::array<int32_t, 3> indexes;
        std::array<const sSpriteFrame*, 3> shown;
    };
    const std::vector<sCase> cases = {
        {"all inside", {2, 0, 3}, {&kFrames[2], &kFrames[0], &kFrames[3]}},
        {"the third beyond the list", {1, 2, 4}, {&kFrames[1], &kFrames[2], nullptr}},
        {"the second below it", {3, -1, 0}, {&kFrames[3], nullptr, &kFrames[0]}},
        {"the first at -1 empties all three", {-1, 1, 2}, {nullptr, nullptr, nullptr}},
        {"the first beyond the list empties all three", {4, 1, 2}, {nullptr, nullptr, nullptr}},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case starts from three icons, so emptying shows.
        for (int32_t i = 0; i < 3; ++i) mBar->SetIconIndex(i, i);
        mBar->SetIcons(kFrames);
        for (int32_t i = 0; i < 3; ++i) ASSERT_EQ(FrameOf(i), &kFrames[static_cast<size_t>(i)]);

        for (int32_t i = 0; i < 3; ++i) mBar->SetIconIndex(i, c.indexes[static_cast<size_t>(i)]);
        mBar->SetIcons(kFrames);
        for (int32_t i = 0; i < 3; ++i) EXPECT_EQ(FrameOf(i), c.shown[static_cast<size_t>(i)]) << i;
    }
    // The last case left the indexes at 4, 1 and 2, so a valid first index is enough to fill the
    // bar again. The first button stands at x 0 in the bar, hence the sprite's x of 141.
    mBar->SetIconIndex(0, 1);
    mBar->SetIcons(kFrames);
    const cSprite* icon = mBar->Button(0).GetSprite();
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->layer, 1);
    EXPECT_EQ(icon->x, 141);
    EXPECT_EQ(icon->y, 232);

    // Locked icons stay, and an empty list empties all three.
    mBar->SetIconsLocked(true);
    mBar->SetIcons({});
    EXPECT_EQ(FrameOf(0), &kFrames[1]);
    mBar->SetIconsLocked(false);
    mBar->SetIcons({});
    EXPECT_EQ(FrameOf(0), nullptr);
    // Filled again so that ClearIcons has icons to remove.
    mBar->SetIcons(kFrames);
    mBar->ClearIcons();
    for (int32_t i = 0; i < 3; ++i) EXPECT_EQ(FrameOf(i), nullptr);
}

TEST_F(ShortcutBarTest, ADropOnAButtonGivesItTheDroppedPictureAndNoSpriteIsLost) {
    auto* dropped = new cButton(50, nullptr, {0, 0, 30, 30}, cButton::kNoSound, cButton::kNoSound);
    std::unique_ptr<cButton> source(dropped);
    dropped->SetImage(SpriteManager().CreateSprite(&kDropped, nullptr, nullptr, nullptr, 0, 0, 3, 0, nullptr, nullptr),
                      false);
    ASSERT_NE(dropped->GetSprite(), nullptr);
    for (int32_t i = 0; i < 3; ++i) mBar->SetIconIndex(i, i);
    mBar->SetIcons(kFrames);
    // Counted once the source picture and the three icons exist, so a later difference comes from
    // the drops alone.
    const int32_t before = SpritePool().FreeCount();

    // The second button covers x 181 to 220 of the bar at (141, 232).
    const uint32_t sounds = SoundEffectCount();
    // x 190 is 49 into the bar, past the first button's 40 pixels and inside the second.
    mBar->DropOn(dropped, Packed(190, 250));
    EXPECT_EQ(SoundEffectCount(), sounds + 1);
    EXPECT_EQ(LastSoundEffect().soundId, 320);
    EXPECT_EQ(LastSoundEffect().volume, 127);
    EXPECT_EQ(FrameOf(1), &kDropped);
    EXPECT_EQ(FrameOf(0), &kFrames[0]);
    EXPECT_EQ(FrameOf(2), &kFrames[2]);
    EXPECT_EQ(SpritePool().FreeCount(), before) << "the copy took the place of the icon it replaced";

    // Again on the same button, through the window's drop slot, and once
    // beside the buttons: still no sprite more.
    mBar->OnDrop(dropped, Packed(200, 240));
    // x 270 is 129 into the bar, beyond the three buttons' 120, and y 300 is 68 below its top.
    // Both misses still play the sound, which makes four with the two hits.
    mBar->DropOn(dropped, Packed(270, 250));
    mBar->DropOn(dropped, Packed(190, 300));
    EXPECT_EQ(SpritePool().FreeCount(), before);
    EXPECT_EQ(FrameOf(1), &kDropped);
    EXPECT_EQ(SoundEffectCount(), sounds + 4);

    // A dropped window without a picture changes nothing.
    Gui::cWnd plain(51, nullptr, 0, 0, 10, 10, true);
    // The point lies over the first button, so it is the missing picture that keeps the icon
    // there.
    mBar->DropOn(&plain, Packed(150, 240));
    EXPECT_EQ(FrameOf(0), &kFrames[0]);
    // The source goes while the bar still shows the copied picture, so each must hold a sprite of
    // its own for the count in TearDown to come out right.
    source.reset();
}

}  // namespace
