#pragma once
// The root view controller of the game's one window. It sets up the clock,
// the file-stream thread, the view's framebuffer and the game's language
// when it wakes, owns the display link whose callback DrawFrame drives the
// whole game on the main thread, runs the game's one-time start-up on the
// first tick and one game frame on every later tick, presents the frame, and
// keeps each frame at least one thirtieth of a second long. On this host the
// display link is the application's beat (Application.h), and the frame's
// floor sleep goes through the frame pacer, so the fixed clock can stand in
// for real time.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/host/FramePacer.h"
#include "platform/host/PictureLayer.h"
#include "shell/GlView.h"

// The game's three steps as the frame loop calls them.
struct sGameSteps {
    // The one-time start-up; false with a message when the game cannot start.
    bool (*startup)(std::string& error);
    void (*process)();
    void (*render)();
};
// StartGame (after WireGameLayers), RunProcessStep and RunRenderStep of the
// game object.
sGameSteps GameObjectSteps();

// The view's sizes, stored when its framebuffer is made: the screen in
// pixels (landscape, the width the longer side) and in points (shorter side
// first).
struct sViewSizes {
    int32_t screenWidth = 0;
    int32_t screenHeight = 0;
    int32_t physWidth = 0;
    int32_t physHeight = 0;
    float contentScale = 1.0f;
};

class IOSViewController {
public:
    // The shortest frame: the game runs at most 30 frames a second.
    static constexpr double kFrameFloorSeconds = 1.0 / 30.0;

    IOSViewController(EAGLView& view, cFramePacer& pacer, const sGameSteps& steps);
    ~IOSViewController();
    IOSViewController(const IOSViewController&) = delete;
    IOSViewController& operator=(const IOSViewController&) = delete;

    // Wake-up. context is the view's drawable with its GL context, or null
    // when there is none; the application does not run without one.
    void AwakeFromNib(iGlViewSurface* context);
    void ViewWillAppear();
    void ViewWillDisappear();
    void DidReceiveMemoryWarning();
    // An audio device came or went.
    void RouteChanged();

    // The display link.
    void StartAnimation();
    void StopAnimation();
    bool IsAnimating() const { return mAnimating; }
    int64_t AnimationFrameInterval() const { return mAnimationFrameInterval; }
    // Values below 1 are ignored.
    void SetAnimationFrameInterval(int64_t interval);

    // Every tick of the display link.
    void DrawFrame();
    // The first tick's step: false when the game could not start (the
    // message is StartupError()).
    bool GameStartup();
    // Presents the frame; the frame's first present also moves the input
    // state on by one frame.
    void SwapBuffers();

    // The movie player's methods (MoviePlayer.h): the requests that another
    // thread leaves for the next tick, and the movie's pause on leaving and
    // coming back.
    bool IsStopMovieRequested() const;
    void MovieStop();
    void MoviePause(bool pause);

    // The music folder changed: the stored playlist is looked up again.
    void PlaylistChanged();

    EAGLView& View() { return mView; }
    const sViewSizes& ViewSizes() const { return mSizes; }
    // Also what GetScreenWidth and GetScreenHeight answer.
    void SetViewSizes(const sViewSizes& sizes);

    // The legal splash picture while it is shown.
    cPictureLayer* SplashView() const { return mSplashView.get(); }
    void SetSplashView(std::unique_ptr<cPictureLayer> view) { mSplashView = std::move(view); }

    bool StartupFailed() const { return !mStartupError.empty(); }
    const std::string& StartupError() const { return mStartupError; }
    // Ticks that ran the game's process step.
    uint32_t ProcessTicks() const { return mProcessTicks; }
    // Buffer swaps in the current frame callback.
    int32_t SwapCount() const { return mSwapCount; }

private:
    // One frame; the splash picture stops it after the input.
    bool GameFrame();
    void ViewDidLoad();
    EAGLView& mView;
    cFramePacer& mPacer;
    sGameSteps mSteps;
    iGlViewSurface* mContext = nullptr;
    bool mAnimating = false;
    bool mStartupCalled = false;
    int64_t mAnimationFrameInterval = 1;
    sViewSizes mSizes;
    std::unique_ptr<cPictureLayer> mSplashView;

    double mLastFrameTime = 0.0;
    int32_t mSwapCount = 0;
    bool mEndEditingPending = false;
    std::string mStartupError;
    uint32_t mProcessTicks = 0;
};

// The shell's own steps of a display-link tick, the view controller's and
// those of a host that runs the game without a view of its own.
// Before everything else: one movie request served, the movie player and
// the music moved on.
void RunShellMediaStep();
// Before the game's steps: the touches, the controller and the keys put in.
void ForwardShellInput();
// One tick of a started game as the view controller runs it, with
// gameFrame for the game's process and render steps and the present: the
// media step, the controllers polled, the input put in, the movie check
// while a callback is armed (the splash stops the tick there), the game's
// frame, the input state moved on and the touches aged by frameSeconds.
void RunShellTick(const std::function<void()>& gameFrame, float frameSeconds);

// The one view controller, from its wake-up until it goes; null otherwise.
IOSViewController* ViewController();
// Makes the view controller's context current.
void MakeGLContextCurrent();

// The device's language as the game's language, passed on to the game
// object (and from there to the services library); reads then come from the
// bundle.
bool SetupLanguage();
// The preferred language by its first two letters: "en" 0, "es" 5, "fr" 7,
// "de" 8, "pt" 9, "it" 10, "ru" 11, "zh" 12, "ar" 13, "ja" 14, "ko" 15,
// "sv" 18, "no", "nb" and "nn" 19, anything else 20.
int32_t GetDeviceLanguageIndex();
// The game's code for a device language index: "es", "fr", "de", "it",
// "jp", else "en".
const char* GameLanguageCode(int32_t languageIndex);
