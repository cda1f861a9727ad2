/*
 * Runs the safehouse screen, where goods move one unit at a time between the stash (trade list B)
 * and the carried goods (trade list A). A drop reaches OnDrop, which calls Take or Store, shows or
 * clears the refusal line and marks the rows for a refill. The next pass through Update rebuilds
 * both grids from the lists, which stay the only record of what is where.
 */
#include "gui/worldapps/SafehouseApp.h"

#include "engine/core/TradeMgr.h"
#include "gui/pda/Pda.h"

namespace Gui {

namespace {

// Tests for one more unit, and a list may be filled exactly: with a capacity of 100 and 3 places
// per unit, 97 used passes and 98 does not. Unknown goods never fit.
bool HasRoom(const sTradeList& list, uint32_t goods) {
    const int32_t slot = TradeMgr().FindGoodsSlot(goods);
    if (slot < 0) return false;
    const uint32_t places = TradeMgr().GetGoods(static_cast<uint32_t>(slot)).storageUnits;
    return uint32_t{list.usedSpace} + places <= list.capacity;
}

const sTradeListEntry* EntryOf(const sTradeList& list, uint32_t goods) {
    const int32_t slot = TradeMgr().FindGoodsSlot(goods);
    return slot < 0 ? nullptr : &list.entries[static_cast<size_t>(slot)];
}

}  // namespace

bool cSafehouseApp::Init() {
    SetLaptopMode(false);
    const bool made = cFrontendScreen::Init();
    mRefillPending = 0;
    mLastMove = eMove::kDone;
    // The grids become children of this screen, so the base Init runs before them.
    mGrids.Create(*this, &cSafehouseApp::OnDrop, kCarriedGrid);
    mGrids.SetTitle(kStashGrid, MainText(kStashTitleText));
    mGrids.SetTitle(kCarriedGrid, MainText(kCarriedTitleText));
    ShowRows(true);
    return made;
}

void cSafehouseApp::DeInit() {
    // Forget still reaches into the boxes, so it must precede the base DeInit.
    mGrids.Forget();
    cFrontendScreen::DeInit();
}

void cSafehouseApp::GoBack() {
    // The visit's handle walks the player out of the door while the HUD
    // comes back.
    if (TradeMgr().IsStorageOpen()) TradeMgr().CloseStorage(false);
    cFrontendScreen::GoBack();
}

void cSafehouseApp::ShowRows(bool opening) {
    const cTradeMgr& trade = TradeMgr();
    for (const eGrid grid : {kStashGrid, kCarriedGrid}) {
        const sTradeList& list = grid == kStashGrid ? trade.GetTradeListB() : trade.GetTradeListA();
        cGoodsGrids::tList rows{};
        for (uint32_t slot = 0; slot < cTradeMgr::kGoodsCount; ++slot) {
            const sTradeListEntry& entry = list.entries[slot];
            // Goods without units are passed on too; the grid leaves them out.
            rows[slot] = {trade.GetGoods(slot).nameId, entry.units, entry.averagePrice};
        }
        mGrids.Show(grid, rows, opening);
    }
}

// Both checks come before any change, so a refused move leaves both lists as they were.
cSafehouseApp::eMove cSafehouseApp::Take(uint32_t goods) {
    cTradeMgr& trade = TradeMgr();
    const sTradeListEntry* entry = EntryOf(trade.GetTradeListB(), goods);
    if (entry == nullptr || entry->units == 0) return eMove::kNoGoods;
    if (!HasRoom(trade.GetTradeListA(), goods)) return eMove::kNoRoom;
    // The entry points into the live list, so its price is copied before the removal can alter it.
    // The unit keeps that average price in the other list.
    const uint16_t price = entry->averagePrice;
    trade.RemoveStored(goods, 1);
    trade.AdjustCarried(goods, 1, price);
    return eMove::kDone;
}

cSafehouseApp::eMove cSafehouseApp::Store(uint32_t goods) {
    cTradeMgr& trade = TradeMgr();
    const sTradeListEntry* entry = EntryOf(trade.GetTradeListA(), goods);
    if (entry == nullptr || entry->units == 0) return eMove::kNoGoods;
    if (!HasRoom(trade.GetTradeListB(), goods)) return eMove::kNoRoom;
    const uint16_t price = entry->averagePrice;
    trade.RemoveCarried(goods, 1);
    trade.AdjustStored(goods, 1, price);
    return eMove::kDone;
}

// The callback carries no screen pointer, so the screen is taken from the PDA's current app; the
// cast gives null if another app is up.
void cSafehouseApp::OnDrop(GuiEvent* event) {
    auto* screen = dynamic_cast<cSafehouseApp*>(Pda().GetCurrentApp());
    int32_t onto = 0;
    uint32_t goods = 0;
    if (screen == nullptr || event == nullptr || !screen->mGrids.Dropped(*event, onto, goods)) return;
    screen->mLastMove = onto == kCarriedGrid ? screen->Take(goods) : screen->Store(goods);
    screen->ShowRefusal(screen->mLastMove);
    // As on the trade screen: the grids show the lists again after the
    // drag's own update.
    screen->mRefillPending = 1;
}

// Only a lack of room has a message; any other outcome takes an earlier line down.
void cSafehouseApp::ShowRefusal(eMove move) {
    if (move == eMove::kNoRoom) mGrids.Stamp();
    mGrids.ShowRefusal(move == eMove::kNoRoom ? MainText(kNoRoomText) : nullptr);
}

void cSafehouseApp::Update() {
    cFrontendScreen::Update();
    if (mRefillPending != 0) {
        mRefillPending = 0;
        ShowRows(false);
    }
    // Comes after the refill so that it looks at the items now in the grids.
    mGrids.FollowDrag();
}

}  // namespace Gui
