#pragma once
// The dealer's trade screen: the rows of the open deal (the dealer's stock
// and the player's carried goods with the price the dealer pays) as two
// grids of goods the player drags between, buying and selling through the
// trade economy, and closing, which leaves through the history to the HUD,
// whose return ends the deal (its handle fires).
//
// Each drop trades one unit: a goods dragged from the dealer's grid onto
// the player's buys one, from the player's onto the dealer's sells one. A
// player trades a handful by dragging again, and a refusal never takes
// more than the one unit he asked for.

#include <cstdint>

#include "gui/frontend/FrontendScreen.h"
#include "gui/worldapps/GoodsGrids.h"

namespace Gui {

class cTradeApp final : public cFrontendScreen {
public:
    static constexpr int32_t kAppId = 55;
    static constexpr uint32_t kTitleText = 613;
    // The refusals' lines of the main text table.
    static constexpr uint32_t kNoRoomText = 1009;
    static constexpr uint32_t kNoMoneyText = 1010;
    // The title over the player's own grid; the dealer's grid takes the
    // dealer's name.
    static constexpr uint32_t kCarriedTitleText = 1011;

    // Why a trade was refused.
    enum class eTrade : uint8_t {
        kDone,
        kNoDeal,     // no deal is open
        kNotOffered, // the goods has no row with units in that list
        kTooMany,    // more units than the row holds
        kNoMoney,    // the player cannot pay for them
        kNoRoom,     // the carried goods would outgrow their capacity
    };

    // The two grids, side by side under the header.
    enum eGrid : uint8_t { kDealerGrid = 0, kPlayerGrid = 1 };

    cTradeApp() : cFrontendScreen(kAppId, kTitleText) {}

    // The frame, then both grids filled from the deal and spread open.
    bool Init() override;
    void DeInit() override;
    // The grids' drags: the count follows a dragged goods, and the grids
    // are filled again after a drop.
    void Update() override;

    // Units the row of the goods has left: the dealer's stock (buy) or the
    // player's carried goods (sell); 0 for goods that are not one of the
    // six.
    static uint16_t DealerUnits(uint32_t goods);
    static uint16_t PlayerUnits(uint32_t goods);
    // The row's unit price.
    static uint16_t DealerPrice(uint32_t goods);
    static uint16_t PlayerPrice(uint32_t goods);

    // At the row's price.
    eTrade Buy(uint32_t goods, uint16_t units);
    eTrade Sell(uint32_t goods, uint16_t units);
    void Close();
    void GoBack() override { Close(); }

    // --- what the player sees ---
    const cGoodsGrids& Grids() const { return mGrids; }
    // The refusal's line on the screen, null while none shows.
    const uint16_t* RefusalText() const { return mGrids.RefusalText(); }
    eTrade LastTrade() const { return mLastTrade; }

private:
    static void OnDrop(GuiEvent* event);
    void ShowRows(bool opening);
    void ShowRefusal(eTrade trade);

    cGoodsGrids mGrids;
    uint8_t mRefillPending = 0;
    eTrade mLastTrade = eTrade::kDone;
};

}  // namespace Gui
