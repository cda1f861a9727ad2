/*
 * Manages the view that the game is drawn into and turns host touches into game touches. The
 * framebuffer belongs to the surface given to SetContext; the view borrows its names, sets
 * viewport and scissor in SetFramebuffer, and lays the splash and the movie over the frame in
 * PresentFramebuffer. LayoutSubviews takes the sizes afresh when the window changes. Touches go by
 * HandleTouches into the pointer slots, from where ForwardTouches reads them, maps them with
 * ScreenToGameCoords and passes them to the touch state.
 */
#include "shell/GlView.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <utility>

#include "engine/renderer/GlInterface.h"
#include "gui/controls/GameControllerState.h"
#include "gui/controls/InputState.h"
#include "gui/controls/TouchState.h"
#include "gui/pda/Pda.h"
#include "gui/pda/PdaApp.h"
#include "platform/base/EnginePlatform.h"
#include "shell/AppDelegate.h"
#include "shell/MoviePlayer.h"
#include "shell/PadInput.h"
#include "shell/ShellLog.h"
#include "shell/TouchEntry.h"
#include "shell/ViewController.h"

namespace {

// Drawable over window size; 1 while either is unknown.
float ContentsScaleOf(const iGlViewSurface& drawable) {
    const sSurfaceSize pixels = drawable.DrawableSize();
    const sSurfaceSize points = drawable.PointSize();
    if (pixels.IsEmpty() || points.IsEmpty()) return 1.0f;
    // Taken from the widths alone: 2048 pixels over 1024 points give 2.0. The test above keeps an
    // empty window from causing a division by zero.
    return static_cast<float>(pixels.width) / static_cast<float>(points.width);
}

}  // namespace

// The drawable serves here for the scale and the trace and is not kept; until SetContext is called
// the framebuffer methods do nothing.
EAGLView::EAGLView(const iGlViewSurface* drawable) {
    sSurfaceSize pixels;
    if (drawable != nullptr) {
        pixels = drawable->DrawableSize();
        mContentsScale = ContentsScaleOf(*drawable);
    }
    ShellTrace("EAGL width %d height %d contentsScale %f", pixels.width, pixels.height,
             static_cast<double>(mContentsScale));
}

// Makes the context current once more if a framebuffer is still held, so the context must outlive
// the view or be taken away first with SetContext(nullptr).
EAGLView::~EAGLView() { DeleteFramebuffer(); }

void EAGLView::SetContext(iGlViewSurface* context) {
    if (context == mContext) return;
    // Before the new context is stored, because DeleteFramebuffer works on mContext and must still
    // find the old one there.
    DeleteFramebuffer();
    mContext = context;
}

void EAGLView::CreateFramebuffer() {
    if (mContext == nullptr || mFramebufferExists) return;
    mContext->MakeCurrent();
    mDefaultFramebuffer = mContext->Framebuffer();
    mColorRenderbuffer = mContext->ColorRenderbuffer();
    mFramebufferExists = true;
    glBindFramebuffer(GL_FRAMEBUFFER, mDefaultFramebuffer);

    // A minimised window has an empty drawable; the last sizes stay.
    const sSurfaceSize drawable = mContext->DrawableSize();
    if (!drawable.IsEmpty()) {
        mContentsScale = ContentsScaleOf(*mContext);
        // Landscape order: the width is the longer side.
        mFramebufferWidth = std::max(drawable.width, drawable.height);
        mFramebufferHeight = std::min(drawable.width, drawable.height);
        // A drawable of 2048 by 1536 at scale 2 gives 1024 by 768 points; fractions are cut off.
        mPhysicalWidth = static_cast<int32_t>(static_cast<float>(mFramebufferWidth) / mContentsScale);
        mPhysicalHeight = static_cast<int32_t>(static_cast<float>(mFramebufferHeight) / mContentsScale);
        ShellTrace("physicalWidth %d physicalHeight %d", mPhysicalWidth, mPhysicalHeight);
        if (IOSViewController* controller = ViewController()) {
            // The screen pair is in landscape order, but the physical pair is handed over the
            // other way round: with 1024 by 768 points physWidth gets 768 and physHeight 1024.
            controller->SetViewSizes({.screenWidth = mFramebufferWidth,
                                      .screenHeight = mFramebufferHeight,
                                      .physWidth = mPhysicalHeight,
                                      .physHeight = mPhysicalWidth,
                                      .contentScale = mContentsScale});
        }
    }
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    // An incomplete framebuffer is logged and nothing more; it still counts as existing.
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        ShellLog("Failed to make complete framebuffer object %x", status);
    }
}

void EAGLView::DeleteFramebuffer() {
    if (mContext == nullptr || !mFramebufferExists) return;
    mContext->MakeCurrent();
    ShellTrace("deleting frame/render/depth buffers");
    // The drawable owns its buffers; the view only lets go of them.
    mFramebufferExists = false;
    mDefaultFramebuffer = 0;
    mColorRenderbuffer = 0;
}

void EAGLView::SetFramebuffer() {
    if (mContext == nullptr) return;
    mContext->MakeCurrent();
    // The first call goes on to clear and show black, and sets mBindOnce. The second binds once
    // more and drops the flag. From the third on the method stops here, with the context current,
    // until LayoutSubviews sets the flag again.
    if (mFirstClearDone && !mBindOnce) return;
    if (!mFramebufferExists) CreateFramebuffer();
    glBindFramebuffer(GL_FRAMEBUFFER, mDefaultFramebuffer);
    glViewport(0, 0, mFramebufferWidth, mFramebufferHeight);
    glScissor(0, 0, mFramebufferWidth, mFramebufferHeight);
    mBindOnce = false;
    if (!mFirstClearDone) {
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        mFirstClearDone = true;
        mBindOnce = true;
        // Goes straight to the context, so this first black picture is shown without asking
        // IsPresentAllowed and without the layers.
        mContext->Present();
    }
}

bool EAGLView::PresentFramebuffer() {
    if (mContext == nullptr || !IsPresentAllowed()) return false;
    mContext->MakeCurrent();
    // Drawn over the finished game frame, and before the hook, which therefore runs with the
    // splash and movie layers already in the picture.
    DrawLayersAbove();
    if (mBeforePresent) mBeforePresent();
    return mContext->Present();
}

void EAGLView::LayoutSubviews() {
    // While a movie shows, or its stop has been requested, the framebuffer and the sizes stay as
    // they are.
    if (IsMovieShowing()) return;
    if (IOSViewController* controller = ViewController(); controller != nullptr && controller->IsStopMovieRequested()) {
        return;
    }
    // Needed before CreateFramebuffer, which returns at once while a framebuffer exists and would
    // keep the old sizes.
    DeleteFramebuffer();
    CreateFramebuffer();
    // The window's size can change while the game runs, so the viewport of
    // the new size is set once more, by the next SetFramebuffer.
    if (mFirstClearDone) mBindOnce = true;
}

void EAGLView::ShowLayersOnBlack() {
    if (mContext == nullptr || !mFramebufferExists || !IsPresentAllowed()) return;
    mContext->MakeCurrent();
    // Black takes the place of a game frame; PresentFramebuffer then adds the layers and shows the
    // result.
    mPainter.ClearToBlack(mDefaultFramebuffer, mContext->DrawableSize());
    PresentFramebuffer();
}

void EAGLView::DrawLayersAbove() {
    if (!mFramebufferExists) return;
    const IOSViewController* controller = ViewController();
    // The splash was laid over the view first; a movie and its caption come
    // above it.
    if (cPictureLayer* splash = controller != nullptr ? controller->SplashView() : nullptr) {
        mPainter.Draw(*splash, mDefaultFramebuffer, mContext->DrawableSize(), mContentsScale);
    }
    MoviePlayer().DrawLayers(mPainter, mDefaultFramebuffer, mContext->DrawableSize(), mContentsScale);
}

void EAGLView::HandleTouches(int32_t phase, std::span<const sHostTouch> touches) {
    for (const sHostTouch& touch : touches) {
        HandleTouch(phase, touch.x, touch.y, touch.uptime, touch.force);
        // Tested anew for each finger, after the touch has been recorded, since MovieTouch for an
        // earlier finger may have changed the movie's state.
        if (phase == kTouchPhaseBegan && GetMovieState() == kMovieStatePlaying) MovieTouch();
    }
}

void EAGLView::TouchesBegan(std::span<const sHostTouch> touches) { HandleTouches(kTouchPhaseBegan, touches); }

void EAGLView::TouchesMoved(std::span<const sHostTouch> touches) { HandleTouches(kTouchPhaseMoved, touches); }

void EAGLView::TouchesEnded(std::span<const sHostTouch> touches) { HandleTouches(kTouchPhaseEnded, touches); }

void EAGLView::TouchesCancelled(std::span<const sHostTouch> touches) {
    // A cancelled touch is handled as an ended one, so that its finger does not stay down.
    HandleTouches(kTouchPhaseEnded, touches);
}

// --- touches into the game's screen space ------------------------------------

namespace {

// A float rule: zoomed by s around the screen's centre onto the game's
// centre, moved up by lift units.
void Centred(int32_t& x, int32_t& y, uint32_t width, uint32_t height, float s, float lift) {
    const float halfWidth = static_cast<float>(width) / 2.0f;
    const float halfHeight = static_cast<float>(height) / 2.0f;
    // 512 and 384 are the centre of the 1024 by 768 game screen. On a screen 2048 wide with s =
    // 0.5, x = 0 gives -1024 * 0.5 + 512 = 0 and x = 1024 gives 512.
    x = static_cast<int32_t>((static_cast<float>(x) - halfWidth) * s + 512.0f);
    y = static_cast<int32_t>((static_cast<float>(y) - halfHeight) * s + 384.0f - lift);
}

}  // namespace

void ScreenToGameCoords(int32_t& x, int32_t& y) {
    const uint32_t width = GetScreenWidth();
    const uint32_t height = GetScreenHeight();
    // Every division by the height divides by at least 1.
    const uint32_t h = height < 2 ? 1 : height;
    const float hf = static_cast<float>(h);
    const Gui::cPdaApp* app = Pda().GetCurrentApp();
    // Without a current app no flag is set, so the branches that test a flag can use app without a
    // null check. If several flags are set, the first branch below wins.
    const uint32_t flags = app != nullptr ? static_cast<uint32_t>(app->ProjectionFlags()) : 0;
    // Scales by the height for both axes: on a screen 1080 high, 540 becomes 540 * 768 / 1080 =
    // 384. The sum is unsigned, so a negative value would wrap to a huge one.
    const auto fitted = [h](int32_t value) {
        return static_cast<int32_t>(static_cast<uint32_t>(value) * 768u / h);
    };
    // How far a height-fitted 1024-wide screen sits from the left edge.
    const int32_t t = (VirtualWidthOf(width, height) - 1024) / 2;

    if ((flags & Gui::cPdaApp::kRightAligned) != 0) {
        // With a virtual width of 1366, t is 171. Taking off 342 puts the right edge at 1024; the
        // left-aligned branch takes off nothing, and the centred one at the end takes off 171.
        x = fitted(x) - 2 * t;
        y = fitted(y);
    } else if ((flags & Gui::cPdaApp::kLeftAligned) != 0) {
        x = fitted(x);
        y = fitted(y);
    } else if ((flags & Gui::cPdaApp::kStretched) != 0) {
        x = static_cast<int32_t>(static_cast<uint32_t>(x) * 1024u / (width == 0 ? 1 : width));
        y = fitted(y);
    } else if ((flags & Gui::cPdaApp::kMarginZoom) != 0) {
        // A margin as wide as the screen would divide by nothing or less.
        const float visible = std::max(static_cast<float>(width) - app->ProjectionValue(), 1.0f);
        // A width of 1200 with a projection value of 176 leaves 1024 visible, so s is 1. The same
        // s is used for y, which keeps the proportions.
        Centred(x, y, width, height, 1024.0f / visible, 0.0f);
    } else if ((flags & Gui::cPdaApp::kZoom1_2Raised) != 0) {
        Centred(x, y, width, height, 768.0f / hf / 1.2f, 38.0f);
    } else if ((flags & Gui::cPdaApp::kZoom1_5) != 0) {
        Centred(x, y, width, height, 768.0f / hf / 1.5f, 0.0f);
    } else if ((flags & Gui::cPdaApp::kZoom1_75) != 0) {
        Centred(x, y, width, height, 768.0f / hf / 1.75f, 0.0f);
    } else if ((flags & Gui::cPdaApp::kZoom1_625) != 0) {
        Centred(x, y, width, height, 768.0f / hf / 1.625f, 0.0f);
    } else if (Pda().IsSmallScreenZoomed()) {
        // The zoom the PDA draws the small screen with.
        const float zoom = GetSmallScreenZoom();
        // The zoom is undone around the centre in screen pixels first, and the result is then
        // fitted: at zoom 2 on a width of 1000, x = 700 becomes 200 / 2 + 500 = 600.
        const auto halfWidth = static_cast<int32_t>(width / 2);
        const auto halfHeight = static_cast<int32_t>(height / 2);
        x = static_cast<int32_t>(static_cast<float>(x - halfWidth) / zoom + static_cast<float>(halfWidth));
        y = static_cast<int32_t>(static_cast<float>(y - halfHeight) / zoom + static_cast<float>(halfHeight));
        x = fitted(x) - t;
        y = fitted(y);
    } else if ((flags & Gui::cPdaApp::kRawPixels) != 0) {
        // Screen pixels as they are.
    } else {
        x = fitted(x) - t;
        y = fitted(y);
    }
}

void ForwardTouches() {
    // Touch ids start at 1 while pointer slots start at 0.
    for (int32_t id = 1; id <= GetTouchSlotCount(); ++id) {
        const int32_t slot = id - 1;
        int32_t x = 0;
        int32_t y = 0;
        GetPointerPosition(slot, x, y);
        ScreenToGameCoords(x, y);
        // Leaves the loop step before the hand-over at its end, so a touch ignored in this mode
        // does not take control from the pad either.
        if (IsKeyboardPadMode() && !AreTouchesMenuTaps()) continue;
        const int32_t state = GetPointerButtonState(slot, 0);
        switch (state) {
            case kKeyStateJustPressed:
                TouchState().OnTouchBegin(static_cast<uint64_t>(id), x, y);
                break;
            case kKeyStateHeld:
                TouchState().OnTouchMove(static_cast<uint64_t>(id), x, y);
                break;
            case kKeyStateJustReleased:
                TouchState().OnTouchEnd(static_cast<uint64_t>(id), x, y);
                break;
            default:
                break;
        }
        // A touch hands control back from the pad to the touch controls.
        if (state != kKeyStateUp && state != -1) GetGameControllerState().inUse = 0;
    }
}
