// Score lists and challenges. Every game event goes to every score list and
// every active challenge on the main thread, and most events concern none
// of them, so such an event must cost next to nothing and allocate nothing.
// Compared: one event handed to 16 score lists of two rules each plus 3
// active challenges, against the bare name comparisons of those rules and
// triggers. The lists and challenges must stay under 2 us in a release
// build and within three times the bare comparisons.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "services/facade/ZentrikHost.h"
#include "services/gameservices/BVChallenges.h"
#include "services/gameservices/BVScores.h"
#include "services/gameservices/EventTrigger.h"

namespace {

// Setups and trigger states stay in memory here rather than in the user's file.
class cBenchHost {
public:
    cBenchHost() : mOverride(sZentrikHostLayers{.userDefaults = &mDefaults, .wallClock = &mClock}) {}

private:
    cMemoryUserDefaults mDefaults;
    cManualWallClock mClock;
    cZentrikHostOverride mOverride;
};

const cDynamicValue::Map kArguments = {
    {"cash", 2500.0}, {"mission", "KEN_A03"}, {"seconds", 412.5}, {"vehicle", "taxi"}};

constexpr size_t kLists = 16;
constexpr size_t kChallenges = 3;

std::string Setup() {
    tJson lists = tJson::array();
    for (size_t i = 0; i < kLists; ++i) {
        const std::string event = "score." + std::to_string(i);
        lists.push_back({{"list_id", i},
                         {"name", "League"},
                         {"image_id", "i"},
                         {"rules",
                          {{"score_events",
                            {{{"event", event}, {"property", "cash"}, {"modifier", 1.0}},
                             {{"event", event}, {"property", "seconds"}, {"modifier", -1.0}}}},
                           {"submit_events", {"submit." + std::to_string(i)}},
                           {"reset_events", tJson::array()}}}});
    }
    return lists.dump();
}

void ActivateChallenges(BVChallenges& challenges) {
    for (size_t i = 0; i < kChallenges; ++i) {
        BVChallenges::Challenge challenge;
        challenge.id = "c" + std::to_string(i);
        challenge.trigger.emplace().accumulator =
            triggerAccumulator{"challenge." + std::to_string(i), "cash", 1e9, {}};
        challenges.active.push_back(challenges.makeTrigger(challenge));
    }
}

void BM_EventForNoListOrChallenge(benchmark::State& state) {
    cBenchHost host;
    BVScores scores;
    scores.gotSetupFromBackend(Setup());
    BVChallenges challenges;
    ActivateChallenges(challenges);
    for (auto _ : state) {
        challenges.event("mission.passed", kArguments);
        scores.event("mission.passed", kArguments);
    }
}
BENCHMARK(BM_EventForNoListOrChallenge);

void BM_NameComparisons(benchmark::State& state) {
    std::vector<std::string> names;
    for (size_t i = 0; i < kLists * 4 + kChallenges; ++i) names.push_back("score." + std::to_string(i));
    for (auto _ : state) {
        for (const std::string& name : names) benchmark::DoNotOptimize(name == "mission.passed");
    }
}
BENCHMARK(BM_NameComparisons);

}  // namespace

BENCHMARK_MAIN();
