#include "engine/core/GameStats.h"
