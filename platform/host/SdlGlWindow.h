#pragma once
// The game's window: an SDL window with an OpenGL ES context (ES 3 where the
// driver offers it, else ES 2) whose own framebuffer, with a 24-bit depth
// and 8-bit stencil buffer, is the view's. Presents swap with one refresh
// between frames.

#include <cstdint>
#include <memory>
#include <string>

#include "platform/host/GlViewSurface.h"

struct SDL_Window;

// Quits the SDL subsystems (SDL_INIT_* flags) one user started; after the
// last of them SDL itself shuts down, with the connections it made for them.
void QuitSdlSubSystems(uint32_t flags);

class cSdlGlWindow : public iGlViewSurface {
public:
    // Why Create failed.
    enum class eFailure {
        None,
        NoDisplay,    // no video device to open a window on
        NoGlContext,  // a window, but no OpenGL ES context for it
    };

    // Opens a resizable window of width x height points and makes its
    // context current. On failure returns null with the reason and a
    // message.
    static std::unique_ptr<cSdlGlWindow> Create(int32_t width, int32_t height, eFailure& failure,
                                                std::string& error);

    ~cSdlGlWindow() override;
    cSdlGlWindow(const cSdlGlWindow&) = delete;
    cSdlGlWindow& operator=(const cSdlGlWindow&) = delete;

    bool MakeCurrent() const override;
    uint32_t Framebuffer() const override { return 0; }
    uint32_t ColorRenderbuffer() const override { return 0; }
    sSurfaceSize DrawableSize() const override;
    sSurfaceSize PointSize() const override;
    int32_t RefreshRate() const override;
    bool Present() override;
    bool CaptureRgba(std::vector<uint8_t>& rgba) const override;

    uint32_t WindowId() const;

private:
    cSdlGlWindow() = default;

    SDL_Window* mWindow = nullptr;
    void* mContext = nullptr;  // SDL_GLContext
    bool mVideoStarted = false;
};
