#include "engine/peds/BulletWeapons.h"
