#pragma once
// An OpenGL ES 2.0 context with no window, for tests and headless runs.
//
// The context lives on Mesa's surfaceless EGL platform, which has no
// framebuffer 0; a framebuffer object with an RGBA8 colour renderbuffer and a
// depth renderbuffer stands in for the view's default framebuffer. The
// renderer draws into it through GetDefaultFramebuffer like into the real one.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/host/GlViewSurface.h"

class cHeadlessGlSurface : public iGlViewSurface {
public:
    // Creates the context, makes it current on the calling thread and binds
    // the framebuffer with a full-size viewport. On failure returns null and
    // sets error to what went wrong.
    static std::unique_ptr<cHeadlessGlSurface> Create(int32_t width, int32_t height,
                                                      std::string& error);

    ~cHeadlessGlSurface() override;
    cHeadlessGlSurface(const cHeadlessGlSurface&) = delete;
    cHeadlessGlSurface& operator=(const cHeadlessGlSurface&) = delete;

    int32_t Width() const { return mWidth; }
    int32_t Height() const { return mHeight; }
    uint32_t Framebuffer() const override { return mFramebuffer; }
    uint32_t ColorRenderbuffer() const override { return mColorRenderbuffer; }

    // Only needed when several surfaces are alive on one thread.
    bool MakeCurrent() const override;

    // As a view's drawable: one pixel a point, the refresh rate unknown, and
    // a present only finishes the frame, since nothing is on screen.
    sSurfaceSize DrawableSize() const override { return {mWidth, mHeight}; }
    sSurfaceSize PointSize() const override { return {mWidth, mHeight}; }
    int32_t RefreshRate() const override { return 0; }
    bool Present() override;
    bool CaptureRgba(std::vector<uint8_t>& rgba) const override;

    // The colour buffer as RGBA bytes, rows top-first (image order, the way a
    // PNG stores them; GL's own row 0 is the bottom one). Leaves the caller's
    // framebuffer binding as it was. Empty when the read fails.
    std::vector<uint8_t> ReadPixels() const;

private:
    cHeadlessGlSurface(int32_t width, int32_t height);

    std::string CreateContext();
    std::string CreateFramebuffer();

    int32_t mWidth;
    int32_t mHeight;
    void* mDisplay = nullptr;  // EGLDisplay
    void* mContext = nullptr;  // EGLContext
    uint32_t mFramebuffer = 0;
    uint32_t mColorRenderbuffer = 0;
    uint32_t mDepthRenderbuffer = 0;
};
