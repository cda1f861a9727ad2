#include "gui/worldapps/GoodsGrids.h"

#include <cstdio>
#include <span>

#include "engine/core/TradeMgr.h"
#include "engine/renderer/TextTable.h"
#include "gui/controls/TouchState.h"
#include "gui/window/ContainerWnd.h"
#include "gui/window/DraggableButton.h"
#include "gui/window/DraggableButtonBox.h"

namespace Gui {

namespace {

constexpr int32_t kNameFont = 0;
constexpr uint32_t kNameAnchor = 1;  // the item's centre
constexpr int32_t kNameLayer = 2;  // as buttons draw their texts
constexpr int32_t kFixedOne = 4096;

const uint16_t* GoodsName(uint32_t goods) { return cTextTable::GetEntry(GetMainTextTable(), goods); }

}  // namespace

void cGoodsGrids::Create(cContainerWnd& screen, GuiCallback onDrop, int32_t carriedGrid) {
    mCarriedGrid = carriedGrid;
    mCount.Init();
    mCountShown = 0;
    for (int32_t i = 0; i < kGridCount; ++i) {
        const auto at = static_cast<size_t>(i);
        mCellGoods[at] = {};
        auto* box = new cDraggableButtonBox(kWindowIds[at], &screen, kGridX[at], kGridY, kColumns, kRows, kCellWidth,
                                            kCellHeight);
        if (box == nullptr) continue;
        if (!box->Init() || screen.AddOwnedChild(box) == 0) {
            delete box;
            continue;
        }
        box->SetCallback(kGuiEventDrop, onDrop);
        box->mLabelsShown = 1;
        mGrids[at] = box;
    }
}

void cGoodsGrids::Forget() {
    mCount.Release();
    mCountShown = 0;
    for (int32_t i = 0; i < kGridCount; ++i) Empty(i);
    mGrids = {};
}

const cDraggableButtonBox* cGoodsGrids::Grid(int32_t grid) const {
    return grid >= 0 && grid < kGridCount ? mGrids[static_cast<size_t>(grid)] : nullptr;
}

bool cGoodsGrids::IsIdle() const {
    for (const cDraggableButtonBox* box : mGrids) {
        if (box == nullptr || !box->IsIdle()) return false;
    }
    return true;
}

void cGoodsGrids::Empty(int32_t grid) {
    const auto at = static_cast<size_t>(grid);
    cDraggableButtonBox* box = mGrids[at];
    mCellGoods[at] = {};
    if (box == nullptr) return;
    while (cBaseDraggableButton* item = box->GetItem(0)) box->RemoveItem(item, true);
    for (int32_t cell = 0; cell < kCells; ++cell) box->SetCellText(cell, nullptr);
}

void cGoodsGrids::Show(int32_t grid, const tList& list, bool opening) {
    if (grid < 0 || grid >= kGridCount) return;
    Empty(grid);
    const auto at = static_cast<size_t>(grid);
    cDraggableButtonBox* box = mGrids[at];
    if (box == nullptr) return;
    int32_t cell = 0;
    for (const sGoods& goods : list) {
        if (goods.goods == 0 || goods.units == 0) continue;
        cBaseDraggableButton* item = box->AddItem(nullptr, nullptr);
        if (item == nullptr) break;
        // No picture of the goods: the item takes the whole cell, so that a
        // finger anywhere on it picks it up.
        item->SetSize(kCellWidth, kCellHeight);
        item->AddDropTarget(mGrids[static_cast<size_t>(Other(grid))]);
        mCellGoods[at][static_cast<size_t>(cell)] = goods.goods;
        tCellText& text = mCellTexts[at][static_cast<size_t>(cell)];
        char ascii[24];
        std::snprintf(ascii, sizeof ascii, "%u x $%u", unsigned{goods.units}, unsigned{goods.price});
        text[WideFromAscii(ascii, std::span<uint16_t>(text.data(), text.size() - 1))] = 0;
        box->SetCellText(cell, text.data());
        // The goods' name is the item's own text: it goes with the item the
        // finger carries.
        if (const uint16_t* name = GoodsName(goods.goods)) {
            item->SetText(name, kNameFont, kNameAnchor, kCellWidth, kNameLayer, 0);
        }
        ++cell;
    }
    if (opening) {
        box->StartOpen();
    } else {
        box->StartSettle();
    }
}

uint32_t cGoodsGrids::GoodsOf(int32_t grid, const cBaseDraggableButton* item) const {
    const cDraggableButtonBox* box = Grid(grid);
    if (box == nullptr || item == nullptr) return 0;
    for (int32_t cell = 0; cell < kCells; ++cell) {
        if (box->ChildAt(cell) == item) return mCellGoods[static_cast<size_t>(grid)][static_cast<size_t>(cell)];
    }
    return 0;
}

cBaseDraggableButton* cGoodsGrids::ItemOf(int32_t grid, uint32_t goods) const {
    const cDraggableButtonBox* box = Grid(grid);
    if (box == nullptr || goods == 0) return nullptr;
    for (int32_t cell = 0; cell < kCells; ++cell) {
        if (mCellGoods[static_cast<size_t>(grid)][static_cast<size_t>(cell)] == goods) {
            return static_cast<cBaseDraggableButton*>(box->ChildAt(cell));
        }
    }
    return nullptr;
}

const uint16_t* cGoodsGrids::CellText(int32_t grid, uint32_t goods) const {
    if (Grid(grid) == nullptr || goods == 0) return nullptr;
    for (int32_t cell = 0; cell < kCells; ++cell) {
        if (mCellGoods[static_cast<size_t>(grid)][static_cast<size_t>(cell)] == goods) {
            return mCellTexts[static_cast<size_t>(grid)][static_cast<size_t>(cell)].data();
        }
    }
    return nullptr;
}

bool cGoodsGrids::Dropped(const GuiEvent& event, int32_t& onto, uint32_t& goods) const {
    const auto* item = dynamic_cast<const cBaseDraggableButton*>(event.drop.other);
    for (int32_t grid = 0; grid < kGridCount; ++grid) {
        if (mGrids[static_cast<size_t>(grid)] == nullptr || mGrids[static_cast<size_t>(grid)] != event.sender) continue;
        onto = grid;
        goods = GoodsOf(Other(grid), item);
        return goods != 0;
    }
    return false;
}

void cGoodsGrids::FollowDrag() {
    const cBaseDraggableButton* dragged = nullptr;
    int32_t from = 0;
    for (int32_t grid = 0; grid < kGridCount && dragged == nullptr; ++grid) {
        const cDraggableButtonBox* box = mGrids[static_cast<size_t>(grid)];
        for (int32_t n = 0; box != nullptr && dragged == nullptr; ++n) {
            const cBaseDraggableButton* item = box->GetItem(n);
            if (item == nullptr) break;
            if (item->IsDragging()) {
                dragged = item;
                from = grid;
            }
        }
    }
    if (dragged == nullptr) {
        if (mCountShown != 0) mCount.Release();
        mCountShown = 0;
        return;
    }
    const cTouchState& touch = TouchState();
    mCount.MoveTo(touch.X() * kFixedOne, touch.Y() * kFixedOne);
    if (mCountShown != 0) return;
    mCountShown = 1;
    const int32_t slot = TradeMgr().FindGoodsSlot(GoodsOf(from, dragged));
    const int32_t places = slot < 0 ? 0 : TradeMgr().GetGoods(static_cast<uint32_t>(slot)).storageUnits;
    mCount.Create(nullptr);
    mCount.SetCount(from == mCarriedGrid ? -places : places);
}

}  // namespace Gui
