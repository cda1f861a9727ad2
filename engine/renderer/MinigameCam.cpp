#include "engine/renderer/MinigameCam.h"
