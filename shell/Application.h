#pragma once
// The platform as this host gives it: one loop that stands for the
// application object, its run loop, the display link and the main queue.
//
// Launch: the view's drawable opens (a window, or the headless surface
// without a display or with --headless), the view controller wakes, the
// delegate's launch sequence runs, the main queue has a turn, the view
// appears (the display link starts) and the application becomes active.
// Then every turn: the window's events, the main queue's due work, and, while
// the display link runs, one tick of DrawFrame followed by the wait for the
// display's next beat (60 a second headless or when the rate is unknown);
// otherwise a wait for events. Closing the window, SIGINT or SIGTERM, a
// frame limit that is reached, or a game that cannot start, terminates: the
// delegate hears of it, the threads stop and Run returns.
//
// The services library rides along through the delegate's hooks: its main
// queue runs every turn after the shell's, it learns the view's size at
// launch and on every layout, its windows are drawn over each frame before
// the present, and every touch is offered to it before the game gets it. A
// headless run, with nobody at the screen, skips the start-up sign-in and
// declines the auto-save slot picker as a player would (HeadlessPlayer.h).
// With an input script (--input-script) the script's keys, touches and
// controller go in through the same event target and controller poll from
// the world's start (InputScriptPlayer.h), and the host's controllers are
// not read. URLs handed over by a later "mvk URL" (and the one this run was
// started with) go to the delegate's open-URL method, and a wall clock that is set
// or passes midnight is the delegate's significant time change.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/host/FramePacer.h"
#include "platform/host/HostEvents.h"
#include "platform/host/HostOptions.h"
#include "shell/AppDelegate.h"
#include "shell/GlView.h"
#include "shell/HeadlessPlayer.h"
#include "shell/InputScript.h"
#include "shell/InputScriptPlayer.h"
#include "shell/ViewController.h"

class cSdlGlWindow;
class cClockChangeWatch;
class cUrlHandoffListener;

// The main queue: work for the main thread's next turn, or for the first
// turn after the game clock has moved on by the delay. Work queued by work
// that runs waits for a later turn. Any thread may queue work.
void DispatchAsync(void (*work)());
void DispatchAfter(double seconds, std::function<void()> work);
// Runs the work that is due, in the order it was queued.
void RunMainQueue();
// Drops every queued work (tests).
void ClearMainQueue();
// A turn's queues for a host without the application's loop: the shell's
// due work, then the services library's main queue through the shared
// delegate's hooks, as the loop runs them before every tick.
void RunMainQueues();

class cApplication : private iHostEventTarget {
public:
    // The delegate is the platform's base one when none is given; it is the
    // shared application delegate while the application lives.
    cApplication(const sHostOptions& options, const sGameSteps& steps = GameObjectSteps(),
                 std::unique_ptr<IOSAppDelegate> delegate = nullptr);
    ~cApplication() override;
    cApplication(const cApplication&) = delete;
    cApplication& operator=(const cApplication&) = delete;

    // The whole life: launch, turns until terminated, then the threads stop
    // and the last frame is written when asked for. The exit status: 0, or
    // 1 after one message on stderr.
    int Run();

    // Run's parts. Launch is false, with the message, when there is no GL
    // context (or no documents folder).
    bool Launch(std::string& error);
    void RunTurn();
    bool IsTerminating() const { return mTerminating; }
    int ExitStatus() const { return mExitStatus; }

    bool IsHeadless() const { return mWindow == nullptr; }
    IOSAppDelegate& Delegate() { return *mDelegate; }
    IOSViewController& Controller() { return *mController; }
    EAGLView& View() { return *mView; }
    iGlViewSurface& Drawable() { return *mDrawable; }
    // Where the window's events go; tests deliver their own through it.
    iHostEventTarget& EventTarget() { return *this; }

private:
    // Tells the delegate, then the loop ends; the first status holds.
    void Terminate(int status);
    bool OpenDrawable(std::string& error);
    bool LoadInputScript(std::string& error);
    void StartUrlHandoff();
    void ReportMainScreen();
    void DrawServicesWindows();
    void WaitForEvents();
    void CaptureFrame();
    bool WriteScreenshot(std::string& error);
    void Finish();

    // iHostEventTarget
    void OnTouches(eHostTouchPhase phase, std::span<const sHostTouch> touches) override;
    void OnPointerButton(int32_t button, bool down, const sHostTouch& at) override;
    void OnKey(int32_t key, int32_t character, bool down) override;
    void OnMinimised() override;
    void OnRestored() override;
    void OnResized() override;
    void OnQuit() override;
    void OnAudioRouteChanged() override;

    sHostOptions mOptions;
    sGameSteps mSteps;
    int32_t mFrameLimit = 0;  // 0: until closed
    cFramePacer mPacer;
    std::unique_ptr<cSdlGlWindow> mWindow;
    std::unique_ptr<iGlViewSurface> mHeadless;
    iGlViewSurface* mDrawable = nullptr;
    std::unique_ptr<EAGLView> mView;
    std::unique_ptr<IOSViewController> mController;
    std::unique_ptr<IOSAppDelegate> mDelegate;
    std::unique_ptr<cUrlHandoffListener> mUrlHandoff;
    std::unique_ptr<cClockChangeWatch> mClockChanges;
    std::unique_ptr<cHostEvents> mEvents;
    cHeadlessPlayer mHeadlessPlayer;
    cInputScript mInputScript;
    std::unique_ptr<cInputScriptPlayer> mScriptPlayer;
    // Who took the start of the touch under way.
    enum class eTouchOwner : uint8_t { None, Game, Services };
    eTouchOwner mTouchOwner = eTouchOwner::None;
    bool mReportedStart = false;
    bool mTerminating = false;
    int mExitStatus = 0;
    std::string mFailure;

    // The frame kept for --screenshot.
    std::vector<uint8_t> mLastFrame;
    sSurfaceSize mLastFrameSize;
};
