// The AI drivers' per-frame geometry: for a batch of vehicles, the geometry
// towards each target with its steering, turn speed limit and throttle,
// against the least a driver could get by with (a distance and a heading
// difference from two arctangents) and against the same rules in floating
// point. The rules carry one arc cosine, two normalisations and two more
// roots beyond the least computation, and should stay within three times
// its cost per vehicle.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/foundation/FixedMath.h"
#include "engine/foundation/FixedMatrix.h"
#include "engine/vehicles/DriveGeometry.h"

namespace {

struct sDriver {
    sFixedMatrix matrix;
    sFixedVector velocity;
    sFixedVector target;
    sFixedVector targetVelocity;
    int32_t speedWanted;
};

struct sDriveOutput {
    int32_t steering;
    int32_t turnSpeedLimit;
    int32_t throttle;
};

// Vehicles spread over the city, each heading somewhere, with a target up to
// a hundred units away in any direction, some of them moving.
std::vector<sDriver> Drivers(std::size_t count) {
    std::vector<sDriver> drivers(count);
    for (std::size_t i = 0; i < count; ++i) {
        const auto k = static_cast<int32_t>(i);
        sDriver& d = drivers[i];
        d.matrix.SetIdentity();
        d.matrix.SetRotateZ((k * 7919) & 0xFFFF);
        // Scattered by products wider than 32 bits, taken in 64.
        const auto scatter = [k](int64_t prime, int64_t range) { return static_cast<int32_t>(k * prime % range); };
        d.matrix.t = {scatter(104729, 8000000) - 4000000, scatter(1299709, 8000000) - 4000000, 0};
        const int32_t speed = (k * 37) % (30 * 4096);
        const sShortVector forward{d.matrix.m[3], d.matrix.m[4], d.matrix.m[5]};
        d.velocity = {forward.x * speed / 4096, forward.y * speed / 4096, 0};
        d.target = {d.matrix.t.x + scatter(15485863, 819200) - 409600, d.matrix.t.y + scatter(32452843, 819200) - 409600,
                    (k % 5) * 4096};
        d.targetVelocity = k % 3 == 0 ? sFixedVector{4096 * 4, 0, 0} : sFixedVector{0, 0, 0};
        d.speedWanted = 20 * 4096;
    }
    return drivers;
}

void BM_DriveRules(benchmark::State& state) {
    const std::vector<sDriver> drivers = Drivers(static_cast<std::size_t>(state.range(0)));
    std::vector<sDriveOutput> out(drivers.size());
    sDriveLimits limits{};
    limits.steeringLimit = 0x1555;
    limits.reducedSteeringLimit = 0x1000;
    GetClassDriveLimits(limits, 13);
    for (auto _ : state) {
        for (std::size_t i = 0; i < drivers.size(); ++i) {
            const sDriver& d = drivers[i];
            sDriveGeometry g;
            ComputeDriveGeometry(g, d.matrix, d.velocity, d.target, d.targetVelocity, true);
            out[i] = {GetSteering(g, limits), GetTurnSpeedLimit(g, limits),
                      GetThrottle(g, limits, d.speedWanted, kFixedOne)};
        }
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_DriveRules)->Arg(16)->Arg(64)->Arg(256);

// The least a driver needs: how far, and how far round, the target lies.
void BM_PlainDistanceHeading(benchmark::State& state) {
    const std::vector<sDriver> drivers = Drivers(static_cast<std::size_t>(state.range(0)));
    std::vector<sDriveOutput> out(drivers.size());
    for (auto _ : state) {
        for (std::size_t i = 0; i < drivers.size(); ++i) {
            const sDriver& d = drivers[i];
            const int32_t dx = d.target.x - d.matrix.t.x;
            const int32_t dy = d.target.y - d.matrix.t.y;
            const auto distance = static_cast<int32_t>(
                IntegerSqrt(static_cast<uint64_t>(int64_t{dx} * dx + int64_t{dy} * dy)));
            const int32_t minusX = -dx;
            const int32_t targetHeading = -FixedAtan2(minusX, dy);
            const int32_t forwardX = -d.matrix.m[3];
            const int32_t forwardY = d.matrix.m[4];
            const int32_t heading = -FixedAtan2(forwardX, forwardY);
            const auto turn = static_cast<int16_t>(targetHeading - heading);
            out[i] = {std::clamp(turn * 4096 / 0x1555, -4096, 4096), distance, 0};
        }
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_PlainDistanceHeading)->Arg(16)->Arg(64)->Arg(256);

// The same rules as the fixed-point step, written plainly in doubles.
void BM_FloatDriveRules(benchmark::State& state) {
    const std::vector<sDriver> drivers = Drivers(static_cast<std::size_t>(state.range(0)));
    std::vector<sDriveOutput> out(drivers.size());
    const double steeringLimit = 0x1555;
    const double reducedLimit = 0x1000;
    const double acceleration = 119713 / 4096.0;
    const double deceleration = 99983 / 4096.0;
    for (auto _ : state) {
        for (std::size_t i = 0; i < drivers.size(); ++i) {
            const sDriver& d = drivers[i];
            const double rx = d.matrix.m[0] / 4096.0, ry = d.matrix.m[1] / 4096.0;
            const double fx = d.matrix.m[3] / 4096.0, fy = d.matrix.m[4] / 4096.0;
            const double dx = (d.target.x - d.matrix.t.x) / 4096.0, dy = (d.target.y - d.matrix.t.y) / 4096.0;
            const double vx = d.velocity.x / 4096.0, vy = d.velocity.y / 4096.0;
            const double distance = std::sqrt(dx * dx + dy * dy);
            const double speed = std::sqrt(vx * vx + vy * vy);
            const double ux = distance > 0 ? dx / distance : fx, uy = distance > 0 ? dy / distance : fy;
            const double cosA = std::clamp(ux * fx + uy * fy, -1.0, 1.0);
            const double side = ux * rx + uy * ry;
            const double forwardSpeed = speed > 0 ? vx * fx + vy * fy : 0.0;
            double a = std::acos(cosA) * 32768.0 / M_PI;
            if (side < 0) a = -a;
            const double beyond = a > 50 ? a - 50 : a < -50 ? a + 50 : 0;
            const double steering = std::clamp(beyond / steeringLimit, -1.0, 1.0);
            const double turn = std::floor(2048 * std::abs(a) / reducedLimit);
            const double turnLimit = turn > 40 ? std::clamp(distance * 4096 / turn, 8.0, 128.0) : 128.0;
            const double e = (d.speedWanted / 4096.0 - forwardSpeed) * 30;
            const double throttle = e < -50   ? std::max(-1.0, (e - 50) / deceleration)
                                    : e <= 10 ? 0.0
                                              : std::min(1.0, (e - 10) / acceleration);
            out[i] = {static_cast<int32_t>(steering * 4096), static_cast<int32_t>(turnLimit * 4096),
                      static_cast<int32_t>(throttle * 4096)};
        }
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_FloatDriveRules)->Arg(16)->Arg(64)->Arg(256);

}  // namespace

BENCHMARK_MAIN();
