#include "platform/host/vellum/app/Scrolling.h"

#include <algorithm>
#include <cmath>

#include "platform/host/vellum/paint/Painter.h"

void cScrollController::JumpTo(double offset) {
    const double clamped = std::clamp(offset, 0.0, mMaxOffset);
    if (clamped == mOffset) return;
    mOffset = clamped;
    NotifyListeners();
}

void cScrollController::SetRange(double maxOffset) {
    mMaxOffset = std::max(0.0, maxOffset);
    JumpTo(mOffset);
}

class cScrollNode final : public tSingleChildNode<cScrollView>, private iDragTarget {
public:
    ~cScrollNode() override { Detach(); }

private:
    bool HitsSelf() const override { return true; }
    cScrollController& Controller() { return view().controller ? *view().controller : mOwnController; }

    void OnMount() override {
        tSingleChildNode::OnMount();
        Attach();
    }
    void OnUpdate(const cView& oldView) override {
        tSingleChildNode::OnUpdate(oldView);
        if (static_cast<const cScrollView&>(oldView).controller != view().controller) {
            Detach();
            Attach();
        }
    }
    void OnUnmount() override { Detach(); }

    void Attach() {
        mAttached = &Controller();
        mListener = mAttached->AddListener([this] { PlaceChild(); });
    }
    void Detach() {
        if (mAttached != nullptr) mAttached->RemoveListener(mListener);
        mAttached = nullptr;
    }

    double Along(sSize s) const { return view().axis == eAxis::Vertical ? s.height : s.width; }

    void PlaceChild() {
        if (cNode* child = Child()) {
            const double offset = -Controller().Offset();
            child->offset = view().axis == eAxis::Vertical ? sPoint{0.0, offset} : sPoint{offset, 0.0};
        }
    }

    sSize PerformLayout(const sConstraints& constraints) override {
        cNode* child = Child();
        if (child == nullptr) return constraints.Smallest();
        const sConstraints inner = view().axis == eAxis::Vertical
                                       ? sConstraints{constraints.minWidth, constraints.maxWidth, 0.0, kUnbounded}
                                       : sConstraints{0.0, kUnbounded, constraints.minHeight, constraints.maxHeight};
        const sSize content = child->Layout(inner);
        const sSize viewport = constraints.Constrain(content);
        Controller().SetRange(Along(content) - Along(viewport));
        PlaceChild();
        return viewport;
    }

    void Paint(cPainter& painter, sPoint origin) override {
        painter.PushClip(sRect::FromOrigin(origin, size));
        cNode::Paint(painter, origin);
        painter.PopClip();
    }

    iDragTarget* DragTarget() override { return this; }
    eAxis DragAxis() const override { return view().axis; }
    void OnDragUpdate(double delta) override { Controller().JumpTo(Controller().Offset() - delta); }
    void OnDragEnd(double) override {}
    bool OnWheel(double delta) override {
        const double before = Controller().Offset();
        Controller().JumpTo(before + delta);
        return Controller().Offset() != before;
    }

    cScrollController mOwnController;
    cScrollController* mAttached = nullptr;
    uint64_t mListener = 0;
};

std::unique_ptr<cNode> cScrollView::CreateNode() const { return std::make_unique<cScrollNode>(); }

tView ScrollView(eAxis axis, tView child, std::shared_ptr<cScrollController> controller) {
    auto view = MakeView<cScrollView>();
    view->axis = axis;
    view->child = std::move(child);
    view->controller = std::move(controller);
    return view;
}

cPageController::cPageController(cAppInstance& app, int initialPage) : mPixels(app), mInitialPage(initialPage) {
    mPixels.AddListener([this] { NotifyListeners(); });
}

std::optional<double> cPageController::Page() const {
    if (mExtent <= 0.0) return std::nullopt;
    return mPixels.Value() / mExtent;
}

void cPageController::AnimateToPage(int page, double seconds, const cCubicBezier& curve) {
    if (mExtent <= 0.0) {
        mInitialPage = page;
        return;
    }
    const double last = mPages > 0 ? static_cast<double>(mPages - 1) : 0.0;
    mPixels.AnimateTo(std::clamp(static_cast<double>(page), 0.0, last) * mExtent, seconds, curve);
}

void cPageController::Attach(double extent, size_t pages) {
    if (extent == mExtent && pages == mPages) return;
    const double page = mExtent > 0.0 ? mPixels.Value() / mExtent : mInitialPage;
    const bool wasAttached = mExtent > 0.0;
    mExtent = extent;
    mPages = pages;
    const double last = pages > 0 ? static_cast<double>(pages - 1) : 0.0;
    // Keeps the page across a change of size; an animation in flight ends.
    if (wasAttached || page != 0.0) mPixels.SetValue(std::clamp(page, 0.0, last) * extent);
    if (!wasAttached) NotifyListeners();
}

void cPageController::DragBy(double pixels) {
    if (mExtent <= 0.0) return;
    const double last = mPages > 0 ? static_cast<double>(mPages - 1) * mExtent : 0.0;
    mPixels.SetValue(std::clamp(mPixels.Value() - pixels, 0.0, last));
}

void cPageController::Settle(double velocity) {
    if (mExtent <= 0.0) return;
    const double page = mPixels.Value() / mExtent;
    double target = std::round(page);
    if (velocity < -kFlingVelocity) target = std::ceil(page);
    if (velocity > kFlingVelocity) target = std::floor(page);
    AnimateToPage(static_cast<int>(target), kSettleSeconds, Curves::kEase);
}

class cPageNode final : public tMultiChildNode<cPageView>, private iDragTarget {
    bool HitsSelf() const override { return true; }
    sSize PerformLayout(const sConstraints& constraints) override {
        const sSize viewport = constraints.Biggest();
        for (const auto& child : Children()) child->Layout(sConstraints::Tight(viewport));
        if (view().controller) view().controller->Attach(viewport.width, Children().size());
        PlacePages(viewport.width);
        return viewport;
    }

    void PlacePages(double extent) {
        const double pixels = view().controller ? view().controller->Page().value_or(0.0) * extent : 0.0;
        for (size_t i = 0; i < Children().size(); ++i) {
            Children()[i]->offset = {static_cast<double>(i) * extent - pixels, 0.0};
        }
    }

    void Paint(cPainter& painter, sPoint origin) override {
        PlacePages(size.width);
        painter.PushClip(sRect::FromOrigin(origin, size));
        for (const auto& child : Children()) {
            if (child->offset.x >= size.width || child->offset.x + child->size.width <= 0.0) continue;
            child->Paint(painter, origin + child->offset);
        }
        painter.PopClip();
    }

    bool HitTest(sPoint local, std::vector<cNode*>& path) override {
        PlacePages(size.width);
        return cNode::HitTest(local, path);
    }

    iDragTarget* DragTarget() override { return view().controller ? this : nullptr; }
    eAxis DragAxis() const override { return eAxis::Horizontal; }
    void OnDragUpdate(double delta) override { view().controller->DragBy(delta); }
    void OnDragEnd(double velocity) override { view().controller->Settle(velocity); }
    bool OnWheel(double) override { return false; }
};

std::unique_ptr<cNode> cPageView::CreateNode() const { return std::make_unique<cPageNode>(); }

tView PageView(std::shared_ptr<cPageController> controller, tViews pages) {
    auto view = MakeView<cPageView>();
    view->controller = std::move(controller);
    view->children = std::move(pages);
    return view;
}
