// The sound banks' share of the main thread: the per-frame completion of
// loads and posted starts, which must stay cheaper than polling under the
// voice lock, and the vehicle-bank lookup of a play, which hands out a view
// of the buffer and must beat copying the sample out.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "engine/audio/SoundBanks.h"
#include "tools/sampledata/ByteAppend.h"

namespace {

constexpr uint8_t kVoices = 15;

// A vehicle bank of four samples, laid out as the bank format stores it.
std::vector<uint8_t> VehicleBank() {
    const uint32_t lengths[] = {5512, 5512, 6615, 3307};
    std::vector<uint8_t> bank;
    AppendLittleEndian(bank, 4, 4);
    uint32_t at = 4 + 4 * 12;
    for (const uint32_t length : lengths) {
        AppendLittleEndian(bank, at, 4);
        AppendLittleEndian(bank, 32 + length, 4);
        AppendLittleEndian(bank, 11025, 4);
        at += 32 + length;
    }
    for (const uint32_t length : lengths) {
        AppendLittleEndian(bank, 0, 4);
        AppendLittleEndian(bank, 32 + length, 4);
        bank.resize(bank.size() + 12, 0);
        AppendLittleEndian(bank, 11025, 4);
        bank.resize(bank.size() + 8, 0);
        bank.resize(bank.size() + length, 128);
    }
    return bank;
}

void BM_BankFrameNothingPending(benchmark::State& state) {
    const auto banks = std::make_unique<cSoundBanks>();
    for (auto _ : state) {
        banks->FinishLoads();
        for (uint8_t voice = 0; voice < kVoices; ++voice) {
            uint8_t slot = 0;
            int32_t* owner = nullptr;
            benchmark::DoNotOptimize(banks->TakePendingStart(voice, &slot, &owner));
        }
    }
}
BENCHMARK(BM_BankFrameNothingPending);

// The comparison: every voice's check taken under the voice lock.
void BM_BankFramePolledUnderTheLock(benchmark::State& state) {
    const auto banks = std::make_unique<cSoundBanks>();
    for (auto _ : state) {
        banks->FinishLoads();
        for (uint8_t voice = 0; voice < kVoices; ++voice) {
            uint8_t slot = 0;
            int32_t* owner = nullptr;
            banks->LockVoices();
            benchmark::DoNotOptimize(banks->TakePendingStart(voice, &slot, &owner));
            banks->UnlockVoices();
        }
    }
}
BENCHMARK(BM_BankFramePolledUnderTheLock);

void BM_VehicleBankLookup(benchmark::State& state) {
    const std::vector<uint8_t> bank = VehicleBank();
    int32_t id = 0;
    for (auto _ : state) {
        const std::optional<sSampleView> sample = FindBankSample(bank, id);
        benchmark::DoNotOptimize(sample->pcm.data());
        id = (id + 1) & 3;
    }
}
BENCHMARK(BM_VehicleBankLookup);

// The comparison: the same lookup with the sample copied out of the buffer.
void BM_VehicleBankLookupAndCopy(benchmark::State& state) {
    const std::vector<uint8_t> bank = VehicleBank();
    std::vector<uint8_t> copy;
    int32_t id = 0;
    for (auto _ : state) {
        const std::optional<sSampleView> sample = FindBankSample(bank, id);
        copy.assign(sample->pcm.begin(), sample->pcm.end());
        benchmark::DoNotOptimize(copy.data());
        id = (id + 1) & 3;
    }
}
BENCHMARK(BM_VehicleBankLookupAndCopy);

}  // namespace

BENCHMARK_MAIN();
