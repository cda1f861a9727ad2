#include "engine/ai/Crouch.h"

cCrouch::cCrouch(int16_t heading) : tTaggedTask(kCrouchOptions), mHeading(heading) {}
