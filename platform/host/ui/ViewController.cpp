/*
 * Links controllers into a chain with owning pointers upward and weak ones downward, and runs each
 * presentation or dismissal as a timed transition. Present links the new controller at once and
 * fades it in; Dismiss just starts the fade out, and the controller stays linked until
 * FinishTransition runs from the main queue and detaches it. BeginTransition gives every
 * transition a fresh id, which lets FinishTransition tell the current end from one scheduled
 * earlier. Reaching the window system needs an unbroken path down to a root that has a window.
 */
#include "platform/host/ui/ViewController.h"

#include <algorithm>
#include <atomic>

#include "platform/host/ui/Window.h"
#include "platform/host/ui/WindowSystem.h"

namespace {

// Relaxed order suffices because no other data is published through this value. Constant
// initialization makes it usable before dynamic initializers run.
constinit std::atomic<tRectEdge> gDefaultDeferredEdges{kRectEdgeNone};

}  // namespace

tRectEdge cViewController::DefaultDeferredEdges() { return gDefaultDeferredEdges.load(std::memory_order_relaxed); }

void cViewController::SetDefaultDeferredEdges(tRectEdge edges) {
    gDefaultDeferredEdges.store(edges & kRectEdgeAll, std::memory_order_relaxed);
}

std::shared_ptr<cWindow> cViewController::Window() const {
    // A raw pointer is enough for the walk: lock() succeeds only while another owner exists, and
    // nothing releases that owner during the loop on the main thread.
    const cViewController* bottom = this;
    while (const std::shared_ptr<cViewController> presenting = bottom->mPresenting.lock()) {
        bottom = presenting.get();
    }
    return bottom->mWindow.lock();
}

cWindowSystem* cViewController::System() const {
    const std::shared_ptr<cWindow> window = Window();
    return window ? &window->System() : nullptr;
}

std::shared_ptr<cViewController> cViewController::Top() {
    std::shared_ptr<cViewController> top = shared_from_this();
    while (top->mPresented) top = top->mPresented;
    return top;
}

bool cViewController::Present(std::shared_ptr<cViewController> vc, bool animated, tCompletion completion) {
    if (!vc || vc.get() == this || !vc->mPresenting.expired() || !vc->mWindow.expired()) return false;
    // Checked before linking, since BeginTransition returns without a word when there is no system
    // and would lose the completion.
    if (System() == nullptr) return false;
    // A controller of this chain presents on top of it, never below its own
    // presentations.
    const std::shared_ptr<cViewController> presenter = Top();
    if (presenter == vc) return false;
    // Both links must stand before BeginTransition, which finds the system by walking down from vc
    // through mPresenting.
    presenter->mPresented = vc;
    vc->mPresenting = presenter;
    vc->BeginTransition(eTransition::In, animated, std::move(completion));
    return true;
}

bool cViewController::Dismiss(bool animated, tCompletion completion) {
    // With A presenting B, B->Dismiss() lands in A->Dismiss(), whose target is B. The hand-over
    // goes one level down at most, because that presenter does have something presented.
    if (!mPresented) {
        const std::shared_ptr<cViewController> presenting = mPresenting.lock();
        return presenting && presenting->Dismiss(animated, std::move(completion));
    }
    if (System() == nullptr) return false;
    const std::shared_ptr<cViewController> target = mPresented;
    // The running fade keeps its start and duration; the new call's animated flag has no effect.
    if (target->IsBeingDismissed()) {
        if (completion) target->mTransition.completions.push_back(std::move(completion));
        return true;
    }
    target->BeginTransition(eTransition::Out, animated, std::move(completion));
    return true;
}

double cViewController::Opacity(double now) const {
    const sTransition& t = mTransition;
    if (t.kind == eTransition::None) return 1.0;
    // A zero duration counts as complete at once, so an unanimated dismissal is at opacity 0 even
    // before its end has run. The clamp holds the final value when the queue is late.
    const double progress = t.duration > 0.0 ? std::clamp((now - t.start) / t.duration, 0.0, 1.0) : 1.0;
    return t.kind == eTransition::In ? t.fromOpacity + (1.0 - t.fromOpacity) * progress
                                     : t.fromOpacity * (1.0 - progress);
}

void cViewController::BeginTransition(eTransition kind, bool animated, tCompletion completion) {
    cWindowSystem* system = System();
    if (system == nullptr) return;
    const double now = system->Now();
    if (kind == eTransition::Out && mTransition.kind == eTransition::In) {
        // A presentation cut short has still finished: its completions run
        // on the next turn, and the fade out starts from where it stood.
        for (tCompletion& pending : mTransition.completions) system->Queue().Post(std::move(pending));
    }
    // Read before mTransition is overwritten. Dismissed 0.1 s into a 0.3 s fade in, the controller
    // starts out from about 0.33 and still takes the full 0.3 s to vanish.
    const double from = kind == eTransition::In ? 0.0 : Opacity(now);
    mTransition = {kind, now, animated ? kFadeSeconds : 0.0, from, system->NextTransitionId(), {}};
    if (completion) mTransition.completions.push_back(std::move(completion));
    const std::weak_ptr<cViewController> weak = weak_from_this();
    const uint64_t id = mTransition.id;
    // The weak pointer lets a controller die while its end is queued. An interrupted transition's
    // task stays in the queue, hence the id.
    system->Queue().PostAfter(mTransition.duration, [weak, id] {
        if (const std::shared_ptr<cViewController> vc = weak.lock()) vc->FinishTransition(id);
    });
}

void cViewController::FinishTransition(uint64_t id) {
    if (mTransition.id != id || mTransition.kind == eTransition::None) return;
    // Held until its completions have run: the unlinking may drop the last
    // reference.
    const std::shared_ptr<cViewController> self = shared_from_this();
    std::vector<tCompletion> completions = std::move(mTransition.completions);
    const bool dismissed = mTransition.kind == eTransition::Out;
    // Cleared before the completions run, so that one of them may present or dismiss again without
    // its new transition being wiped here.
    mTransition = {};
    if (dismissed) DetachFromPresenter();
    for (tCompletion& completion : completions) {
        if (completion) completion();
    }
}

// Takes this controller out of the middle or top of its chain: A, B, C without B becomes A
// presenting C, and C pointing back at A. Replacing the presenter's link releases its hold on this
// controller, so the caller must hold a reference.
void cViewController::DetachFromPresenter() {
    const std::shared_ptr<cViewController> presenter = mPresenting.lock();
    std::shared_ptr<cViewController> above = std::move(mPresented);
    mPresented.reset();
    mPresenting.reset();
    if (above) above->mPresenting = presenter;
    if (presenter) presenter->mPresented = std::move(above);
}

void cViewController::Draw(const sViewDraw& /*draw*/) {}

bool cViewController::Pointer(const VellumPointerEvent& /*event*/) { return false; }

std::optional<sRect> cViewController::FindDrawnText(std::string_view /*text*/) { return std::nullopt; }
