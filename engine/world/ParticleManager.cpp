#include "engine/world/ParticleManager.h"
