#pragma once
// (being built)

#include "engine/renderer/BaseCam.h"

class cFollowBoatCam : public cBaseCam {
public:
    explicit cFollowBoatCam(cEntity* boat);
    eCamType GetType() const override { return CAM_TYPE_IN_BOAT; }
};
