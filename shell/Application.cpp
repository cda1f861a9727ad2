#include "shell/Application.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>

#include "engine/foundation/ResourceManager.h"
#include "engine/renderer/GlDispatch.h"
#include "engine/renderer/Renderer.h"
#include "gui/controls/InputState.h"
#include "missions/main/MainScript.h"
#include "platform/base/Clock.h"
#include "platform/base/EnginePlatform.h"
#include "platform/host/ClockChangeWatch.h"
#include "platform/host/HeadlessGlSurface.h"
#include "platform/host/HostFolders.h"
#include "platform/host/MediaClock.h"
#include "platform/host/PngWriter.h"
#include "platform/host/SdlGlWindow.h"
#include "platform/host/UrlHandoff.h"
#include "platform/host/system/MainQueue.h"
#include "shell/CloudSaves.h"
#include "shell/GameControllers.h"

namespace {

// --- the main queue ----------------------------------------------------------

// The shell's own queue, on the game clock; the services library keeps
// another for its own work.
std::unique_ptr<cMainQueue> gMainQueue = std::make_unique<cMainQueue>();

// --- stop requests -----------------------------------------------------------

std::atomic<bool> gStopRequested{false};

void RequestStop(int) { gStopRequested.store(true); }

// SIGINT and SIGTERM end the loop at its next turn, for as long as the
// application runs; the handlers before it come back afterwards.
class cStopSignals {
public:
    cStopSignals() {
        gStopRequested.store(false);
        struct sigaction action {};
        action.sa_handler = RequestStop;
        sigemptyset(&action.sa_mask);
        sigaction(SIGINT, &action, &mPreviousInterrupt);
        sigaction(SIGTERM, &action, &mPreviousTerminate);
    }
    ~cStopSignals() {
        sigaction(SIGINT, &mPreviousInterrupt, nullptr);
        sigaction(SIGTERM, &mPreviousTerminate, nullptr);
    }
    cStopSignals(const cStopSignals&) = delete;
    cStopSignals& operator=(const cStopSignals&) = delete;

private:
    struct sigaction mPreviousInterrupt {};
    struct sigaction mPreviousTerminate {};
};

// Without an event, an idle loop still looks for stop requests this often.
constexpr double kIdleWaitSeconds = 0.1;

bool HasDisplay() {
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"}) {
        const char* value = std::getenv(name);
        if (value != nullptr && *value != '\0') return true;
    }
    return false;
}

}  // namespace

void DispatchAsync(void (*work)()) { DispatchAfter(0.0, work); }

void DispatchAfter(double seconds, std::function<void()> work) {
    gMainQueue->PostAt(GetClockSeconds() + std::max(seconds, 0.0), std::move(work));
}

void RunMainQueue() { gMainQueue->Run(GetClockSeconds()); }

void ClearMainQueue() { gMainQueue = std::make_unique<cMainQueue>(); }

void RunMainQueues() {
    RunMainQueue();
    SharedServicesHooks().RunMainQueue(GetClockSeconds());
}

// --- the application -----------------------------------------------------------

cApplication::cApplication(const sHostOptions& options, const sGameSteps& steps,
                           std::unique_ptr<IOSAppDelegate> delegate)
    : mOptions(options),
      mSteps(steps),
      mPacer(options.fixedClock),
      mDelegate(delegate ? std::move(delegate) : std::make_unique<IOSAppDelegate>()) {
    // The delegate exists before the view controller wakes: the language it
    // sets already reaches the services library.
    SetSharedApplicationDelegate(mDelegate.get());
}

cApplication::~cApplication() {
    Finish();
    if (SharedApplicationDelegate() == mDelegate.get()) SetSharedApplicationDelegate(nullptr);
}

int cApplication::Run() {
    const cStopSignals signals;
    std::string error;
    if (!Launch(error)) {
        mFailure = error;
        mExitStatus = 1;
    }
    while (!mTerminating && mExitStatus == 0) RunTurn();
    if (mExitStatus == 0 && !mOptions.screenshotPath.empty() && !WriteScreenshot(error)) {
        mFailure = error;
        mExitStatus = 1;
    }
    if (mExitStatus == 0) std::printf("mvk: ran %u frames\n", mController->ProcessTicks());
    Finish();
    // The one message of a failure comes last.
    if (!mFailure.empty()) std::fprintf(stderr, "mvk: %s\n", mFailure.c_str());
    return mExitStatus;
}

bool cApplication::OpenDrawable(std::string& error) {
    const sHostOptions& options = mOptions;
    if (!options.headless) {
        if (HasDisplay()) {
            cSdlGlWindow::eFailure failure = cSdlGlWindow::eFailure::None;
            mWindow = cSdlGlWindow::Create(options.width, options.height, failure, error);
            if (mWindow != nullptr) {
                mDrawable = mWindow.get();
                std::printf("mvk: window %dx%d, %s\n", options.width, options.height,
                            GlContextDescription().c_str());
                return true;
            }
            if (failure != cSdlGlWindow::eFailure::NoDisplay) return false;
            std::printf("mvk: no display (%s), running headless\n", error.c_str());
        } else {
            std::printf("mvk: no display, running headless\n");
        }
    }
    mHeadless = cHeadlessGlSurface::Create(options.width, options.height, error);
    if (mHeadless == nullptr) {
        error = "no OpenGL ES context: " + error;
        return false;
    }
    mDrawable = mHeadless.get();
    std::printf("mvk: headless %dx%d, %s\n", options.width, options.height,
                GlContextDescription().c_str());
    return true;
}

bool cApplication::Launch(std::string& error) {
    if (!mOptions.dataFolder.empty()) SetBundleFolder(mOptions.dataFolder);
    if (!mOptions.documentsFolder.empty()) SetDocumentsFolder(mOptions.documentsFolder);
    if (!mOptions.musicFolder.empty()) SetMusicFolder(mOptions.musicFolder);
    SetCloudContainerFolder(mOptions.cloudFolder);
    if (!EnsureDocumentsFolder()) {
        error = "cannot create the documents folder " + GetDocumentsFolder();
        return false;
    }
    SetDeviceIdiom(mOptions.idiom);
    std::printf("mvk: data folder %s, documents folder %s, %s idiom\n", GetBundleFolder().c_str(),
                GetDocumentsFolder().c_str(), mOptions.idiom == eHostIdiom::Pad ? "pad" : "phone");
    mFrameLimit = mOptions.frames;
    if (!LoadInputScript(error)) return false;
    if (!OpenDrawable(error)) return false;
    if (mFrameLimit == 0 && IsHeadless()) mFrameLimit = sHostOptions::kDefaultFrames;

    mView = std::make_unique<EAGLView>(mDrawable);
    mController = std::make_unique<IOSViewController>(*mView, mPacer, mSteps);
    mController->AwakeFromNib(mDrawable);
    ReportMainScreen();
    mView->SetBeforePresent([this] {
        DrawServicesWindows();
        CaptureFrame();
    });
    if (mWindow != nullptr) {
        mEvents = std::make_unique<cHostEvents>(*mWindow);
        if (!mEvents->Start(error)) return false;
    }

    mDelegate->DidFinishLaunching();
    RunMainQueue();
    mController->ViewWillAppear();
    mDelegate->DidBecomeActive();
    StartUrlHandoff();
    std::string watchError;
    mClockChanges = cClockChangeWatch::Start(watchError);
    if (mClockChanges == nullptr) std::printf("mvk: clock changes are not noticed (%s)\n", watchError.c_str());
    if (!mOptions.openUrl.empty()) mDelegate->OpenUrl(mOptions.openUrl, {});
    return true;
}

bool cApplication::LoadInputScript(std::string& error) {
    if (mOptions.inputScript.empty()) return true;
    if (!mInputScript.Load(mOptions.inputScript, error)) return false;
    mScriptPlayer = std::make_unique<cInputScriptPlayer>(mInputScript);
    // In place of the host's controllers from the wake-up on, so that none
    // plugged into this machine reaches a scripted run.
    SetControllerSourceForTest(&mScriptPlayer->Controllers());
    std::printf("mvk: playing the input script %s (%d frames from the world's start)\n",
                mOptions.inputScript.c_str(), mInputScript.LastFrame());
    return true;
}

void cApplication::StartUrlHandoff() {
    if (mOptions.urlSocket.empty()) return;
    std::string error;
    mUrlHandoff = cUrlHandoffListener::Listen(mOptions.urlSocket, error);
    if (mUrlHandoff == nullptr) std::printf("mvk: opened URLs are not received (%s)\n", error.c_str());
}

void cApplication::ReportMainScreen() {
    mDelegate->ServicesHooks().SetMainScreen(mView->PhysicalWidth(), mView->PhysicalHeight(),
                                             mView->ContentsScale());
}

void cApplication::DrawServicesWindows() {
    const sSurfaceSize size = mDrawable->DrawableSize();
    glBindFramebuffer(GL_FRAMEBUFFER, mView->DefaultFramebuffer());
    mDelegate->ServicesHooks().DrawWindows(size.width, size.height);
}

void cApplication::RunTurn() {
    if (mEvents) mEvents->Pump(*this);
    if (gStopRequested.load()) Terminate(0);
    RunMainQueue();
    mDelegate->ServicesHooks().RunMainQueue(GetClockSeconds());
    if (mUrlHandoff) {
        mUrlHandoff->Poll([this](std::string_view url) { mDelegate->OpenUrl(url, {}); });
    }
    if (mClockChanges && mClockChanges->Changed()) mDelegate->SignificantTimeChange();
    if (mTerminating) return;

    if (mEvents) mEvents->SetScreenSaverAllowed(!IsApplicationIdleTimerDisabled());
    if (!mController->IsAnimating()) {
        WaitForEvents();
        return;
    }
    if (mScriptPlayer) {
        mScriptPlayer->BeforeTick(mController->ProcessTicks(), gScriptMain.IsWorldStarted(), EventTarget(),
                                  *mDrawable);
    }
    {
        // Under a screen of the services library that hides all of it, the
        // game's frame runs whole but leaves the pixels alone: the screen
        // paints every one of them over it anyway. A frame that goes to the
        // off-screen target is kept to be shown later, and is drawn.
        std::optional<cGlDispatchScope> unseen;
        if (mDelegate->ServicesHooks().CoversGameFrame() && !Renderer().Target().IsActive() &&
            &Gl() == &RealGlDispatch()) {
            unseen.emplace(UnrasterisedGlDispatch());
        }
        mController->DrawFrame();
    }
    if (mController->StartupFailed()) {
        mFailure = mController->StartupError();
        Terminate(1);
        return;
    }
    if (!mReportedStart) {
        mReportedStart = true;
        std::printf("mvk: game started\n");
    }
    if (IsSplashShowing()) mView->ShowLayersOnBlack();
    if (IsHeadless()) {
        mDelegate->ServicesHooks().StepHeadlessPlayer();
        mHeadlessPlayer.Step(EventTarget());
    }
    if (mFrameLimit > 0 && mController->ProcessTicks() >= static_cast<uint32_t>(mFrameLimit)) {
        Terminate(0);
        return;
    }
    const double beatsPerSecond =
        static_cast<double>(mDrawable->RefreshRate() > 0 ? mDrawable->RefreshRate()
                                                         : cFramePacer::kDefaultRefreshRate) /
        static_cast<double>(mController->AnimationFrameInterval());
    mPacer.WaitUntil(cFramePacer::NextBeat(HostMediaTime(), beatsPerSecond));
}

void cApplication::WaitForEvents() {
    const double untilWork = gMainQueue->NextDue() - GetClockSeconds();
    const double wait = std::clamp(untilWork, 0.0, kIdleWaitSeconds);
    if (mEvents && !mPacer.IsFixedClock()) {
        mEvents->WaitAndPump(static_cast<int32_t>(wait * 1000.0), *this);
    } else {
        mPacer.WaitUntil(HostMediaTime() + wait);
    }
}

void cApplication::Terminate(int status) {
    if (mTerminating) return;
    mTerminating = true;
    mExitStatus = status;
    mDelegate->WillTerminate();
}

void cApplication::CaptureFrame() {
    if (mOptions.screenshotPath.empty()) return;
    // With a frame limit only the last frame is wanted; without one, every
    // frame may be the last.
    if (mFrameLimit > 0 && mController->ProcessTicks() < static_cast<uint32_t>(mFrameLimit)) return;
    if (mDrawable->CaptureRgba(mLastFrame)) {
        mLastFrameSize = mDrawable->DrawableSize();
    } else {
        // A failed read keeps no pixels without a size to write them at.
        mLastFrame.clear();
    }
}

bool cApplication::WriteScreenshot(std::string& error) {
    // Nothing was presented (the window never became active): what the
    // drawable holds now is the last frame drawn.
    if (mLastFrame.empty()) CaptureFrame();
    if (mLastFrame.empty() && mDrawable->CaptureRgba(mLastFrame)) mLastFrameSize = mDrawable->DrawableSize();
    if (mLastFrame.empty()) {
        error = "cannot read the last frame back from the GL surface";
        return false;
    }
    if (!WritePng(mOptions.screenshotPath, static_cast<uint32_t>(mLastFrameSize.width),
                  static_cast<uint32_t>(mLastFrameSize.height), mLastFrame, eRowOrder::TopFirst, error)) {
        return false;
    }
    std::printf("mvk: wrote the last frame to %s\n", mOptions.screenshotPath.c_str());
    return true;
}

void cApplication::Finish() {
    // Threads stop before what they use goes: the resource manager's reads,
    // then the file-stream thread with the view controller.
    if (ResourceManager().IsThreadRunning()) ResourceManager().StopThread();
    mUrlHandoff.reset();
    mClockChanges.reset();
    mEvents.reset();
    // No event comes after this: the queues of waiting input go.
    InputState::FreeKeyboardQueue();
    InputState::FreePointerQueues();
    mController.reset();
    if (mScriptPlayer) SetControllerSourceForTest(nullptr);
    mScriptPlayer.reset();
    mView.reset();
    mDrawable = nullptr;
    mHeadless.reset();
    mWindow.reset();
    ClearMainQueue();
}

// --- window events -------------------------------------------------------------

void cApplication::OnTouches(eHostTouchPhase phase, std::span<const sHostTouch> touches) {
    const ePointerPhase pointerPhase = phase == eHostTouchPhase::Began   ? ePointerPhase::Down
                                       : phase == eHostTouchPhase::Moved ? ePointerPhase::Move
                                                                         : ePointerPhase::Up;
    for (const sHostTouch& touch : touches) {
        // A screen of the services library over the game takes the touches
        // that start on it. The host's touches carry no finger of their
        // own: one pointer stands for them all. A touch's moves and end go
        // to whoever took its start, so a finger that went down on the game
        // and lifts over a screen that appeared meanwhile still ends in the
        // game.
        if (phase == eHostTouchPhase::Began) {
            mTouchOwner = mDelegate->ServicesHooks().PointerEvent(pointerPhase, 0, touch.x, touch.y)
                              ? eTouchOwner::Services
                              : eTouchOwner::Game;
            if (mTouchOwner == eTouchOwner::Services) continue;
        } else {
            const eTouchOwner owner = mTouchOwner;
            if (phase == eHostTouchPhase::Ended) mTouchOwner = eTouchOwner::None;
            // A move or end whose start came before the shell did is offered
            // as a start would be.
            if (owner != eTouchOwner::Game &&
                (mDelegate->ServicesHooks().PointerEvent(pointerPhase, 0, touch.x, touch.y) ||
                 owner == eTouchOwner::Services)) {
                continue;
            }
        }
        const std::span<const sHostTouch> one(&touch, 1);
        switch (phase) {
            case eHostTouchPhase::Began:
                mView->TouchesBegan(one);
                break;
            case eHostTouchPhase::Moved:
                mView->TouchesMoved(one);
                break;
            case eHostTouchPhase::Ended:
                mView->TouchesEnded(one);
                break;
        }
    }
}

void cApplication::OnPointerButton(int32_t button, bool down, const sHostTouch& at) {
    const sPointerButtonEvent event{0,
                                    button,
                                    static_cast<int32_t>(at.x),
                                    static_cast<int32_t>(at.y),
                                    UptimeToClockSeconds(at.uptime),
                                    0.0f,
                                    down ? kKeyStateJustPressed : kKeyStateJustReleased};
    InputState::OnEvent(kInputPointerButton, &event);
}

void cApplication::OnKey(int32_t key, int32_t character, bool down) {
    const sKeyEvent event{key, character};
    InputState::OnEvent(down ? kInputKeyDown : kInputKeyUp, &event);
}

void cApplication::OnMinimised() {
    mDelegate->WillResignActive();
    mDelegate->DidEnterBackground();
}

void cApplication::OnRestored() {
    mDelegate->WillEnterForeground();
    mDelegate->DidBecomeActive();
}

void cApplication::OnResized() {
    mView->LayoutSubviews();
    ReportMainScreen();
}

void cApplication::OnQuit() { Terminate(0); }

void cApplication::OnAudioRouteChanged() { mController->RouteChanged(); }
