#include "engine/core/RunwayPlane.h"
