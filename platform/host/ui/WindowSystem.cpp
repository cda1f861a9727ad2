/*
 * Keeps weak references to the windows, orders the visible ones by level and sends drawing up and
 * pointer events down through them. Draw, CoversScreen, Pointer and FindDrawnText each start from
 * CollectVisible and then walk each window's presenting chain. They share mVisible and mChain as
 * scratch storage, emptied after use so that no window or controller is kept alive between calls.
 * Where a controller's own code may run, the lists are first moved or copied into locals, because
 * that code may call back in here.
 */
#include "platform/host/ui/WindowSystem.h"

#include <algorithm>
#include <cmath>

cWindowSystem::cWindowSystem(cMainQueue& queue, std::filesystem::path fontFolder, tLog log)
    : mQueue(queue), mFontFolder(std::move(fontFolder)), mLog(std::move(log)) {}

cWindowSystem::~cWindowSystem() = default;

std::shared_ptr<cWindow> cWindowSystem::MakeWindow() { return MakeWindow({0.0, 0.0, mScreen.width, mScreen.height}); }

std::shared_ptr<cWindow> cWindowSystem::MakeWindow(const sRect& frame) {
    // The constructor is private to this friend, which std::make_shared could not reach.
    std::shared_ptr<cWindow> window(new cWindow(*this, frame));
    mWindows.push_back(window);
    return window;
}

void cWindowSystem::Forget(const cWindow* /*window*/) {
    // Called from the window's destructor, when its weak references have already expired; sweeping
    // out the expired entries therefore removes it without comparing pointers.
    std::erase_if(mWindows, [](const std::weak_ptr<cWindow>& w) { return w.expired(); });
}

std::vector<std::shared_ptr<cWindow>> cWindowSystem::Windows() const {
    std::vector<std::shared_ptr<cWindow>> windows;
    windows.reserve(mWindows.size());
    for (const std::weak_ptr<cWindow>& weak : mWindows) {
        if (std::shared_ptr<cWindow> window = weak.lock()) windows.push_back(std::move(window));
    }
    return windows;
}

std::shared_ptr<cWindow> cWindowSystem::MainAppWindow() const {
    if (std::shared_ptr<cWindow> key = KeyWindow()) return key;
    std::shared_ptr<cWindow> largest;
    // Below any real area, so that a window of zero size can still be chosen. Hidden windows count
    // as well.
    double largestArea = -1.0;
    for (std::shared_ptr<cWindow>& window : Windows()) {
        const double area = window->Frame().width * window->Frame().height;
        if (area > largestArea) {
            largestArea = area;
            largest = std::move(window);
        }
    }
    return largest;
}

void cWindowSystem::CollectVisible() {
    mVisible.clear();
    for (const std::weak_ptr<cWindow>& weak : mWindows) {
        std::shared_ptr<cWindow> window = weak.lock();
        if (window && !window->IsHidden()) mVisible.push_back(std::move(window));
    }
    // An insertion sort: stable, in place (a stable sort may allocate), and
    // there are only a few windows.
    for (size_t i = 1; i < mVisible.size(); ++i) {
        // The strict comparison leaves equal levels in the order made: A at 0, B at 1000 and C at
        // 0 come out as A, C, B.
        for (size_t j = i; j > 0 && mVisible[j]->Level() < mVisible[j - 1]->Level(); --j) {
            std::swap(mVisible[j], mVisible[j - 1]);
        }
    }
}

bool cWindowSystem::EnsurePainter() {
    if (mPainter) return true;
    // A failed load is remembered, so the folder is not read and the failure not logged again on
    // every frame. ReleaseDrawing clears the mark.
    if (mFontsFailed) return false;
    std::string error;
    if (!mFontFolder.empty()) mFonts = cFontSet::Load(mFontFolder, error);
    if (!mFonts) {
        mFontsFailed = true;
        if (mLog) mLog(mFontFolder.empty() ? "windows draw without fonts: no font folder" : error);
        return false;
    }
    mPainter = std::make_unique<cPainter>(*mFonts, mLog);
    return true;
}

void cWindowSystem::Draw(int32_t framebufferWidth, int32_t framebufferHeight) {
    const bool painter = EnsurePainter();
    const double scale = mScreen.scale;
    const double now = Now();
    CollectVisible();
    // A copy: a controller's drawing may change the list.
    std::vector<std::shared_ptr<cWindow>> windows = std::move(mVisible);
    for (const std::shared_ptr<cWindow>& window : windows) {
        const sRect& frame = window->Frame();
        sViewDraw draw;
        draw.scale = scale;
        draw.now = now;
        draw.painter = painter ? mPainter.get() : nullptr;
        draw.fonts = mFonts.get();
        // GL counts rows from the bottom of the framebuffer.
        draw.target.x = static_cast<int32_t>(std::lround(frame.x * scale));
        draw.target.width = static_cast<int32_t>(std::lround(frame.width * scale));
        draw.target.height = static_cast<int32_t>(std::lround(frame.height * scale));
        // With a framebuffer 1000 high and scale 2, a frame at y 100 with height 200 gives 1000 -
        // 200 - 400 = 400 as its bottom row.
        draw.target.y = framebufferHeight - static_cast<int32_t>(std::lround(frame.y * scale)) - draw.target.height;
        // Skips a window wholly past the right edge, or wholly above the top one, which is the
        // high end of GL's rows.
        if (draw.target.x >= framebufferWidth || draw.target.y >= framebufferHeight) continue;

        // The background goes under the whole chain and takes no part in any controller's fade.
        // End is called only after a Begin that succeeded.
        if (ColorAlpha(window->BackgroundColor()) != 0 && draw.painter != nullptr &&
            draw.painter->Begin(draw.target, scale)) {
            draw.painter->DrawBox({0.0, 0.0, frame.width, frame.height}, sBoxPaint::Filled(window->BackgroundColor()));
            draw.painter->End();
        }
        window->Chain(mChain);
        std::vector<std::shared_ptr<cViewController>> chain = std::move(mChain);
        size_t first = 0;
        // Searches from the top down to index 1; without a hit, drawing starts at the root. For a
        // root, a full-screen B and a Custom C, all fully shown, C does not cover, B does, and
        // drawing starts at B. While B is still fading in, the root is drawn beneath it.
        for (size_t i = chain.size(); i-- > 1;) {
            if (chain[i]->CoversPresenter() && chain[i]->Opacity(now) >= 1.0) {
                first = i;
                break;
            }
        }
        for (size_t i = first; i < chain.size(); ++i) {
            draw.opacity = chain[i]->Opacity(now);
            if (draw.opacity > 0.0) chain[i]->Draw(draw);
        }
        mChain = std::move(chain);
        mChain.clear();
    }
    mVisible = std::move(windows);
    mVisible.clear();
}

bool cWindowSystem::CoversScreen() {
    const double now = Now();
    bool covers = false;
    // The shared lists can be used in place here, as none of the calls below reach a controller's
    // overridable methods.
    CollectVisible();
    for (const std::shared_ptr<cWindow>& window : mVisible) {
        const sRect& frame = window->Frame();
        // One window has to span the screen by itself; two that cover it between them do not
        // count.
        if (frame.x > 0.0 || frame.y > 0.0 || frame.x + frame.width < mScreen.width ||
            frame.y + frame.height < mScreen.height) {
            continue;
        }
        window->Chain(mChain);
        // The root is the window's own view, which may let what lies below
        // show through; only a presentation covers. Its drawing holds the
        // same rule (Draw).
        for (size_t i = mChain.size(); i-- > 1;) {
            if (mChain[i]->CoversPresenter() && mChain[i]->Opacity(now) >= 1.0) {
                covers = true;
                break;
            }
        }
        mChain.clear();
        if (covers) break;
    }
    mVisible.clear();
    return covers;
}

bool cWindowSystem::Pointer(const VellumPointerEvent& event) {
    const bool ends = event.kind == VELLUM_POINTER_UP || event.kind == VELLUM_POINTER_CANCEL;
    if (mCapture && (event.kind == VELLUM_POINTER_MOVE || ends)) {
        // A copy, since the capture is dropped before the controller is called and a call back in
        // here may replace it.
        const sPointerCapture capture = *mCapture;
        if (ends) mCapture.reset();
        const std::shared_ptr<cWindow> window = capture.window.lock();
        const std::shared_ptr<cViewController> controller = capture.controller.lock();
        if (window == nullptr || controller == nullptr) return true;  // gone meanwhile: the pointer was its
        VellumPointerEvent local = event;
        // Uses the frame as it is now, so a window moved during the gesture still gets its own
        // coordinates, which may lie outside its frame.
        local.x -= window->Frame().x;
        local.y -= window->Frame().y;
        controller->Pointer(local);
        return true;
    }
    // A new press ends a capture whose end never arrived.
    if (event.kind == VELLUM_POINTER_DOWN) mCapture.reset();
    CollectVisible();
    // Moved out and back, keeping their room: a controller may change the
    // windows while it handles the event.
    std::vector<std::shared_ptr<cWindow>> windows = std::move(mVisible);
    std::vector<std::shared_ptr<cViewController>> chain = std::move(mChain);
    bool taken = false;
    for (auto it = windows.rbegin(); it != windows.rend() && !taken; ++it) {
        const std::shared_ptr<cWindow>& window = *it;
        const sRect& frame = window->Frame();
        if (!frame.Contains({event.x, event.y})) continue;
        window->Chain(chain);
        // A window without a root lets the event through to those below.
        if (chain.empty()) continue;
        VellumPointerEvent local = event;
        local.x -= frame.x;
        local.y -= frame.y;
        std::shared_ptr<cViewController> target;
        if (chain.size() > 1) {
            // The top controller that is not on its way out gets the event.
            for (size_t i = chain.size(); i-- > 1;) {
                if (!chain[i]->IsBeingDismissed()) {
                    target = chain[i];
                    break;
                }
            }
            if (target != nullptr) target->Pointer(local);
            // Taken whatever the controller answers, and even when every presented controller is
            // on its way out: then nobody receives the event, and the root stays out of reach
            // until the dismissal has finished.
            taken = true;
        } else {
            taken = chain.front()->Pointer(local);
            if (taken) target = chain.front();
        }
        // Moves and ends that arrive without a capture are routed by position and start none.
        if (taken && target != nullptr && event.kind == VELLUM_POINTER_DOWN) {
            mCapture = sPointerCapture{window, target};
        }
    }
    chain.clear();
    windows.clear();
    mChain = std::move(chain);
    mVisible = std::move(windows);
    return taken;
}

std::optional<sRect> cWindowSystem::FindDrawnText(std::string_view text) {
    const double now = Now();
    CollectVisible();
    // Copies: not a per-frame path, and a controller may change the windows.
    const std::vector<std::shared_ptr<cWindow>> windows = mVisible;
    mVisible.clear();
    std::vector<sRect> held;  // frames of modal windows above
    for (auto it = windows.rbegin(); it != windows.rend(); ++it) {
        const cWindow& window = **it;
        const sRect& frame = window.Frame();
        const std::vector<std::shared_ptr<cViewController>> chain = window.Chain();
        if (chain.empty()) continue;
        // If the top controller is leaving, the window yields no text, though Pointer would pass
        // events to one beneath it.
        const std::shared_ptr<cViewController>& top = chain.back();
        if (!top->IsBeingDismissed() && top->Opacity(now) >= 1.0) {
            if (const std::optional<sRect> found = top->FindDrawnText(text)) {
                // Clipped before the centre is taken, because the centre is where the pointer goes
                // down. In a frame 100 wide at x 0, text from 90 to 130 becomes 90 to 100, with
                // its centre at 95.
                const sRect onScreen = sRect{frame.x + found->x, frame.y + found->y, found->width, found->height}
                                           .Intersect(frame);
                const bool hidden = std::any_of(held.begin(), held.end(), [&](const sRect& above) {
                    return above.Contains(onScreen.Center());
                });
                if (!onScreen.IsEmpty() && !hidden) return onScreen;
            }
        }
        // Whether a window with only its root takes a pointer is its root's
        // choice, made only when one comes; such windows hide nothing here.
        if (chain.size() > 1) held.push_back(frame);
    }
    return std::nullopt;
}

void cWindowSystem::ReleaseDrawing() {
    // The painter was built on the fonts and goes first. The members' order in the class gives the
    // destructor the same sequence.
    mPainter.reset();
    mFonts.reset();
    mFontsFailed = false;
}
