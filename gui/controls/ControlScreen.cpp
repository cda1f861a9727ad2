/*
 * Carries a control screen from entry to exit: Init arms the slide and clears away the task bar,
 * OnStart stretches the window, and DeInit gives the small-screen mode back. Leaving takes two
 * steps in order, StartLeaving to claim the exit and LeaveControlScreenApp to choose where it
 * goes.
 */
#include "gui/controls/ControlScreen.h"

#include "engine/ai/AppTask.h"
#include "engine/core/TradeMgr.h"
#include "engine/peds/Player.h"
#include "engine/renderer/PlayerCamManager.h"
#include "gui/pda/Pda.h"
#include "gui/pda/PdaApp.h"
#include "gui/pda/TaskBar.h"
#include "gui/controls/ControlButtons.h"

namespace Gui {

namespace {

constexpr int32_t kOnFoot = 1;
constexpr int32_t kInVehicle = 2;
constexpr int16_t kSlideFromX = 512;

}  // namespace

int32_t ControlScreenStartMode() {
    const cPlayer* player = PlayerTable().Current();
    return player != nullptr && player->GetVehicle() != nullptr ? kInVehicle : kOnFoot;
}

void EnterControlScreen(cPdaApp& app) {
    app.SetSlide(cPdaApp::PackPoint(kSlideFromX, 0), cPdaApp::PackPoint(0, 0));
    if (cPlayer* player = PlayerTable().Current()) player->CamManager().SetLetterbox(0, -1);
    cTaskBar& taskBar = TaskBar();
    taskBar.SetBackButtonVisible(false);
    if (TradeMgr().IsDealActive()) TradeMgr().EndDeal();
    Pda().SetSmallScreenMode(false, 0);
    taskBar.SetEnabled(0, false);
    taskBar.SetVisible(false);
    // The controller's cursor stands in for touches on these screens.
    app.SetNoPointerWord(0);
}

void CoverWholeScreen(cPdaApp& app) {
    // With 100 extra units on each side the window starts at x -100 and is 1024 + 200 = 1224 wide.
    const int32_t half = HalfExtraWidth();
    if (app.X() != -half || app.Y() != 0) app.SetPosition(-half, 0);
    app.SetSize(cPda::kDesignWidth + 2 * half, cPda::kDesignHeight);
}

void LeaveControlScreen() { Pda().SetSmallScreenMode(true, 0); }

void LeaveControlScreenApp() {
    cPlayer* player = PlayerTable().Current();
    if (player != nullptr && player->IsInMiniGameTask()) {
        // The cast relies on IsInMiniGameTask having answered true. The return below leaves the
        // app history unpopped.
        if (auto* task = static_cast<iAppTask*>(player->GetActiveTask())) task->Cancel();
        return;
    }
    // With fewer than two entries the pop answers the HUD, which starts the
    // history again.
    Pda().LoadApp(TaskBar().PopAppHistory());
}

bool cControlScreenApp::Init() {
    const bool made = cPdaApp::Init();
    EnterControlScreen(*this);
    return made;
}

void cControlScreenApp::OnStart() {
    CoverWholeScreen(*this);
    cPdaApp::OnStart();
}

void cControlScreenApp::DeInit() {
    cPdaApp::DeInit();
    LeaveControlScreen();
}

bool cControlScreenApp::StartLeaving() {
    // The mark is not cleared again in this class, so a pad press and the back key in one frame
    // cannot pop the history twice.
    if (mLeaving != 0) return false;
    mLeaving = 1;
    return true;
}

sAdjustablePoint cControlScreenApp::TouchPixels(const GuiEvent& event) const {
    // Touches are local to the window: at window x -100, a touch at 100 is virtual 0.
    const sWndRect at = GetAbsoluteRect();
    return VirtualToPixels(event.touch.x + at.x, event.touch.y + at.y);
}

}  // namespace Gui
