#include "gui/window/ScrollBar.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/foundation/Pool.h"
#include "engine/renderer/SpriteFrames.h"
#include "engine/renderer/SpriteManager.h"
#include "tests/gui/window/WindowTestSupport.h"

namespace {

using namespace window_test;
using Gui::cContainerWnd;
using Gui::cScrollBar;

// The bar's frames of the PDA sprite set, as solid frames (a sprite showing
// one is its frame's size): a track piece 12 x 10, caps 12 x 6 and a thumb
// 12 x 40.
constexpr sSpriteFrame kTrack{0, 0, 0, 0, 0, 0, 12, 10};
constexpr sSpriteFrame kCap{0, 0, 0, 0, 0, 0, 12, 6};
constexpr sSpriteFrame kThumb{0, 0, 0, 0, 0, 0, 12, 40};
constexpr int32_t kLayer = 3;
constexpr int32_t kBarX = 500;

std::vector<sSpriteFrame> PdaFrames() {
    std::vector<sSpriteFrame> frames(cScrollBar::kFrameCount);
    frames[cScrollBar::kTrackFrame] = kTrack;
    frames[cScrollBar::kTopCapFrame] = kCap;
    frames[cScrollBar::kBottomCapFrame] = kCap;
    frames[cScrollBar::kThumbFrame] = kThumb;
    return frames;
}

class ScrollBarTest : public ::testing::Test {
protected:
    void SetUp() override {
        CreateSpritePool();
        mRoot = std::unique_ptr<cContainerWnd>(new cContainerWnd(1, nullptr, 0, 0, 1024, 768, 4, true));
        ASSERT_TRUE(mRoot->Init());
        mBar = new cScrollBar(20, mRoot.get(), kBarX, mFrames, kLayer);
        ASSERT_EQ(mRoot->AddOwnedChild(mBar), 20);
    }
    void TearDown() override {
        mRoot.reset();
        EXPECT_EQ(SpritePool().FreeCount(), kSpritePoolSize);
        mScope.ExpectGuiHeapBack();
    }

    // One frame as a list box runs its bar: the touch state, then the bar's
    // update.
    void Frame() {
        Step();
        mBar->Update();
    }

    std::vector<sSpriteFrame> mFrames = PdaFrames();
    cWindowTestScope mScope;
    std::unique_ptr<cContainerWnd> mRoot;
    cScrollBar* mBar = nullptr;
};

TEST_F(ScrollBarTest, ATrackPlacesItsThirtyPiecesTheCapsAndTheThumbAlongIt) {
    mBar->SetTrack(100, 300);

    EXPECT_EQ(mBar->X(), kBarX);
    EXPECT_EQ(mBar->Y(), 100);
    EXPECT_EQ(mBar->Width(), 12);
    EXPECT_EQ(mBar->Height(), 300);
    for (int32_t i = 0; i < cScrollBar::kTrackSpriteCount; ++i) {
        const cSprite* piece = mBar->TrackSprite(i);
        ASSERT_NE(piece, nullptr) << i;
        EXPECT_EQ(piece->x, kBarX) << i;
        EXPECT_EQ(piece->y, 100 + 10 * i) << i;
        EXPECT_EQ(piece->scaleY, 256) << i;  // each piece is its share, 10 high
        EXPECT_EQ(piece->layer, kLayer) << i;
    }
    EXPECT_EQ(mBar->TrackSprite(cScrollBar::kTrackSpriteCount), nullptr);
    EXPECT_EQ(mBar->TopCapSprite()->y, 94);
    EXPECT_EQ(mBar->BottomCapSprite()->y, 400);
    EXPECT_EQ(mBar->ThumbSprite()->y, 100);

    // A longer track stretches the pieces to their share: 20 of 10.
    mBar->SetTrack(50, 600);
    EXPECT_EQ(mBar->TrackSprite(29)->y, 50 + 580);
    EXPECT_EQ(mBar->TrackSprite(29)->scaleY, 512);
    EXPECT_EQ(mBar->BottomCapSprite()->y, 650);

    // The sprites follow the window when its parent moves.
    mRoot->SetPosition(8, 16);
    EXPECT_EQ(mBar->TrackSprite(0)->x, kBarX + 8);
    EXPECT_EQ(mBar->TopCapSprite()->y, 16 + 50 - 6);
}

TEST_F(ScrollBarTest, SetThumbPlacesTheThumbByTheOffsetsShareOfTheFreeSpace) {
    mBar->SetTrack(100, 300);
    struct sCase {
        int32_t offset;
        int32_t freeSpace;
        int32_t fraction;
    };
    // The thumb travels 300 - 40 = 260 pixels.
    const sCase cases[] = {
        {-150, -300, 2048}, {0, -300, 0}, {-300, -300, 4096}, {-75, -300, 1024},
        {-450, -300, 4096},  // past the end
        {50, -300, 0},       // above the top
        {-10, 0, 0},         // nothing to scroll
    };
    for (const sCase& c : cases) {
        mBar->SetThumb(c.offset, c.freeSpace);
        EXPECT_EQ(mBar->GetThumbPosition(), c.fraction) << c.offset << " of " << c.freeSpace;
        EXPECT_EQ(mBar->ThumbSprite()->y, 100 + 260 * c.fraction / 4096) << c.offset << " of " << c.freeSpace;
    }
}

TEST_F(ScrollBarTest, ATouchHeldOnTheThumbDragsItAlongTheTrack) {
    mBar->SetTrack(100, 300);
    mBar->SetThumb(-150, -300);  // thumb from y 230 to 270

    Press(1, kBarX + 6, 240);
    Frame();
    EXPECT_TRUE(mBar->IsDragging());
    EXPECT_EQ(mBar->GetThumbPosition(), 2048);

    // 65 down: the thumb's top at 295 of a travel from 100 to 360.
    Move(1, kBarX + 300, 305);
    Frame();
    EXPECT_TRUE(mBar->IsDragging());
    EXPECT_EQ(mBar->GetThumbPosition(), 195 * 4096 / 260);
    EXPECT_EQ(mBar->ThumbSprite()->y, 295);

    // The list's own placing waits while the finger leads.
    mBar->SetThumb(0, -300);
    EXPECT_EQ(mBar->GetThumbPosition(), 195 * 4096 / 260);

    Move(1, kBarX, 760);
    Frame();
    EXPECT_EQ(mBar->GetThumbPosition(), 4096);
    Move(1, kBarX, 0);
    Frame();
    EXPECT_EQ(mBar->GetThumbPosition(), 0);

    Lift(1, kBarX, 0);
    Frame();
    EXPECT_FALSE(mBar->IsDragging());
    mBar->SetThumb(-300, -300);
    EXPECT_EQ(mBar->GetThumbPosition(), 4096);
}

TEST_F(ScrollBarTest, OnlyATouchThatBeginsOnTheShownThumbDragsIt) {
    mBar->SetTrack(100, 300);
    mBar->SetThumb(0, -300);  // thumb from y 100 to 140

    // On the track below the thumb, then sliding onto it.
    Press(1, kBarX + 6, 250);
    Frame();
    Move(1, kBarX + 6, 120);
    Frame();
    EXPECT_FALSE(mBar->IsDragging());
    Lift(1, kBarX + 6, 120);
    Frame();
    Frame();

    // On the thumb of a hidden bar.
    mBar->SetVisible(false);
    Press(2, kBarX + 6, 120);
    Frame();
    EXPECT_FALSE(mBar->IsDragging());
    Lift(2, kBarX + 6, 120);
    Frame();
    Frame();

    // Hiding the bar lets go of a dragged thumb.
    mBar->SetVisible(true);
    Press(3, kBarX + 6, 120);
    Frame();
    ASSERT_TRUE(mBar->IsDragging());
    mBar->SetVisible(false);
    EXPECT_FALSE(mBar->IsDragging());
    Lift(3, kBarX + 6, 120);
    Frame();
}

TEST_F(ScrollBarTest, ShowAndHideReachEverySprite) {
    mBar->SetTrack(100, 300);
    auto all = [this] {
        std::vector<const cSprite*> sprites{mBar->TopCapSprite(), mBar->BottomCapSprite(), mBar->ThumbSprite()};
        for (int32_t i = 0; i < cScrollBar::kTrackSpriteCount; ++i) sprites.push_back(mBar->TrackSprite(i));
        return sprites;
    };
    mBar->SetVisible(false);
    EXPECT_FALSE(mBar->IsVisible());
    for (const cSprite* sprite : all()) EXPECT_EQ(sprite->visible, 0);
    mBar->SetVisible(true);
    for (const cSprite* sprite : all()) EXPECT_EQ(sprite->visible, 1);
    mBar->SetAlpha(0.5f);
    for (const cSprite* sprite : all()) EXPECT_FLOAT_EQ(sprite->GetAlpha(), 0.5f);
}

TEST_F(ScrollBarTest, ASpriteSetWithoutTheBarsFramesMakesABarWithoutSprites) {
    const std::vector<sSpriteFrame> fewer(cScrollBar::kFrameCount - 1, kTrack);
    auto* bare = new cScrollBar(21, mRoot.get(), 0, fewer, kLayer);
    ASSERT_EQ(mRoot->AddOwnedChild(bare), 21);
    bare->SetTrack(10, 100);
    bare->SetThumb(-50, -100);
    bare->SetVisible(false);
    EXPECT_EQ(bare->TrackSprite(0), nullptr);
    EXPECT_EQ(bare->ThumbSprite(), nullptr);
    EXPECT_EQ(bare->Height(), 100);
    Press(1, 0, 10);
    Frame();
    bare->Update();
    EXPECT_FALSE(bare->IsDragging());
    Lift(1, 0, 10);
    Frame();
}

}  // namespace
