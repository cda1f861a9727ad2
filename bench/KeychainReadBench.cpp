// Reads of keychain values through the store's read cache. The game services
// read the user, the device id and the switches on every request and event;
// the cache keeps those reads off the keychain, whose every read opens a file
// and unseals it. Compared: a read served from the cache against one that
// goes to the file keychain (the cache reset before each read), for a small
// switch and for a signed-in user's record.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "bench/BenchFolder.h"
#include "services/facade/ZentrikHost.h"
#include "services/state/BVState.h"

namespace {

class cBenchKeychain {
public:
    cBenchKeychain() {
        mKeychain.emplace(mFolder.Path() / "keychain", "BENCH.zentrik.bench");
        mOverride.emplace(sZentrikHostLayers{.keychain = &*mKeychain});
        BVState::AccessGroup = "BENCH.zentrik";
    }
    ~cBenchKeychain() {
        mOverride.reset();
        mKeychain.reset();
        BVState::ResetCaches();
    }

private:
    cBenchFolder mFolder{"zentrik-bench"};
    std::optional<cFileKeychain> mKeychain;
    std::optional<cZentrikHostOverride> mOverride;
};

std::string Value(int64_t size) { return std::string(static_cast<size_t>(size), 'v'); }

void CachedRead(benchmark::State& state) {
    cBenchKeychain keychain;
    BVState::KeychainWrite("value", Value(state.range(0)));
    BVState::KeychainRead("value", "");
    for (auto _ : state) benchmark::DoNotOptimize(BVState::KeychainRead("value", ""));
}
BENCHMARK(CachedRead)->Arg(1)->Arg(600);

void KeychainFileRead(benchmark::State& state) {
    cBenchKeychain keychain;
    BVState::KeychainWrite("value", Value(state.range(0)));
    for (auto _ : state) {
        BVState::ResetCaches();
        benchmark::DoNotOptimize(BVState::KeychainRead("value", ""));
    }
}
BENCHMARK(KeychainFileRead)->Arg(1)->Arg(600);

}  // namespace

BENCHMARK_MAIN();
