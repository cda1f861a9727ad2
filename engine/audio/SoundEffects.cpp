#include "engine/audio/SoundEffects.h"
