#pragma once
// The sample city played from an input script the way "mvk --headless
// --fixed-clock --input-script FILE" plays it: the process's shared shell
// game (tests/shell/ShellHarness.h) on mvk's default view, the keys
// standing in for the touch controls (the game's own default), the
// start-up sign-in skipped at once as the headless run's services player
// skips it, the auto-save slot picker declined by the shell's headless
// player, and from the world's start the script's input before every frame
// (shell/InputScriptPlayer.h). Game thread only; one at a time.
//
// Undrawn, as tests/game/FrameDrawing.h tells, the world is the same as
// drawn.

#include <cstdint>
#include <functional>
#include <string>

#include "tests/game/FrameDrawing.h"
#include "shell/AppDelegate.h"
#include "shell/HeadlessPlayer.h"
#include "shell/InputScript.h"
#include "shell/InputScriptPlayer.h"
#include "tests/shell/ShellHarness.h"

class cScriptedRun {
public:
    // mvk's default view: the camera sees, and leaves unseen, what a
    // headless run's does.
    static constexpr int32_t kWidth = 1024;
    static constexpr int32_t kHeight = 768;
    // The start-up screens take a few frames; far more is a hang.
    static constexpr int32_t kWorldStartFrames = 120;

    using eDrawing = ::eDrawing;

    using eFirstMission = cShellHarness::eFirstMission;

    // The script must outlive the run. A new game meets the story's first
    // mission only when asked: the free world is what most runs look at.
    explicit cScriptedRun(const cInputScript& script, eDrawing drawing = eDrawing::kUndrawn,
                          eFirstMission firstMission = eFirstMission::kStandIn);
    ~cScriptedRun();
    cScriptedRun(const cScriptedRun&) = delete;
    cScriptedRun& operator=(const cScriptedRun&) = delete;

    // The game started (or restarted) and run until its world has started;
    // false with the reason. beforeWorld runs once the game's start-up is
    // done and before its world starts (the documents folder is empty
    // then; the world's start loads what is in it).
    bool Start(std::string& error, const std::function<void()>& beforeWorld = {});
    // One game frame of the script: its input, the shell's tick, the
    // headless player.
    void RunFrame();
    // The script frame last run; 0 right after Start.
    int32_t Frame() const { return mPlayer.Frame(); }

    cShellHarness& Shell() { return mShell; }
    // An undrawn run draws its frames from now on (its last ones, to look
    // at).
    void DrawFromNow() { mShell.SetDrawing(eDrawing::kDrawn); }
    const cInputScriptPlayer& Player() const { return mPlayer; }

private:
    // The services library's part at start-up: nobody signs in.
    class cSkippedSignIn final : public IOSAppDelegate {
    public:
        void ImplZentrikShowInitial() override;
    };

    void Tick();

    eFirstMission mFirstMission;
    cInputScriptPlayer mPlayer;
    cSkippedSignIn mDelegate;
    cHeadlessPlayer mHeadlessPlayer;
    cShellHarness mShell;
};
