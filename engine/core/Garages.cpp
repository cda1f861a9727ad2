#include "engine/core/Garages.h"

void AttachGarageDoor(uint16_t, cDynamicProp&) {}
