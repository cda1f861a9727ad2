#pragma once
// The safehouse screen, and the two flags that lead the task bar's PDA
// button back to the safehouse's screens.

#include <cstdint>

#include "gui/frontend/FrontendScreen.h"

namespace Gui {

class cSafehouseApp final : public cFrontendScreen {
public:
    static constexpr int32_t kAppId = 52;
    static constexpr uint32_t kTitleText = 612;
    cSafehouseApp() : cFrontendScreen(kAppId, kTitleText) {}

    // Back from the laptop: the laptop mode ends here.
    bool Init() override;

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

}  // namespace Gui
