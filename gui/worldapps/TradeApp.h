#pragma once
// The dealer's trade screen: the rows of the open deal (the dealer's stock
// and the player's carried goods with the price the dealer pays), buying
// and selling through the trade economy, and closing, which leaves through
// the history to the HUD, whose return ends the deal (its handle fires).

#include <cstdint>

#include "gui/frontend/FrontendScreen.h"

namespace Gui {

class cTradeApp final : public cFrontendScreen {
public:
    static constexpr int32_t kAppId = 55;
    static constexpr uint32_t kTitleText = 613;

    // Why a trade was refused.
    enum class eTrade : uint8_t {
        kDone,
        kNoDeal,     // no deal is open
        kNotOffered, // the goods has no row with units in that list
        kTooMany,    // more units than the row holds
        kNoMoney,    // the player cannot pay for them
    };

    cTradeApp() : cFrontendScreen(kAppId, kTitleText) {}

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
};

}  // namespace Gui
