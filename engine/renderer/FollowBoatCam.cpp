#include "engine/renderer/FollowBoatCam.h"

cFollowBoatCam::cFollowBoatCam(cEntity*) {}
