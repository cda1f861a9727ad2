#pragma once
// The laptop screen of the safehouses, in the laptop's own skin.

#include <cstdint>

#include "gui/frontend/FrontendScreen.h"

namespace Gui {

class cLaptopApp final : public cFrontendScreen {
public:
    static constexpr int32_t kAppId = 53;
    static constexpr uint32_t kTitleText = 85;

    cLaptopApp() : cFrontendScreen(kAppId, kTitleText) {}

    // The laptop theme, then the screen.
    bool Init() override;
    // The saved theme comes back.
    void DeInit() override;
};

}  // namespace Gui
