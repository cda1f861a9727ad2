#include "gui/minigames/MiniGameApp.h"

#include "engine/core/Game.h"
#include "engine/core/TradeMgr.h"
#include "engine/peds/Player.h"
#include "engine/renderer/MinigameCam.h"
#include "gui/pda/ShortcutBar.h"
#include "gui/pda/TaskBar.h"
#include "script/runtime/HelpText.h"

namespace Gui {

void cMiniGameApp::EnterFrame() {
    Game().SetPaused(false, true);
    SetBackgroundStyle(0);
    cTradeMgr& trade = TradeMgr();
    if (trade.IsDealActive()) trade.EndDeal();
    cTaskBar& taskBar = TaskBar();
    if (cShortcutBar* shortcuts = taskBar.ShortcutBar()) shortcuts->SetEnabled(0, true);
    taskBar.SetEnabled(0, true);
    taskBar.SetVisible(false);
}

void cMiniGameApp::LeaveFrame() {
    cTaskBar& taskBar = TaskBar();
    taskBar.SetEnabled(1, true);
    if (cShortcutBar* shortcuts = taskBar.ShortcutBar()) shortcuts->SetEnabled(1, true);
    taskBar.SetVisible(true);
    ClearHelp();
}

void UseMiniGameCamera(int32_t distance) { UseMiniGameCamera(PlayerTable().Current(), distance); }

void UseMiniGameCamera(cPlayer* player, int32_t distance) {
    if (player == nullptr) return;
    cPlayerCamManager& cameras = player->CamManager();
    const cBaseCam* current = cameras.GetCamera();
    if (current == nullptr) return;
    // The pool's new answers null when it is empty.
    auto* camera = new cMinigameCam(*player, current->GetPosition(), cameras.GetViewAxis(), distance, false);
    if (camera != nullptr) cameras.SetCamera(player, camera, 1, true);
}

}  // namespace Gui
