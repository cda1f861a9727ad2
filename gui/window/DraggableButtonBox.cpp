/*
 * Fills, lays out and animates a grid that holds at most six item buttons and their labels.
 * AddItem takes a disabled button from the pool and puts it in a cell; RemoveItem with hide makes
 * it free again. Layout places items and labels from one origin and one step, which StartOpen,
 * StartSettle and SpreadStep change to move the whole grid. After a Start call the owner has to
 * keep calling Update, which counts frames and drives the stages until the animation is idle.
 */
#include "gui/window/DraggableButtonBox.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

#include "engine/renderer/Fonts.h"
#include "engine/renderer/SpriteManager.h"
#include "engine/renderer/TextBlock.h"
#include "gui/pda/Pda.h"
#include "gui/window/DraggableButton.h"

namespace Gui {

namespace {

constexpr uint8_t kFirstPoolId = 90;
constexpr int32_t kDrawAlways = 3;
constexpr int32_t kImagePaletteRow = 16;
constexpr uint32_t kAnimationInputDelay = 5;
constexpr uint32_t kSpreadInputDelay = 2;
// Where an item sits relative to its cell's layout point, and the label
// placements the trade screens' art was made for.
constexpr int32_t kItemDx = 36;
constexpr int32_t kItemDy = 40;
constexpr int32_t kFirstLabelY = 28;
constexpr int32_t kSecondLabelDx = 303;
constexpr float kTabletTextScale = 1.33f;
constexpr float kPhoneTextScale = 1.5f;

// A text label takes its text block with it; a picture's frame is not the
// label's to free.
void DestroyLabel(cSprite* label) {
    if (label != nullptr) SpriteManager().DestroySprite(label, label->sourceKind == kSpriteSourceTextBlock);
}

void Show(cSprite* sprite, bool visible) {
    if (sprite != nullptr) sprite->SetVisible(visible);
}

}  // namespace

// The cell count goes to the container as one byte, so it is capped first: 16 by 16 cells make
// 256, which the cast alone would turn into 0. The pool buttons get ids 90 to 95 and start
// disabled, the state AddItem reads as free.
cDraggableButtonBox::cDraggableButtonBox(uint8_t id, cWnd* parent, int32_t x, int32_t y, uint8_t columns,
                                         uint8_t rows, uint8_t cellWidth, uint8_t cellHeight)
    : cContainerWnd(id, parent, x, y, columns * cellWidth, rows * cellHeight,
                    static_cast<uint8_t>(std::min(columns * rows, 255)), true),
      mCellHeight(cellHeight),
      mCellWidth(cellWidth),
      mColumns(columns),
      mRows(rows) {
    mNextChildId = kFirstFreeChildId;
    for (int32_t i = 0; i < kPoolSize; ++i) {
        auto* button = new cBaseDraggableButton(static_cast<uint8_t>(kFirstPoolId + i), this, 0, 0, nullptr, nullptr,
                                                nullptr);
        if (button != nullptr) button->SetEnabled(0, true);
        mPool[static_cast<size_t>(i)] = button;
        mNextChildId = static_cast<uint8_t>(kFirstPoolId + i);
    }
}

// Items leave their cells before the pool is deleted, so no cell is left pointing at a deleted
// button.
cDraggableButtonBox::~cDraggableButtonBox() {
    for (int32_t cell = 0; cell < Capacity(); ++cell) {
        if (cWnd* item = ChildAt(cell)) RemoveChild(item);
    }
    mNextChildId = kFirstFreeChildId;
    for (cBaseDraggableButton*& button : mPool) {
        delete button;
        button = nullptr;
    }
    for (size_t cell = 0; cell < mFirstLabels.size(); ++cell) {
        DestroyLabel(mFirstLabels[cell]);
        DestroyLabel(mSecondLabels[cell]);
    }
}

cSprite* cDraggableButtonBox::FirstLabel(int32_t cell) const {
    return IsUsableCell(cell) ? mFirstLabels[static_cast<size_t>(cell)] : nullptr;
}

cSprite* cDraggableButtonBox::SecondLabel(int32_t cell) const {
    return IsUsableCell(cell) ? mSecondLabels[static_cast<size_t>(cell)] : nullptr;
}

// Distance is the horizontal plus the vertical offset from a cell's centre. With the box at 0, 0
// and cells of 40 by 30, the point 45, 15 is 25 from cell 0 and 15 from cell 1, so cell 1 wins if
// empty. Returns -1 when no usable cell is free.
int32_t cDraggableButtonBox::NearestFreeCell(const sWndPoint& position) const {
    int32_t best = -1;
    int32_t bestDistance = std::numeric_limits<int32_t>::max();
    for (int32_t r = 0; r < mRows; ++r) {
        for (int32_t c = 0; c < mColumns; ++c) {
            const int32_t cell = c + r * mColumns;
            if (!IsUsableCell(cell) || ChildAt(cell) != nullptr) continue;
            const int32_t centreX = X() + mCellWidth / 2 + c * mCellWidth;
            const int32_t centreY = Y() + mCellHeight / 2 + r * mCellHeight;
            const int32_t distance = std::abs(centreX - position.x) + std::abs(centreY - position.y);
            if (distance < bestDistance) {
                bestDistance = distance;
                best = cell;
            }
        }
    }
    return best;
}

// Being disabled is what marks a pool button as free, so an item in a cell has to stay enabled or
// it could be handed out a second time.
cBaseDraggableButton* cDraggableButtonBox::AddItem(const sSpriteFrame* image, const sWndPoint* position) {
    cBaseDraggableButton* button = nullptr;
    for (cBaseDraggableButton* candidate : mPool) {
        if (candidate != nullptr && candidate->Enabled() == 0) {
            button = candidate;
            break;
        }
    }
    if (button == nullptr) return nullptr;
    // The cell is chosen first: with none free the button stays in the pool.
    int32_t cell = -1;
    if (position != nullptr) {
        cell = NearestFreeCell(*position);
    } else {
        for (int32_t i = 0; i < UsableCells() && cell < 0; ++i) {
            if (ChildAt(i) == nullptr) cell = i;
        }
    }
    if (cell < 0 || !HasChildArray()) return nullptr;

    button->ClearDropTargets();
    button->SetEnabled(1, true);
    button->SetVisible(true);
    if (image != nullptr) {
        cSprite* sprite = SpriteManager().CreateSprite(image, nullptr, nullptr, nullptr, 0, 0, kDrawAlways,
                                                       kImagePaletteRow, nullptr, nullptr);
        if (sprite != nullptr) button->SetImage(sprite, true);
        button->SetSize(mCellWidth, mCellHeight);
    }
    if (!IsVisible()) button->SetVisible(false);
    button->SetParent(this);
    // Without a position this is the first empty entry, as AddChild would
    // take, but never one beyond the sixth cell.
    PutChildAt(cell, button);
    return button;
}

// Without hide the button leaves its cell but stays enabled, so AddItem does not hand it out until
// something disables it.
void cDraggableButtonBox::RemoveItem(cBaseDraggableButton* item, bool hide) {
    if (item == nullptr) return;
    RemoveChild(item);
    if (hide) {
        item->SetVisible(false);
        item->SetEnabled(0, true);
    }
}

// Empty cells do not count. With items in cells 0 and 2, n = 1 drops to 0 at cell 0, passes cell 1
// and returns the item of cell 2.
cBaseDraggableButton* cDraggableButtonBox::GetItem(int32_t n) const {
    if (n < 0) return nullptr;
    for (int32_t cell = 0; cell < Capacity(); ++cell) {
        cWnd* entry = ChildAt(cell);
        if (entry == nullptr) continue;
        if (n-- == 0) return static_cast<cBaseDraggableButton*>(entry);
    }
    return nullptr;
}

// A cell's layout point is the origin plus its column and row times the step. Items get it without
// the box's position, labels with X() and Y() worked in. At origin 0 the item of cell 0 lands at
// -36, -40.
void cDraggableButtonBox::Layout() {
    for (int32_t r = 0; r < mRows; ++r) {
        for (int32_t c = 0; c < mColumns; ++c) {
            const int32_t cell = c + r * mColumns;
            const int32_t x = mOriginX + c * mStepX;
            const int32_t y = mOriginY + r * mStepY;
            if (cWnd* item = ChildAt(cell)) item->SetPosition(x - kItemDx, y - kItemDy);
            if (!IsUsableCell(cell)) continue;
            if (cSprite* label = mFirstLabels[static_cast<size_t>(cell)]) {
                label->SetOffset(x + X(), kFirstLabelY - y - Y());
            }
            if (cSprite* label = mSecondLabels[static_cast<size_t>(cell)]) {
                label->SetOffset(x + X() + mCellHeight - kSecondLabelDx, Y() + y + mCellHeight);
            }
        }
    }
}

// Sets up a cluster with steps of half a cell, moved in from the corner. Nothing is laid out or
// shown until Update has counted the wait.
void cDraggableButtonBox::StartOpen() {
    mAnimation = kWaitingToOpen;
    mOriginX = Width() / 6;
    mOriginY = Height() / 4;
    mStepX = mCellWidth / 2;
    mStepY = mCellHeight / 2;
    mCounter = 0;
}

// Starts from the final layout, where SpreadStep has nothing left to change: an origin of 0 and a
// step equal to the cell give moves of 0. The grid stands still while Update hides the labels and
// drag sprites for four frames.
void cDraggableButtonBox::StartSettle() {
    mAnimation = kSettling;
    mOriginX = 0;
    mOriginY = 0;
    mStepX = mCellWidth;
    mStepY = mCellHeight;
    mCounter = 0;
    Layout();
}

void cDraggableButtonBox::ShowFirstLabel(cSprite* label, bool visible) {
    if (label == nullptr) return;
    // A label here is one text sprite. Its next is only its neighbour in the
    // layer's draw list (an item's picture, another screen's sprite), which
    // is none of the label's to hide.
    label->SetVisible(visible);
}

void cDraggableButtonBox::ApplyLabelsShown() {
    const bool shown = mLabelsShown != 0;
    for (int32_t cell = 0; cell < UsableCells(); ++cell) {
        if (auto* item = static_cast<cButton*>(ChildAt(cell))) {
            item->SetTextVisible(shown);
            Show(item->GetSprite(), shown);
            Show(item->GetIconSprite(), shown);
        }
        ShowFirstLabel(mFirstLabels[static_cast<size_t>(cell)], shown);
        Show(mSecondLabels[static_cast<size_t>(cell)], shown);
    }
}

// The drag sprites are reached through the pool, so those of buttons in no cell are switched too.
void cDraggableButtonBox::SetLabelsVisible(bool visible) {
    for (int32_t cell = 0; cell < UsableCells(); ++cell) {
        ShowFirstLabel(mFirstLabels[static_cast<size_t>(cell)], visible);
        Show(mSecondLabels[static_cast<size_t>(cell)], visible);
    }
    for (cBaseDraggableButton* button : mPool) {
        if (button != nullptr) Show(button->GetDragSprite(), visible);
    }
}

void cDraggableButtonBox::SetCellText(int32_t cell, const uint16_t* text) {
    if (!IsUsableCell(cell)) return;
    cSprite*& label = mFirstLabels[static_cast<size_t>(cell)];
    DestroyLabel(label);
    label = nullptr;
    if (text == nullptr) return;
    SetTextScaleByDevice(kTabletTextScale, kPhoneTextScale);
    label = SpriteManager().CreateTextSprite(text, 0, 0, 0, 1, kSpriteStyleNormal, mCellWidth, kTextAlignCentre,
                                             nullptr, nullptr, 0);
    // The scale would also apply to text made later, so it is reset before the early return, even
    // when no sprite was made.
    SetTextScale(1.0f);
    if (label == nullptr) return;
    label->SetDrawWhenPaused(true);
    label->SetVisible(false);
    SpriteManager().MoveToLayer(*label, 0);
}

void cDraggableButtonBox::SetSecondLabel(int32_t cell, cSprite* label) {
    if (!IsUsableCell(cell)) {
        DestroyLabel(label);
        return;
    }
    cSprite*& holder = mSecondLabels[static_cast<size_t>(cell)];
    // Handing in the label the cell already holds must not destroy it, as it is stored again
    // below.
    if (holder != label) DestroyLabel(holder);
    holder = label;
}

// Every cell that holds an item, by its own cell index; only the first six
// cells ever hold one.
void cDraggableButtonBox::ShowCellExtras(bool visible) {
    for (int32_t cell = 0; cell < UsableCells(); ++cell) {
        auto* item = static_cast<cBaseDraggableButton*>(ChildAt(cell));
        if (item == nullptr) continue;
        Show(item->GetDragSprite(), visible);
        ShowFirstLabel(mFirstLabels[static_cast<size_t>(cell)], visible);
        Show(mSecondLabels[static_cast<size_t>(cell)], visible);
    }
}

// Each move is a fifth of what is left, times the counter. Opening with a step of 50 in a cell 100
// wide, counters 1 to 4 give 60, 76, 88 and 96; an origin of 60 goes to 48, 30, 12 and 4. Update
// closes the small rest when mLabelsShown is set.
void cDraggableButtonBox::SpreadStep() {
    const int32_t counter = mCounter;
    const int32_t restX = (mCellWidth - mStepX) / 5;
    const int32_t restY = (mCellHeight - mStepY) / 5;
    if (mAnimation == kOpening) {
        mOriginX -= (mOriginX / 5) * counter;
        mOriginY -= (mOriginY / 5) * counter;
        mStepX += restX * counter;
        mStepY += restY * counter;
    } else {
        mOriginX += (mOriginX / 5) * counter;
        mOriginY += (mOriginY / 5) * counter;
        mStepX -= restX * counter;
        mStepY -= restY * counter;
    }
}

// The wait ends on its 21st call, which lays the grid out before showing it, so the items first
// appear clustered. The spread then moves on four calls and ends on the fifth.
void cDraggableButtonBox::Update() {
    cContainerWnd::Update();
    if (mAnimation == kIdle) return;
    Pda().SetInputDelay(kAnimationInputDelay);
    ++mCounter;
    if (mAnimation == kWaitingToOpen) {
        if (mCounter < kOpenDelayFrames) return;
        Layout();
        SetVisible(true);
        mAnimation = kOpening;
        mCounter = 0;
        return;
    }
    if (mCounter < kSpreadFrames) {
        Pda().SetInputDelay(kSpreadInputDelay);
        SpreadStep();
        ShowCellExtras(false);
        Layout();
        return;
    }
    // With mLabelsShown clear, the origin and steps stay where the last step left them, and what
    // ShowCellExtras hid stays hidden.
    if (mLabelsShown != 0) {
        mOriginX = 0;
        mOriginY = 0;
        mStepX = mCellWidth;
        mStepY = mCellHeight;
        ShowCellExtras(true);
    }
    mAnimation = kIdle;
    Layout();
}

}  // namespace Gui
