#pragma once
// Painted boxes and what changes how a subtree paints: a decorated box
// (fill or linear gradient, border, corner radius) under its child, opacity,
// and a clip to the box's rounded rectangle.

#include <optional>

#include "platform/host/vellum/app/Node.h"
#include "platform/host/vellum/paint/Painter.h"

// A linear gradient between two points of the box, named as alignments;
// the end colours continue beyond them.
struct sGradient {
    sAlignment begin;
    sAlignment end;
    tColor from = kTransparent;
    tColor to = kTransparent;
};

struct sDecoration {
    static sDecoration Filled(tColor fill, double radius = 0.0) {
        sDecoration decoration;
        decoration.fill = fill;
        decoration.radius = radius;
        return decoration;
    }

    tColor fill = kTransparent;
    std::optional<sGradient> gradient;  // in place of the fill
    tColor border = kTransparent;
    double borderWidth = 0.0;
    double radius = 0.0;
};

class cBoxView final : public cView {
public:
    std::unique_ptr<cNode> CreateNode() const override;
    sDecoration decoration;
    tView child;
};

class cOpacityView final : public cView {
public:
    std::unique_ptr<cNode> CreateNode() const override;
    double opacity = 1.0;
    tView child;
};

tView Box(sDecoration decoration, tView child = nullptr);
tView Opacity(double opacity, tView child);
