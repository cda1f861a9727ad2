/*
 * Holds a single wind vector, zero-initialised, behind a read-only reference.
 */
#include "engine/world/Wind.h"

namespace {

sFixedVector gWind{};

}  // namespace

const sFixedVector& WindVector() { return gWind; }
