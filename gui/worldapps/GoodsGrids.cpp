/*
 * Fills two side-by-side boxes with draggable goods and tells the owning screen which goods landed
 * on which box. Create makes the boxes as children of the screen, Show rebuilds one of them from a
 * list, and Dropped turns a drop event back into a grid and a goods number; the trade lists are
 * only read here, never changed. mCellGoods, which Show writes in cell order, links an item to its
 * goods in the later lookups. Forget has to run while the boxes still exist, because it empties
 * them first.
 */
#include "gui/worldapps/GoodsGrids.h"

#include <array>
#include <cstdio>
#include <span>

#include "engine/core/TradeMgr.h"
#include "engine/peds/Player.h"
#include "engine/renderer/TextTable.h"
#include "gui/controls/TouchState.h"
#include "gui/frontend/FrontendScreen.h"
#include "gui/window/ContainerWnd.h"
#include "gui/window/DraggableButton.h"
#include "gui/window/DraggableButtonBox.h"
#include "gui/window/MoneyChangeDisplay.h"

namespace Gui {

namespace {

constexpr int32_t kNameFont = 0;
constexpr uint32_t kNameAnchor = 1;  // the item's centre
constexpr int32_t kNameLayer = 2;  // as buttons draw their texts
// Touch positions are scaled by this before they reach the count, so x 100 becomes 409600.
constexpr int32_t kFixedOne = 4096;
constexpr int32_t kLineFont = 0;
constexpr int32_t kRefusalWidth = 600;
constexpr uint32_t kLineCentred = 1;  // the text sprite's layout word

// Each goods' frame in the picture set, as the turf map's gangs name the
// goods they deal in.
struct sGoodsPicture {
    uint32_t goods;
    int32_t frame;
};
constexpr std::array<sGoodsPicture, 6> kGoodsPictures{{
    {1096, 3}, {1102, 4}, {1104, 5}, {1100, 6}, {1106, 7}, {1098, 8},
}};

// A goods number is also the id of its name in the main text table, so no separate name list is
// kept.
const uint16_t* GoodsName(uint32_t goods) { return cTextTable::GetEntry(GetMainTextTable(), goods); }

}  // namespace

// The ids and flags are cleared first so that nothing refers to windows of an earlier screen. With
// mMoneyId at 0, the next ShowMoney draws its line even if the sum is the same as before.
void cGoodsGrids::Create(cContainerWnd& screen, GuiCallback onDrop, int32_t carriedGrid) {
    mCarriedGrid = carriedGrid;
    mScreen = &screen;
    mTitles = {};
    mTitleIds = {};
    mMoneyId = 0;
    mRefusal = nullptr;
    mRefusalId = 0;
    mCount.Init();
    mCountShown = 0;
    // Without the pictures the items still show their names and labels.
    if (mPictures.Count() == 0) LoadSpriteFrames(mPictures, kPictureSetName, 0);
    for (int32_t i = 0; i < kGridCount; ++i) {
        const auto at = static_cast<size_t>(i);
        mCellGoods[at] = {};
        auto* box = new cDraggableButtonBox(kWindowIds[at], &screen, kGridX[at], kGridY, kColumns, kRows, kCellWidth,
                                            kCellHeight);
        if (box == nullptr) continue;
        // Until AddOwnedChild succeeds the box belongs to nobody, so it is deleted here. That grid
        // then has no box, which the other methods test for.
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
    // Empty reaches the boxes through mGrids, so it must come before the pointers are cleared.
    for (int32_t i = 0; i < kGridCount; ++i) Empty(i);
    mGrids = {};
    // The screen takes its windows down itself.
    mScreen = nullptr;
    mTitles = {};
    mTitleIds = {};
    mMoneyId = 0;
    mRefusal = nullptr;
    mRefusalId = 0;
}

// Replaces the line whose window id is held in id. The old window goes first, and id stays 0 when
// the text is null or empty. For grid 0 the window starts at x 70 - 36 = 34.
void cGoodsGrids::AddLine(uint8_t& id, const uint16_t* text, int32_t grid, int32_t y) {
    if (mScreen == nullptr) return;
    if (id != 0) mScreen->RemoveChildById(id);
    id = 0;
    if (text == nullptr || *text == 0) return;
    const int32_t x = kGridX[static_cast<size_t>(grid)] + kTitleShiftX;
    id = mScreen->AddTextWindow(text, kLineFont, x, y, 0, kTitleWidth, kTitleHeight, kLineCentred, 0);
}

void cGoodsGrids::ShowRefusal(const uint16_t* text) {
    if (mScreen == nullptr) return;
    if (mRefusalId != 0) mScreen->RemoveChildById(mRefusalId);
    mRefusalId = 0;
    // Only the pointer is kept, so the text must stay valid while RefusalText may hand it out.
    mRefusal = text;
    if (text == nullptr || *text == 0) return;
    // Centres the window in the layout area: a width of 1000 gives x 200.
    const int32_t x = (cFrontendScreen::LayoutArea().width - kRefusalWidth) / 2;
    mRefusalId = mScreen->AddTextWindow(text, kLineFont, x, kBelowY, 0, kRefusalWidth, kTitleHeight, 0, 0);
}

void cGoodsGrids::SetTitle(int32_t grid, const uint16_t* text) {
    if (grid < 0 || grid >= kGridCount) return;
    const auto at = static_cast<size_t>(grid);
    AddLine(mTitleIds[at], text, grid, kTitleY);
    // A title counts as shown only if its window was made; otherwise Title answers null.
    mTitles[at] = mTitleIds[at] != 0 ? text : nullptr;
}

const uint16_t* cGoodsGrids::Title(int32_t grid) const {
    return grid >= 0 && grid < kGridCount ? mTitles[static_cast<size_t>(grid)] : nullptr;
}

uint8_t cGoodsGrids::TitleWindow(int32_t grid) const {
    return grid >= 0 && grid < kGridCount ? mTitleIds[static_cast<size_t>(grid)] : 0;
}

// Without a player the sum is 0. The line is rebuilt only when the sum differs or no window
// stands, so it is cheap to call repeatedly.
void cGoodsGrids::ShowMoney() {
    const cPlayer* player = PlayerTable().Get(0);
    const int64_t money = player == nullptr ? 0 : player->Cash();
    if (mMoneyId != 0 && money == mMoneyShown) return;
    mMoneyShown = money;
    uint16_t digits[24];
    const uint16_t* figure = MoneyFigureText(money, digits);
    size_t n = 0;
    // Copies at most 31 characters, which leaves the last of the 32 places for the terminator. A
    // null figure gives an empty line, and AddLine then shows none.
    for (; figure != nullptr && figure[n] != 0 && n + 1 < mMoneyLine.size(); ++n) mMoneyLine[n] = figure[n];
    mMoneyLine[n] = 0;
    AddLine(mMoneyId, mMoneyLine.data(), mCarriedGrid, kMoneyY);
}

const cDraggableButtonBox* cGoodsGrids::Grid(int32_t grid) const {
    return grid >= 0 && grid < kGridCount ? mGrids[static_cast<size_t>(grid)] : nullptr;
}

// A grid that could not be made counts as not idle, so this stays false without both boxes.
bool cGoodsGrids::IsIdle() const {
    for (const cDraggableButtonBox* box : mGrids) {
        if (box == nullptr || !box->IsIdle()) return false;
    }
    return true;
}

// Takes item 0 until none is left. The labels of all six cells are cleared because Show sets only
// those it fills, and a shorter list would otherwise leave old ones standing.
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
        // Skipped goods leave no gap: units of 3, 0 and 5 fill cells 0 and 1. A cell number is
        // therefore not the position in the list.
        if (goods.goods == 0 || goods.units == 0) continue;
        const sSpriteFrame* picture = PictureOf(goods.goods);
        cBaseDraggableButton* item = box->AddItem(picture, nullptr);
        if (item == nullptr) break;
        // A pool item keeps the picture of the goods it showed last.
        if (picture == nullptr) item->SetImage(nullptr, false);
        item->SetSpriteOffset(kPictureX, kPictureY);
        // The item takes the whole cell, so that a finger anywhere on it
        // picks it up.
        item->SetSize(kCellWidth, kCellHeight);
        // The opposite box is the target, so a drop is reported by the grid that receives the
        // item.
        item->AddDropTarget(mGrids[static_cast<size_t>(Other(grid))]);
        mCellGoods[at][static_cast<size_t>(cell)] = goods.goods;
        tCellText& text = mCellTexts[at][static_cast<size_t>(cell)];
        char ascii[24];
        std::snprintf(ascii, sizeof ascii, "%u x $%u", unsigned{goods.units}, unsigned{goods.price});
        // The span leaves out the last element so that the terminator always has a place. The
        // longest text, 65535 x $65535, takes 14 characters.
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

// The frame number is checked against the loaded set, so a set that is missing or too short gives
// null instead of a bad pointer. The result points into mPictures.
const sSpriteFrame* cGoodsGrids::PictureOf(uint32_t goods) const {
    const std::span<const sSpriteFrame> frames = mPictures.Frames();
    for (const sGoodsPicture& picture : kGoodsPictures) {
        if (picture.goods == goods && static_cast<size_t>(picture.frame) < frames.size()) {
            return &frames[static_cast<size_t>(picture.frame)];
        }
    }
    return nullptr;
}

// Finds the item by its address among the box's children. This relies on child n being the item
// that Show put into cell n.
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
    // Unused cells hold 0, so a search for goods 0 would match one of them.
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

// The sender is the box that was dropped on, and the goods is looked up in the opposite one. An
// item let go over its own grid is not found there, so the result is false. Then onto may already
// be written, and callers must go by the return value.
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

// Looks for a dragged item in both boxes each time, so no drag state is kept except mCountShown.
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
    // The count is made and set once per drag; later calls only move it.
    if (mCountShown != 0) return;
    mCountShown = 1;
    const int32_t slot = TradeMgr().FindGoodsSlot(GoodsOf(from, dragged));
    const int32_t places = slot < 0 ? 0 : TradeMgr().GetGoods(static_cast<uint32_t>(slot)).storageUnits;
    mCount.Create(nullptr);
    // The sign tells the direction: goods that take 2 places give -2 when dragged out of the
    // carried grid and 2 when dragged towards it.
    mCount.SetCount(from == mCarriedGrid ? -places : places);
}

}  // namespace Gui
