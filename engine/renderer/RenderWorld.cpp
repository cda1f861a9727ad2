#include "engine/renderer/RenderWorld.h"
