#pragma once
// A dumpster pickup's answered prompt opens the stash screen rather than
// the crate: the script layer's stash bridge answers once the game is
// wired. With none, nothing opens and the dumpster stays shut.

#include <cstdint>

#include "engine/foundation/FixedMath.h"
#include "engine/foundation/Seam.h"

class cBasePickup;

class iDumpsterStashOpening {
public:
    virtual ~iDumpsterStashOpening() = default;
    // The stash of the pickup opened for the current player at the
    // position; false when nothing opened.
    virtual bool Open(int32_t /*value*/, cBasePickup& /*pickup*/, const sFixedVector& /*position*/) { return false; }
};
