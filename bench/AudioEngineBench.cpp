// The audio engine's hot paths on the device ALSOFT_DRIVERS selects (null in
// CI).
//
// - AudioFrameStep with all 15 voices playing runs every frame: it must stay
//   under 50 microseconds, against a 33,333-microsecond frame, with no
//   allocation of the engine's own (the counter shows every allocation of
//   the program, OpenAL's included).
// - Replaying a cached effect (play, stop, and the three frames that give
//   its source back) must cost less than twice the bare OpenAL calls that
//   the same cycle makes (BM_BareOpenALCycle): the voice choice, the slot
//   search, the voice lock and three frames of housekeeping together cost
//   less than the OpenAL work itself.

#include <benchmark/benchmark.h>

#include <AL/al.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "bench/AllocationCount.h"
#include "bench/BenchFolder.h"
#include "engine/audio/AudioBaseOAL.h"
#include "engine/foundation/ResourceManager.h"
#include "engine/foundation/RomArchive.h"
#include "platform/base/Clock.h"
#include "platform/host/HostFolders.h"
#include "tests/engine/audio/SoundBankFixture.h"
#include "tools/sampledata/ArchiveWriter.h"

namespace {

constexpr int32_t kVoices = 15;
constexpr uint32_t kFullSettings = (10u << 7) | (10u << 3);
constexpr size_t kSampleBytes = 4000;  // half a second at 8 kHz

// An engine over an archive holding one 4,000-byte effect, cached in its
// slot before the benchmark starts.
class cBenchEngine {
public:
    cBenchEngine() : mFolder("mvk-audio-bench") {
        SetBundleFolder(mFolder.Path().string());
        const std::vector<sArchiveFile> files = {{"resbnk.bin", BankBytes({{Pcm(kSampleBytes, 0), 8000}})}};
        if (!WriteRomArchive(mFolder.Path(), files, nullptr)) std::abort();
        mArchive.InitWithoutResourceManager();
        mPrevious = SetResourceManager(&mManager);
        mManager.StartThread();
        mEngine = std::make_unique<cAudioBaseOAL>(&mArchive);
        if (!mEngine->Init(kVoices, 1, 156, cSoundBanks::kBankTable.data())) std::abort();
        Frame();
        const int32_t voice = Play(cAudioBaseOAL::kOnce);
        while (mEngine->Voice(voice).source < 0) {
            SleepMicroseconds(200);
            Frame();
        }
        mEngine->StopVoice(voice, true);
        for (int i = 0; i < 3; ++i) Frame();
    }
    ~cBenchEngine() {
        mEngine->Shutdown();
        mEngine.reset();
        mManager.StopThread();
        SetResourceManager(mPrevious);
    }
    cBenchEngine(const cBenchEngine&) = delete;
    cBenchEngine& operator=(const cBenchEngine&) = delete;

    int32_t Play(int32_t loop) {
        return mEngine->PlaySound(0, 100, 2, loop, cAudioBaseOAL::kModeEffect, 64, 0, nullptr);
    }
    void Frame() { mEngine->AudioFrameStep(kFullSettings, 4096, 4096, false, false); }
    cAudioBaseOAL& Engine() { return *mEngine; }

private:
    cBenchFolder mFolder;
    cRomArchive mArchive;
    cResourceManagerThread mManager{&mArchive};
    cResourceManagerThread* mPrevious = nullptr;
    std::unique_ptr<cAudioBaseOAL> mEngine;
};

void BM_AudioFrameStep15Voices(benchmark::State& state) {
    cBenchEngine bench;
    for (int32_t i = 0; i < kVoices; ++i) {
        if (bench.Play(cAudioBaseOAL::kLoop) != i) state.SkipWithError("a voice did not start");
    }
    const uint64_t before = AllocationCount();
    int64_t frames = 0;
    for (auto _ : state) {
        bench.Frame();
        ++frames;
    }
    benchmark::DoNotOptimize(bench.Engine().PlayingMask());
    state.counters["allocations/frame"] =
        static_cast<double>(AllocationCount() - before) / static_cast<double>(std::max<int64_t>(frames, 1));
}
BENCHMARK(BM_AudioFrameStep15Voices);

void BM_ReplayCachedEffect(benchmark::State& state) {
    cBenchEngine bench;
    cAudioBaseOAL& engine = bench.Engine();
    for (auto _ : state) {
        const int32_t voice = bench.Play(cAudioBaseOAL::kOnce);
        engine.StopVoice(voice, true);
        for (int i = 0; i < 3; ++i) engine.Update();
    }
}
BENCHMARK(BM_ReplayCachedEffect);

// The OpenAL calls of one replay cycle without the engine: upload, queue,
// the source's settings, play, and the stop, unqueue and buffer rebuild.
void BM_BareOpenALCycle(benchmark::State& state) {
    cBenchEngine bench;  // the device and context
    const std::vector<uint8_t> pcm = Pcm(kSampleBytes, 0);
    ALuint source = 0;
    ALuint buffers[2] = {};
    alGenSources(1, &source);
    alGenBuffers(2, buffers);
    for (auto _ : state) {
        alBufferData(buffers[0], AL_FORMAT_MONO8, pcm.data(), static_cast<ALsizei>(pcm.size()), 8000);
        alSourceQueueBuffers(source, 1, &buffers[0]);
        alSourcei(source, AL_LOOPING, AL_FALSE);
        alSourcef(source, AL_GAIN, 100.0f / 127.0f);
        alSourcef(source, AL_PITCH, 1.0f);
        alSource3f(source, AL_POSITION, -0.2f, 0.0f, 0.0f);
        alSourcef(source, AL_MAX_DISTANCE, 1000000.0f);
        alSourcePlay(source);
        alSourcef(source, AL_GAIN, 0.0f);
        alSourcePause(source);
        alSourceStop(source);
        ALuint unqueued = 0;
        alSourceUnqueueBuffers(source, 1, &unqueued);
        alSourcei(source, AL_BUFFER, 0);
        alDeleteBuffers(2, buffers);
        alGenBuffers(2, buffers);
    }
    alDeleteSources(1, &source);
    alDeleteBuffers(2, buffers);
}
BENCHMARK(BM_BareOpenALCycle);

}  // namespace

BENCHMARK_MAIN();
