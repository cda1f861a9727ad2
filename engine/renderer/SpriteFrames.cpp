#include "engine/renderer/SpriteFrames.h"
