#pragma once
// The PDA's desktop, the screen its app-launch buttons sit on. Until it is
// built it is a bare screen of its id.

#include "gui/pda/PdaApp.h"

namespace Gui {

class cDesktopEx final : public cPdaApp {
public:
    static constexpr int32_t kAppId = 0;
    cDesktopEx() : cPdaApp(kAppId) {}
};

}  // namespace Gui
