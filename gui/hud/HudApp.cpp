#include "gui/hud/HudApp.h"

#include "gui/hud/Hud.h"
#include "gui/hud/HudOverlay.h"
#include "gui/pda/Pda.h"
#include "gui/pda/ShortcutBar.h"
#include "gui/pda/TaskBar.h"

namespace Gui {

cHudApp::cHudApp() : cPdaApp(cPda::kHudAppId) { SetFeatDisplayEnabled(true); }

cHudApp::~cHudApp() { SetFeatDisplayEnabled(false); }

bool cHudApp::Init() {
    const bool made = cPdaApp::Init();
    HudOverlay::SetVisible(true);
    if (cShortcutBar* bar = TaskBar().ShortcutBar()) bar->Show();
    return made;
}

cHudAdditionalElement* CurrentHudElement() {
    const cPda& pda = Pda();
    if (pda.GetCurrentAppId() != cPda::kHudAppId) return nullptr;
    const auto* hud = dynamic_cast<const cHudApp*>(pda.GetCurrentApp());
    return hud != nullptr ? hud->GetElement() : nullptr;
}

}  // namespace Gui
