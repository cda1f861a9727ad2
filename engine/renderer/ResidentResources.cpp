#include "engine/renderer/ResidentResources.h"
