#include "engine/peds/CoverLine.h"
