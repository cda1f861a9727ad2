// One frame of the water and ambient emitters as their owners drive them:
// jet splashes fed a drop each frame (a fire truck's streams), boat wakes
// fed a trail point each frame, a cloud layer sent a cloud upwind each
// frame and luck swirls sent a swirl each frame. Each runs against plain
// emitters of the same sizes doing the base update and emission, the part
// of the frame every emitter pays anyway. Their own steps add a few
// multiplies per blim (drag, fall, follow) and at most a normalisation or
// three random numbers per emission: each must stay within 3x the plain
// frame.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "bench/ParticleBenchWorld.h"
#include "engine/world/AmbientEmitters.h"
#include "engine/world/WaterEmitters.h"

namespace {

constexpr int32_t kEach = 8;
constexpr int32_t kMiddle = kParticleBenchMiddle;

// A boat the wakes trail; it never moves itself.
class cBenchBoat final : public cEntity {
public:
    cBenchBoat() : cEntity(4, 0) {}
    int32_t GetTypeId() const override { return 41; }
    void Render(const cBaseCam&) override {}
};

void EnsureWorld() {
    static const bool made = (MakeParticleBenchWorld(64), true);
    (void)made;
}

sFixedVector Place(int32_t i) { return {kMiddle + kFixedOne * (i % 6), kMiddle + kFixedOne * (i / 6), 0}; }

// The emitters of one kind, made at the start of a run and deleted after.
template <class Emitter>
class tEmitterSet {
public:
    template <class Make>
    explicit tEmitterSet(int32_t count, Make make) {
        for (int32_t i = 0; i < count; ++i) {
            if (Emitter* emitter = make(i)) mEmitters.push_back(emitter);
        }
    }
    ~tEmitterSet() {
        for (Emitter* emitter : mEmitters) emitter->Delete(true);
    }
    tEmitterSet(const tEmitterSet&) = delete;
    tEmitterSet& operator=(const tEmitterSet&) = delete;

    template <class Feed>
    void RunFrames(benchmark::State& state, Feed feed) {
        uint32_t frame = 0;
        for (auto _ : state) {
            for (Emitter* emitter : mEmitters) {
                feed(*emitter, frame);
                emitter->Process();
            }
            ++frame;
            benchmark::ClobberMemory();
        }
        int64_t blims = 0;
        for (const Emitter* emitter : mEmitters) blims += emitter->LiveCount();
        state.counters["blims"] = static_cast<double>(blims);
        state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(mEmitters.size()));
    }

private:
    std::vector<Emitter*> mEmitters;
};

void RunPlain(benchmark::State& state, int32_t count, uint8_t capacity, int32_t scale) {
    EnsureWorld();
    tEmitterSet<cParticleEmitterBase> plain(
        count, [&](int32_t i) { return new cParticleEmitterBase(Place(i), capacity, scale); });
    plain.RunFrames(state, [](cParticleEmitterBase& emitter, uint32_t) { emitter.Emit(); });
}

void BM_JetSplashFrame(benchmark::State& state) {
    EnsureWorld();
    tEmitterSet<cParticleEmitterWaterSplash> jets(kEach, [](int32_t i) {
        return new cParticleEmitterWaterSplash(Place(i), {0, kFixedOne, kFixedOne}, 2457, 1, 0, 0x7F39);
    });
    jets.RunFrames(state, [](cParticleEmitterWaterSplash& jet, uint32_t) {
        sFixedVector direction{0, kFixedOne, kFixedOne};
        jet.SetJetVelocity(direction);
        jet.Emit();
    });
}
BENCHMARK(BM_JetSplashFrame);

void BM_PlainFrameOfTheJetsSize(benchmark::State& state) {
    RunPlain(state, kEach, cParticleEmitterWaterSplash::kCapacity, cParticleEmitterWaterSplash::kScale);
}
BENCHMARK(BM_PlainFrameOfTheJetsSize);

void BM_WakeFrame(benchmark::State& state) {
    EnsureWorld();
    std::vector<cBenchBoat*> boats;
    tEmitterSet<cBoatWakeEmitter> wakes(kEach, [&](int32_t i) {
        auto* boat = new cBenchBoat;
        boat->SetPosition(Place(i));
        boats.push_back(boat);
        return new cBoatWakeEmitter(*boat);
    });
    wakes.RunFrames(state, [](cBoatWakeEmitter& wake, uint32_t frame) {
        // A point a little further on each frame, back to the start now and
        // then, so that some are covered by the last and some are not.
        wake.EmitTrail({0, static_cast<int32_t>(frame % 16) * kFixedOne / 4, 0}, kFixedOne);
    });
    for (cBenchBoat* boat : boats) boat->Delete(true);
}
BENCHMARK(BM_WakeFrame);

void BM_PlainFrameOfTheWakesSize(benchmark::State& state) {
    RunPlain(state, kEach, cBoatWakeEmitter::kWakeCapacity, cBoatWakeEmitter::kWakeScale);
}
BENCHMARK(BM_PlainFrameOfTheWakesSize);

void BM_CloudFrame(benchmark::State& state) {
    EnsureWorld();
    const sShortVector wind{kFixedOne, kFixedOne / 2, 0};
    tEmitterSet<cParticleEmitterClouds> layers(1, [&](int32_t i) { return new cParticleEmitterClouds(Place(i), wind); });
    layers.RunFrames(state, [&](cParticleEmitterClouds& clouds, uint32_t) { clouds.EmitCloud(wind, false); });
}
BENCHMARK(BM_CloudFrame);

void BM_PlainFrameOfTheCloudsSize(benchmark::State& state) {
    RunPlain(state, 1, cParticleEmitterClouds::kCapacity, cParticleEmitterClouds::kScale);
}
BENCHMARK(BM_PlainFrameOfTheCloudsSize);

void BM_EnergyFrame(benchmark::State& state) {
    EnsureWorld();
    tEmitterSet<cParticleEmitterEnergy> swirls(kEach, [](int32_t i) { return new cParticleEmitterEnergy(Place(i)); });
    swirls.RunFrames(state, [](cParticleEmitterEnergy& energy, uint32_t) { energy.EmitSwirl(true); });
}
BENCHMARK(BM_EnergyFrame);

void BM_PlainFrameOfTheSwirlsSize(benchmark::State& state) {
    RunPlain(state, kEach, cParticleEmitterEnergy::kCapacity, cParticleEmitterEnergy::kScale);
}
BENCHMARK(BM_PlainFrameOfTheSwirlsSize);

}  // namespace

BENCHMARK_MAIN();
