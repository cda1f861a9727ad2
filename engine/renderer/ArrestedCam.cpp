#include "engine/renderer/ArrestedCam.h"
