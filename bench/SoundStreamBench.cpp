// The music stream's hot paths, on OpenAL's null device.
//
// - The radio director's frame step (UpdateRadio) while a station plays in
//   a car, the stream's own frame step and volume ramp included: it must
//   stay under 5 microseconds (0.015 % of a 33,333-microsecond frame) and
//   make no allocation. BM_ChooseStream shows what the choice alone costs.
// - The stream thread's refill work for one half of the buffer: decoding
//   98,304 bytes of 48 kHz stereo MP3 and uploading them into an OpenAL
//   buffer. The half plays for 512 ms, and the thread pauses 30 ms between
//   refills: the step must take well under the pause (below 10 ms), which
//   leaves the source fed more than fifty times faster than it drains.
//   BM_DecodeHalf is the decoding alone.

#include <benchmark/benchmark.h>

#include <AL/al.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <thread>
#include <vector>

#include "bench/AllocationCount.h"
#include "bench/BenchFolder.h"
#include "engine/audio/AudioBaseOAL.h"
#include "engine/audio/Mp3Decoder.h"
#include "engine/audio/SoundFrame.h"
#include "engine/audio/SoundManager.h"
#include "engine/audio/WavStream.h"
#include "engine/foundation/RomArchive.h"
#include "platform/host/HostFolders.h"
#include "tools/sampledata/ArchiveWriter.h"
#include "tools/sampledata/StreamWriter.h"

namespace {

// An engine and a radio over an archive with the stream headers and a
// bundle with two 4-second stereo stations.
class cBenchRadio {
public:
    cBenchRadio() : mFolder("mvk-stream-bench") {
        setenv("ALSOFT_DRIVERS", "null", 0);
        SetBundleFolder(mFolder.Path().string());
        for (const int32_t index : {0, 2}) WriteTone(index);
        const std::vector<sArchiveFile> files = {{"strippedwavheader.bin", std::vector<uint8_t>(33 * 40)},
                                                 {"strippedwav.bin", std::vector<uint8_t>(64)}};
        if (!WriteRomArchive(mFolder.Path(), files, nullptr)) std::abort();
        mArchive.InitWithoutResourceManager();
        mEngine = std::make_unique<cAudioBaseOAL>(&mArchive);
        if (!mEngine->Init(15, 1, 156, cSoundBanks::kBankTable.data())) std::abort();
        mRadio = std::make_unique<cWavStream>(mManager, mEngine.get(), &mArchive);
        if (!mRadio->Init()) std::abort();
        mRadio->CopySettings(10, 10);
        const sSoundFrame idle;
        for (int32_t i = 0; i < cSoundManager::kPdaExitFrames; ++i) mManager.Process(idle);
    }
    ~cBenchRadio() {
        mRadio->Stream().Shutdown();
        mRadio.reset();
        mEngine->Shutdown();
    }
    cBenchRadio(const cBenchRadio&) = delete;
    cBenchRadio& operator=(const cBenchRadio&) = delete;

    static void WriteTone(int32_t index) {
        sStreamTone tone;
        tone.index = index;
        tone.file = StreamFileName(index);
        tone.ms = 4000;
        tone.rate = 48000;
        tone.channels = 2;
        tone.kbps = 128;
        tone.fromHz = 300.0;
        tone.toHz = 600.0;
        std::vector<uint8_t> mp3;
        if (!EncodeStreamTone(tone, mp3, nullptr)) std::abort();
        std::ofstream out(std::filesystem::path(GetBundleFolder()) / tone.file, std::ios::binary);
        out.write(reinterpret_cast<const char*>(mp3.data()), static_cast<std::streamsize>(mp3.size()));
    }

    // In a car with station 0 playing at full volume.
    void PlayStation() {
        mRadio->SetSelectedPosition(0);
        for (int32_t i = 0; i < 200; ++i) {
            Drive();
            mRadio->UpdateRadio(mFrame);
            const cSoundStreamOAL& stream = mRadio->Stream();
            if (stream.CurrentIndex() == 0 && stream.State() == cSoundStream::kPlaying &&
                stream.CurrentVolume() == stream.TargetVolume() && stream.TargetVolume() > 0) {
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        std::abort();
    }

    void Drive() {
        mManager.MarkPlayerInVehicle();
        mManager.MarkEngineRunning(true);
    }

    cWavStream& Radio() { return *mRadio; }
    const sSoundFrame& Frame() const { return mFrame; }

private:
    cBenchFolder mFolder;
    cRomArchive mArchive;
    std::unique_ptr<cAudioBaseOAL> mEngine;
    cSoundManager mManager;
    std::unique_ptr<cWavStream> mRadio;
    sSoundFrame mFrame;
};

void BM_RadioUpdate(benchmark::State& state) {
    cBenchRadio bench;
    bench.PlayStation();
    const uint64_t before = AllocationCount();
    for (auto _ : state) {
        bench.Drive();
        bench.Radio().UpdateRadio(bench.Frame());
    }
    state.counters["allocations"] = static_cast<double>(AllocationCount() - before);
    state.counters["stream"] = bench.Radio().Stream().CurrentIndex();
}
BENCHMARK(BM_RadioUpdate);

void BM_ChooseStream(benchmark::State& state) {
    cBenchRadio bench;
    bench.PlayStation();
    for (auto _ : state) {
        bench.Drive();
        benchmark::DoNotOptimize(bench.Radio().ChooseStream(bench.Frame()));
    }
}
BENCHMARK(BM_ChooseStream);

// A looping decoder over station 0, as the stream thread holds it.
struct sBenchDecoder {
    sBenchDecoder() : folder("mvk-decode-bench") {
        setenv("ALSOFT_DRIVERS", "null", 0);
        SetBundleFolder(folder.Path().string());
        cBenchRadio::WriteTone(0);
        InitMp3Library();
        if (!decoder.Open(StreamFileName(0))) std::abort();
        decoder.loop = true;
    }
    ~sBenchDecoder() { ExitMp3Library(); }
    sBenchDecoder(const sBenchDecoder&) = delete;
    sBenchDecoder& operator=(const sBenchDecoder&) = delete;

    cBenchFolder folder;
    sMp3Decoder decoder;
    std::vector<uint8_t> half = std::vector<uint8_t>(SoundStreamLayout::kHalfBytes);
};

void BM_DecodeHalf(benchmark::State& state) {
    sBenchDecoder bench;
    uint64_t bytes = 0;
    for (auto _ : state) {
        bytes += bench.decoder.Decode(bench.half);
        if (bench.decoder.IsEnded()) bench.decoder.RestartLoop();
    }
    state.SetBytesProcessed(static_cast<int64_t>(bytes));
}
BENCHMARK(BM_DecodeHalf)->Unit(benchmark::kMillisecond);

void BM_DecodeAndUploadHalf(benchmark::State& state) {
    // The engine gives the upload a context on the null device.
    cBenchRadio radio;
    sBenchDecoder bench;
    ALuint buffer = 0;
    alGenBuffers(1, &buffer);
    uint64_t bytes = 0;
    const uint64_t before = AllocationCount();
    for (auto _ : state) {
        const uint32_t decoded = bench.decoder.Decode(bench.half);
        alBufferData(buffer, AL_FORMAT_STEREO16, bench.half.data(), static_cast<ALsizei>(decoded), 48000);
        bytes += decoded;
        if (bench.decoder.IsEnded()) bench.decoder.RestartLoop();
    }
    state.counters["allocations_outside_openal"] = static_cast<double>(AllocationCount() - before);
    state.SetBytesProcessed(static_cast<int64_t>(bytes));
    alDeleteBuffers(1, &buffer);
}
BENCHMARK(BM_DecodeAndUploadHalf)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
