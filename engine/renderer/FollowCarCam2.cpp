#include "engine/renderer/FollowCarCam2.h"

cFollowCarCam2::cFollowCarCam2(cEntity*) {}
