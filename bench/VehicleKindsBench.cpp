// The car kinds' frame on the sample city at 22:00: each vehicle held at
// its place at 20 units a second, sliding a little sideways and turning 300
// a frame, its driver braking (even vehicles: brake lights, the rear
// dynamic lights) or on the throttle with the handbrake pulled (odd ones:
// tyre smoke and skid marks), the engine running and the lamps lit. One
// frame of a vehicle is its process, the force step, its late process (body
// drift, sway, the light part on the lamps) and, while it is on screen, what
// the render pass asks of it: the light sprites and the light pools under
// the headlights. The skid marks' own step runs once a frame, as the game's.
//
// - BM_CarsAtNightOnScreen/16 against BM_CarsAtNightOffScreen/16: off screen
//   the cars skip the light sprites, the pools' rays, the sway and the
//   render matrices, and must cost less.
// - BM_CarsAtNightOnScreen/1 and /16: the cost of one car-update
//   (ns_per_vehicle_update) at 16 cars (the whole Vehicle pool) within 1.5
//   times the single car's. The 16-car run's frame must stay below 0.02 of
//   the 1/30 s frame budget (frame_budget_ratio).
// - BM_BikesAtNightOnScreen/16: 16 bikes' frame, with the rider's lean and
//   pitch and the single lamp; one bike-update within 1.5 times one
//   car-update of BM_CarsAtNightOnScreen/16.
// - BM_PlayersCarAtNight/16: the same 16 cars with the player driving the
//   first, so that its stunt checks run each frame: the near-miss scan over
//   the others, the spins and flips, the jump distance. The player's car-update (ns_player_car_update) must stay
//   within 2 times one car-update of BM_CarsAtNightOnScreen/16.
// - BM_VehicleSoundsStep: the vehicle sounds' step of a full pool (12 cars
//   and 4 bikes, engines running, one car's alarm going) and the horn
//   trackers, as the sound manager runs it each frame: below 0.0003 of the
//   frame budget (10 microseconds).
// Every case makes no allocation per frame (allocations_per_frame 0).
// No effect sprite sheet is loaded: the billboards are built and dropped
// before any vertex reaches the GL interface, whose cost is the renderer's.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "bench/AllocationCount.h"
#include "bench/BenchVoices.h"
#include "bench/FamilyCarHandling.h"
#include "bench/SampleCityWorld.h"
#include "bench/VehicleModelsPackage.h"
#include "engine/ai/AITaskPool.h"
#include "engine/ai/Idle.h"
#include "engine/ai/TaskManager.h"
#include "engine/audio/SoundFrame.h"
#include "engine/audio/SoundManager.h"
#include "engine/audio/SoundVoices.h"
#include "engine/core/FrameCounters.h"
#include "engine/foundation/ByteOrder.h"
#include "engine/peds/Player.h"
#include "engine/renderer/GlInterface.h"
#include "engine/renderer/SkidMarks.h"
#include "engine/renderer/TimeCycle.h"
#include "engine/vehicles/Bike.h"
#include "engine/vehicles/Car.h"
#include "engine/vehicles/VehicleInfo.h"
#include "engine/world/CollisionWorld.h"
#include "engine/world/ParticleManager.h"
#include "engine/world/ParticleMemory.h"
#include "engine/world/ProcessContext.h"

namespace {

constexpr int32_t kPoolVehicles = 16;
constexpr int32_t kSoundBikes = 4;
constexpr int32_t kCarModel = 10;
constexpr int32_t kBikeModel = 11;
// The lamps' light part: a small model of the package of its own.
constexpr int32_t kLampModel = 12;
constexpr double kFrameBudgetSeconds = 1.0 / 30.0;
constexpr int32_t kTurnPerFrame = 300;
// Past the speed from which the near-miss scan looks at the others, and
// fast enough for a held wheel to skid.
constexpr int32_t kHeldSpeed = 20;
constexpr uint16_t kInfoDrift = 1u << 5;
constexpr uint16_t kInfoLightsAllowed = 1u << 8;
// The engine loops' sound definitions, below and above 3000 units of speed.
constexpr int32_t kEngineLow = 13;
constexpr int32_t kEngineHigh = 12;
// The bike's own engine loop.
constexpr int32_t kBikeEngine = 16;

// A family car's handling, the drift and the lamps; the headlight point
// 0.8 left, 2.0 ahead and 0.5 up, the rear lights 0.8 across and 2.2 back.
void WriteRecord(uint8_t* r, uint16_t category) {
    const auto put16 = [r](uint32_t at, int32_t v) { WriteLittleEndian16(r + at, static_cast<uint16_t>(v)); };
    const auto put32 = [r](uint32_t at, int32_t v) { WriteLittleEndian32(r + at, static_cast<uint32_t>(v)); };
    put16(0, category);
    WriteFamilyCarHandling(r);
    // Sound set 1.
    r[140] = 1;
    put16(142, kInfoDrift | kInfoLightsAllowed);
    put32(196, U(0.8));
    put32(200, -U(2.2));
    put32(204, U(0.3));
    put32(208, -U(0.8));
    put32(212, U(2.0));
    put32(216, U(0.5));
}


// What both kinds' drivers do: the even ones brake, the odd ones drive on
// and pull the handbrake, sliding (tyre smoke and skid marks), all steering
// hard into the turn.
void Drive(sProcessContext& context, bool braking) {
    context.throttle = braking ? -kFixedOne / 2 : kFixedOne / 2;
    // Braking, never backing: the brake lights stay on.
    context.brake = braking ? 1 : 0;
    context.handbrake = braking ? 0 : 1;
    context.steering = kFixedOne * 3 / 4;
}

class cBenchCar final : public cCar {
public:
    cBenchCar(int32_t model, bool braking) : cCar(model), mBraking(braking) {}
    void ApplyControls(sProcessContext& context) override {
        Drive(context, mBraking);
        cCar::ApplyControls(context);
    }
    void DrawPools() { DrawHeadlights(); }

private:
    bool mBraking;
};

class cBenchBike final : public cBike {
public:
    cBenchBike(int32_t model, bool braking) : cBike(model), mBraking(braking) {}
    void ApplyControls(sProcessContext& context) override {
        Drive(context, mBraking);
        cBike::ApplyControls(context);
    }
    void DrawPools() { DrawHeadlights(); }

private:
    bool mBraking;
};

// The city, the models, the particles, the lamps' models, the sound manager
// over the bench's voices and the night; made on the first call.
void MakeTheNight() {
    static const bool made = [] {
        City();
        MakePlayerBenchServices();
        InitParticleMemory(kParticleMemorySize);
        for (int32_t model : {kCarModel, kBikeModel, kLampModel}) {
            if (!VehicleModels().MakeResident(model)) {
                std::fprintf(stderr, "vehicle model %d did not come in\n", model);
                std::abort();
            }
        }
        WriteRecord(VehicleInfoManager().Record(kCarModel)->bytes.data(), 0);
        WriteRecord(VehicleInfoManager().Record(kBikeModel)->bytes.data(), cVehicle::kCategoryBike);
        const auto lamps = static_cast<uint32_t>(cVehicleModelsPackage::kFirstModelId + kLampModel);
        cCar::SetLampModels(lamps, lamps);
        sParticleManager::SetUp(ParticleManagerRecord(0), City().Start(), 0);
        TimeCycle().Reset(0, 22 * cTimeCycle::kHour);
        static cBenchVoices voices(22050);
        SoundManager().Reset();
        SoundManager().SetVoices(&voices);
        return true;
    }();
    (void)made;
}

// The player, made once and kept for the program.
cPlayer& ThePlayer() {
    static cPlayer* player = [] {
        cPlayer* made = CreatePlayer(0);
        if (made == nullptr) {
            std::fprintf(stderr, "no player\n");
            std::abort();
        }
        return made;
    }();
    return *player;
}

// The vehicles of one run, made for it and gone after it. With
// playerDrives the player sits at the first one's wheel.
class cNightTraffic {
public:
    cNightTraffic(int32_t cars, int32_t bikes, bool playerDrives = false) : mPlayerDrives(playerDrives) {
        MakeTheNight();
        for (int32_t i = 0; i < cars + bikes; ++i) {
            const bool braking = (i & 1) == 0;
            cWheeledVehicle* vehicle = nullptr;
            if (i < cars) {
                vehicle = new cBenchCar(kCarModel, braking);
                vehicle->ApplyHandling(true, kCarModel);
            } else {
                vehicle = new cBenchBike(kBikeModel, braking);
                vehicle->ApplyHandling(true, kBikeModel);
            }
            if (playerDrives && i == 0) {
                cPlayer& player = ThePlayer();
                player.SetPosition(Place(0));
                player.GetStuntRecord() = {};
                vehicle->Seats().Occupy(&player, 0);
                vehicle->Seats().SetSeated(0, true);
            } else {
                // A driver the bench stands for: the seat held, an idle
                // task so that no road driving is given.
                vehicle->Seats().Occupy(nullptr, 0);
                vehicle->Seats().SetVirtual(0, true);
                vehicle->Tasks().SetTask(new cIdle(), cTaskManager::kPrimarySlot, true);
            }
            vehicle->SetLampKind(1);
            vehicle->SetAlive();
            vehicle->SetPosition(Place(i));
            vehicle->SetEngineRunning(true);
            mVehicles[static_cast<size_t>(i)] = vehicle;
            mHeadings[static_cast<size_t>(i)] = vehicle->GetHeading();
        }
        mCount = cars + bikes;
    }
    ~cNightTraffic() {
        if (mPlayerDrives) mVehicles[0]->Seats().ClearSeat(0);
        for (int32_t i = 0; i < mCount; ++i) delete mVehicles[static_cast<size_t>(i)];
    }
    cNightTraffic(const cNightTraffic&) = delete;
    cNightTraffic& operator=(const cNightTraffic&) = delete;

    // One frame of every vehicle; the render pass's part only on screen.
    void Frame(bool onScreen) {
        for (int32_t i = 0; i < mCount; ++i) {
            if (i == 0 && mPlayerDrives) {
                const auto start = std::chrono::steady_clock::now();
                Update(0, onScreen);
                mPlayersSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            } else {
                Update(i, onScreen);
            }
        }
        SkidMarks().Update();
        AdvanceFrameCounter();
    }
    double PlayersSeconds() const { return mPlayersSeconds; }

    // The whole pool's sounds, as the sound manager's record update hands
    // each vehicle record over, and the horn trackers.
    void SoundStep(const sSoundFrame& frame) {
        cVehicleSounds& sounds = SoundManager().VehicleSounds();
        sounds.UpdateHornTrackers();
        for (int32_t i = 0; i < mCount; ++i) sounds.UpdateVehicleRecord(mVehicles[static_cast<size_t>(i)]->SoundSlot(), frame);
    }

    cWheeledVehicle& Vehicle(int32_t i) { return *mVehicles[static_cast<size_t>(i)]; }
    int32_t Count() const { return mCount; }
    bool AllKept() const {
        return std::none_of(mVehicles.begin(), mVehicles.begin() + mCount,
                            [](const cWheeledVehicle* v) { return v->IsDying() || !v->IsAlive(); });
    }

    // The vehicles whose ground ahead a pool ray finds, from half a unit
    // above their middle: the pools find a road to lie on.
    int32_t PoolHits() {
        int32_t hits = 0;
        for (int32_t i = 0; i < mCount; ++i) {
            cWheeledVehicle& v = Vehicle(i);
            const sFixedVector lamp = v.GetPosition();
            const sShortVector f = v.GetForward();
            const sFixedVector end{lamp.x + 3 * f.x, lamp.y + 3 * f.y, lamp.z - U(1.5)};
            if (CollisionWorld().TestSegment({lamp.x, lamp.y, lamp.z + U(0.5)}, end, 0x40000f0d)) ++hits;
        }
        return hits;
    }

private:
    // Two lanes of eight, 7 units apart, east of the start.
    static sFixedVector Place(int32_t i) {
        const sFixedVector start = City().Start();
        return {start.x + U(10 + 7.0 * (i % 8)), start.y - U(i < 8 ? 5 : 9), 0};
    }

    void Update(int32_t i, bool onScreen) {
        cWheeledVehicle& vehicle = *mVehicles[static_cast<size_t>(i)];
        Hold(i, vehicle);
        vehicle.SetOnScreen(onScreen);
        vehicle.Process();
        // The player's controls come from the player's own step, not the
        // vehicle's: handed over here as that step would.
        if (i == 0 && mPlayerDrives) {
            sProcessContext context(sProcessContext::kTopSpeedIndex);
            vehicle.ApplyControls(context);
        }
        vehicle.ApplyAccumulatedForces();
        vehicle.LateProcess();
        if (onScreen) DrawEffects(vehicle);
    }

    // Back at its place at its speed, the heading on by one step.
    void Hold(int32_t i, cWheeledVehicle& vehicle) {
        int32_t& heading = mHeadings[static_cast<size_t>(i)];
        heading = static_cast<int16_t>(heading + kTurnPerFrame);
        vehicle.SetHeadingLevel(heading);
        vehicle.SetPosition(Place(i));
        // Sliding a little sideways, as a car does in a turn taken fast.
        const sShortVector f = vehicle.GetForward();
        const sShortVector r = vehicle.GetRight();
        vehicle.SetVelocity({kHeldSpeed * (f.x * 7 + r.x * 4) / 8, kHeldSpeed * (f.y * 7 + r.y * 4) / 8, 0});
        vehicle.SetAngularVelocity({});
    }

    // What the render pass asks of a visible wheeled vehicle: its light
    // sprites facing the camera (a fixed one here) and the light pools.
    static void DrawEffects(cWheeledVehicle& vehicle) {
        cWheeledVehicle::sLightSprites sprites;
        vehicle.CollectLightSprites(sprites);
        static constexpr std::array<sFixedVector, 2> kFacing{sFixedVector{kFixedOne, 0, 0},
                                                             sFixedVector{0, 0, kFixedOne}};
        for (int32_t k = 0; k < sprites.count; ++k) {
            const cWheeledVehicle::sLightSprite& s = sprites.items[static_cast<size_t>(k)];
            DrawWorldBillboard(s.kind, s.colour, kFacing, s.position, s.width / 2, s.height / 2, false);
        }
        if (vehicle.GetTypeId() == cBike::kTypeId) {
            static_cast<cBenchBike&>(vehicle).DrawPools();
        } else {
            static_cast<cBenchCar&>(vehicle).DrawPools();
        }
    }

    std::array<cWheeledVehicle*, kPoolVehicles> mVehicles{};
    std::array<int32_t, kPoolVehicles> mHeadings{};
    int32_t mCount = 0;
    bool mPlayerDrives = false;
    double mPlayersSeconds = 0;
};

// Frames timed one by one; the counters give one vehicle-update, one frame
// against the frame budget and the allocations of a frame.
void RunTraffic(benchmark::State& state, int32_t cars, int32_t bikes, bool onScreen, bool playerDrives = false) {
    SkidMarks().ResetAll();
    cNightTraffic traffic(cars, bikes, playerDrives);
    // Settled: the lamps lit, the lights and tasks in place.
    for (int32_t frame = 0; frame < 8; ++frame) traffic.Frame(onScreen);
    // The spins' grace count falls on every grounded frame the checks run.
    if (playerDrives) state.counters["stunt_checks_ran"] = ThePlayer().GetStuntRecord().airWindow < 0 ? 1 : 0;
    const uint64_t before = AllocationCount();
    const double playersBefore = traffic.PlayersSeconds();
    double seconds = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        traffic.Frame(onScreen);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        benchmark::ClobberMemory();
    }
    const double frames = static_cast<double>(state.iterations());
    state.counters["allocations_per_frame"] = static_cast<double>(AllocationCount() - before) / frames;
    if (!traffic.AllKept()) state.SkipWithError("a vehicle left the world");
    const int32_t count = traffic.Count();
    state.SetItemsProcessed(state.iterations() * count);
    state.counters["ns_per_vehicle_update"] = seconds * 1e9 / (frames * count);
    state.counters["frame_budget_ratio"] = seconds / frames / kFrameBudgetSeconds;
    state.counters["pool_rays_hit"] = traffic.PoolHits();
    if (playerDrives) state.counters["ns_player_car_update"] = (traffic.PlayersSeconds() - playersBefore) * 1e9 / frames;
    // The first vehicle brakes: its lamps' part shown and its rear light
    // held show that the frame does the work it claims.
    cWheeledVehicle& first = traffic.Vehicle(0);
    state.counters["lamps_shown"] = first.GetFlagB(cVehicle::kFlagBLightPartShown) ? 1 : 0;
    const bool rear = first.GetTypeId() == cBike::kTypeId
                          ? static_cast<cBike&>(first).GetRearLight() != cBike::kNoLight
                          : static_cast<cCar&>(first).GetRearLight(0) != cCar::kNoLight;
    state.counters["rear_light_held"] = rear ? 1 : 0;
    int32_t marks = 0;
    for (int32_t k = 0; k < cSkidMarks::kMarkCount; ++k) marks += SkidMarks().Mark(k).ownerId != sSkidMark::kFree ? 1 : 0;
    state.counters["skid_marks"] = marks;
}

void BM_CarsAtNightOnScreen(benchmark::State& state) {
    RunTraffic(state, static_cast<int32_t>(state.range(0)), 0, true);
}
BENCHMARK(BM_CarsAtNightOnScreen)->Arg(1)->Arg(kPoolVehicles)->Unit(benchmark::kMicrosecond);

void BM_CarsAtNightOffScreen(benchmark::State& state) {
    RunTraffic(state, static_cast<int32_t>(state.range(0)), 0, false);
}
BENCHMARK(BM_CarsAtNightOffScreen)->Arg(kPoolVehicles)->Unit(benchmark::kMicrosecond);

void BM_BikesAtNightOnScreen(benchmark::State& state) {
    RunTraffic(state, 0, static_cast<int32_t>(state.range(0)), true);
}
BENCHMARK(BM_BikesAtNightOnScreen)->Arg(kPoolVehicles)->Unit(benchmark::kMicrosecond);

void BM_PlayersCarAtNight(benchmark::State& state) {
    RunTraffic(state, static_cast<int32_t>(state.range(0)), 0, true, true);
}
BENCHMARK(BM_PlayersCarAtNight)->Arg(kPoolVehicles)->Unit(benchmark::kMicrosecond);

void BM_VehicleSoundsStep(benchmark::State& state) {
    cNightTraffic traffic(kPoolVehicles - kSoundBikes, kSoundBikes);
    traffic.Frame(true);
    SetVehicleAlarmKind(traffic.Vehicle(2).SoundSlot(), false, true);
    sSoundFrame frame;
    frame.playerPosition = traffic.Vehicle(0).GetPosition();
    frame.cameraValid = true;
    traffic.SoundStep(frame);
    const uint64_t before = AllocationCount();
    double seconds = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        traffic.SoundStep(frame);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        benchmark::ClobberMemory();
    }
    const double frames = static_cast<double>(state.iterations());
    state.counters["allocations_per_frame"] = static_cast<double>(AllocationCount() - before) / frames;
    state.counters["frame_budget_ratio"] = seconds / frames / kFrameBudgetSeconds;
    state.SetItemsProcessed(state.iterations() * kPoolVehicles);
    // The records that hold an engine loop, a car's or a bike's: the step
    // really sounds them.
    int32_t loops = 0;
    for (int32_t i = 0; i < kPoolVehicles; ++i) {
        for (int32_t k = 0; k < cSoundManager::kSlotCount; ++k) {
            const sSoundSlot* slot = SoundManager().Slot(traffic.Vehicle(i).SoundSlot(), k);
            if (slot == nullptr) continue;
            const int32_t d = slot->definition;
            if (d == kEngineLow || d == kEngineHigh || d == kBikeEngine) ++loops;
        }
    }
    state.counters["engine_loops"] = loops;
}
BENCHMARK(BM_VehicleSoundsStep);

}  // namespace

BENCHMARK_MAIN();
