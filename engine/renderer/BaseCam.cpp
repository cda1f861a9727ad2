#include "engine/renderer/BaseCam.h"

// No player has a camera yet, so nothing is seen.
bool IsSphereOnScreen(const sFixedVector&, int32_t) { return false; }
