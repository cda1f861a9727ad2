#include "engine/core/Markers.h"
