#pragma once
// (being built)

#include "engine/renderer/BaseCam.h"

class cFollowCarCam2 : public cBaseCam {
public:
    explicit cFollowCarCam2(cEntity* vehicle);
    eCamType GetType() const override { return CAM_TYPE_IN_CAR; }
};
