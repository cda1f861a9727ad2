#include "engine/core/DynamicLights.h"
