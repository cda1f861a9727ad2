#include "engine/peds/AINodes.h"
