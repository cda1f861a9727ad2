#pragma once
// A spinning activity indicator: twelve rounded ticks around the centre,
// the brightest one stepping round once a second and the ones behind it
// fading. It moves with the instance's clock, so each frame draws it on.

#include "platform/host/vellum/app/Node.h"

class cActivityIndicatorView final : public cView {
public:
    std::unique_ptr<cNode> CreateNode() const override;
    double radius = 20.0;
    tColor color = kWhite;
};

tView ActivityIndicator(double radius = 20.0, tColor color = kWhite);
