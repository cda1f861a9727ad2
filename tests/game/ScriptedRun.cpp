/*
 * Start-up and scripted play share one Tick; only the world-started flag it hands the input player
 * tells them apart, so Start must succeed before RunFrame plays the script.
 */
#include "tests/game/ScriptedRun.h"

#include "gui/frontend/Settings.h"
#include "missions/main/MainScript.h"
#include "shell/GameControllers.h"
#include "shell/ServicesBridge.h"

void cScriptedRun::cSkippedSignIn::ImplZentrikShowInitial() { IOS_OnZentrikInitialComplete(); }

cScriptedRun::cScriptedRun(const cInputScript& script, eDrawing drawing, eFirstMission firstMission)
    : mFirstMission(firstMission), mPlayer(script), mShell(drawing) {}

cScriptedRun::~cScriptedRun() {
    // The shared pointer would outlive the member it points to; a delegate set by someone else
    // since is left alone.
    if (SharedApplicationDelegate() == &mDelegate) SetSharedApplicationDelegate(nullptr);
}

bool cScriptedRun::Start(std::string& error, const std::function<void()>& beforeWorld) {
    if (!mShell.Start(kWidth, kHeight, error, mFirstMission)) return false;
    if (beforeWorld) beforeWorld();
    // As the game starts for a player who never changed the setting.
    SetKeyboardPadSetting(true);
    SetControllerSourceForTest(&mPlayer.Controllers());
    SetSharedApplicationDelegate(&mDelegate);
    for (int32_t frame = 0; frame < kWorldStartFrames && !gScriptMain.IsWorldStarted(); ++frame) Tick();
    // Asked again after the loop, since a world that starts in the 120th tick also ends it with
    // frame at the limit.
    if (gScriptMain.IsWorldStarted()) return true;
    error = "the world did not start within " + std::to_string(kWorldStartFrames) + " frames";
    return false;
}

void cScriptedRun::RunFrame() { Tick(); }

void cScriptedRun::Tick() {
    // The flag is read before the frame runs, so the tick that starts the world still passes false
    // and the script's first frame falls to the first RunFrame.
    mPlayer.BeforeTick(mShell.Controller().ProcessTicks(), gScriptMain.IsWorldStarted(), mShell.WindowEvents(),
                       mShell.Drawable());
    mShell.RunFrames(1);
    mHeadlessPlayer.Step(mShell.WindowEvents());
}
