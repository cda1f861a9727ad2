/*
 * Paints decorated boxes and faded subtrees. Both nodes read their view at paint time, do their
 * own part and leave the child to cNode::Paint, so a box's decoration lies under its content.
 */
#include "platform/host/vellum/app/Decoration.h"

namespace {

class cBoxNode final : public tSingleChildNode<cBoxView> {
    // Doesn't depend on the decoration: a box with a transparent fill is hit too.
    bool HitsSelf() const override { return true; }
    void Paint(cPainter& painter, sPoint origin) override {
        const sDecoration& decoration = view().decoration;
        const sRect rect = sRect::FromOrigin(origin, size);
        sBoxPaint paint{decoration.fill, std::nullopt, decoration.border, decoration.borderWidth, decoration.radius};
        if (decoration.gradient) {
            // The alignments become points of the rectangle being painted, so the gradient follows
            // the box's size and place.
            paint.gradient = sLinearGradient{decoration.gradient->begin.Within(rect),
                                             decoration.gradient->end.Within(rect), decoration.gradient->from,
                                             decoration.gradient->to};
        }
        painter.DrawBox(rect, paint);
        cNode::Paint(painter, origin);
    }
};

class cOpacityNode final : public tSingleChildNode<cOpacityView> {
    void Paint(cPainter& painter, sPoint origin) override {
        const double opacity = view().opacity;
        // Skips the whole subtree's painting, but the node changes neither layout nor hit testing.
        // Past this line, each push needs its pop.
        if (opacity <= 0.0) return;
        painter.PushOpacity(opacity);
        cNode::Paint(painter, origin);
        painter.PopOpacity();
    }
};

}  // namespace

std::unique_ptr<cNode> cBoxView::CreateNode() const { return std::make_unique<cBoxNode>(); }
std::unique_ptr<cNode> cOpacityView::CreateNode() const { return std::make_unique<cOpacityNode>(); }

tView Box(sDecoration decoration, tView child) {
    auto view = MakeView<cBoxView>();
    view->decoration = decoration;
    view->child = std::move(child);
    return view;
}

tView Opacity(double opacity, tView child) {
    auto view = MakeView<cOpacityView>();
    view->opacity = opacity;
    view->child = std::move(child);
    return view;
}
