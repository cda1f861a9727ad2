#include "shell/ViewController.h"

#include <array>
#include <cstdlib>
#include <ctime>
#include <string_view>

#include "engine/core/Game.h"
#include "engine/renderer/Fonts.h"
#include "gui/controls/InputState.h"
#include "gui/pda/Pda.h"
#include "platform/base/Clock.h"
#include "platform/base/EnginePlatform.h"
#include "platform/base/FileStream.h"
#include "platform/base/GameFiles.h"
#include "platform/base/Threads.h"
#include "platform/host/HostLanguage.h"
#include "shell/AppDelegate.h"
#include "shell/Application.h"
#include "shell/GameControllers.h"
#include "shell/GameWiring.h"
#include "shell/MoviePlayer.h"
#include "shell/MusicPlayer.h"
#include "shell/PadInput.h"
#include "shell/PlatformEvents.h"
#include "shell/ShellLog.h"
#include "shell/TouchEntry.h"

namespace {

IOSViewController* gViewController = nullptr;

// Screens wider than this get the larger text.
constexpr uint32_t kLargeScreenWidth = 1500;
constexpr float kLargeScreenTextScale = 2.0f;
// The C library's random seed on the fixed clock, so runs repeat.
constexpr unsigned kFixedClockSeed = 1;

struct sLanguageIndex {
    std::string_view prefix;
    int32_t index;
};
constexpr std::array<sLanguageIndex, 15> kLanguageIndices = {{
    {"en", 0}, {"es", 5}, {"fr", 7}, {"de", 8}, {"pt", 9}, {"it", 10}, {"ru", 11}, {"zh", 12},
    {"ar", 13}, {"ja", 14}, {"ko", 15}, {"sv", 18}, {"no", 19}, {"nb", 19}, {"nn", 19},
}};
constexpr int32_t kOtherLanguageIndex = 20;

// The layers below reach those above through what the wiring registers, so
// it comes before anything of the game runs.
bool StartWiredGame(std::string& error) {
    WireGameLayers();
    return StartGame(error);
}

}  // namespace

sGameSteps GameObjectSteps() { return {StartWiredGame, RunProcessStep, RunRenderStep}; }

IOSViewController* ViewController() { return gViewController; }

void MakeGLContextCurrent() {
    if (gViewController != nullptr && gViewController->View().Context() != nullptr) {
        gViewController->View().Context()->MakeCurrent();
    }
}

IOSViewController::IOSViewController(EAGLView& view, cFramePacer& pacer, const sGameSteps& steps)
    : mView(view), mPacer(pacer), mSteps(steps) {}

IOSViewController::~IOSViewController() {
    // The splash's and the movie's textures go with the context current.
    if (mContext != nullptr) mContext->MakeCurrent();
    mSplashView.reset();
    if (gViewController == this) {
        // The screen still up (the HUD, mostly) ends as a switch would end
        // it: what it loaded goes back while the resources are alive.
        Pda().UnloadApp();
        CloseMovieRequests();
        MoviePlayer().Release();
        ShutdownGameControllers();
        gViewController = nullptr;
        SetDefaultFramebuffer(0, 0);
        ClearView();
        StopFileStreamThread();
    }
}

void IOSViewController::AwakeFromNib(iGlViewSurface* context) {
    // The game's language goes out to the services below, before the game
    // starts, and that goes through the wiring.
    WireGameLayers();
    mSizes.contentScale = 1.0f;
    InitMainThreadData();
    ResetClock();
    StartFileStreamThread();
    InitGameControllers();
    gViewController = this;
    OpenMovieRequests();

    if (context == nullptr) {
        ShellLog("Failed to create ES context");
    } else if (!context->MakeCurrent()) {
        ShellLog("Failed to set ES context current");
    }
    mContext = context;
    mView.SetContext(context);
    ViewDidLoad();
    mView.SetFramebuffer();
    SetDefaultFramebuffer(mView.DefaultFramebuffer(), mView.ColorRenderbuffer());
    SetupLanguage();

    mAnimating = false;
    mStartupCalled = false;
    mAnimationFrameInterval = 1;
}

void IOSViewController::ViewDidLoad() { DispatchAsync(StartMotionUpdates); }

void IOSViewController::ViewWillAppear() {
    StartAnimation();
    mEndEditingPending = true;
}

void IOSViewController::ViewWillDisappear() { StopAnimation(); }

void IOSViewController::DidReceiveMemoryWarning() { OnPlatformEvent(kPlatformEventMemoryWarning); }

void IOSViewController::RouteChanged() { OnPlatformEvent(kPlatformEventAudioRoute); }

void IOSViewController::StartAnimation() {
    if (mAnimating) return;
    mLastFrameTime = GetClockSeconds();
    mAnimating = true;
}

void IOSViewController::StopAnimation() { mAnimating = false; }

void IOSViewController::SetAnimationFrameInterval(int64_t interval) {
    if (interval < 1) return;
    mAnimationFrameInterval = interval;
    if (mAnimating) {
        StopAnimation();
        StartAnimation();
    }
}

bool IOSViewController::IsStopMovieRequested() const { return ::IsStopMovieRequested(); }

void IOSViewController::MovieStop() { MoviePlayer().MovieStop(); }

void IOSViewController::MoviePause(bool pause) { MoviePlayer().MoviePause(pause); }

void IOSViewController::PlaylistChanged() { ::PlaylistChanged(); }

void IOSViewController::SetViewSizes(const sViewSizes& sizes) {
    mSizes = sizes;
    SetViewSize(static_cast<uint32_t>(sizes.screenWidth), static_cast<uint32_t>(sizes.screenHeight));
}

void IOSViewController::DrawFrame() {
    mSwapCount = 0;
    SetDefaultFramebuffer(mView.DefaultFramebuffer(), mView.ColorRenderbuffer());
    RunShellMediaStep();

    const double now = GetClockSeconds();
    const auto frameTime = static_cast<float>(now - mLastFrameTime);
    mLastFrameTime = now;

    if (!mStartupCalled) {
        mStartupCalled = true;
        GameStartup();
        return;
    }
    PollGameControllers();
    GameFrame();
    AgeTouches(frameTime);
}

bool IOSViewController::GameStartup() {
    std::srand(mPacer.IsFixedClock() ? kFixedClockSeed : static_cast<unsigned>(std::time(nullptr)));
    if (GetScreenWidth() > kLargeScreenWidth) SetLargeTextScale(kLargeScreenTextScale);
    MakeGLContextCurrent();
    std::string error;
    if (!mSteps.startup(error)) {
        mStartupError = error.empty() ? "the game could not start" : error;
        return false;
    }
    return true;
}

bool IOSViewController::GameFrame() {
    const double start = GetClockSeconds();
    ForwardShellInput();
    if (IsSplashShowing()) {
        // No present, yet the input moves on as in every frame, so what is
        // pressed under the splash is not saved up for the game.
        InputState::Advance();
        return true;
    }
    if (IsMovieDoneCallbackArmed()) MovieCheck();

    mSteps.process();
    ++mProcessTicks;
    mSteps.render();
    SwapBuffers();

    const double span = GetClockSeconds() - start;
    if (span < kFrameFloorSeconds) {
        mPacer.Sleep(static_cast<uint32_t>((kFrameFloorSeconds - span) * 1e6));
    }
    return true;
}

void IOSViewController::SwapBuffers() {
    // Nothing edits text on this host, so there is no editing to end.
    mEndEditingPending = false;
    mView.SetFramebuffer();
    mView.PresentFramebuffer();
    ++mSwapCount;
    if (mSwapCount >= 2) mView.SetNeedsDisplay();
    // The input moves on once a frame, however often the frame presents.
    if (mSwapCount == 1) InputState::Advance();
}

void RunShellMediaStep() {
    // One request a frame: a caller let in by the one just served waits for
    // the next frame, whenever its thread happens to post.
    if (IsPlayMovieRequested()) {
        ServePlayMovieRequest();
    } else if (IsStopMovieRequested()) {
        MoviePlayer().MovieStop();
    }
    // What the platform's media players report between ticks.
    MoviePlayer().Update();
    UpdateMusicPlayer();
}

void ForwardShellInput() {
    ForwardTouches();
    ControllerToPad();
    KeysToPad();
}

void RunShellTick(const std::function<void()>& gameFrame, float frameSeconds) {
    RunShellMediaStep();
    PollGameControllers();
    ForwardShellInput();
    if (IsSplashShowing()) {
        InputState::Advance();
    } else {
        if (IsMovieDoneCallbackArmed()) MovieCheck();
        gameFrame();
        InputState::Advance();
    }
    AgeTouches(frameSeconds);
}

bool SetupLanguage() {
    SelectPlaylist("JQD");
    Game().SetLanguage(GameLanguageCode(GetDeviceLanguageIndex()));
    UseBundleForReads();
    return true;
}

int32_t GetDeviceLanguageIndex() {
    std::string language = PreferredLanguage();
    if (language.size() > 2) language.resize(2);
    ShellTrace("LANGUAGE %s", language.c_str());
    for (const sLanguageIndex& entry : kLanguageIndices) {
        if (entry.prefix == language) return entry.index;
    }
    return kOtherLanguageIndex;
}

const char* GameLanguageCode(int32_t languageIndex) {
    switch (languageIndex) {
        case 4:
        case 5:
            return "es";
        case 6:
        case 7:
            return "fr";
        case 8:
            return "de";
        case 10:
            return "it";
        case 14:
            return "jp";
        default:
            return "en";
    }
}
