#include "engine/renderer/PedSpriteModel.h"
