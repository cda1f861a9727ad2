#include "engine/renderer/Palette.h"
