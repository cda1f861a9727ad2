#include "engine/world/PropManager.h"
