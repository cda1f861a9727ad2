#pragma once
// The world screens: trade statistics, contacts, e-mail, the weapon shop,
// the safehouse and the trade screens. Until a screen is built it is a bare
// screen of its id.

#include "gui/pda/PdaApp.h"

namespace Gui {

class cTradeStatsApp final : public cPdaApp {
public:
    static constexpr int32_t kAppId = 32;
    cTradeStatsApp() : cPdaApp(kAppId) {}
};

class cContactsApp final : public cPdaApp {
public:
    static constexpr int32_t kAppId = 33;
    cContactsApp() : cPdaApp(kAppId) {}
};

class cEmailApp final : public cPdaApp {
public:
    static constexpr int32_t kAppId = 34;
    cEmailApp() : cPdaApp(kAppId) {}
};

class cAmmozoneApp final : public cPdaApp {
public:
    static constexpr int32_t kAppId = 36;
    cAmmozoneApp() : cPdaApp(kAppId) {}
};

class cSafehouseApp final : public cPdaApp {
public:
    static constexpr int32_t kAppId = 52;
    cSafehouseApp() : cPdaApp(kAppId) {}

    // Set while the safehouse has the laptop open, and while the player
    // uses a safehouse: the task bar's PDA button then leads back there.
    // They outlive the screen, which is rebuilt on every visit.
    static bool IsLaptopMode() { return sLaptopMode != 0; }
    static void SetLaptopMode(bool on) { sLaptopMode = on ? 1 : 0; }
    static bool IsSafehouseMode() { return sSafehouseMode != 0; }
    static void SetSafehouseMode(bool on) { sSafehouseMode = on ? 1 : 0; }

private:
    static inline uint8_t sLaptopMode = 0;
    static inline uint8_t sSafehouseMode = 0;
};

class cTradeStorageApp final : public cPdaApp {
public:
    static constexpr int32_t kAppId = 54;
    cTradeStorageApp() : cPdaApp(kAppId) {}
};

class cTradeApp final : public cPdaApp {
public:
    static constexpr int32_t kAppId = 55;
    cTradeApp() : cPdaApp(kAppId) {}
};

}  // namespace Gui
