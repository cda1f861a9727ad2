#pragma once
// A camera that stands where a test puts it: level, turned by a heading (0
// looks along +y); and the clean-up of the view a test's camera leaves.

#include <cstdint>

#include "engine/foundation/FixedMath.h"
#include "engine/renderer/BaseCam.h"
#include "engine/renderer/GlInterface.h"
#include "platform/base/EnginePlatform.h"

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

// No view, and the GL interface's matrices as a fresh interface has them
// (a camera's ApplyViewMatrix loads them).
inline void ResetCameraView() {
    ClearView();
    cGlInterface& gl = GetGlInterface();
    gl.LoadProjectionMatrix(kGlIdentity4);
    gl.MatrixMode(kGlModelView);
    gl.SetViewMatrix(kGlIdentity4);
}
