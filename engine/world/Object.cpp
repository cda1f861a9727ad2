#include "engine/world/Object.h"
