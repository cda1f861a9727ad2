// Throwable items: the wobble of a touched item, the throw of the selected
// one, the flight and the cool-downs of the sounds all items share.

#include "gui/window/ThrowableItem.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>

#include "engine/audio/SoundEffects.h"
#include "engine/renderer/SpriteManager.h"
#include "tests/gui/window/WindowTestSupport.h"

namespace {

using namespace window_test;
using Gui::cThrowableItem;

// The last two numbers give the item an 80 by 120 image. With the first item at (300, 300), the
// presses at (320, 350) and (320, 400) both land on it.
constexpr sSpriteFrame kImage = {0, 0, 0, 0, 0, 0, 80, 120};
constexpr uint64_t kFinger = 3;
constexpr uint16_t kThrowSound = 621;

class ThrowableItemTest : public ::testing::Test {
protected:
    void SetUp() override {
        CreateSpritePool();
        mRoot.reset(new Gui::cContainerWnd(1, nullptr, 0, 0, 1024, 768, 4, true));
        ASSERT_TRUE(mRoot->Init());
        for (int32_t i = 0; i < 2; ++i) {
            // The items stand at x 300 and 500 under ids 90 and 91. The last argument packs two
            // sounds into one word: the wobble sound in the low 16 bits and the throw sound, 621,
            // in the high 16.
            auto* item = new cThrowableItem(static_cast<uint8_t>(90 + i), mRoot.get(), 300 + 200 * i, 300, nullptr,
                                            &kImage, static_cast<uint8_t>(i), nullptr,
                                            cThrowableItem::kWobbleSound | (uint32_t{kThrowSound} << 16));
            // The root owns the item from here on, so mItems only borrows the pointer and must not
            // be used once mRoot is reset.
            ASSERT_NE(mRoot->AddOwnedChild(item), 0);
            // The drop event is recorded here, which is what lets the tests ask FiredBy whether
            // and how often an item was thrown.
            RecordOnly(*item, {Gui::kGuiEventDrop});
            mItems[static_cast<size_t>(i)] = item;
        }
    }
    void TearDown() override {
        mRoot.reset();
        // The items hold sprites from the pool, so the root has to go first. Only then does a full
        // pool show that nothing was kept.
        EXPECT_EQ(SpritePool().FreeCount(), kSpritePoolSize);
        mScope.ExpectGuiHeapBack();
    }
    // One frame as the PDA runs it for the screen.
    void Frame(int32_t frames = 1) {
        // Touches are stepped first, then handed to the windows, then the windows update. Press,
        // Move and Lift therefore show their effect only after the next Frame.
        for (int32_t i = 0; i < frames; ++i) {
            Step();
            DispatchSlots(*mRoot);
            mRoot->Update();
        }
    }

    // Declared first, the scope is built before the root and destroyed after it.
    cWindowTestScope mScope;
    std::unique_ptr<Gui::cContainerWnd> mRoot;
    std::array<cThrowableItem*, 2> mItems{};
};

TEST_F(ThrowableItemTest, ThePackedSoundsSplitIntoWobbleAndThrow) {
    EXPECT_EQ(mItems[0]->WobbleSound(), cThrowableItem::kWobbleSound);
    EXPECT_EQ(mItems[0]->ThrowSound(), kThrowSound);
    // The button's own two sounds stay unset, so a touch is heard only through the item's wobble
    // and throw sounds.
    EXPECT_EQ(mItems[0]->ClickSound(), Gui::cButton::kNoSound);
    EXPECT_EQ(mItems[0]->PressSound(), Gui::cButton::kNoSound);
}

TEST_F(ThrowableItemTest, ATouchWobblesTheItemFourCyclesWithOneSoundAndMarksItTouched) {
    cThrowableItem& item = *mItems[0];
    // Sounds are counted as a difference, so whatever was played before this point does not
    // matter.
    const uint32_t before = SoundEffectCount();
    Press(kFinger, 320, 350);
    Frame();
    EXPECT_EQ(item.State(), cThrowableItem::kWobbling);
    EXPECT_EQ(item.mTouched, 1);
    EXPECT_EQ(SoundEffectCount(), before + 1);
    EXPECT_EQ(LastSoundEffect().soundId, cThrowableItem::kWobbleSound);
    EXPECT_EQ(LastSoundEffect().volume, cThrowableItem::kSoundVolume);
    EXPECT_EQ(LastSoundEffect().priority, cThrowableItem::kSoundPriority);
    // The wobble shifts the sprite's offset and not its position. At rest the offset is half the
    // width, 80 / 2 = 40.
    const int32_t centre = item.GetSprite()->GetWidth() / 2;
    bool movedAside = false;
    // One frame has already run, so the wobble may take up to eight more. The loop stops early as
    // soon as the item rests.
    for (int32_t i = 0; i < 8 && item.State() == cThrowableItem::kWobbling; ++i) {
        Frame();
        if (item.GetSprite()->offsetX != centre) movedAside = true;
    }
    EXPECT_TRUE(movedAside);
    EXPECT_EQ(item.State(), cThrowableItem::kResting) << "after four cycles";
    EXPECT_EQ(item.GetSprite()->offsetX, centre);
    Lift(kFinger, 320, 350);
    Frame();
}

TEST_F(ThrowableItemTest, AShortDragWobblesEvenTheSelectedItemAndALongerOneThrowsItAtOnce) {
    cThrowableItem& item = *mItems[0];
    item.mSelected = 1;
    Press(kFinger, 320, 350);
    // Ten frames with the finger held still let the wobble of the press run out, so the drag below
    // starts from a resting item.
    Frame(10);
    ASSERT_EQ(item.State(), cThrowableItem::kResting);
    Move(kFinger, 328, 350);
    Frame();
    EXPECT_EQ(item.State(), cThrowableItem::kWobbling) << "8 pixels do not throw";
    EXPECT_TRUE(FiredBy(item.Id()).empty());
    // The distance counts from the press at 320: 328 is 8 pixels away and only wobbles, 340 is 20
    // away and throws.
    Move(kFinger, 340, 350);
    Frame();
    EXPECT_EQ(item.State(), cThrowableItem::kThrown) << "while the finger is still down";
    EXPECT_EQ(FiredBy(item.Id()), std::vector<uint32_t>{Gui::kGuiEventDrop});
    // The drag vector points back to where the finger began.
    EXPECT_LT(item.SpeedX(), 0);
    const int32_t x = item.GetSprite()->x;
    Lift(kFinger, 340, 350);
    Frame();
    EXPECT_GT(item.GetSprite()->x, x) << "it flies the way the finger moved";
}

TEST_F(ThrowableItemTest, AnUnselectedItemOnlyWobblesHoweverFarItIsDragged) {
    cThrowableItem& item = *mItems[0];
    Press(kFinger, 320, 350);
    Frame();
    // This is 40 pixels to the side, twice the drag that throws a selected item; mSelected is left
    // unset here.
    Move(kFinger, 360, 360);
    Frame();
    EXPECT_NE(item.State(), cThrowableItem::kThrown);
    Lift(kFinger, 360, 360);
    Frame();
}

TEST_F(ThrowableItemTest, TwoItemsThrownInTheSameFramePlayTheThrowSoundOnce) {
    const uint32_t before = SoundEffectCount();
    // Throw is called directly and works without mSelected. No frame runs between the two calls,
    // so the shared cool-down from the first still silences the second.
    mItems[0]->Throw();
    mItems[1]->Throw();
    EXPECT_EQ(SoundEffectCount(), before + 1);
    EXPECT_EQ(LastSoundEffect().soundId, kThrowSound);
    EXPECT_EQ(FiredBy(mItems[1]->Id()), std::vector<uint32_t>{Gui::kGuiEventDrop}) << "each tells the game";
    mItems[0]->Throw();
    EXPECT_EQ(FiredBy(mItems[0]->Id()).size(), 1u) << "a thrown item is not thrown again";
}

TEST_F(ThrowableItemTest, AThrowWithoutHorizontalMovementRisesAndFallsStraightUntilHidden) {
    cThrowableItem& item = *mItems[0];
    item.mSelected = 1;
    Press(kFinger, 320, 400);
    Frame();
    // The finger goes 30 pixels up with x unchanged, which is far enough to throw and leaves no
    // sideways speed.
    Move(kFinger, 320, 370);
    Frame();
    ASSERT_EQ(item.State(), cThrowableItem::kThrown);
    EXPECT_EQ(item.SpeedX(), 0);
    Lift(kFinger, 320, 370);
    const int32_t x = item.GetSprite()->x;
    int32_t y = item.GetSprite()->y;
    int32_t highest = y;
    int32_t frames = 0;
    // The limit of 300 frames makes a flight that never ends fail the checks below instead of
    // hanging the test.
    while (item.State() == cThrowableItem::kThrown && frames < 300) {
        Frame();
        ++frames;
        EXPECT_EQ(item.GetSprite()->x, x);
        y = item.GetSprite()->y;
        // Y grows downwards, so the smallest y is the highest point of the flight.
        highest = std::min(highest, y);
    }
    EXPECT_EQ(item.State(), cThrowableItem::kResting);
    EXPECT_LT(highest, 300) << "it rose first";
    EXPECT_GT(y, 768) << "and fell off the bottom";
    EXPECT_EQ(item.GetSprite()->visible, 0);
    EXPECT_EQ(item.GetSprite()->layer, 2) << "falling behind the pile";
}

}  // namespace
