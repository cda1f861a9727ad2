#pragma once
// The death shot: the camera first settles straight above the target, 8.0
// over the ground, and then spins ever faster while it rises to 100.0.

#include <cstdint>

#include "engine/renderer/BaseCam.h"

class cDeathCam : public cBaseCam {
public:
    explicit cDeathCam(cEntity& target);

    void Update(const sProcessContext& context) override;
    eCamType GetType() const override { return CAM_TYPE_WASTED; }

    bool IsSettling() const { return mSettling != 0; }
    int32_t GetFrameCount() const { return mFrameCount; }
    int32_t GetSpinRate() const { return mSpinRate; }

private:
    void Settle(const sFixedVector& target);
    void Spin(const sFixedVector& target);

    int32_t mFrameCount = 0;
    int32_t mSpinRate = kFixedOne;  // 4.12 angle units per frame
    uint8_t mSettling = 1;
};
static_assert(sizeof(cDeathCam) <= kCameraElementSize);
