#pragma once
// The layout controls: padding, alignment, sized and constrained boxes,
// columns and rows with flexible children, and stacks with positioned
// children. Each is a view; the functions below make them.

#include <optional>

#include "platform/host/vellum/app/Node.h"

class cPaddingView final : public cView {
public:
    std::unique_ptr<cNode> CreateNode() const override;
    sEdgeInsets padding;
    tView child;
};

// The child, loosely constrained, at the alignment inside; the box is as
// large as allowed, or the child's size times a factor where one is given
// (or along an unbounded side).
class cAlignView final : public cView {
public:
    std::unique_ptr<cNode> CreateNode() const override;
    sAlignment alignment;
    std::optional<double> widthFactor;
    std::optional<double> heightFactor;
    tView child;
};

// A box of the given width and height where given (within the parent's
// constraints); the child is held to them.
class cSizedBoxView final : public cView {
public:
    std::unique_ptr<cNode> CreateNode() const override;
    std::optional<double> width;
    std::optional<double> height;
    tView child;
};

class cConstrainedBoxView final : public cView {
public:
    std::unique_ptr<cNode> CreateNode() const override;
    sConstraints constraints;
    tView child;
};

enum class eMainAlign : uint8_t { Start, End, Center, SpaceBetween, SpaceAround, SpaceEvenly };
enum class eCrossAlign : uint8_t { Start, End, Center, Stretch };
enum class eMainSize : uint8_t { Min, Max };

// Children one after the other along the axis. Flexible children share the
// room the others leave, by their flex factors.
class cFlexView final : public cView {
public:
    std::unique_ptr<cNode> CreateNode() const override;
    eAxis direction = eAxis::Vertical;
    eMainAlign mainAlign = eMainAlign::Start;
    eCrossAlign crossAlign = eCrossAlign::Center;
    eMainSize mainSize = eMainSize::Max;
    tViews children;
};

// A child of a flex that takes a share of the free room: all of it when
// tight, at most it when loose.
class cFlexibleView final : public cView {
public:
    std::unique_ptr<cNode> CreateNode() const override;
    int flex = 1;
    bool tight = true;
    tView child;
};

// Children on top of one another, the first at the bottom. Children that
// are not positioned go at the alignment; the stack takes the size of the
// largest of them, or all the room when it expands.
class cStackView final : public cView {
public:
    std::unique_ptr<cNode> CreateNode() const override;
    sAlignment alignment = sAlignment::TopLeft();
    bool expand = false;
    tViews children;
};

// A child of a stack placed by its distances from the stack's edges.
class cPositionedView final : public cView {
public:
    std::unique_ptr<cNode> CreateNode() const override;
    std::optional<double> left, top, right, bottom, width, height;
    tView child;
};

tView Padding(sEdgeInsets padding, tView child);
tView Align(sAlignment alignment, tView child);
tView Center(tView child);
tView SizedBox(std::optional<double> width, std::optional<double> height, tView child = nullptr);
// An empty box of this height, for gaps in columns.
tView Gap(double height);
// An empty box of this width, for gaps in rows.
tView HorizontalGap(double width);
tView Expand(tView child);  // a box that fills all the room
tView ConstrainedBox(sConstraints constraints, tView child);
tView Column(tViews children, eMainAlign main = eMainAlign::Start, eCrossAlign cross = eCrossAlign::Center,
             eMainSize size = eMainSize::Max);
tView Row(tViews children, eMainAlign main = eMainAlign::Start, eCrossAlign cross = eCrossAlign::Center,
          eMainSize size = eMainSize::Max);
tView Expanded(tView child, int flex = 1);
tView Flexible(tView child, int flex = 1);
tView Stack(tViews children, sAlignment alignment = sAlignment::TopLeft(), bool expand = false);
// Fills the stack.
tView PositionedFill(tView child);
tView Positioned(std::optional<double> left, std::optional<double> top, std::optional<double> right,
                 std::optional<double> bottom, tView child);
