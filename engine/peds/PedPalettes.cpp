#include "engine/peds/PedPalettes.h"
