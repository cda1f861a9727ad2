#include "engine/renderer/SniperCam.h"
