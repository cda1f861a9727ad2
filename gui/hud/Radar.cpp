#include "gui/hud/Radar.h"
