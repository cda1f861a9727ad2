#include "engine/renderer/DeathCam.h"
