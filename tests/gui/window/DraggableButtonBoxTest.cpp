// The draggable button box: its pool of six items in the cells, the
// nearest free cell, the labels and the open and settle animations.

#include "gui/window/DraggableButtonBox.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>

#include "engine/core/Game.h"
#include "engine/renderer/Heap2d.h"
#include "engine/renderer/PrintingText.h"
#include "engine/renderer/SpriteManager.h"
#include "gui/window/DraggableButton.h"
#include "tests/engine/renderer/GridFontTest.h"
#include "tests/gui/window/WindowTestSupport.h"

namespace {

using namespace window_test;
using Gui::cBaseDraggableButton;
using Gui::cDraggableButtonBox;

constexpr sSpriteFrame kImage = {0, 0, 0, 0, 0, 0, 60, 60};
constexpr int32_t kBoxX = 100;
constexpr int32_t kBoxY = 100;
// Cells are numbered row by row, cell = row * columns + column. In a box of 3 by 2 the cell (2, 1)
// is number 5, in one of 4 by 2 it is number 6.
constexpr uint8_t kCellW = 100;
constexpr uint8_t kCellH = 80;

class DraggableButtonBoxTest : public ::testing::Test {
protected:
    void SetUp() override { CreateSpritePool(); }
    void TearDown() override {
        // The box goes first, because its labels and the sprites of its items are freed with it.
        // One it failed to free shows as a shortfall in the pool count.
        mBox.reset();
        EXPECT_EQ(SpritePool().FreeCount(), kSpritePoolSize);
        mScope.ExpectGuiHeapBack();
    }
    void Build(uint8_t columns, uint8_t rows) {
        mBox.reset(new cDraggableButtonBox(5, nullptr, kBoxX, kBoxY, columns, rows, kCellW, kCellH));
        ASSERT_TRUE(mBox->Init());
    }
    // The centre of a cell on the screen.
    static Gui::sWndPoint Centre(int32_t column, int32_t row) {
        // The sums are done in int and cast back, since braces forbid narrowing. Centre(2, 1) is
        // 100 + 50 + 200 by 100 + 40 + 80, that is (350, 220).
        return {static_cast<int16_t>(kBoxX + kCellW / 2 + column * kCellW),
                static_cast<int16_t>(kBoxY + kCellH / 2 + row * kCellH)};
    }
    cBaseDraggableButton* AddAt(int32_t column, int32_t row) {
        const Gui::sWndPoint at = Centre(column, row);
        // With a position the item takes the nearest free cell; with null it takes the first empty
        // one.
        return mBox->AddItem(&kImage, &at);
    }
    int32_t CellOf(const Gui::cWnd* item) const {
        // A child's index is its cell number. The result -1 means that the item sits in no cell,
        // as with a button still in the pool.
        for (int32_t cell = 0; cell < mBox->Capacity(); ++cell) {
            if (mBox->ChildAt(cell) == item) return cell;
        }
        return -1;
    }
    static cSprite* PlainSprite() {
        return SpriteManager().CreateSprite(&kImage, nullptr, nullptr, nullptr, 0, 0, 3, 16, nullptr, nullptr);
    }
    void RunUntilIdle() {
        // An animation that never ends stops after 40 updates and fails the check instead of
        // hanging the test.
        for (int32_t i = 0; i < 40 && !mBox->IsIdle(); ++i) mBox->Update();
        EXPECT_TRUE(mBox->IsIdle());
    }

    cWindowTestScope mScope;
    std::unique_ptr<cDraggableButtonBox> mBox;
};

// Init builds the six buttons, numbered 90 to 95. They have the box as parent but sit in no cell
// yet, so the used count is 0. Enabled 0 goes with a button that is free in the pool.
TEST_F(DraggableButtonBoxTest, ThePoolButtonsAreBuiltDisabledWithTheirIds) {
    Build(3, 2);
    for (int32_t i = 0; i < cDraggableButtonBox::kPoolSize; ++i) {
        ASSERT_NE(mBox->PoolButton(i), nullptr);
        EXPECT_EQ(mBox->PoolButton(i)->Id(), 90 + i);
        EXPECT_EQ(mBox->PoolButton(i)->Enabled(), 0u);
        EXPECT_EQ(mBox->PoolButton(i)->Parent(), mBox.get());
    }
    EXPECT_EQ(mBox->UsedCount(), 0);
    EXPECT_EQ(mBox->Width(), 300);
    EXPECT_EQ(mBox->Height(), 160);
}

TEST_F(DraggableButtonBoxTest, ItemsFillTheCellsInOrderAndASeventhAddAnswersNull) {
    Build(3, 2);
    std::array<cBaseDraggableButton*, 6> items{};
    for (size_t i = 0; i < items.size(); ++i) {
        items[i] = mBox->AddItem(&kImage, nullptr);
        ASSERT_NE(items[i], nullptr) << i;
        EXPECT_EQ(CellOf(items[i]), static_cast<int32_t>(i));
        EXPECT_EQ(items[i]->Enabled(), 1u);
        EXPECT_EQ(items[i]->Width(), kCellW) << "sized to the cell";
    }
    EXPECT_EQ(mBox->AddItem(&kImage, nullptr), nullptr);
    const Gui::sWndPoint at = Centre(1, 1);
    EXPECT_EQ(mBox->AddItem(&kImage, &at), nullptr);
    EXPECT_EQ(mBox->UsedCount(), 6);
}

// GetItem counts occupied cells and does not take a cell number. Once cell 0 is emptied the items
// sit in cells 1 and 5, so GetItem(0) answers cell 1, GetItem(1) cell 5 and GetItem(2) null.
TEST_F(DraggableButtonBoxTest, GetItemSkipsTheEmptyCellsAndARemovedItemReturnsToThePool) {
    Build(3, 2);
    cBaseDraggableButton* first = mBox->AddItem(&kImage, nullptr);
    cBaseDraggableButton* second = mBox->AddItem(&kImage, nullptr);
    cBaseDraggableButton* third = AddAt(2, 1);
    mBox->RemoveItem(first, true);
    EXPECT_EQ(mBox->GetItem(0), second);
    EXPECT_EQ(mBox->GetItem(1), third);
    EXPECT_EQ(mBox->GetItem(2), nullptr);
    EXPECT_EQ(mBox->UsedCount(), 2);
    EXPECT_FALSE(first->IsVisible());
    EXPECT_EQ(first->Enabled(), 0u);
    EXPECT_EQ(mBox->AddItem(&kImage, nullptr), first) << "the freed button, into the first empty cell";
    EXPECT_EQ(CellOf(first), 0);
}

// The centres of cells 0 and 1 are at x 150 and 250, so x 200 is 50 away from both and the lower
// number wins. The cases share one box and depend on their order: the second finds cell 0 taken by
// the first.
TEST_F(DraggableButtonBoxTest, APositionedItemTakesTheNearestFreeCellAndTheEarlierOnATie) {
    Build(3, 2);
    struct sCase {
        Gui::sWndPoint at;
        int32_t cell;
    };
    const Gui::sWndPoint c0 = Centre(0, 0);
    const Gui::sWndPoint c1 = Centre(1, 0);
    const std::array<sCase, 3> cases{{
        {{static_cast<int16_t>((c0.x + c1.x) / 2), c0.y}, 0},  // midway between cells 0 and 1
        {{static_cast<int16_t>((c0.x + c1.x) / 2), c0.y}, 1},  // cell 0 taken now
        {Centre(2, 1), 5},
    }};
    for (const sCase& c : cases) {
        cBaseDraggableButton* item = mBox->AddItem(&kImage, &c.at);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(CellOf(item), c.cell);
    }
}

// There are two cells but six buttons, so the cells run out first. A failed add must not keep a
// button out of the pool, or repeated failures would use the pool up.
TEST_F(DraggableButtonBoxTest, WithNoCellFreeAPositionedAddLeavesTheButtonInThePool) {
    Build(2, 1);
    ASSERT_NE(AddAt(0, 0), nullptr);
    ASSERT_NE(AddAt(1, 0), nullptr);
    EXPECT_EQ(AddAt(0, 0), nullptr);
    EXPECT_EQ(mBox->AddItem(&kImage, nullptr), nullptr);
    EXPECT_EQ(mBox->PoolButton(2)->Enabled(), 0u) << "still free";
}

// The pool and the labels are indexed by cell and hold six: in a larger
// grid the cells beyond the sixth stay empty.
TEST_F(DraggableButtonBoxTest, CellsBeyondTheSixthStayWithoutItemsAndLabels) {
    // For the drop on cell 6, cell 2 straight above is 80 away and cell 5 to the left 100, so cell
    // 2 wins. For cell 7, cell 3 above is 80 away.
    Build(4, 2);
    // Nearest to cell 7 (3, 1) among the cells that take items is cell 3.
    cBaseDraggableButton* atSeventh = AddAt(2, 1);
    cBaseDraggableButton* atEighth = AddAt(3, 1);
    ASSERT_NE(atSeventh, nullptr);
    ASSERT_NE(atEighth, nullptr);
    EXPECT_EQ(CellOf(atSeventh), 2);
    EXPECT_EQ(CellOf(atEighth), 3);
    // These take the cells 0, 1, 4 and 5 and use up the pool.
    for (int32_t i = 0; i < 4; ++i) ASSERT_NE(mBox->AddItem(&kImage, nullptr), nullptr) << i;
    for (int32_t cell = 0; cell < 6; ++cell) EXPECT_NE(mBox->ChildAt(cell), nullptr) << cell;
    EXPECT_EQ(mBox->ChildAt(6), nullptr);
    EXPECT_EQ(mBox->ChildAt(7), nullptr);

    // With cell 5 freed, a drop on cell 7 lands there and not in 6 or 7.
    cBaseDraggableButton* inFifth = static_cast<cBaseDraggableButton*>(mBox->ChildAt(5));
    mBox->RemoveItem(inFifth, true);
    cBaseDraggableButton* dropped = AddAt(3, 1);
    ASSERT_NE(dropped, nullptr);
    EXPECT_EQ(CellOf(dropped), 5);
    EXPECT_EQ(mBox->UsedCount(), 6);

    // A second label for a cell beyond the sixth is not kept (and not
    // leaked: the pool count is checked at the end).
    const auto freeBefore = SpritePool().FreeCount();
    cSprite* label = PlainSprite();
    // The box takes the sprite over even when it refuses the cell, so it has to destroy it. The
    // free count must return to its value from before the sprite was made.
    mBox->SetSecondLabel(7, label);
    EXPECT_EQ(mBox->SecondLabel(7), nullptr);
    EXPECT_EQ(SpritePool().FreeCount(), freeBefore);
    mBox->mLabelsShown = 1;
    mBox->StartSettle();
    RunUntilIdle();
    EXPECT_EQ(mBox->ChildAt(6), nullptr);
    EXPECT_EQ(mBox->ChildAt(7), nullptr);
}

TEST_F(DraggableButtonBoxTest, OpeningWaitsHiddenThenSpreadsOutToTheCellsWithInputDelayed) {
    Build(3, 2);
    cBaseDraggableButton* item = AddAt(2, 1);
    mBox->mLabelsShown = 1;
    mBox->SetVisible(false);
    mBox->StartOpen();
    // The spread starts at half a cell, 100 / 2 by 80 / 2, and the step reaches the full 100 by 80
    // by the end.
    EXPECT_EQ(mBox->Origin(), (Gui::sWndPoint{50, 40}));
    EXPECT_EQ(mBox->Step(), (Gui::sWndPoint{50, 40}));
    // Updates 1 to 20 leave the box waiting; the one after the loop is the 21st and starts the
    // opening.
    for (int32_t i = 1; i < 21; ++i) {
        mBox->Update();
        EXPECT_EQ(mBox->Animation(), cDraggableButtonBox::kWaitingToOpen) << i;
    }
    EXPECT_FALSE(mBox->IsVisible());
    mBox->Update();
    EXPECT_EQ(mBox->Animation(), cDraggableButtonBox::kOpening);
    EXPECT_TRUE(mBox->IsVisible());
    EXPECT_EQ(Pda().InputDelay(), 5u);
    mBox->Update();
    EXPECT_EQ(Pda().InputDelay(), 2u) << "while spreading";
    RunUntilIdle();
    EXPECT_EQ(mBox->Step(), (Gui::sWndPoint{kCellW, kCellH}));
    // Positions are relative to the box: 2 * 100 - 36 = 164 across and 80 - 40 = 40 down.
    EXPECT_EQ(item->X(), 2 * kCellW - 36);
    EXPECT_EQ(item->Y(), kCellH - 40);
}

TEST_F(DraggableButtonBoxTest, WithLabelsShownClearAnAnimationEndsWithLabelsAndDragSpritesHidden) {
    struct sCase {
        uint8_t labelsShown;
        bool visibleAtEnd;
    };
    for (const sCase c : {sCase{0, false}, sCase{1, true}}) {
        Build(3, 2);
        cBaseDraggableButton* item = AddAt(1, 0);
        item->SetDragSprite(&kImage);
        ASSERT_NE(item->GetDragSprite(), nullptr);
        cSprite* label = PlainSprite();
        mBox->SetSecondLabel(1, label);
        mBox->SetLabelsVisible(true);
        EXPECT_NE(item->GetDragSprite()->visible, 0);
        mBox->mLabelsShown = c.labelsShown;
        // Settling hides the label and the drag sprite whatever the flag says. The flag decides
        // what is shown once the box is idle: 0 leaves them hidden, 1 brings them back.
        mBox->StartSettle();
        mBox->Update();
        EXPECT_EQ(item->GetDragSprite()->visible, 0) << "hidden while settling";
        EXPECT_EQ(label->visible, 0);
        RunUntilIdle();
        EXPECT_EQ(item->GetDragSprite()->visible != 0, c.visibleAtEnd) << int{c.labelsShown};
        EXPECT_EQ(label->visible != 0, c.visibleAtEnd) << int{c.labelsShown};
        mBox.reset();
    }
}

TEST_F(DraggableButtonBoxTest, ApplyLabelsShownSetsTheItemSpritesAndLabelsOfEveryCell) {
    Build(3, 2);
    cBaseDraggableButton* item = AddAt(0, 1);
    cSprite* label = PlainSprite();
    // Cell 3 is column 0, row 1, where the item sits. No animation is started here:
    // ApplyLabelsShown carries the flag over to the item's picture and the label at once, in both
    // directions.
    mBox->SetSecondLabel(3, label);
    mBox->mLabelsShown = 0;
    mBox->ApplyLabelsShown();
    EXPECT_EQ(item->GetSprite()->visible, 0);
    EXPECT_EQ(label->visible, 0);
    mBox->mLabelsShown = 1;
    mBox->ApplyLabelsShown();
    EXPECT_NE(item->GetSprite()->visible, 0);
    EXPECT_NE(label->visible, 0);
}

// The first labels are text sprites on the grid font.
class DraggableButtonBoxTextTest : public GridFontTest {
protected:
    void SetUp() override {
        GridFontTest::SetUp();
        // A fatal failure in the base set-up returns from that function only, so it is checked
        // before anything is built on it.
        if (HasFatalFailure()) return;
        ASSERT_TRUE(LoadFont(0, "grid.bin", kGridSlot, kLineHeight, 0));
        CreateSpritePool();
        CreatePrintingTextPool();
        Init2DHeap(k2DHeapSize);
        MakeTextHeap();
    }
    void TearDown() override {
        // The boxes in these tests are locals and are gone by now, so their sprites must be back
        // in the pool.
        EXPECT_EQ(SpritePool().FreeCount(), kSpritePoolSize);
        Shutdown2DHeap();
        GridFontTest::TearDown();
    }
};

TEST_F(DraggableButtonBoxTextTest, SetCellTextMakesAHiddenLabelInTheFirstSixCellsOnly) {
    auto box = std::make_unique<cDraggableButtonBox>(5, nullptr, kBoxX, kBoxY, 4, 2, kCellW, kCellH);
    ASSERT_TRUE(box->Init());
    static constexpr uint16_t kText[] = {'G', 'U', 'N', 'S', 0};
    for (int32_t cell : {0, 5}) {
        box->SetCellText(cell, kText);
        cSprite* label = box->FirstLabel(cell);
        ASSERT_NE(label, nullptr) << cell;
        EXPECT_EQ(label->visible, 0);
        EXPECT_EQ(label->layer, 0);
        EXPECT_NE(label->drawWhenPaused, 0);
    }
    // The sprite of the old label must go back to the pool, or the count in TearDown comes up
    // short.
    box->SetCellText(5, kText);
    EXPECT_NE(box->FirstLabel(5), nullptr) << "replaced";
    // Cells 6 and 7 are in the grid but beyond the sixth; 8 is outside it.
    const auto freeBefore = SpritePool().FreeCount();
    for (int32_t cell : {6, 7, 8, -1}) {
        box->SetCellText(cell, kText);
        EXPECT_EQ(box->FirstLabel(cell), nullptr) << cell;
    }
    EXPECT_EQ(SpritePool().FreeCount(), freeBefore) << "no label made";

    // An item dropped in cell 5 shows its label at the cell's layout point.
    const Gui::sWndPoint at{static_cast<int16_t>(kBoxX + 150), static_cast<int16_t>(kBoxY + 120)};
    // The point lies 150 by 120 from the box's corner, the centre of column 1, row 1, which is
    // cell 1 * 4 + 1 = 5. An item can be added without an image.
    ASSERT_NE(box->AddItem(nullptr, &at), nullptr);
    ASSERT_EQ(box->GetItem(0), box->ChildAt(5));
    box->mLabelsShown = 1;
    box->StartSettle();
    for (int32_t i = 0; i < 10 && !box->IsIdle(); ++i) box->Update();
    EXPECT_NE(box->FirstLabel(5)->visible, 0);
    // offsetX is 100 + 100 = 200 and offsetY 28 - 80 - 100 = -152. The sprite's y runs opposite to
    // the window's, so the row and the box position are subtracted.
    EXPECT_EQ(box->FirstLabel(5)->offsetX, 1 * kCellW + kBoxX);
    EXPECT_EQ(box->FirstLabel(5)->offsetY, 28 - kCellH - kBoxY);
    box.reset();
}

// Showing a label leaves alone the sprite drawn after it in its layer,
// there an item's picture or another screen's sprite.
TEST_F(DraggableButtonBoxTextTest, ShowingALabelLeavesTheSpriteAfterItInItsLayerShown) {
    auto box = std::make_unique<cDraggableButtonBox>(5, nullptr, kBoxX, kBoxY, 3, 2, kCellW, kCellH);
    ASSERT_TRUE(box->Init());
    box->SetVisible(true);
    static constexpr uint16_t kText[] = {'G', 'U', 'N', 'S', 0};
    box->SetCellText(0, kText);
    cSprite* after = SpriteManager().CreateSprite(&kImage, nullptr, nullptr, nullptr, 0, 0, 0, 0, nullptr, nullptr);
    ASSERT_NE(after, nullptr);
    // Layer 0 is the label's layer, so the move makes this sprite the label's neighbour in the
    // list.
    SpriteManager().MoveToLayer(*after, 0);
    EXPECT_EQ(box->FirstLabel(0)->next, after) << "it follows the label in the draw list";
    cBaseDraggableButton* item = box->AddItem(&kImage, nullptr);
    EXPECT_NE(item, nullptr);
    box->mLabelsShown = 1;
    box->StartSettle();
    for (int32_t i = 0; i < 10 && !box->IsIdle(); ++i) box->Update();
    box->ApplyLabelsShown();
    EXPECT_NE(box->FirstLabel(0)->visible, 0);
    EXPECT_NE(after->visible, 0);
    if (item != nullptr) EXPECT_NE(item->GetSprite()->visible, 0);
    // The box does not own this sprite, so the test frees it before TearDown counts the pool.
    SpriteManager().DestroySprite(after, false);
    box.reset();
}

}  // namespace
