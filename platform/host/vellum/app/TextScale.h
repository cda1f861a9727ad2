#pragma once
// A fixed text scale for a subtree: text below it ignores the system's text
// size setting and uses this scale instead.

#include "platform/host/vellum/app/Node.h"

class cFixedTextScaleView final : public cView {
public:
    cFixedTextScaleView(double scale, tView child) : scale(scale), child(std::move(child)) {}
    std::unique_ptr<cNode> CreateNode() const override;

    double scale;
    tView child;
};

inline tView FixedTextScale(double scale, tView child) {
    return MakeView<cFixedTextScaleView>(scale, std::move(child));
}

// The text scale at a node: the nearest fixed scale above it, else the
// screen's.
double EffectiveTextScale(const cNode& node);
