#include "engine/core/PositionPrimitive.h"
