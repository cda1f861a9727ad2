#include "engine/renderer/PlayerCamManager.h"
