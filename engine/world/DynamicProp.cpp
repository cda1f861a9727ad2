#include "engine/world/DynamicProp.h"
