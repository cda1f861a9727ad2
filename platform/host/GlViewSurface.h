#pragma once
// The drawable the game's view presents: a window's own framebuffer, or the
// headless surface's framebuffer object. Either owns the GL context the game
// draws with.

#include <cstdint>
#include <string>
#include <vector>

struct sSurfaceSize {
    int32_t width = 0;
    int32_t height = 0;

    bool IsEmpty() const { return width <= 0 || height <= 0; }
};

class iGlViewSurface {
public:
    virtual ~iGlViewSurface() = default;

    // Makes the surface's context current on the calling thread.
    virtual bool MakeCurrent() const = 0;
    // GL name of the framebuffer that is shown; 0 for a window's own.
    virtual uint32_t Framebuffer() const = 0;
    virtual uint32_t ColorRenderbuffer() const = 0;
    // The drawable in pixels; empty while a window is minimised.
    virtual sSurfaceSize DrawableSize() const = 0;
    // The same area in points, the window system's units: the drawable
    // divided by the contents scale.
    virtual sSurfaceSize PointSize() const = 0;
    // Display refreshes per second; 0 when unknown.
    virtual int32_t RefreshRate() const = 0;
    // Shows what was drawn since the last present.
    virtual bool Present() = 0;
    // The framebuffer's pixels as RGBA rows, top row first, into rgba (its
    // storage is reused). False when they cannot be read.
    virtual bool CaptureRgba(std::vector<uint8_t>& rgba) const = 0;
};

// Reads width x height RGBA pixels of the framebuffer (current context),
// rows top-first, into rgba; the caller's framebuffer binding and pack
// alignment stay as they were. False on a GL error.
bool ReadFramebufferRgba(uint32_t framebuffer, int32_t width, int32_t height,
                         std::vector<uint8_t>& rgba);

// The current context's GL version and renderer, as the driver names them:
// "OpenGL ES 3.2 Mesa ... (llvmpipe ...)".
std::string GlContextDescription();

// Pins the GL driver modules loaded so far for the rest of the process.
// Shutting a display down unloads the driver, yet caches it allocated stay
// behind and would leak once it is gone; kept loaded, they stay owned, and
// the next context does not load the driver again.
void KeepGlDriverLoaded();
