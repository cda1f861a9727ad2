#pragma once
// The application's windows: the list of live windows, the key window, the
// clock of every presentation (the main queue's time) and the drawing and
// pointer routing of what is on screen over the game's frame.
//
// The game's shell registers its window by making it here and keeping it,
// with its own view controller as the root; the services library presents
// its screens from it, or from windows of its own. Main thread only.
//
// Drawing needs fonts for the toolkit's painter (alerts); a system made
// without a font folder, or whose fonts cannot be read, draws no text.
// Its GL objects are made at the first Draw and released by ReleaseDrawing
// or the destructor, both with the same GL context current.

#include <filesystem>
#include <functional>
#include <optional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/host/system/MainQueue.h"
#include "platform/host/system/MainScreen.h"
#include "platform/host/ui/Window.h"

class cWindowSystem {
public:
    using tLog = std::function<void(std::string_view line)>;

    cWindowSystem(cMainQueue& queue, std::filesystem::path fontFolder = {}, tLog log = {});
    ~cWindowSystem();
    cWindowSystem(const cWindowSystem&) = delete;
    cWindowSystem& operator=(const cWindowSystem&) = delete;

    cMainQueue& Queue() const { return mQueue; }
    double Now() const { return mQueue.Now(); }

    const sMainScreen& MainScreen() const { return mScreen; }
    void SetMainScreen(const sMainScreen& screen) { mScreen = screen; }

    // A new window, hidden, at the normal level; the main screen's bounds
    // when no frame is given.
    std::shared_ptr<cWindow> MakeWindow();
    std::shared_ptr<cWindow> MakeWindow(const sRect& frame);

    // The live windows, in the order they were made.
    std::vector<std::shared_ptr<cWindow>> Windows() const;
    std::shared_ptr<cWindow> KeyWindow() const { return mKey.lock(); }
    // The window the services library treats as the game's: the key window,
    // else the largest live window (the earlier made on equal areas); null
    // when there is none.
    std::shared_ptr<cWindow> MainAppWindow() const;

    // Draws every visible window, lowest first, each its root and its chain,
    // into the current framebuffer of the given size in pixels; a view
    // controller fully shown over the whole window hides those below it.
    void Draw(int32_t framebufferWidth, int32_t framebufferHeight);
    // Whether what Draw puts on screen now hides the whole main screen: a
    // visible window over all of it in whose chain a presented controller is
    // fully shown over its presenter. The game's frame beneath need not be
    // rasterised then.
    bool CoversScreen();
    // A pointer event in points of the main screen, offered to the windows
    // from the top down. A window with a presented controller takes every
    // event inside it (modal screens hold the input); one that only has its
    // root takes it when the root does. True when a window took it. The
    // moves and end of a pointer that went down on a controller go to that
    // controller wherever they land, and to nobody else.
    bool Pointer(const VellumPointerEvent& event);
    // For tooling that drives the screens as a person would: where, in
    // points of the main screen, the text that reads `text` shows so that a
    // pointer going down at its centre reaches it. Asked are the visible
    // windows from the top down, each through the controller that takes its
    // pointer events, when that one is fully shown and nothing above it in
    // its chain is on its way out; a window with a presented controller
    // hides what lies below it inside its frame. None when no such text is
    // drawn.
    std::optional<sRect> FindDrawnText(std::string_view text);

    // Releases the painter's GL objects; the context must be current.
    void ReleaseDrawing();

private:
    friend class cViewController;
    friend class cWindow;

    uint64_t NextTransitionId() { return ++mTransitionIds; }
    void SetKeyWindow(const std::shared_ptr<cWindow>& window) { mKey = window; }
    void Forget(const cWindow* window);
    bool EnsurePainter();
    // The visible windows into mVisible, from the lowest up: by level, then
    // in the order made.
    void CollectVisible();

    cMainQueue& mQueue;
    std::filesystem::path mFontFolder;
    tLog mLog;
    sMainScreen mScreen;
    std::vector<std::weak_ptr<cWindow>> mWindows;
    std::weak_ptr<cWindow> mKey;
    uint64_t mTransitionIds = 0;
    std::unique_ptr<cFontSet> mFonts;
    std::unique_ptr<cPainter> mPainter;
    bool mFontsFailed = false;
    // The controller that took the pointer's start, with its window, until
    // the pointer's end.
    struct sPointerCapture {
        std::weak_ptr<cWindow> window;
        std::weak_ptr<cViewController> controller;
    };
    std::optional<sPointerCapture> mCapture;
    // Reused by every frame's drawing.
    std::vector<std::shared_ptr<cWindow>> mVisible;
    std::vector<std::shared_ptr<cViewController>> mChain;
};
