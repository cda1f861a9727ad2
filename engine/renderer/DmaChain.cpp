#include "engine/renderer/DmaChain.h"
