#pragma once
// The sample city played from an input script the way "mvk --headless
// --fixed-clock --input-script FILE" plays it: the process's shared shell
// game (tests/platform/ios/ShellHarness.h) on mvk's default view, the keys
// standing in for the touch controls (the game's own default), the
// start-up sign-in skipped at once as the headless run's services player
// skips it, the auto-save slot picker declined by the shell's headless
// player, and from the world's start the script's input before every frame
// (platform/ios/InputScriptPlayer.h). Game thread only; one at a time.
//
// Undrawn, the render step still runs whole (the cameras, the world's render
// lists, the collision pass and the physics step inside it); only the GL
// calls that rasterise (glClear, glDrawArrays) do nothing, which is where
// the software renderer spends most of a frame. Nothing in the world reads
// pixels back, so the world is the same drawn or not.

#include <cstdint>
#include <optional>
#include <string>

#include "engine/renderer/GlDispatch.h"
#include "platform/ios/AppDelegate.h"
#include "platform/ios/HeadlessPlayer.h"
#include "platform/ios/InputScript.h"
#include "platform/ios/InputScriptPlayer.h"
#include "tests/platform/ios/ShellHarness.h"

class cScriptedRun {
public:
    // mvk's default view: the camera sees, and leaves unseen, what a
    // headless run's does.
    static constexpr int32_t kWidth = 1024;
    static constexpr int32_t kHeight = 768;
    // The start-up screens take a few frames; far more is a hang.
    static constexpr int32_t kWorldStartFrames = 120;

    enum class eDrawing : uint8_t { kDrawn, kUndrawn };

    // The script must outlive the run.
    explicit cScriptedRun(const cInputScript& script, eDrawing drawing = eDrawing::kUndrawn);
    ~cScriptedRun();
    cScriptedRun(const cScriptedRun&) = delete;
    cScriptedRun& operator=(const cScriptedRun&) = delete;

    // The game started (or restarted) and run until its world has started;
    // false with the reason.
    bool Start(std::string& error);
    // One game frame of the script: its input, the shell's tick, the
    // headless player.
    void RunFrame();
    // The script frame last run; 0 right after Start.
    int32_t Frame() const { return mPlayer.Frame(); }

    cShellHarness& Shell() { return mShell; }
    // An undrawn run draws its frames from now on (its last ones, to look
    // at).
    void DrawFromNow() { mUndrawn.reset(); }
    const cInputScriptPlayer& Player() const { return mPlayer; }

private:
    // The services library's part at start-up: nobody signs in.
    class cSkippedSignIn final : public IOSAppDelegate {
    public:
        void ImplZentrikShowInitial() override;
    };

    void Tick();

    std::optional<cGlDispatchScope> mUndrawn;
    cInputScriptPlayer mPlayer;
    cSkippedSignIn mDelegate;
    cHeadlessPlayer mHeadlessPlayer;
    cShellHarness mShell;
};
