#include "engine/core/HeliSpawner.h"
