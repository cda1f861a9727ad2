#include "engine/core/BoatSpawner.h"
