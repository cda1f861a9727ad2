#pragma once
// A camera for the targets that draw: placed by hand and the active one
// while it lives (the first camera made is), so that culling finds a view.

#include "engine/renderer/BaseCam.h"

class cFuzzCam : public cBaseCam {
public:
    // Pitch 0xC000 looks straight down.
    static constexpr uint16_t kLookDown = 0xC000;

    eCamType GetType() const override { return CAM_TYPE_STATIC; }
    void Place(const sFixedVector& position, uint16_t pitch, uint16_t heading = 0) {
        mPosition = position;
        mPitch = pitch;
        mRoll = 0;
        mHeading = heading;
        BuildViewMatrix();
        ApplyViewMatrix();
    }
};
