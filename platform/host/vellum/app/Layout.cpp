/*
 * Sizes boxes and places their children. Constraints go down through Layout, the child's size
 * comes back, and the parent then sets the child's offset in its own space and returns its own
 * size within the constraints it was given. Flex and stack lay out in two passes, because some
 * children depend on what the others leave or on the final size. The functions at the end only
 * fill in the views that the nodes read.
 */
#include "platform/host/vellum/app/Layout.h"

#include <algorithm>
#include <cmath>

namespace {

double Main(eAxis axis, sSize size) { return axis == eAxis::Horizontal ? size.width : size.height; }
double Cross(eAxis axis, sSize size) { return axis == eAxis::Horizontal ? size.height : size.width; }
// Turns main and cross back into x and y, the reverse of Main and Cross, so the flex layout is
// written once for rows and columns.
sPoint Place(eAxis axis, double main, double cross) {
    return axis == eAxis::Horizontal ? sPoint{main, cross} : sPoint{cross, main};
}
sSize SizeOf(eAxis axis, double main, double cross) {
    return axis == eAxis::Horizontal ? sSize{main, cross} : sSize{cross, main};
}

class cPaddingNode final : public tSingleChildNode<cPaddingView> {
    sSize PerformLayout(const sConstraints& constraints) override {
        const sEdgeInsets& padding = view().padding;
        cNode* child = Child();
        // Without a child the padding alone gives the size.
        if (child == nullptr) return constraints.Constrain({padding.Horizontal(), padding.Vertical()});
        const sSize inner = child->Layout(constraints.Deflate(padding));
        child->offset = {padding.left, padding.top};
        // With 8 on the left, 12 on the right and a child 100 wide, the box asks for 120 and the
        // child sits at x 8.
        return constraints.Constrain({inner.width + padding.Horizontal(), inner.height + padding.Vertical()});
    }
};

class cAlignNode final : public tSingleChildNode<cAlignView> {
    sSize PerformLayout(const sConstraints& constraints) override {
        const cAlignView& align = view();
        // An axis shrinks to the child when a factor is given or when there is no finite maximum
        // to fill. Otherwise the box asks for kUnbounded, which Constrain cuts to the maximum.
        const bool shrinkWidth = align.widthFactor.has_value() || std::isinf(constraints.maxWidth);
        const bool shrinkHeight = align.heightFactor.has_value() || std::isinf(constraints.maxHeight);
        cNode* child = Child();
        if (child == nullptr) {
            return constraints.Constrain({shrinkWidth ? 0.0 : kUnbounded, shrinkHeight ? 0.0 : kUnbounded});
        }
        const sSize inner = child->Layout(constraints.Loosen());
        // A child 40 wide with a widthFactor of 1.5 asks for 60. With no factor and an infinite
        // maximum the factor counts as 1, so the box asks for 40.
        const sSize size = constraints.Constrain(
            {shrinkWidth ? inner.width * align.widthFactor.value_or(1.0) : kUnbounded,
             shrinkHeight ? inner.height * align.heightFactor.value_or(1.0) : kUnbounded});
        child->offset = align.alignment.Place(size, inner);
        return size;
    }
};

class cSizedBoxNode final : public tSingleChildNode<cSizedBoxView> {
    sSize PerformLayout(const sConstraints& constraints) override {
        const cSizedBoxView& box = view();
        // A given side is both minimum and maximum; a side left out runs from 0 to unbounded.
        // Enforce then fits this to the parent's limits.
        sConstraints inner{box.width.value_or(0.0), box.width.value_or(kUnbounded), box.height.value_or(0.0),
                           box.height.value_or(kUnbounded)};
        inner = inner.Enforce(constraints);
        if (cNode* child = Child()) {
            child->offset = {};
            return child->Layout(inner);
        }
        // Childless, the box takes the given sides and the least allowed on the others.
        return inner.Constrain({0.0, 0.0});
    }
};

class cConstrainedBoxNode final : public tSingleChildNode<cConstrainedBoxView> {
    sSize PerformLayout(const sConstraints& constraints) override {
        const sConstraints inner = view().constraints.Enforce(constraints);
        if (cNode* child = Child()) {
            child->offset = {};
            return child->Layout(inner);
        }
        return inner.Smallest();
    }
};

// Adds no layout of its own: cFlexNode reads flex and tight from this node's view and works out
// the share.
class cFlexibleNode final : public tSingleChildNode<cFlexibleView> {};

class cFlexNode final : public tMultiChildNode<cFlexView> {
    sSize PerformLayout(const sConstraints& constraints) override {
        const cFlexView& flex = view();
        const eAxis axis = flex.direction;
        const double maxMain = axis == eAxis::Horizontal ? constraints.maxWidth : constraints.maxHeight;
        const double maxCross = axis == eAxis::Horizontal ? constraints.maxHeight : constraints.maxWidth;
        const bool stretch = flex.crossAlign == eCrossAlign::Stretch;
        // Stretch makes the cross minimum equal to its maximum, so children have no choice of
        // cross size; otherwise they may be as small as they like.
        const auto childConstraints = [&](double minMain, double maxMainChild) {
            const double minCross = stretch ? maxCross : 0.0;
            return axis == eAxis::Horizontal ? sConstraints{minMain, maxMainChild, minCross, maxCross}
                                             : sConstraints{minCross, maxCross, minMain, maxMainChild};
        };

        double allocated = 0.0;
        double crossSize = 0.0;
        int totalFlex = 0;
        for (const auto& child : Children()) {
            // Looks at the direct child's view only. A component that builds an Expanded inside
            // itself is laid out here as a fixed child.
            if (const auto* flexible = dynamic_cast<const cFlexibleView*>(&child->View())) {
                totalFlex += std::max(0, flexible->flex);
                continue;
            }
            // Fixed children get no main limit, so together they may come out longer than the box.
            const sSize size = child->Layout(childConstraints(0.0, kUnbounded));
            allocated += Main(axis, size);
            crossSize = std::max(crossSize, Cross(axis, size));
        }
        if (totalFlex > 0) {
            // Needs the fixed children's total, hence the second pass. An unbounded main axis has
            // no free space to share out, so the shares are 0.
            const double free = std::isinf(maxMain) ? 0.0 : std::max(0.0, maxMain - allocated);
            for (const auto& child : Children()) {
                const auto* flexible = dynamic_cast<const cFlexibleView*>(&child->View());
                if (flexible == nullptr) continue;
                // In a row 300 wide with fixed children of 60 and 40, free is 200; flex 1 and 3
                // then get 50 and 150.
                const double share = free * std::max(0, flexible->flex) / totalFlex;
                // A tight child must fill its share, a loose one may take less. What it leaves
                // doesn't go to the other flexible children but into remaining below.
                const sSize size = child->Layout(childConstraints(flexible->tight ? share : 0.0, share));
                allocated += Main(axis, size);
                crossSize = std::max(crossSize, Cross(axis, size));
            }
        }

        // Max fills the axis only where it has an end; otherwise the box is as long as its
        // children.
        const double mainSize = flex.mainSize == eMainSize::Max && !std::isinf(maxMain) ? maxMain : allocated;
        const sSize size = constraints.Constrain(SizeOf(axis, mainSize, stretch ? maxCross : crossSize));
        const double finalMain = Main(axis, size);
        const double finalCross = Cross(axis, size);
        // Children longer than the box leave 0, not a negative gap, so under every alignment they
        // begin at the start and run past the end.
        const double remaining = std::max(0.0, finalMain - allocated);
        const double count = static_cast<double>(Children().size());
        double leading = 0.0;
        double between = 0.0;
        // With 60 remaining and three children, SpaceBetween puts 30 between them and nothing at
        // the ends, SpaceAround 20 between and 10 at each end, and SpaceEvenly 15 everywhere. A
        // single child under SpaceBetween stays at the start.
        switch (flex.mainAlign) {
            case eMainAlign::Start: break;
            case eMainAlign::End: leading = remaining; break;
            case eMainAlign::Center: leading = remaining / 2.0; break;
            case eMainAlign::SpaceBetween: between = count > 1 ? remaining / (count - 1) : 0.0; break;
            case eMainAlign::SpaceAround:
                between = count > 0 ? remaining / count : 0.0;
                leading = between / 2.0;
                break;
            case eMainAlign::SpaceEvenly:
                between = remaining / (count + 1);
                leading = between;
                break;
        }
        double at = leading;
        for (const auto& child : Children()) {
            const double childCross = Cross(axis, child->size);
            // Start and Stretch keep 0. Centring a child of 20 in a cross size of 50 gives 15.
            double crossAt = 0.0;
            if (flex.crossAlign == eCrossAlign::End) crossAt = finalCross - childCross;
            if (flex.crossAlign == eCrossAlign::Center) crossAt = (finalCross - childCross) / 2.0;
            child->offset = Place(axis, at, crossAt);
            at += Main(axis, child->size) + between;
        }
        return size;
    }
};

// Like cFlexibleNode, only carries its view: cStackNode reads the edges from it, and only from a
// direct child.
class cPositionedNode final : public tSingleChildNode<cPositionedView> {};

class cStackNode final : public tMultiChildNode<cStackView> {
    sSize PerformLayout(const sConstraints& constraints) override {
        const cStackView& stack = view();
        // An expanding stack forces its own full size on the children that aren't positioned;
        // otherwise they may be smaller.
        const sConstraints loose = stack.expand ? sConstraints::Tight(constraints.Biggest()) : constraints.Loosen();
        sSize size = stack.expand ? constraints.Biggest() : constraints.Smallest();
        bool anySized = stack.expand;
        for (const auto& child : Children()) {
            // Positioned children wait for the second pass, since their constraints come from the
            // stack's final size, to which they add nothing.
            if (dynamic_cast<const cPositionedView*>(&child->View()) != nullptr) continue;
            const sSize childSize = child->Layout(loose);
            if (!stack.expand) {
                size.width = std::max(size.width, childSize.width);
                size.height = std::max(size.height, childSize.height);
                anySized = true;
            }
        }
        // With no child to take a size from, the stack takes the largest size allowed.
        size = anySized ? constraints.Constrain(size) : constraints.Biggest();
        for (const auto& child : Children()) {
            const auto* positioned = dynamic_cast<const cPositionedView*>(&child->View());
            if (positioned == nullptr) {
                child->offset = stack.alignment.Place(size, child->size);
                continue;
            }
            sConstraints inner;
            // Two opposite edges fix the size and win over width: in a stack 300 wide, left 20 and
            // right 30 give 250. Edges that overlap give 0. With neither both edges nor a width,
            // the default limits of sConstraints stay.
            if (positioned->left && positioned->right) {
                inner.minWidth = inner.maxWidth = std::max(0.0, size.width - *positioned->left - *positioned->right);
            } else if (positioned->width) {
                inner.minWidth = inner.maxWidth = *positioned->width;
            }
            if (positioned->top && positioned->bottom) {
                inner.minHeight = inner.maxHeight =
                    std::max(0.0, size.height - *positioned->top - *positioned->bottom);
            } else if (positioned->height) {
                inner.minHeight = inner.maxHeight = *positioned->height;
            }
            const sSize childSize = child->Layout(inner);
            // The stack's alignment decides on an axis where neither edge is given.
            const sPoint aligned = stack.alignment.Place(size, childSize);
            double x = aligned.x;
            double y = aligned.y;
            // Left wins over right when both are set. With right 10 alone, a child 40 wide in a
            // stack of 300 goes to x 250.
            if (positioned->left) {
                x = *positioned->left;
            } else if (positioned->right) {
                x = size.width - *positioned->right - childSize.width;
            }
            if (positioned->top) {
                y = *positioned->top;
            } else if (positioned->bottom) {
                y = size.height - *positioned->bottom - childSize.height;
            }
            child->offset = {x, y};
        }
        return size;
    }
};


}  // namespace

std::unique_ptr<cNode> cPaddingView::CreateNode() const { return std::make_unique<cPaddingNode>(); }
std::unique_ptr<cNode> cAlignView::CreateNode() const { return std::make_unique<cAlignNode>(); }
std::unique_ptr<cNode> cSizedBoxView::CreateNode() const { return std::make_unique<cSizedBoxNode>(); }
std::unique_ptr<cNode> cConstrainedBoxView::CreateNode() const { return std::make_unique<cConstrainedBoxNode>(); }
std::unique_ptr<cNode> cFlexView::CreateNode() const { return std::make_unique<cFlexNode>(); }
std::unique_ptr<cNode> cFlexibleView::CreateNode() const { return std::make_unique<cFlexibleNode>(); }
std::unique_ptr<cNode> cStackView::CreateNode() const { return std::make_unique<cStackNode>(); }
std::unique_ptr<cNode> cPositionedView::CreateNode() const { return std::make_unique<cPositionedNode>(); }

tView Padding(sEdgeInsets padding, tView child) {
    auto view = MakeView<cPaddingView>();
    view->padding = padding;
    view->child = std::move(child);
    return view;
}

tView Align(sAlignment alignment, tView child) {
    auto view = MakeView<cAlignView>();
    view->alignment = alignment;
    view->child = std::move(child);
    return view;
}

// Sets no factors, so the box fills each finite axis and centres the child in it.
tView Center(tView child) { return Align(sAlignment::Center(), std::move(child)); }

tView SizedBox(std::optional<double> width, std::optional<double> height, tView child) {
    auto view = MakeView<cSizedBoxView>();
    view->width = width;
    view->height = height;
    view->child = std::move(child);
    return view;
}

// The width is left open, so the gap is as narrow as its parent allows, which is 0 in a column
// that doesn't stretch.
tView Gap(double height) { return SizedBox(std::nullopt, height); }
tView HorizontalGap(double width) { return SizedBox(width, std::nullopt); }
// Asks for more than any finite maximum, so the parent's limits cut it to the largest size they
// allow.
tView Expand(tView child) { return SizedBox(kUnbounded, kUnbounded, std::move(child)); }

tView ConstrainedBox(sConstraints constraints, tView child) {
    auto view = MakeView<cConstrainedBoxView>();
    view->constraints = constraints;
    view->child = std::move(child);
    return view;
}

namespace {

tView Flex(eAxis axis, tViews children, eMainAlign main, eCrossAlign cross, eMainSize size) {
    auto view = MakeView<cFlexView>();
    view->direction = axis;
    view->mainAlign = main;
    view->crossAlign = cross;
    view->mainSize = size;
    view->children = std::move(children);
    return view;
}

tView Flexibly(tView child, int flex, bool tight) {
    auto view = MakeView<cFlexibleView>();
    view->flex = flex;
    view->tight = tight;
    view->child = std::move(child);
    return view;
}

}  // namespace

tView Column(tViews children, eMainAlign main, eCrossAlign cross, eMainSize size) {
    return Flex(eAxis::Vertical, std::move(children), main, cross, size);
}

tView Row(tViews children, eMainAlign main, eCrossAlign cross, eMainSize size) {
    return Flex(eAxis::Horizontal, std::move(children), main, cross, size);
}

// Tight, so the child fills its share even if its content is smaller; Flexible lets it stay
// smaller.
tView Expanded(tView child, int flex) { return Flexibly(std::move(child), flex, true); }
tView Flexible(tView child, int flex) { return Flexibly(std::move(child), flex, false); }

tView Stack(tViews children, sAlignment alignment, bool expand) {
    auto view = MakeView<cStackView>();
    view->alignment = alignment;
    view->expand = expand;
    view->children = std::move(children);
    return view;
}

// Zero on all four edges gives the child exactly the stack's final size.
tView PositionedFill(tView child) { return Positioned(0.0, 0.0, 0.0, 0.0, std::move(child)); }

tView Positioned(std::optional<double> left, std::optional<double> top, std::optional<double> right,
                 std::optional<double> bottom, tView child) {
    auto view = MakeView<cPositionedView>();
    view->left = left;
    view->top = top;
    view->right = right;
    view->bottom = bottom;
    view->child = std::move(child);
    return view;
}
