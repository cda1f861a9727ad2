#pragma once
// A camera that stands where a test puts it: level, turned by a heading (0
// looks along +y).

#include <cstdint>

#include "engine/foundation/FixedMath.h"
#include "engine/renderer/BaseCam.h"

class cStillCam : public cBaseCam {
public:
    eCamType GetType() const override { return CAM_TYPE_STATIC; }
    void PlaceAt(const sFixedVector& position, uint16_t heading = 0) {
        mPosition = position;
        mPitch = 0;
        mRoll = 0;
        mHeading = heading;
        BuildViewMatrix();
    }
};
static_assert(sizeof(cStillCam) <= kCameraElementSize);
