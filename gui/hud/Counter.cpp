#include "gui/hud/Counter.h"
