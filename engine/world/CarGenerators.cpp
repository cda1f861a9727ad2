#include "engine/world/CarGenerators.h"
