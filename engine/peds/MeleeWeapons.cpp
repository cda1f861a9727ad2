#include "engine/peds/MeleeWeapons.h"
