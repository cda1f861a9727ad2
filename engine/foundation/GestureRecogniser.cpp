#include "engine/foundation/GestureRecogniser.h"
