// The per-frame work of doors and traffic lights against plain props'.
//
// A frame of 100 props as the game runs them: every prop's every-frame step
// and the Process of those due (plain props at update shift 4, doors at 2).
// Standing plain props are the floor. Doors in mid-swing count their motion
// down on each due frame and are always disturbed; a frame of swinging
// doors must cost less than one of plain props knocked loose and moving
// (which damp, settle and weigh themselves every frame). Traffic lights
// stand like plain props and gather their lamps for the draw every frame:
// standing lights with their lamps must also stay under the moving props.

#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <vector>

#include "bench/PropBenchData.h"
#include "bench/WorldMemory.h"
#include "engine/core/ProcessLists.h"
#include "engine/peds/Player.h"
#include "engine/world/CollisionData.h"
#include "engine/world/DynDoorProp.h"
#include "engine/world/DynamicProp.h"
#include "engine/world/PropManager.h"
#include "engine/world/TrafficLight.h"

namespace {

constexpr int32_t kProps = 100;
// Definitions 75 to 78 are the traffic lights.
constexpr int32_t kDefinitions = 79;
constexpr int32_t kOne = 4096;

class cBenchPropWorld : public prop_bench::cPropBenchWorld {
public:
    cBenchPropWorld() : cPropBenchWorld(kDefinitions) {}
};

sFixedVector Spot(int32_t i) { return {(i % 10) * 2 * kOne, (i / 10) * 2 * kOne, 0}; }

// The frame: every prop's every-frame step, the due ones' Process.
template <class Prop, class Extra>
void RunFrames(benchmark::State& state, const std::vector<Prop*>& props, uint32_t dueMask, Extra extra) {
    uint32_t frame = 0;
    for (auto _ : state) {
        ++frame;
        for (size_t i = 0; i < props.size(); ++i) {
            Prop* prop = props[i];
            if (((frame + i) & dueMask) == 0) prop->Process();
            prop->ProcessEveryFrame();
            extra(*prop);
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(props.size()));
}

void RunPlainProps(benchmark::State& state, bool moving) {
    cBenchPropWorld world;
    std::vector<cDynamicProp*> props;
    for (int32_t i = 0; i < kProps; ++i) {
        cDynamicProp* prop = PropManager().CreatePropByDefinition(i % 4, 0);
        if (prop == nullptr) break;
        prop->SetPosition(Spot(i));
        if (moving) {
            prop->ApplyForce(prop->GetPosition(), {20 * kOne, 0, 0}, 1, nullptr);
            prop->SetOnScreen(true);
        }
        props.push_back(prop);
    }
    if (props.size() != static_cast<size_t>(kProps)) {
        state.SkipWithError("the pool has no room for the props");
        return;
    }
    RunFrames(state, props, 15, [moving](cDynamicProp& prop) {
        // Keep the moving ones moving: the frame's own forces and sleep
        // would end the case.
        if (moving) {
            prop.SetVelocity({kOne, kOne, 0});
            prop.SetDisturbed();
        }
    });
}

void BM_StandingPlainProps(benchmark::State& state) { RunPlainProps(state, false); }
BENCHMARK(BM_StandingPlainProps);

void BM_MovingPlainProps(benchmark::State& state) { RunPlainProps(state, true); }
BENCHMARK(BM_MovingPlainProps);

void BM_SwingingDoors(benchmark::State& state) {
    cBenchPropWorld world;
    std::vector<cDynDoorProp*> doors;
    for (int32_t i = 0; i < kProps; ++i) {
        auto* door = new cDynDoorProp(0, 5 * kOne / 2, 4 * kOne, 0, false);
        if (door == nullptr) break;
        door->SetPosition(Spot(i));
        door->SetOnScreen(true);
        door->StartOpening(false);
        doors.push_back(door);
    }
    if (doors.size() != static_cast<size_t>(kProps)) {
        state.SkipWithError("the pool has no room for the doors");
        return;
    }
    RunFrames(state, doors, 3, [](cDynDoorProp& door) {
        // Round and round: open, then closed again.
        if (door.GetDoorState() == cDynDoorProp::kOpen) door.StartClosing(false);
        if (door.GetDoorState() == cDynDoorProp::kClosed) door.StartOpening(false);
    });
}
BENCHMARK(BM_SwingingDoors);

void BM_TrafficLightLamps(benchmark::State& state) {
    cBenchPropWorld world;
    std::vector<cDynamicProp*> lights;
    for (int32_t i = 0; i < kProps; ++i) {
        sPropPlacement placement;
        placement.definition = static_cast<uint16_t>(cTrafficLight::kFirstDefinition + i % 4);
        placement.position = Spot(i);
        cDynamicProp* light = PropManager().CreatePropFromPlacement(placement, 0);
        if (light == nullptr) break;
        lights.push_back(light);
    }
    if (lights.size() != static_cast<size_t>(kProps)) {
        state.SkipWithError("the pool has no room for the lights");
        return;
    }
    std::array<sTrafficLamp, cTrafficLight::kMaxLamps> lamps{};
    int64_t shown = 0;
    RunFrames(state, lights, 15, [&](cDynamicProp& light) {
        shown += static_cast<cTrafficLight&>(light).GetLamps(lamps);
        benchmark::DoNotOptimize(lamps);
    });
    state.counters["lamps"] = benchmark::Counter(static_cast<double>(shown), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_TrafficLightLamps);

}  // namespace

BENCHMARK_MAIN();
