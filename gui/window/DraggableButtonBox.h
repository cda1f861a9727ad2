#pragma once
// A small grid of item cells, as the trade screens show the goods carried
// and in storage: each item is a draggable button in one cell, with up to
// two text labels per cell, and the grid can spread out from a compact
// cluster to its full layout. The box owns a pool of six item buttons that
// its owner fills and empties; the owner answers their clicks and drops.
// The cells are the child entries in row-major order, null when empty.
// The pool and both label arrays hold six entries indexed by cell, so a
// larger grid keeps its cells beyond the sixth empty: no item, no label.

#include <array>
#include <cstdint>

#include "gui/window/ContainerWnd.h"

struct cSprite;
struct sSpriteFrame;

namespace Gui {

class cBaseDraggableButton;

class cDraggableButtonBox : public cContainerWnd {
public:
    enum : int32_t { kIdle = 0, kWaitingToOpen = 1, kOpening = 2, kSettling = 3 };
    static constexpr int32_t kPoolSize = 6;
    static constexpr uint8_t kOpenDelayFrames = 21;
    static constexpr uint8_t kSpreadFrames = 5;

    cDraggableButtonBox(uint8_t id, cWnd* parent, int32_t x, int32_t y, uint8_t columns, uint8_t rows,
                        uint8_t cellWidth, uint8_t cellHeight);
    ~cDraggableButtonBox() override;

    void Update() override;

    // A free pool button, enabled and shown, with a sprite of the image
    // (when given) sized to the cell. With a position it goes into the
    // free cell whose centre is nearest (the earlier cell on a tie),
    // otherwise into the first free cell; only the first six cells take
    // items. Null when all six buttons are in use or no cell is free.
    cBaseDraggableButton* AddItem(const sSpriteFrame* image, const sWndPoint* position);
    // Out of its cell; with hide it is hidden and disabled, which frees it.
    void RemoveItem(cBaseDraggableButton* item, bool hide);
    // The n-th item in cell order; null when there are fewer.
    cBaseDraggableButton* GetItem(int32_t n) const;
    bool IsIdle() const { return mAnimation == kIdle; }

    void Layout();
    void StartOpen();
    void StartSettle();
    void ApplyLabelsShown();
    void SetLabelsVisible(bool visible);
    // The cell's first label becomes a centred text sprite, hidden, in
    // sprite layer 0. Nothing for a cell outside the grid or beyond the
    // sixth.
    void SetCellText(int32_t cell, const uint16_t* text);
    // The owner's second label of the cell; the box owns it from now on and
    // places, shows and hides it. Nothing (the sprite destroyed) for a cell
    // outside the grid or beyond the sixth.
    void SetSecondLabel(int32_t cell, cSprite* label);

    cSprite* FirstLabel(int32_t cell) const;
    cSprite* SecondLabel(int32_t cell) const;
    cBaseDraggableButton* PoolButton(int32_t i) const { return mPool[static_cast<size_t>(i)]; }
    int32_t Animation() const { return mAnimation; }
    sWndPoint Origin() const { return {static_cast<int16_t>(mOriginX), static_cast<int16_t>(mOriginY)}; }
    sWndPoint Step() const { return {static_cast<int16_t>(mStepX), static_cast<int16_t>(mStepY)}; }

    // Written by the owner: when set, the labels and item sprites show at
    // the end of an animation.
    uint8_t mLabelsShown = 0;

private:
    int32_t CellCount() const { return mColumns * mRows; }
    // The cells that can hold an item and labels: the first six at most.
    int32_t UsableCells() const { return CellCount() < kPoolSize ? CellCount() : kPoolSize; }
    bool IsUsableCell(int32_t cell) const { return cell >= 0 && cell < UsableCells(); }
    int32_t NearestFreeCell(const sWndPoint& position) const;
    void SpreadStep();
    void ShowCellExtras(bool visible);
    static void ShowFirstLabel(cSprite* label, bool visible);

    std::array<cBaseDraggableButton*, kPoolSize> mPool{};
    uint8_t mCellHeight;
    uint8_t mCellWidth;
    uint8_t mColumns;
    uint8_t mRows;
    int32_t mAnimation = kIdle;
    uint8_t mCounter = 0;
    int32_t mOriginX = 0;
    int32_t mOriginY = 0;
    int32_t mStepX = 0;
    int32_t mStepY = 0;
    // By cell index.
    std::array<cSprite*, kPoolSize> mFirstLabels{};
    std::array<cSprite*, kPoolSize> mSecondLabels{};
};

}  // namespace Gui
