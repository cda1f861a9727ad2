/*
 * Adds nothing to the shared frontend screen beyond its own app id and title text.
 */
#pragma once
// The radio screen.

#include <cstdint>

#include "gui/frontend/FrontendScreen.h"

namespace Gui {

class cRadioApp final : public cFrontendScreen {
public:
    static constexpr int32_t kAppId = 42;
    static constexpr uint32_t kTitleText = 63;
    cRadioApp() : cFrontendScreen(kAppId, kTitleText) {}
};

}  // namespace Gui
