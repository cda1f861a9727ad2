// A street of cars on the sample city, each driven towards a target ahead
// of it by the AI drive step (the straight-line drive task's step of the
// car, with its probes, arrival, manoeuvre and swerve checks) and moved by
// its own drive physics, for 300 frames.
//
// - BM_Street/1 and BM_Street/16: the cost of one car-update must not grow
//   with the street: at 16 cars (the whole Vehicle pool) within 1.5 times
//   the single car's. The 16-car run also reports one frame of the street
//   as a share of the 1/30 s frame budget (frame_budget_ratio), which must
//   stay below 0.05.
// - BM_StreetSimplified against BM_StreetFullPhysics: the same street held
//   in simplified motion or in full physics; simplified motion must cost
//   less per update.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "bench/FamilyCarHandling.h"
#include "bench/SampleCityWorld.h"
#include "bench/VehicleModelsPackage.h"
#include "engine/ai/AITask.h"
#include "engine/ai/AITaskPool.h"
#include "engine/ai/GotoTargetInVehicleStraightLine.h"
#include "engine/core/FrameCounters.h"
#include "engine/foundation/ByteOrder.h"
#include "engine/peds/AITarget.h"
#include "engine/vehicles/Car.h"
#include "engine/vehicles/VehicleInfo.h"
#include "engine/world/ProcessContext.h"

namespace {

constexpr int32_t kStreetCars = 16;
constexpr int32_t kFrames = 300;
constexpr int32_t kCarModel = 10;
constexpr double kFrameBudgetSeconds = 1.0 / 30.0;


// The street: the cars in a row along the carriageway east of the start,
// each with its target 150 units ahead.
class cStreet {
public:
    cStreet() {
        City();
        AITaskPool().Init();
        if (!VehicleModels().MakeResident(kCarModel)) {
            std::fprintf(stderr, "the street's car model did not come in\n");
            std::abort();
        }
        WriteFamilyCarHandling(VehicleInfoManager().Record(kCarModel)->bytes.data());
        for (int32_t i = 0; i < kStreetCars; ++i) {
            cCar* car = cCar::Create(kCarModel);
            if (car == nullptr) {
                std::fprintf(stderr, "the Vehicle pool gave no car %d\n", i);
                std::abort();
            }
            car->ApplyHandling(true, kCarModel);
            car->Seats().SetVirtual(0, true);
            mCars[static_cast<size_t>(i)] = car;
        }
    }

    // The first count cars back at their places, standing, in the mode
    // asked for (simplified motion when simplified), awake and driven.
    void Reset(int32_t count, bool simplified) {
        for (int32_t i = 0; i < kStreetCars; ++i) {
            cCar* car = mCars[static_cast<size_t>(i)];
            const bool used = i < count;
            if (used) car->SetAlive();
            car->StopMoving();
            car->SetAngularVelocity({});
            car->SetPosition(Place(i));
            car->SetSolid(simplified ? cVehicle::kSolidSimplified : cVehicle::kSolidFullPhysics);
            car->SetAwake(used);
            const sShortVector forward = car->GetForward();
            const size_t slot = static_cast<size_t>(i);
            mGoals[slot].SetPosition(Place(i).x + forward.x * 150, Place(i).y + forward.y * 150, 0);
            // A fresh task: no manoeuvre or swerve left from the last run.
            delete mTasks[slot];
            mTasks[slot] = new cGotoTargetInVehicleStraightLine(&mGoals[slot], kTaskOptionsCommon);
        }
    }

    // One frame of the first count cars: the drive step, the drive physics
    // and the body's move. held keeps the mode of Reset.
    void Frame(int32_t count, int8_t held) {
        for (int32_t i = 0; i < count; ++i) {
            cCar* car = mCars[static_cast<size_t>(i)];
            sProcessContext context(sProcessContext::kTopSpeedIndex);
            sTaskContext task;
            task.vehicle = car;
            task.task = mTasks[static_cast<size_t>(i)];
            task.root = task.task;
            car->DriveTowardsTarget(task, context, *mTasks[static_cast<size_t>(i)]);
            car->ApplyControls(context);
            if (held >= 0) car->SetSolid(static_cast<uint8_t>(held));
            car->ApplyAccumulatedForces();
            car->Integrate(kFixedOne);
            KeepOnTheRoad(*car);
        }
        AdvanceFrameCounter();
    }

    // The street's flat road holds the body up, as the collision pass's
    // ground contact would, so that full physics drives on its wheels too.
    static void KeepOnTheRoad(cCar& car) {
        if (car.GetPosition().z >= 0) return;
        const sFixedVector at = car.GetPosition();
        car.SetPosition({at.x, at.y, 0});
        sFixedVector velocity = car.GetVelocity();
        velocity.z = std::max(velocity.z, 0);
        car.SetVelocity(velocity);
    }

    const cCar& Car(int32_t i) const { return *mCars[static_cast<size_t>(i)]; }

private:
    static sFixedVector Place(int32_t i) {
        return {City().Start().x + U(10 + 12.0 * i), City().Start().y - U(5), 0};
    }

    std::array<cCar*, kStreetCars> mCars{};
    std::array<sAITarget, kStreetCars> mGoals{};
    std::array<cGotoTargetInVehicleStraightLine*, kStreetCars> mTasks{};
};

cStreet& Street() {
    static cStreet street;
    return street;
}

// 300 frames per iteration; the counters give one car-update and, for the
// whole street, one frame against the frame budget.
void RunStreet(benchmark::State& state, int32_t count, bool simplified, int8_t held) {
    cStreet& street = Street();
    double seconds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        street.Reset(count, simplified);
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        for (int32_t frame = 0; frame < kFrames; ++frame) street.Frame(count, held);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        benchmark::ClobberMemory();
    }
    if (street.Car(0).GetSpeed() == 0) state.SkipWithError("the first car never moved");
    const double updates = static_cast<double>(state.iterations()) * kFrames * count;
    state.SetItemsProcessed(static_cast<int64_t>(updates));
    state.counters["ns_per_car_update"] = seconds * 1e9 / updates;
    if (count == kStreetCars) {
        state.counters["frame_budget_ratio"] =
            seconds / (static_cast<double>(state.iterations()) * kFrames) / kFrameBudgetSeconds;
    }
}

void BM_Street(benchmark::State& state) { RunStreet(state, static_cast<int32_t>(state.range(0)), true, -1); }
BENCHMARK(BM_Street)->Arg(1)->Arg(kStreetCars)->Unit(benchmark::kMillisecond);

void BM_StreetSimplified(benchmark::State& state) {
    RunStreet(state, kStreetCars, true, cVehicle::kSolidSimplified);
}
BENCHMARK(BM_StreetSimplified)->Unit(benchmark::kMillisecond);

void BM_StreetFullPhysics(benchmark::State& state) {
    RunStreet(state, kStreetCars, false, cVehicle::kSolidFullPhysics);
}
BENCHMARK(BM_StreetFullPhysics)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
