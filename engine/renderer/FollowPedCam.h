#pragma once
// (being built)

#include "engine/renderer/BaseCam.h"

class cFollowPedCam : public cBaseCam {
public:
    cFollowPedCam(cEntity* target, int32_t distance);
    eCamType GetType() const override { return CAM_TYPE_FOLLOW_PED; }
};
