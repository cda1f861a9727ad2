#pragma once
// The world's wind, a 4.12 vector that the loose body parts of vehicles
// swing with. Still until something sets it.

#include "engine/foundation/FixedMath.h"

const sFixedVector& WindVector();
