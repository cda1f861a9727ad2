#pragma once
// The two grids of goods that the trade screens show side by side: the
// dealer's stock and the player's carried goods on the trade screen, the
// stash and the carried goods on the safehouse screen. Each goods is an
// item the player drags from one grid onto the other; the screen that owns
// the grids answers the drop (a trade, a move into or out of the stash)
// and shows its rows again. While an item is dragged the carried goods'
// count follows it, as they would stand after the drop.

#include <array>
#include <cstdint>

#include "engine/renderer/SpriteFrames.h"
#include "gui/window/TradeCountDisplay.h"
#include "gui/window/Wnd.h"

namespace Gui {

class cBaseDraggableButton;
class cContainerWnd;
class cDraggableButtonBox;

class cGoodsGrids {
public:
    static constexpr int32_t kGridCount = 2;
    static constexpr int32_t kCells = 6;
    // Three columns of two rows hold the six goods.
    static constexpr uint8_t kColumns = 3;
    static constexpr uint8_t kRows = 2;
    static constexpr uint8_t kCellWidth = 140;
    static constexpr uint8_t kCellHeight = 120;
    static constexpr std::array<int32_t, kGridCount> kGridX{70, 532};
    static constexpr int32_t kGridY = 200;
    // The grids' window ids, below the ids the screen's frame hands out to
    // its own windows.
    static constexpr std::array<uint8_t, kGridCount> kWindowIds{40, 41};
    // The goods' pictures: the frames the turf map shows each goods by.
    static constexpr const char* kPictureSetName = "SS_TradeStats.bin";
    // Where an item's picture sits in the item, by its middle: under the
    // goods' name, which is at the item's middle.
    static constexpr int16_t kPictureX = kCellWidth / 2;
    static constexpr int16_t kPictureY = 96;
    // A grid's title and the player's money above it, centred over the
    // columns the items show in.
    static constexpr int32_t kTitleY = 104;
    static constexpr int32_t kMoneyY = 136;
    static constexpr int32_t kTitleShiftX = -36;
    static constexpr int32_t kTitleWidth = kColumns * kCellWidth;
    static constexpr int32_t kTitleHeight = 32;
    // Where a screen puts a line under the grids.
    static constexpr int32_t kBelowY = kGridY + kRows * kCellHeight + 40;

    // A goods as a grid shows it; goods 0 is no goods.
    struct sGoods {
        uint32_t goods = 0;
        uint16_t units = 0;
        uint16_t price = 0;
    };
    using tList = std::array<sGoods, kCells>;

    cGoodsGrids() = default;
    ~cGoodsGrids() { mCount.Release(); }
    cGoodsGrids(const cGoodsGrids&) = delete;
    cGoodsGrids& operator=(const cGoodsGrids&) = delete;

    // Both grids made as owned windows of the screen, each grid's drops
    // going to the callback. The count follows drags into and out of the
    // carried grid.
    void Create(cContainerWnd& screen, GuiCallback onDrop, int32_t carriedGrid);
    // Before the screen destroys its windows.
    void Forget();

    // The grid's items and labels as the list has them (goods without units
    // get no cell); opening, they spread out of a cluster, else they settle
    // into their cells.
    void Show(int32_t grid, const tList& list, bool opening);
    // The grid's title over it; null takes it away.
    void SetTitle(int32_t grid, const uint16_t* text);
    // The player's money over the carried grid, shown again when it has
    // changed since it was last shown.
    void ShowMoney();
    // The line under both grids that says why a drop was refused; null
    // takes it down.
    void ShowRefusal(const uint16_t* text);
    const uint16_t* RefusalText() const { return mRefusalId != 0 ? mRefusal : nullptr; }
    const uint16_t* Title(int32_t grid) const;
    // The money line as shown, null before ShowMoney.
    const uint16_t* MoneyText() const { return mMoneyId != 0 ? mMoneyLine.data() : nullptr; }
    uint8_t TitleWindow(int32_t grid) const;
    uint8_t MoneyWindow() const { return mMoneyId; }

    // The grid a drop landed on and the goods dragged there from the other
    // grid; false for a drop that is not one of those.
    bool Dropped(const GuiEvent& event, int32_t& onto, uint32_t& goods) const;
    // The count after the grids' own update: shown and moved with the
    // finger while an item is dragged, released when none is.
    void FollowDrag();
    void Stamp() { mCount.Stamp(); }

    const cDraggableButtonBox* Grid(int32_t grid) const;
    bool IsIdle() const;
    // The goods of the grid's item, 0 for an item not in it.
    uint32_t GoodsOf(int32_t grid, const cBaseDraggableButton* item) const;
    // The grid's item of the goods; null when the grid shows none.
    cBaseDraggableButton* ItemOf(int32_t grid, uint32_t goods) const;
    // The first label of the goods' cell: its units and unit price; null
    // when the grid shows no such goods.
    const uint16_t* CellText(int32_t grid, uint32_t goods) const;
    // The picture frame of the goods; null for goods without one.
    const sSpriteFrame* PictureOf(uint32_t goods) const;
    const TradeCountDisplay& Count() const { return mCount; }
    bool IsCountShown() const { return mCountShown != 0; }

private:
    static int32_t Other(int32_t grid) { return grid == 0 ? 1 : 0; }
    void Empty(int32_t grid);

    void AddLine(uint8_t& id, const uint16_t* text, int32_t grid, int32_t y);

    using tCellGoods = std::array<uint32_t, kCells>;
    using tCellText = std::array<uint16_t, 24>;
    std::array<cDraggableButtonBox*, kGridCount> mGrids{};
    std::array<tCellGoods, kGridCount> mCellGoods{};
    // The first labels' texts, kept while their sprites show them.
    std::array<std::array<tCellText, kCells>, kGridCount> mCellTexts{};
    TradeCountDisplay mCount;
    cSpriteFrames mPictures;
    cContainerWnd* mScreen = nullptr;
    std::array<const uint16_t*, kGridCount> mTitles{};
    std::array<uint8_t, kGridCount> mTitleIds{};
    uint8_t mMoneyId = 0;
    const uint16_t* mRefusal = nullptr;
    uint8_t mRefusalId = 0;
    int64_t mMoneyShown = 0;
    // Copied: the figure may be made in the text table's shared buffer.
    std::array<uint16_t, 32> mMoneyLine{};
    int32_t mCarriedGrid = 0;
    uint8_t mCountShown = 0;
};

}  // namespace Gui
