#include "engine/peds/PedSpriteQueue.h"
