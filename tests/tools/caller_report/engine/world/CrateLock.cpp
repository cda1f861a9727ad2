// The crate's lock, a sibling source of the crate's class.
#include "engine/world/Crate.h"

void cCrate::Latch() {
    if (mOpenings > 2) mAngle = 0;
}
