#include "gui/hud/HudApp.h"

#include "gui/hud/Hud.h"
#include "gui/hud/HudOverlay.h"
#include "gui/pda/Pda.h"

namespace Gui {

cHudApp::cHudApp() : cPdaApp(cPda::kHudAppId) { SetFeatDisplayEnabled(true); }

cHudApp::~cHudApp() { SetFeatDisplayEnabled(false); }

bool cHudApp::Init() {
    const bool made = cPdaApp::Init();
    HudOverlay().SetVisible(true);
    return made;
}

cHudAdditionalElement* CurrentHudElement() {
    const cPda& pda = Pda();
    if (pda.GetCurrentAppId() != cPda::kHudAppId) return nullptr;
    const auto* hud = dynamic_cast<const cHudApp*>(pda.GetCurrentApp());
    return hud != nullptr ? hud->GetElement() : nullptr;
}

}  // namespace Gui
