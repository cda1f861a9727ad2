// "timecycle.dat": loaded as the game's start-up loads it, then run through
// a day in every weather.

#include "engine/renderer/TimeCycle.h"
#include "tests/fuzz/FuzzFiles.h"
#include "tests/fuzz/FuzzSeeds.h"
#include "tests/fuzz/FuzzTrace.h"

namespace {

constexpr const char* kFile = "timecycle.dat";

void Run(tFuzzInput input) {
    InstallArchiveFile(kFile, input);
    cTimeCycle& cycle = TimeCycle();
    const cFuzzTrace trace;
    // A refused file must be named in the trace, and the run ends before the cycle is updated from
    // it.
    if (!cycle.Load()) {
        trace.ExpectNamed(kFile, "cTimeCycle::Load");
        return;
    }
    for (int32_t weather = 0; weather < cTimeCycle::kWeatherCount; ++weather) {
        cycle.SetWeather(weather, true);
        // Each weather is sampled at hours 0, 5, 10, 15 and 20. The clock takes 4096 units per
        // hour, so hour 5 is set as 20480 and hour 20 as 81920.
        for (int32_t hour = 0; hour < 24; hour += 5) {
            cycle.SetClock(hour * 4096, true);
            cycle.Update();
        }
    }
}

bool Seeds(cFuzzSeeds& seeds) { return seeds.AddArchiveFiles("time_cycle", {kFile}); }

const sFuzzTarget kTarget = {"time_cycle", "the time cycle (timecycle.dat)", Run, Seeds};
const cFuzzTargetRegistration kRegistration(kTarget);

}  // namespace
