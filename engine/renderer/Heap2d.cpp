#include "engine/renderer/Heap2d.h"
