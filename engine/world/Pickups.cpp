#include "engine/world/Pickups.h"
