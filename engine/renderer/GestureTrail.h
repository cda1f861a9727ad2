#pragma once
// The stroke recogniser's trail: one line strip per segment over the
// 1024 x 768 design space, newest first, fading with age.

#include "engine/foundation/GestureRecogniser.h"

class cGestureTrail final : public iGestureTrailDrawing {
public:
    void DrawTrail(std::span<const sGesturePoint> trail) const override;
};
