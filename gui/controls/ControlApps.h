#pragma once
// The control layout editor and the controller configuration screen.
// Until a screen is built it is a bare screen of its id.

#include "gui/pda/PdaApp.h"

namespace Gui {

class cAdjustableHUDApp final : public cPdaApp {
public:
    static constexpr int32_t kAppId = 56;
    cAdjustableHUDApp() : cPdaApp(kAppId) {}
};

class cControllerConfigApp final : public cPdaApp {
public:
    static constexpr int32_t kAppId = 57;
    cControllerConfigApp() : cPdaApp(kAppId) {}
};

}  // namespace Gui
