#include "engine/renderer/PedCoverCam.h"
