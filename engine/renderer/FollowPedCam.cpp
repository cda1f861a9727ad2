#include "engine/renderer/FollowPedCam.h"

cFollowPedCam::cFollowPedCam(cEntity*, int32_t) {}
