#include "engine/peds/AITarget.h"
