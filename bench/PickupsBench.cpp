// The pickups' per-frame work: every pickup's Process and the manager's
// update, as the game's process step runs them, for 25 pickups (the pool
// holds 30) and two players.
//
// Idle pickups far from both players cost the catch-box test of each
// player; pickups inside the catch box of a player who cannot take them (a
// health pickup at full health) also ask their kind every frame, which must
// stay a cheap refusal: the frame in the catch range may cost at most 1.5
// times the idle one. The manager's update with all 25 respawn memory
// entries running must cost less than twice an update with none. No case
// allocates.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "bench/AllocationCount.h"
#include "bench/WorldMemory.h"
#include "engine/peds/Player.h"
#include "engine/world/Pickups.h"

namespace {

constexpr int32_t kPickups = 25;
constexpr int32_t kOne = 4096;

class cBenchPickupWorld {
public:
    cBenchPickupWorld() {
        static cBenchEntityWorldMemory memory(0);
        MakePlayerBenchServices();
        ResetPickupManager();
        for (int32_t index = 0; index < 2; ++index) {
            if (cPlayer* player = CreatePlayer(index)) {
                player->SetPosition({(2 + index) * kOne, 2 * kOne, 0});
                player->SetHealth(cPlayer::kMaxHealth);
                mPlayers.push_back(player);
            }
        }
    }
    ~cBenchPickupWorld() {
        ProcessLists().ClearProcessLists();
        DestroyPlayers();
        ResetPickupManager();
    }

    // Health pickups round the players (in catch range) or spread over the
    // far side of the sector.
    bool MakePickups(bool inRange) {
        for (int32_t i = 0; i < kPickups; ++i) {
            const sFixedVector at = inRange ? sFixedVector{2 * kOne + (i % 3) * kOne / 2, 2 * kOne, 0}
                                            : sFixedVector{(20 + (i % 5) * 5) * kOne, (20 + (i / 5) * 5) * kOne, 0};
            cBasePickup* pickup = CreatePickupByKind(kPickupHealth, at, 0, cBasePickup::kNoTimer, 0);
            if (pickup == nullptr) return false;
            mPickups.push_back(pickup);
        }
        return mPlayers.size() == 2;
    }

    const std::vector<cBasePickup*>& Pickups() const { return mPickups; }

private:
    std::vector<cPlayer*> mPlayers;
    std::vector<cBasePickup*> mPickups;
};

void RunPickups(benchmark::State& state, bool inRange) {
    cBenchPickupWorld world;
    if (!world.MakePickups(inRange)) {
        state.SkipWithError("no room for the pickups or the players");
        return;
    }
    const uint64_t allocations = AllocationCount();
    for (auto _ : state) {
        for (cBasePickup* pickup : world.Pickups()) pickup->Process();
        UpdatePickupManager();
    }
    for (const cBasePickup* pickup : world.Pickups()) {
        if (pickup->GetState() != cBasePickup::kWaiting) state.SkipWithError("a pickup was taken");
    }
    if (AllocationCount() != allocations) state.SkipWithError("the frame allocated");
    state.SetItemsProcessed(state.iterations() * kPickups);
}

void BM_PickupsFarFromThePlayers(benchmark::State& state) { RunPickups(state, false); }
BENCHMARK(BM_PickupsFarFromThePlayers);

void BM_PickupsInTheCatchRange(benchmark::State& state) { RunPickups(state, true); }
BENCHMARK(BM_PickupsInTheCatchRange);

void RunManager(benchmark::State& state, bool fullMemory) {
    ResetPickupManager();
    if (fullMemory) {
        for (int32_t i = 0; i < cPickupManager::kMemoryEntries; ++i) {
            PickupManager().RememberPickup({i * kOne, 0, 0}, kPickupHealth, INT16_MAX, 0);
        }
    }
    const uint64_t allocations = AllocationCount();
    for (auto _ : state) {
        UpdatePickupManager();
        // The entries keep running: topped up outside the measure would
        // cost more than the update itself.
        if (fullMemory && PickupManager().Memory()[0].timer < 4) {
            state.PauseTiming();
            ResetPickupManager();
            for (int32_t i = 0; i < cPickupManager::kMemoryEntries; ++i) {
                PickupManager().RememberPickup({i * kOne, 0, 0}, kPickupHealth, INT16_MAX, 0);
            }
            state.ResumeTiming();
        }
    }
    if (AllocationCount() != allocations) state.SkipWithError("the update allocated");
    ResetPickupManager();
}

void BM_ManagerUpdateEmptyMemory(benchmark::State& state) { RunManager(state, false); }
BENCHMARK(BM_ManagerUpdateEmptyMemory);

void BM_ManagerUpdateFullMemory(benchmark::State& state) { RunManager(state, true); }
BENCHMARK(BM_ManagerUpdateFullMemory);

}  // namespace

BENCHMARK_MAIN();
