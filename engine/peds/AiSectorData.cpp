#include "engine/peds/AiSectorData.h"
