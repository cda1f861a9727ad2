#include "engine/renderer/BgManager.h"
