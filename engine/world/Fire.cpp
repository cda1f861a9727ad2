#include "engine/world/Fire.h"
