#pragma once
// The full-screen map. Until it is built it is a bare screen of its id.

#include "gui/pda/PdaApp.h"

namespace Gui {

class cMapApp final : public cPdaApp {
public:
    static constexpr int32_t kAppId = 18;
    cMapApp() : cPdaApp(kAppId) {}
};

}  // namespace Gui
