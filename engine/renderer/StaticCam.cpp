#include "engine/renderer/StaticCam.h"
