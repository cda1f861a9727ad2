#include "engine/renderer/Renderer.h"
