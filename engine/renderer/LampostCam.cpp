#include "engine/renderer/LampostCam.h"
