#pragma once
// The overhead shot: a camera looking straight down that glides after the
// target, 52.0 above it, with damped velocity.

#include "engine/renderer/BaseCam.h"

class cCinematicCamTopDown : public cBaseCam {
public:
    explicit cCinematicCamTopDown(cEntity& target);

    void Update(const sProcessContext& context) override;
    eCamType GetType() const override { return CAM_TYPE_CINEMATIC; }

    const sFixedVector& GetVelocity() const { return mVelocity; }

private:
    sFixedVector mVelocity{};
};
static_assert(sizeof(cCinematicCamTopDown) <= kCameraElementSize);
