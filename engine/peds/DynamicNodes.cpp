#include "engine/peds/DynamicNodes.h"
