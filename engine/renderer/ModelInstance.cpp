#include "engine/renderer/ModelInstance.h"
