#include "engine/peds/ObstacleDetour.h"
