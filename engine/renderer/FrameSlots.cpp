#include "engine/renderer/FrameSlots.h"
