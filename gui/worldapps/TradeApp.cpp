/*
 * Shows the open deal as two grids and turns a drop between them into a purchase or sale of one
 * unit. Init builds and fills the grids; OnDrop runs Buy or Sell, keeps the result in mLastTrade
 * and sets mRefillPending, and the next Update reads the rows again. Units and prices are read
 * from the trade manager at each call, so a trade shows up as soon as the grids are refilled. Buy
 * and Sell make all their tests before they call Trade, so a refusal leaves the deal as it was.
 */
#include "gui/worldapps/TradeApp.h"

#include "engine/core/TradeMgr.h"
#include "engine/peds/Player.h"
#include "gui/pda/Pda.h"

namespace Gui {

namespace {

// The row of the goods in the list; -1 for goods that are not one of the
// six.
int32_t RowOf(uint32_t goods, uint8_t list) {
    const int32_t slot = TradeMgr().FindGoodsSlot(goods);
    if (slot < 0) return -1;
    // The rows of the lists lie one after another, kGoodsCount to a list: with six goods, slot 2
    // of list 1 is row 1 * 6 + 2 = 8.
    return static_cast<int32_t>(list * cTradeMgr::kGoodsCount) + slot;
}

// Null for goods without a slot, which the unit and price getters below turn into 0.
const sOfferRow* Row(uint32_t goods, uint8_t list) {
    const int32_t row = RowOf(goods, list);
    return row < 0 ? nullptr : &TradeMgr().GetOfferRow(static_cast<uint32_t>(row));
}

// A missing player counts as having no money, so anything with a price is refused instead of
// reading through null.
int64_t PlayerMoney() {
    const cPlayer* player = PlayerTable().Get(0);
    return player == nullptr ? 0 : player->Cash();
}

}  // namespace

bool cTradeApp::Init() {
    const bool made = cFrontendScreen::Init();
    mRefillPending = 0;
    mLastTrade = eTrade::kDone;
    mGrids.Create(*this, &cTradeApp::OnDrop, kPlayerGrid);
    mGrids.SetTitle(kDealerGrid, MainText(static_cast<uint32_t>(TradeMgr().LastDealerId())));
    mGrids.SetTitle(kPlayerGrid, MainText(kCarriedTitleText));
    ShowRows(true);
    return made;
}

void cTradeApp::DeInit() {
    mGrids.Forget();
    cFrontendScreen::DeInit();
}

void cTradeApp::ShowRows(bool opening) {
    cTradeMgr& trade = TradeMgr();
    const bool open = trade.IsDealActive();
    for (const eGrid grid : {kDealerGrid, kPlayerGrid}) {
        const uint8_t list = grid == kDealerGrid ? cTradeMgr::kDealerList : cTradeMgr::kPlayerList;
        cGoodsGrids::tList rows{};
        // With no deal open the loop does not run, and both grids are shown with the zeroed rows.
        for (uint32_t slot = 0; slot < cTradeMgr::kGoodsCount && open; ++slot) {
            const sOfferRow& row = trade.GetOfferRow(list * cTradeMgr::kGoodsCount + slot);
            rows[slot] = {trade.GetGoods(slot).nameId, row.units, row.price};
        }
        mGrids.Show(grid, rows, opening);
    }
    mGrids.ShowMoney();
}

void cTradeApp::OnDrop(GuiEvent* event) {
    // The callback is static and finds its screen through the PDA. If another app is current by
    // then, the cast gives null and the drop is ignored.
    auto* screen = dynamic_cast<cTradeApp*>(Pda().GetCurrentApp());
    int32_t onto = 0;
    uint32_t goods = 0;
    if (screen == nullptr || event == nullptr || !screen->mGrids.Dropped(*event, onto, goods)) return;
    // The grid dropped onto decides the direction: onto the player's is a purchase, otherwise a
    // sale.
    screen->mLastTrade = onto == kPlayerGrid ? screen->Buy(goods, 1) : screen->Sell(goods, 1);
    screen->ShowRefusal(screen->mLastTrade);
    // The dropped item stays where the finger left it and the rows have
    // changed: both grids show them again once the drag's own update is
    // over, not from inside it.
    screen->mRefillPending = 1;
}

void cTradeApp::ShowRefusal(eTrade trade) {
    // Only a lack of room stamps the grids. Results other than kNoMoney and kNoRoom, success among
    // them, pass null, so no refusal line stands after them.
    if (trade == eTrade::kNoRoom) mGrids.Stamp();
    mGrids.ShowRefusal(trade == eTrade::kNoMoney  ? MainText(kNoMoneyText)
                       : trade == eTrade::kNoRoom ? MainText(kNoRoomText)
                                                  : nullptr);
}

void cTradeApp::Update() {
    cFrontendScreen::Update();
    if (mRefillPending != 0) {
        mRefillPending = 0;
        ShowRows(false);
    }
    mGrids.FollowDrag();
}

uint16_t cTradeApp::DealerUnits(uint32_t goods) {
    const sOfferRow* row = Row(goods, cTradeMgr::kDealerList);
    return row == nullptr ? 0 : row->units;
}

uint16_t cTradeApp::PlayerUnits(uint32_t goods) {
    const sOfferRow* row = Row(goods, cTradeMgr::kPlayerList);
    return row == nullptr ? 0 : row->units;
}

uint16_t cTradeApp::DealerPrice(uint32_t goods) {
    const sOfferRow* row = Row(goods, cTradeMgr::kDealerList);
    return row == nullptr ? 0 : row->price;
}

uint16_t cTradeApp::PlayerPrice(uint32_t goods) {
    const sOfferRow* row = Row(goods, cTradeMgr::kPlayerList);
    return row == nullptr ? 0 : row->price;
}

// The tests run from the deal to the row, the units, the money and the room, and the first that
// fails names the refusal.
cTradeApp::eTrade cTradeApp::Buy(uint32_t goods, uint16_t units) {
    if (!TradeMgr().IsDealActive()) return eTrade::kNoDeal;
    const int32_t row = RowOf(goods, cTradeMgr::kDealerList);
    const uint16_t left = DealerUnits(goods);
    if (row < 0 || left == 0) return eTrade::kNotOffered;
    if (units > left) return eTrade::kTooMany;
    const uint16_t price = DealerPrice(goods);
    // The product is taken in 64 bits, since two 16-bit values can multiply past a signed 32-bit
    // range. Three units at 40 cost 120: with 120 in cash the trade passes, with 119 it is
    // refused.
    if (int64_t{units} * price > PlayerMoney()) return eTrade::kNoMoney;
    const sTradeList& carried = TradeMgr().GetTradeListA();
    // The slot needs no test of its own here: a row of 0 or more already means the goods were
    // found.
    const uint32_t places = TradeMgr().GetGoods(static_cast<uint32_t>(TradeMgr().FindGoodsSlot(goods))).storageUnits;
    // Filling the capacity exactly is allowed. With 94 of 100 used, two units of 3 places each
    // make 100 and fit; with 95 used they make 101 and are refused.
    if (uint64_t{carried.usedSpace} + uint64_t{units} * places > carried.capacity) return eTrade::kNoRoom;
    TradeMgr().Trade(static_cast<uint32_t>(row), units, price);
    return eTrade::kDone;
}

// A sale tests neither money nor room, only the deal and the units the player holds.
cTradeApp::eTrade cTradeApp::Sell(uint32_t goods, uint16_t units) {
    if (!TradeMgr().IsDealActive()) return eTrade::kNoDeal;
    const int32_t row = RowOf(goods, cTradeMgr::kPlayerList);
    const uint16_t held = PlayerUnits(goods);
    if (row < 0 || held == 0) return eTrade::kNotOffered;
    if (units > held) return eTrade::kTooMany;
    // The row index lies in the player's list, and that is what tells this trade from a purchase.
    TradeMgr().Trade(static_cast<uint32_t>(row), units, PlayerPrice(goods));
    return eTrade::kDone;
}

void cTradeApp::Close() {
    // Back to the HUD, whose return ends the deal and fires its handle: the
    // deal's receiver then starts its next scene on the HUD, not under a
    // screen that is still leaving.
    cFrontendScreen::GoBack();
}

}  // namespace Gui
