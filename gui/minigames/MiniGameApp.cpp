/*
 * Prepares the surroundings of a touch game and restores them by calling the shared game, trade,
 * task bar and help objects. Nothing is remembered here, so a caller that runs EnterFrame has to
 * see to LeaveFrame itself. The single steps are free functions, which those two string together
 * and which other screens can call in an order of their own. The camera helpers swap the player's
 * view for a new camera and leave it alone when a piece is missing.
 */
#include "gui/minigames/MiniGameApp.h"

#include "engine/core/Game.h"
#include "engine/core/TradeMgr.h"
#include "engine/peds/Player.h"
#include "engine/renderer/MinigameCam.h"
#include "gui/pda/ShortcutBar.h"
#include "gui/pda/TaskBar.h"
#include "script/runtime/HelpText.h"

namespace Gui {

namespace {

// Does nothing when the task bar has no shortcut bar.
void EnableShortcutBar(uint32_t enabled) {
    if (cShortcutBar* shortcuts = TaskBar().ShortcutBar()) shortcuts->SetEnabled(enabled, true);
}

}  // namespace

void cMiniGameApp::EnterFrame() {
    KeepWorldRunning();
    SetBackgroundStyle(0);
    CloseOpenDeal();
    EnableShortcutBar(0);
    PutTaskBarAway();
}

void cMiniGameApp::LeaveFrame() {
    // The shortcut bar is one of the task bar's children: enabled before the
    // bar or with it, it ends the same.
    EnableShortcutBar(1);
    BringTaskBarBack();
    ClearHelp();
}

void KeepWorldRunning() { Game().SetPaused(false, true); }

void CloseOpenDeal() {
    cTradeMgr& trade = TradeMgr();
    // The test lets a screen call this without knowing whether a deal is open.
    if (trade.IsDealActive()) trade.EndDeal();
}

void PutTaskBarAway() {
    cTaskBar& taskBar = TaskBar();
    taskBar.SetEnabled(0, true);
    taskBar.SetVisible(false);
}

void BringTaskBarBack() {
    cTaskBar& taskBar = TaskBar();
    taskBar.SetEnabled(1, true);
    taskBar.SetVisible(true);
}

void HideThenDisableTaskBar() {
    cTaskBar& taskBar = TaskBar();
    taskBar.SetVisible(false);
    taskBar.SetEnabled(0, true);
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
