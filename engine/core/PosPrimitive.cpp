#include "engine/core/PosPrimitive.h"
