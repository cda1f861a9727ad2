#include "engine/core/AreaPrimitive.h"
