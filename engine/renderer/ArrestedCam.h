#pragma once
// The arrest shot: from 10.0 over the ground at the target it looks
// straight down, drifts over the target, turns with it and rises to 100.0
// while the view narrows from 30 to about 8 degrees.

#include <cstdint>

#include "engine/renderer/BaseCam.h"

class cArrestedCam : public cBaseCam {
public:
    explicit cArrestedCam(cEntity& target);

    // Runs whatever the tracking flag says.
    void Update(const sProcessContext& context) override;
    eCamType GetType() const override { return CAM_TYPE_ARRESTED; }

    int32_t GetFrameCount() const { return mFrameCount; }

private:
    int32_t mFrameCount = 0;
};
static_assert(sizeof(cArrestedCam) <= kCameraElementSize);
