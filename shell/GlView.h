#pragma once
// The game's view: a full-screen view on the GL drawable. It owns the one
// framebuffer the game draws into, presents it and receives the touches.
// On this host the drawable is a window's own framebuffer (name 0, so
// "exists" is a flag) or the headless surface's framebuffer object, and the
// view also draws the layers above it (the legal splash, a movie and its
// caption) into each present.
//
// Also here: ScreenToGameCoords, which turns a screen position in pixels
// into the game's 1024 x 768 space for the PDA screen on show, and
// ForwardTouches, which hands the input state's four pointers to the game's
// touch state once a frame. All of it runs on the main thread.

#include <cstdint>
#include <functional>
#include <span>

#include "platform/host/GlViewSurface.h"
#include "platform/host/HostEvents.h"
#include "platform/host/PictureLayer.h"

class EAGLView {
public:
    // The drawable's sizes go into the log line; the view draws nothing
    // until it is given the context.
    explicit EAGLView(const iGlViewSurface* drawable);
    ~EAGLView();
    EAGLView(const EAGLView&) = delete;
    EAGLView& operator=(const EAGLView&) = delete;

    // A different context drops the framebuffer; the next SetFramebuffer
    // makes it again.
    void SetContext(iGlViewSurface* context);
    iGlViewSurface* Context() const { return mContext; }

    // Without a context these do nothing (and PresentFramebuffer is false).
    void CreateFramebuffer();
    // The first call clears and presents a black frame, the second binds the
    // framebuffer and sets the viewport, later calls only make the context
    // current (the renderer binds the framebuffer itself).
    void SetFramebuffer();
    // False while the application may not present (inactive).
    bool PresentFramebuffer();
    // A size change: the framebuffer is made again with the new sizes,
    // unless a movie shows.
    void LayoutSubviews();

    void TouchesBegan(std::span<const sHostTouch> touches);
    void TouchesMoved(std::span<const sHostTouch> touches);
    void TouchesEnded(std::span<const sHostTouch> touches);
    void TouchesCancelled(std::span<const sHostTouch> touches);

    uint32_t DefaultFramebuffer() const { return mDefaultFramebuffer; }
    uint32_t ColorRenderbuffer() const { return mColorRenderbuffer; }
    bool HasFramebuffer() const { return mFramebufferExists; }
    int32_t FramebufferWidth() const { return mFramebufferWidth; }
    int32_t FramebufferHeight() const { return mFramebufferHeight; }
    int32_t PhysicalWidth() const { return mPhysicalWidth; }
    int32_t PhysicalHeight() const { return mPhysicalHeight; }
    float ContentsScale() const { return mContentsScale; }

    // Asked for when one frame callback swaps twice; nothing on this host
    // redraws on request, so it is only kept.
    void SetNeedsDisplay() { mNeedsDisplay = true; }
    bool NeedsDisplay() const { return mNeedsDisplay; }

    // While the game draws nothing under the layers (the splash is up), each
    // frame callback shows them over black.
    void ShowLayersOnBlack();
    // Runs just before every present, after the layers are drawn: the
    // moment the drawable holds the frame as it will be seen.
    void SetBeforePresent(std::function<void()> hook) { mBeforePresent = std::move(hook); }

private:
    void DeleteFramebuffer();
    void DrawLayersAbove();
    void HandleTouches(int32_t phase, std::span<const sHostTouch> touches);

    iGlViewSurface* mContext = nullptr;
    int32_t mFramebufferWidth = 0;
    int32_t mFramebufferHeight = 0;
    int32_t mPhysicalWidth = 0;
    int32_t mPhysicalHeight = 0;
    uint32_t mDefaultFramebuffer = 0;
    uint32_t mColorRenderbuffer = 0;
    bool mFramebufferExists = false;
    float mContentsScale = 1.0f;
    bool mFirstClearDone = false;
    bool mBindOnce = false;
    bool mNeedsDisplay = false;
    cLayerPainter mPainter;
    std::function<void()> mBeforePresent;
};

// Pixels in, game units out, in place.
void ScreenToGameCoords(int32_t& x, int32_t& y);
// Once a frame, from the game frame.
void ForwardTouches();
