/*
 * Turns pointer hits into handler calls. cGestureNode offers itself as the tap target and passes
 * each stage of a tap to the view it holds at that moment, so handlers replaced during a press
 * take effect at the next stage. cIgnorePointerNode acts earlier, in the hit test.
 */
#include "platform/host/vellum/app/Gestures.h"

namespace {

class cGestureNode final : public tSingleChildNode<cGestureView>, private iTapTarget {
    iTapTarget* TapTargetAt(sPoint) override {
        const cGestureView& gesture = view();
        // One handler of the four is enough; with none set, the node offers no target.
        const bool any = gesture.onTap || gesture.onTapDown || gesture.onTapUp || gesture.onTapCancel;
        return any ? this : nullptr;
    }
    // Copies: a handler may rebuild the tree and replace this view.
    void OnTapDown() override { Call(view().onTapDown); }
    void OnTapUp() override { Call(view().onTapUp); }
    void OnTapCancel() override { Call(view().onTapCancel); }
    void OnTap() override {
        // The up handler runs first and may have unmounted this node; the tap is then dropped.
        if (Mounted()) Call(view().onTap);
    }
    static void Call(std::function<void()> handler) {
        if (handler) handler();
    }
};

class cIgnorePointerNode final : public tSingleChildNode<cIgnorePointerView> {
    bool HitTest(sPoint local, std::vector<cNode*>& path) override {
        // While ignoring, the children aren't asked, so nothing of the subtree enters the path.
        return !view().ignoring && cNode::HitTest(local, path);
    }
};

}  // namespace

std::unique_ptr<cNode> cIgnorePointerView::CreateNode() const { return std::make_unique<cIgnorePointerNode>(); }

tView IgnorePointer(bool ignoring, tView child) {
    auto view = MakeView<cIgnorePointerView>();
    view->ignoring = ignoring;
    view->child = std::move(child);
    return view;
}

std::unique_ptr<cNode> cGestureView::CreateNode() const { return std::make_unique<cGestureNode>(); }

tView GestureArea(sTapHandlers handlers, tView child) {
    auto view = MakeView<cGestureView>();
    view->onTap = std::move(handlers.onTap);
    view->onTapDown = std::move(handlers.onTapDown);
    view->onTapUp = std::move(handlers.onTapUp);
    view->onTapCancel = std::move(handlers.onTapCancel);
    view->child = std::move(child);
    return view;
}

tView OnTap(std::function<void()> onTap, tView child) {
    sTapHandlers handlers;
    handlers.onTap = std::move(onTap);
    return GestureArea(std::move(handlers), std::move(child));
}
