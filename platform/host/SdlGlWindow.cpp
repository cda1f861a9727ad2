/*
 * Opens an SDL window with an OpenGL ES context and answers the view's questions about size,
 * refresh rate and pixels from it. Create fills the object step by step, and an early return
 * destroys it, so the destructor has to cope with a window or context that was never made.
 */
#include "platform/host/SdlGlWindow.h"

#include <SDL2/SDL.h>

void QuitSdlSubSystems(uint32_t flags) {
    SDL_QuitSubSystem(flags);
    // SDL counts the users of each subsystem, so the full shutdown waits until none is left
    // running.
    if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();
}

std::unique_ptr<cSdlGlWindow> cSdlGlWindow::Create(int32_t width, int32_t height,
                                                   eFailure& failure, std::string& error) {
    std::unique_ptr<cSdlGlWindow> window(new cSdlGlWindow());
    // This must come before SDL starts; otherwise SDL catches SIGINT and SIGTERM and turns them
    // into quit events.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        failure = eFailure::NoDisplay;
        error = SDL_GetError();
        return nullptr;
    }
    window->mVideoStarted = true;

    // SDL applies the profile and buffer sizes when it creates the window, so they are set before
    // it.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    window->mWindow = SDL_CreateWindow("mvk", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                       width, height,
                                       SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE |
                                           SDL_WINDOW_ALLOW_HIGHDPI);
    if (window->mWindow == nullptr) {
        // The video device has already started by now, so a window that fails to open counts as a
        // GL problem, not a missing display.
        failure = eFailure::NoGlContext;
        error = std::string("cannot open an OpenGL ES window: ") + SDL_GetError();
        return nullptr;
    }
    for (const int major : {3, 2}) {
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, major);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
        window->mContext = SDL_GL_CreateContext(window->mWindow);
        if (window->mContext != nullptr) break;
    }
    if (window->mContext == nullptr) {
        failure = eFailure::NoGlContext;
        error = std::string("no OpenGL ES 3 or 2 context: ") + SDL_GetError();
        return nullptr;
    }
    KeepGlDriverLoaded();
    // Drivers without a swap interval present at once; frames are paced by
    // the beat all the same.
    SDL_GL_SetSwapInterval(1);
    failure = eFailure::None;
    return window;
}

cSdlGlWindow::~cSdlGlWindow() {
    // The context goes before its window, and both go before the video subsystem they depend on.
    if (mContext != nullptr) SDL_GL_DeleteContext(mContext);
    if (mWindow != nullptr) SDL_DestroyWindow(mWindow);
    if (mVideoStarted) QuitSdlSubSystems(SDL_INIT_VIDEO);
}

bool cSdlGlWindow::MakeCurrent() const { return SDL_GL_MakeCurrent(mWindow, mContext) == 0; }

sSurfaceSize cSdlGlWindow::DrawableSize() const {
    sSurfaceSize size;
    // A minimized window keeps the default size and SDL is not asked.
    if ((SDL_GetWindowFlags(mWindow) & SDL_WINDOW_MINIMIZED) != 0) return size;
    SDL_GL_GetDrawableSize(mWindow, &size.width, &size.height);
    return size;
}

sSurfaceSize cSdlGlWindow::PointSize() const {
    sSurfaceSize size;
    SDL_GetWindowSize(mWindow, &size.width, &size.height);
    return size;
}

int32_t cSdlGlWindow::RefreshRate() const {
    SDL_DisplayMode mode{};
    if (SDL_GetWindowDisplayMode(mWindow, &mode) != 0) return 0;
    return mode.refresh_rate;
}

bool cSdlGlWindow::Present() {
    SDL_GL_SwapWindow(mWindow);
    return true;
}

bool cSdlGlWindow::CaptureRgba(std::vector<uint8_t>& rgba) const {
    const sSurfaceSize size = DrawableSize();
    // The read takes its pixels from whichever context is current, so this window's is made
    // current first.
    return MakeCurrent() && ReadFramebufferRgba(0, size.width, size.height, rgba);
}

uint32_t cSdlGlWindow::WindowId() const { return SDL_GetWindowID(mWindow); }
