#include "engine/renderer/CinematicCamTopDown.h"
