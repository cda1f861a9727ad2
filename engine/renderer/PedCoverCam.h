#pragma once
// The camera while the player is in cover: it turns to look along the
// cover and stays above and behind the player, looking down more steeply
// when the view from behind is blocked.

#include <cstdint>

#include "engine/renderer/BaseCam.h"

class cPedCoverCam : public cBaseCam {
public:
    cPedCoverCam(cEntity* player, int32_t coverHeading);

    void SetTarget(cEntity* target) override;
    void ResetView(bool smooth, bool useHeading, int32_t heading) override;
    void Update(const sProcessContext& context) override;
    eCamType GetType() const override { return CAM_TYPE_PED_COVER; }
    bool IsViewClear() const override;

    int16_t GetCoverHeading() const { return mCoverHeading; }

private:
    int16_t mCoverHeading;
    int32_t mPitchVelocity = 0;
};

static_assert(sizeof(cPedCoverCam) <= kCameraElementSize);
