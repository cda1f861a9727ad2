#include "engine/world/Physical.h"

cDummyPhysical* cDummyPhysical::Create() { return new cDummyPhysical(); }
