#include "engine/renderer/Bolts.h"
