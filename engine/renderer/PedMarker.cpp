#include "engine/renderer/PedMarker.h"
