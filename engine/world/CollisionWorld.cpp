#include "engine/world/CollisionWorld.h"
