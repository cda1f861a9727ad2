// The route files of the ambient helicopters and the track train, read as
// their spawners read them.

#include <string_view>
#include <vector>

#include "engine/core/RouteFile.h"
#include "tests/fuzz/FuzzFiles.h"
#include "tests/fuzz/FuzzSeeds.h"
#include "tests/fuzz/FuzzTrace.h"

namespace {

void Run(tFuzzInput input) {
    for (const std::string_view file : {"helis.ltr", "track.ltr"}) {
        InstallArchiveFile(file, input);
        const cFuzzTrace trace;
        std::vector<sRouteSegment> segments;
        if (!LoadRouteFile(file, segments)) trace.ExpectNamed(file, "LoadRouteFile");
    }
}

bool Seeds(cFuzzSeeds& seeds) { return seeds.AddArchiveFiles("routes", {"helis.ltr", "track.ltr"}); }

const sFuzzTarget kTarget = {"routes", "the route files (helis.ltr, track.ltr)", Run, Seeds};
const cFuzzTargetRegistration kRegistration(kTarget);

}  // namespace
