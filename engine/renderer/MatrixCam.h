#pragma once
// The world-freeze camera: it circles the player, 4 degrees a frame, while
// the rest of the world stands still.

#include <cstdint>

#include "engine/renderer/BaseCam.h"

class cMatrixCam : public cBaseCam {
public:
    explicit cMatrixCam(cEntity* player);

    void SetTarget(cEntity* target) override;
    void ResetView(bool smooth, bool useHeading, int32_t heading) override;
    void Update(const sProcessContext& context) override;
    eCamType GetType() const override { return CAM_TYPE_MATRIX; }
    bool IsViewClear() const override;

private:
    void Orbit(int32_t angle);

    int32_t mPitchVelocity = 0;
};

static_assert(sizeof(cMatrixCam) <= kCameraElementSize);
