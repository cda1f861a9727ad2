#pragma once
// The world screens: trade statistics, contacts, e-mail, the weapon shop,
// the safehouse and the trade screens, for the PDA's factory. Each wears
// the front-end screens' frame (title, back button and key, app history);
// a screen of which nothing more is asked yet is that frame alone.

#include "gui/frontend/FrontendScreen.h"
#include "gui/worldapps/EmailApp.h"
#include "gui/worldapps/SafehouseApp.h"
#include "gui/worldapps/TradeApp.h"
#include "gui/worldapps/TradeStatsApp.h"
#include "gui/worldapps/WeaponShopApp.h"

namespace Gui {

class cContactsApp final : public cFrontendScreen {
public:
    static constexpr int32_t kAppId = 33;
    static constexpr uint32_t kTitleText = 62;
    cContactsApp() : cFrontendScreen(kAppId, kTitleText) {}
};

class cTradeStorageApp final : public cFrontendScreen {
public:
    static constexpr int32_t kAppId = 54;
    static constexpr uint32_t kTitleText = 100;
    cTradeStorageApp() : cFrontendScreen(kAppId, kTitleText) {}
};

}  // namespace Gui
