#include "engine/renderer/BoatSpray.h"
