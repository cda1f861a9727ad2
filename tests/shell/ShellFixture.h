#pragma once
// What the shell tests share: a fake game whose steps are counted, a
// drawable of any size over a real headless GL context, a view and a view
// controller on the fixed clock, and the shell's process-wide state put back
// to how the process starts.

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/renderer/Fonts.h"
#include "gui/controls/GameControllerState.h"
#include "gui/controls/InputState.h"
#include "gui/controls/TouchLayer.h"
#include "gui/controls/TouchState.h"
#include "gui/frontend/Settings.h"
#include "gui/hud/Hud.h"
#include "gui/pda/Pda.h"
#include "platform/base/EnginePlatform.h"
#include "platform/host/FramePacer.h"
#include "platform/host/HeadlessGlSurface.h"
#include "shell/AppDelegate.h"
#include "shell/Application.h"
#include "shell/CloudSaves.h"
#include "shell/GameWiring.h"
#include "shell/GlView.h"
#include "shell/MoviePlayer.h"
#include "shell/MusicPlayer.h"
#include "shell/PadInput.h"
#include "shell/PlatformEvents.h"
#include "shell/Reachability.h"
#include "shell/TouchEntry.h"
#include "shell/ViewController.h"
#include "tests/platform/host/TestFolders.h"

// The game's three steps, counted; a process step can take time on the
// fixed clock, and the start-up can fail.
struct sFakeGame {
    static inline int startups = 0;
    // Read by a test's helper thread too.
    static inline std::atomic<int> processes = 0;
    static inline int renders = 0;
    static inline uint32_t processMicroseconds = 0;
    static inline cFramePacer* pacer = nullptr;
    static inline std::string startupFailure;

    static bool Startup(std::string& error) {
        ++startups;
        error = startupFailure;
        return startupFailure.empty();
    }
    static void Process() {
        ++processes;
        if (pacer != nullptr && processMicroseconds != 0) pacer->Sleep(processMicroseconds);
    }
    static void Render() { ++renders; }
    static sGameSteps Steps() { return {Startup, Process, Render}; }
    static void Reset(cFramePacer* timePacer) {
        startups = renders = 0;
        processes = 0;
        processMicroseconds = 0;
        pacer = timePacer;
        startupFailure.clear();
    }
};

// Platform events in the order they reached the game.
inline std::vector<int32_t>& PlatformEvents() {
    static std::vector<int32_t> events;
    return events;
}
inline void RecordPlatformEvent(int32_t event) { PlatformEvents().push_back(event); }

// A drawable that reports the sizes a test gives it and draws through a
// real headless context; presents are counted.
class cFakeDrawable : public iGlViewSurface {
public:
    cFakeDrawable(iGlViewSurface& gl, sSurfaceSize pixels, sSurfaceSize points)
        : pixels(pixels), points(points), mGl(gl) {}

    bool MakeCurrent() const override { return mGl.MakeCurrent(); }
    uint32_t Framebuffer() const override { return mGl.Framebuffer(); }
    uint32_t ColorRenderbuffer() const override { return mGl.ColorRenderbuffer(); }
    sSurfaceSize DrawableSize() const override { return pixels; }
    sSurfaceSize PointSize() const override { return points; }
    int32_t RefreshRate() const override { return 0; }
    bool Present() override {
        ++presents;
        return mGl.Present();
    }
    bool CaptureRgba(std::vector<uint8_t>& rgba) const override { return mGl.CaptureRgba(rgba); }

    sSurfaceSize pixels;
    sSurfaceSize points;
    int presents = 0;

private:
    iGlViewSurface& mGl;
};

// Sets the four locale variables for its life; the ones before come back.
class cScopedLanguage {
public:
    explicit cScopedLanguage(const char* lang) {
        for (size_t i = 0; i < kNames.size(); ++i) {
            const char* value = std::getenv(kNames[i]);
            if (value != nullptr) mSaved[i] = value;
            unsetenv(kNames[i]);
        }
        if (lang != nullptr) setenv("LANG", lang, 1);
    }
    ~cScopedLanguage() {
        for (size_t i = 0; i < kNames.size(); ++i) {
            if (mSaved[i]) {
                setenv(kNames[i], mSaved[i]->c_str(), 1);
            } else {
                unsetenv(kNames[i]);
            }
        }
    }
    cScopedLanguage(const cScopedLanguage&) = delete;
    cScopedLanguage& operator=(const cScopedLanguage&) = delete;

private:
    static constexpr std::array<const char*, 4> kNames = {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"};
    std::array<std::optional<std::string>, 4> mSaved;
};

// The reachability the shell's tests see: flags they set, never the host's
// tables.
inline cTestNetworkReachability& TestReachability() {
    static cTestNetworkReachability reachability;
    return reachability;
}

// Everything the shell keeps process-wide, as at process start.
inline void ResetShellState() {
    // The layers below reach the shell as the woken view controller wires them.
    WireGameLayers();
    SetReachabilitySource(&TestReachability());
    for (auto fail : {&cTestNetworkReachability::FailCreation, &cTestNetworkReachability::FailCallback,
                      &cTestNetworkReachability::FailQueue, &cTestNetworkReachability::FailFlags}) {
        (TestReachability().*fail)(0);
    }
    ResetApplicationState();
    InputState::Reset();
    ResetTouches();
    TouchState().Reset();
    ClearMainQueue();
    ResetCloudSaves();
    PlatformEvents().clear();
    SetPlatformEventObserver(RecordPlatformEvent);
    Pda().SetCurrentApp(nullptr);
    Pda().SetSmallScreenMode(false);
    SetLargeTextScale(1.5f);
    ClearView();
    // The keys stand in for the touch controls only where a test asks.
    SetKeyboardPadSetting(false);
    SetKeyboardPadBlocked(false);
    TouchControlLayer::Init();
    TouchControlLayer::ClearRawPadBits();
    ResetGameControllerState();
    ResetPadInput();
    ResetMoviePlayer();
    ResetMusicPlayer();
}

// A woken view controller on a drawable of the given size, on the fixed
// clock, with the fake game.
class ShellTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetShellState();
        std::string error;
        mGl = cHeadlessGlSurface::Create(64, 48, error);
        ASSERT_NE(mGl, nullptr) << error;
        sFakeGame::Reset(&mPacer);
    }
    void TearDown() override {
        mController.reset();
        mView.reset();
        SetPlatformEventObserver(nullptr);
        ResetShellState();
    }

    // A GL framebuffer of this size under the drawable, for tests that read
    // what was drawn; before Wake.
    void UseGlOfSize(int32_t width, int32_t height) {
        std::string error;
        mGl = cHeadlessGlSurface::Create(width, height, error);
        ASSERT_NE(mGl, nullptr) << error;
    }

    // Pixels and points of the drawable; wakes the controller on it.
    void Wake(sSurfaceSize pixels = {1024, 768}, sSurfaceSize points = {1024, 768}) {
        mDrawable.emplace(*mGl, pixels, points);
        mView = std::make_unique<EAGLView>(&*mDrawable);
        mController = std::make_unique<IOSViewController>(*mView, mPacer, sFakeGame::Steps());
        mController->AwakeFromNib(&*mDrawable);
    }

    // The first tick (start-up), with the display link running.
    void StartGame() {
        mController->StartAnimation();
        mController->DrawFrame();
    }

    cTestFolders mFolders;
    cFramePacer mPacer{true};
    std::unique_ptr<cHeadlessGlSurface> mGl;
    std::optional<cFakeDrawable> mDrawable;
    std::unique_ptr<EAGLView> mView;
    std::unique_ptr<IOSViewController> mController;
};
