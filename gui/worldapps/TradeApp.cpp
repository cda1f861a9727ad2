#include "gui/worldapps/TradeApp.h"

#include <cstdio>
#include <span>

#include "engine/core/TradeMgr.h"
#include "engine/peds/Player.h"
#include "engine/renderer/SpriteManager.h"
#include "engine/renderer/TextBlock.h"
#include "engine/renderer/TextTable.h"
#include "gui/controls/TouchState.h"
#include "gui/pda/Pda.h"
#include "gui/window/DraggableButton.h"
#include "gui/window/DraggableButtonBox.h"

namespace Gui {

namespace {

// Below the app's own windows' ids, clear of the ids its frame hands out.
constexpr std::array<uint8_t, cTradeApp::kGridCount> kGridWindowIds{40, 41};
constexpr int32_t kLabelFont = 0;
constexpr int32_t kLabelDrawType = 1;
constexpr int32_t kRefusalFont = 0;
constexpr int32_t kRefusalY = cTradeApp::kGridY + cTradeApp::kGridRows * cTradeApp::kCellHeight + 40;
constexpr int32_t kRefusalWidth = 600;
constexpr int32_t kRefusalHeight = 32;
constexpr int32_t kFixedOne = 4096;

// The row of the goods in the list; -1 for goods that are not one of the
// six.
int32_t RowOf(uint32_t goods, uint8_t list) {
    const int32_t slot = TradeMgr().FindGoodsSlot(goods);
    if (slot < 0) return -1;
    return static_cast<int32_t>(list * cTradeMgr::kGoodsCount) + slot;
}

const sOfferRow* Row(uint32_t goods, uint8_t list) {
    const int32_t row = RowOf(goods, list);
    return row < 0 ? nullptr : &TradeMgr().GetOfferRow(static_cast<uint32_t>(row));
}

int64_t PlayerMoney() {
    const cPlayer* player = PlayerTable().Get(0);
    return player == nullptr ? 0 : player->Cash();
}

uint8_t ListOf(cTradeApp::eGrid grid) {
    return grid == cTradeApp::kDealerGrid ? cTradeMgr::kDealerList : cTradeMgr::kPlayerList;
}

cTradeApp::eGrid Other(cTradeApp::eGrid grid) {
    return grid == cTradeApp::kDealerGrid ? cTradeApp::kPlayerGrid : cTradeApp::kDealerGrid;
}

}  // namespace

cTradeApp::~cTradeApp() { mCount.Release(); }

bool cTradeApp::Init() {
    const bool made = cFrontendScreen::Init();
    mCount.Init();
    mCountShown = 0;
    mRefillPending = 0;
    mRefusal = nullptr;
    mRefusalId = 0;
    mLastTrade = eTrade::kDone;
    for (int32_t i = 0; i < kGridCount; ++i) {
        auto* box = new cDraggableButtonBox(kGridWindowIds[static_cast<size_t>(i)], this, kGridX[static_cast<size_t>(i)],
                                            kGridY, kGridColumns, kGridRows, kCellWidth, kCellHeight);
        if (box == nullptr) continue;
        if (!box->Init() || AddOwnedChild(box) == 0) {
            delete box;
            continue;
        }
        box->SetCallback(kGuiEventDrop, &cTradeApp::OnDrop);
        box->mLabelsShown = 1;
        mGrids[static_cast<size_t>(i)] = box;
        mGridIds[static_cast<size_t>(i)] = box->Id();
    }
    for (int32_t i = 0; i < kGridCount; ++i) {
        const auto grid = static_cast<eGrid>(i);
        Fill(grid);
        // The goods spread out of a cluster as the screen opens.
        if (mGrids[grid] != nullptr) mGrids[grid]->StartOpen();
    }
    return made;
}

void cTradeApp::DeInit() {
    mCount.Release();
    mCountShown = 0;
    for (int32_t i = 0; i < kGridCount; ++i) Empty(static_cast<eGrid>(i));
    cFrontendScreen::DeInit();
    // The frame's DeInit destroyed the owned grids with the other windows.
    mGrids = {};
    mGridIds = {};
    mRefusal = nullptr;
    mRefusalId = 0;
}

void cTradeApp::Empty(eGrid grid) {
    cDraggableButtonBox* box = mGrids[grid];
    mCellGoods[grid] = {};
    if (box == nullptr) return;
    while (cBaseDraggableButton* item = box->GetItem(0)) box->RemoveItem(item, true);
    for (int32_t cell = 0; cell < cDraggableButtonBox::kPoolSize; ++cell) {
        box->SetCellText(cell, nullptr);
        box->SetSecondLabel(cell, nullptr);
    }
}

void cTradeApp::Fill(eGrid grid) {
    Empty(grid);
    cDraggableButtonBox* box = mGrids[grid];
    if (box == nullptr || !TradeMgr().IsDealActive()) return;
    cTradeMgr& trade = TradeMgr();
    const uint8_t list = ListOf(grid);
    int32_t cell = 0;
    for (uint32_t slot = 0; slot < cTradeMgr::kGoodsCount; ++slot) {
        const sOfferRow& row = trade.GetOfferRow(list * cTradeMgr::kGoodsCount + slot);
        if (row.units == 0) continue;
        cBaseDraggableButton* item = box->AddItem(nullptr, nullptr);
        if (item == nullptr) break;
        // No picture of the goods: the item takes the whole cell, so that a
        // finger anywhere on it picks it up.
        item->SetSize(kCellWidth, kCellHeight);
        item->AddDropTarget(mGrids[Other(grid)]);
        const uint32_t goods = trade.GetGoods(slot).nameId;
        mCellGoods[grid][static_cast<size_t>(cell)] = goods;
        tCellText& text = mCellTexts[grid][static_cast<size_t>(cell)];
        char ascii[24];
        std::snprintf(ascii, sizeof ascii, "%u x $%u", unsigned{row.units}, unsigned{row.price});
        text[WideFromAscii(ascii, std::span<uint16_t>(text.data(), text.size() - 1))] = 0;
        box->SetCellText(cell, text.data());
        if (const uint16_t* name = MainText(goods)) {
            cSprite* label = SpriteManager().CreateTextSprite(name, kLabelFont, 0, 0, kLabelDrawType,
                                                              kSpriteStyleNormal, kCellWidth, kTextAlignCentre,
                                                              nullptr, nullptr, 0);
            if (label != nullptr) label->SetVisible(false);
            box->SetSecondLabel(cell, label);
        }
        ++cell;
    }
}

uint32_t cTradeApp::GoodsOf(eGrid grid, const cBaseDraggableButton* item) const {
    const cDraggableButtonBox* box = mGrids[grid];
    if (box == nullptr || item == nullptr) return 0;
    for (int32_t cell = 0; cell < cDraggableButtonBox::kPoolSize; ++cell) {
        if (box->ChildAt(cell) == item) return mCellGoods[grid][static_cast<size_t>(cell)];
    }
    return 0;
}

cBaseDraggableButton* cTradeApp::ItemOf(eGrid grid, uint32_t goods) const {
    const cDraggableButtonBox* box = mGrids[grid];
    if (box == nullptr || goods == 0) return nullptr;
    for (int32_t cell = 0; cell < cDraggableButtonBox::kPoolSize; ++cell) {
        if (mCellGoods[grid][static_cast<size_t>(cell)] == goods) {
            return static_cast<cBaseDraggableButton*>(box->ChildAt(cell));
        }
    }
    return nullptr;
}

const uint16_t* cTradeApp::CellText(eGrid grid, uint32_t goods) const {
    if (goods == 0) return nullptr;
    for (int32_t cell = 0; cell < cDraggableButtonBox::kPoolSize; ++cell) {
        if (mCellGoods[grid][static_cast<size_t>(cell)] == goods) return mCellTexts[grid][static_cast<size_t>(cell)].data();
    }
    return nullptr;
}

void cTradeApp::OnDrop(GuiEvent* event) {
    auto* screen = dynamic_cast<cTradeApp*>(Pda().GetCurrentApp());
    if (screen == nullptr || event == nullptr) return;
    auto* item = dynamic_cast<cBaseDraggableButton*>(event->drop.other);
    for (int32_t i = 0; i < kGridCount; ++i) {
        if (screen->mGrids[static_cast<size_t>(i)] == event->sender) {
            screen->Dropped(static_cast<eGrid>(i), item);
            return;
        }
    }
}

void cTradeApp::Dropped(eGrid onto, cBaseDraggableButton* item) {
    const uint32_t goods = GoodsOf(Other(onto), item);
    if (goods == 0) return;
    mLastTrade = onto == kPlayerGrid ? Buy(goods, 1) : Sell(goods, 1);
    ShowRefusal(mLastTrade);
    // The dropped item stays where the finger left it and the rows have
    // changed: both grids are filled again once the drag's own update is
    // over, not from inside it.
    mRefillPending = 1;
}

void cTradeApp::ShowRefusal(eTrade trade) {
    if (mRefusalId != 0) RemoveChildById(mRefusalId);
    mRefusalId = 0;
    mRefusal = nullptr;
    uint32_t textId = 0;
    if (trade == eTrade::kNoMoney) textId = kNoMoneyText;
    if (trade == eTrade::kNoRoom) {
        textId = kNoRoomText;
        mCount.Stamp();
    }
    if (textId == 0) return;
    mRefusal = MainText(textId);
    if (mRefusal == nullptr) return;
    const int32_t x = (LayoutArea().width - kRefusalWidth) / 2;
    mRefusalId = AddTextWindow(mRefusal, kRefusalFont, x, kRefusalY, 0, kRefusalWidth, kRefusalHeight, 0, 0);
}

void cTradeApp::FollowDrag() {
    const cBaseDraggableButton* dragged = nullptr;
    eGrid from = kDealerGrid;
    for (int32_t i = 0; i < kGridCount && dragged == nullptr; ++i) {
        const cDraggableButtonBox* box = mGrids[static_cast<size_t>(i)];
        for (int32_t n = 0; box != nullptr && dragged == nullptr; ++n) {
            const cBaseDraggableButton* item = box->GetItem(n);
            if (item == nullptr) break;
            if (item->IsDragging()) {
                dragged = item;
                from = static_cast<eGrid>(i);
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
    // The carried goods' places as they would be after the drop.
    const int32_t slot = TradeMgr().FindGoodsSlot(GoodsOf(from, dragged));
    const int32_t places = slot < 0 ? 0 : TradeMgr().GetGoods(static_cast<uint32_t>(slot)).storageUnits;
    mCount.Create(nullptr);
    mCount.SetCount(from == kDealerGrid ? places : -places);
}

void cTradeApp::Update() {
    cFrontendScreen::Update();
    if (mRefillPending != 0) {
        mRefillPending = 0;
        for (int32_t i = 0; i < kGridCount; ++i) {
            const auto grid = static_cast<eGrid>(i);
            Fill(grid);
            if (mGrids[grid] != nullptr) mGrids[grid]->StartSettle();
        }
    }
    FollowDrag();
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

cTradeApp::eTrade cTradeApp::Buy(uint32_t goods, uint16_t units) {
    if (!TradeMgr().IsDealActive()) return eTrade::kNoDeal;
    const int32_t row = RowOf(goods, cTradeMgr::kDealerList);
    const uint16_t left = DealerUnits(goods);
    if (row < 0 || left == 0) return eTrade::kNotOffered;
    if (units > left) return eTrade::kTooMany;
    const uint16_t price = DealerPrice(goods);
    if (int64_t{units} * price > PlayerMoney()) return eTrade::kNoMoney;
    const sTradeList& carried = TradeMgr().GetTradeListA();
    const uint32_t places = TradeMgr().GetGoods(static_cast<uint32_t>(TradeMgr().FindGoodsSlot(goods))).storageUnits;
    if (uint64_t{carried.usedSpace} + uint64_t{units} * places > carried.capacity) return eTrade::kNoRoom;
    TradeMgr().Trade(static_cast<uint32_t>(row), units, price);
    return eTrade::kDone;
}

cTradeApp::eTrade cTradeApp::Sell(uint32_t goods, uint16_t units) {
    if (!TradeMgr().IsDealActive()) return eTrade::kNoDeal;
    const int32_t row = RowOf(goods, cTradeMgr::kPlayerList);
    const uint16_t held = PlayerUnits(goods);
    if (row < 0 || held == 0) return eTrade::kNotOffered;
    if (units > held) return eTrade::kTooMany;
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
