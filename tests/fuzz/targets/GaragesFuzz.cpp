// "garages.dat": loaded as the game's start-up and every reset load it, then
// asked for the garage nearest to a few points.

#include "engine/core/AreaPrimitive.h"
#include "engine/core/Garages.h"
#include "engine/core/PositionPrimitive.h"
#include "engine/foundation/EventWord.h"
#include "engine/foundation/Pool.h"
#include "engine/foundation/WeakRef.h"
#include "tests/fuzz/FuzzFiles.h"
#include "tests/fuzz/FuzzSeeds.h"
#include "tests/fuzz/FuzzTrace.h"

namespace {

constexpr const char* kFile = "garages.dat";

void Run(tFuzzInput input) {
    // The pools are made by the first input only and kept for the later ones.
    static const bool made = [] {
        WeakProxyPool().Create("WeakProxy", 1000, sizeof(sWeakProxy));
        CreatePositionPool();
        return true;
    }();
    (void)made;
    InstallArchiveFile(kFile, input);
    {
        // The trace has to be live while the table loads, since a refused file is expected to be
        // reported under its name.
        const cFuzzTrace trace;
        if (!LoadGarages()) trace.ExpectNamed(kFile, "LoadGarages");
    }
    // Asked even after a refused load, so the lookup must yield a garage without a table from the
    // file. The points share x and y: the origin and one far out on either side.
    for (const int32_t x : {0, -4096000, 81920000}) {
        sGarage& garage = NearestGarage({x, x, 0});
        GetGarageHeading(garage);
    }
    // Drops this input's garages before the next input loads its own.
    FreeGarages();
}

bool Seeds(cFuzzSeeds& seeds) { return seeds.AddArchiveFiles("garages", {kFile}); }

const sFuzzTarget kTarget = {"garages", "the garage table (garages.dat)", Run, Seeds};
const cFuzzTargetRegistration kRegistration(kTarget);

}  // namespace
