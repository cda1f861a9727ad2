// The sensor cones over a crowd in the sample city: 20 armed peds (police
// and a gang they are hostile to) standing within each other's reach at the
// player's start, among 200 more peds spread over the nine resident sectors,
// and the armed player in the middle of the crowd.
//
// The AI cones' update for the 20 peds (validation, the scans of the peds
// and vehicles under each cone and the ranking) must beat the same choice
// made over every ped and vehicle of the process lists: the scans pay only
// for the sector cells under the cone. Likewise the player's per-frame
// update (validation and the scans of peds, vehicles and players) against
// the same choice over every entity: the same tests in the same order (in
// view, in the cone, not left out) over the process lists, which must come to
// the same target. The player's acquisition, which runs when the player
// asks for a target, scans within 100 units band by band; its figure is
// given beside them. None of the loops allocates.

#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/AllocationCount.h"
#include "bench/SampleCityWorld.h"
#include "engine/core/ProcessLists.h"
#include "engine/peds/Ped.h"
#include "engine/peds/PedInfo.h"
#include "engine/peds/Player.h"
#include "engine/peds/PlayerSensorCone.h"
#include "engine/peds/Weapons.h"
#include "engine/renderer/BaseCam.h"
#include "engine/vehicles/Vehicle.h"
#include "tools/sampledata/PedInfoWriter.h"

namespace {

constexpr int32_t kCrowd = 20;
constexpr int32_t kFarPeds = 200;
constexpr int32_t kPistol = 5;
constexpr int32_t kPoliceType = 10;
constexpr int32_t kGangType = 2;
constexpr uint32_t kPedAndVehicleLists = 1u | (1u << 4) | (1u << 5);
constexpr int32_t kOpenRideTypeId = 46;
constexpr uint16_t kProofUntargetable = 1u << 8;
constexpr uint16_t kProofPlayerOwned = 1u << 15;

class cBenchPed : public cPed {
public:
    cBenchPed() : cPed(0, 0) {}
    void Render(const cBaseCam&) override {}
};

class cCrowd {
public:
    cCrowd() {
        City();
        static const bool once = [] {
            MakePlayerBenchServices();
            CreateWeaponPool();
            std::string text, error;
            std::vector<uint8_t> file;
            if (!ReadTextFile(MVK_SAMPLE_PEDINFO, text, &error) || !ConvertPedInfoText(text, file, &error) ||
                !PedInfo().Build(file, &error)) {
                std::fprintf(stderr, "pedinfo: %s\n", error.c_str());
                std::abort();
            }
            return true;
        }();
        (void)once;
        const sFixedVector start = City().Start();
        mPlayer = CreatePlayer(0);
        if (mPlayer == nullptr) std::abort();
        mPlayer->SetPosition(start);
        mPlayer->SetHeading(0);
        Arm(*mPlayer);
        // The crowd: a 5 x 4 block two units apart, police and gang in turn,
        // every fourth one in view of the player.
        for (int32_t i = 0; i < kCrowd; ++i) {
            cBenchPed* ped = Add({start.x + U(2.0 * (i % 5) - 4.0), start.y + U(3.0 + 2.0 * (i / 5)), start.z},
                                 i % 2 == 0 ? kPoliceType : kGangType);
            ped->SetHeading(i * 0x3000);
            ped->SetOnScreen(i % 4 == 0);
            Arm(*ped);
            mCrowd[static_cast<size_t>(i)] = ped;
        }
        // The rest of the resident sectors' population: out of the player's
        // reach and out of view, though some are seen by the crowd's cones.
        const double x0 = City().CentreX() - 74.0;
        const double y0 = City().CentreY() - 74.0;
        for (int32_t i = 0; i < kFarPeds; ++i) {
            const sFixedVector at{U(x0 + 7.4 * (i % 20)), U(y0 + 14.8 * (i / 20)), start.z};
            if (IsWithinDistance(at, start, U(40.0))) continue;
            mOthers.push_back(Add(at, 1));
        }
    }
    ~cCrowd() {
        mPlayer->GetPlayerSensorCone().ClearTargets();
        mPlayer->SetLockOnTarget(nullptr);
        for (cBenchPed* ped : mCrowd) {
            static_cast<cAISensorCone&>(ped->GetSensorCone()).ClearTargets();
        }
        for (cBenchPed* ped : mCrowd) delete ped;
        for (cBenchPed* ped : mOthers) delete ped;
        DestroyPlayers();
    }

    std::array<cBenchPed*, kCrowd>& Peds() { return mCrowd; }
    cPlayer& Player() { return *mPlayer; }

    static sConeQuery LookOf(cPed& ped) {
        const sShortVector f = ped.GetForward();
        return BuildConeQuery(&ped, nullptr, ped.GetPosition(), {f.x, f.y, f.z}, GetSensorRange(ped),
                              sConeQuery::kPedNearOffset);
    }

private:
    static void Arm(cPed& ped) {
        ped.GiveWeapon(kPistol, 999, false);
        ped.GetWeaponInventory().SelectWeapon(kPistol);
    }
    static cBenchPed* Add(const sFixedVector& at, int32_t type) {
        auto* ped = new cBenchPed;
        ped->SetPedType(type, 0);
        ped->SetAlive();
        ped->SetPosition(at);
        return ped;
    }

    cPlayer* mPlayer = nullptr;
    std::array<cBenchPed*, kCrowd> mCrowd{};
    std::vector<cBenchPed*> mOthers;
};

// The AI cone's choice made over every entity of the peds' and vehicles'
// process lists instead of the sector cells under the cone: the same cone
// test and the same offer of what it lets through.
void ChooseOverAllEntities(cAISensorCone& cone, const sConeQuery& query) {
    const auto& owner = static_cast<const cPed&>(*query.owner);
    const int64_t reach = query.LengthSquared();
    cProcessListIterator entities;
    for (cEntity* entity = entities.Begin(kPedAndVehicleLists); entity != nullptr; entity = entities.Next()) {
        if (entity == query.owner || entity == cone.GetTarget() || entity == cone.GetSeen()) continue;
        if (TestEntityInCone(cone, query, *entity, query.owner, reach, false, false) != kConeInside) continue;
        const bool nonHostile = IsFriendOf(owner, *entity) || !owner.IsHostile(entity);
        cone.Consider(query, *entity, nonHostile, IsPedTypeId(entity->GetTypeId()));
    }
}

// What the player's scans leave out: the player, its vehicle and its target,
// a ped seated out of the open, what is never targetable or is the player's
// own, and the player's friends.
bool IsLeftOut(const cPlayerSensorCone& cone, const sConeQuery& query, const cEntity& entity) {
    const auto& owner = static_cast<const cPed&>(*query.owner);
    if (&entity == query.owner || &entity == cone.GetTarget() || &entity == owner.GetVehicle()) return true;
    if (const cPed* ped = AsPed(entity); ped != nullptr && ped->GetVehicle() != nullptr) {
        const auto* car = dynamic_cast<const cVehicle*>(ped->GetVehicle());
        if (ped->GetVehicle()->GetTypeId() != kOpenRideTypeId && (car == nullptr || !car->HasModelFlag4())) return true;
    }
    const uint16_t proofs = entity.ProofFlags();
    if ((proofs & kProofUntargetable) != 0) return true;
    if ((proofs & kProofPlayerOwned) != 0 && entity.GetPlayerIndex() == cone.PlayerIndex()) return true;
    return IsFriendOf(owner, entity);
}

// The player's choice over every entity of the lists: the same tests in the
// same order as its scans (in view, inside the cone, not left out), and the
// same offer of what they let through.
void ChooseOverAllEntities(cPlayerSensorCone& cone, const sConeQuery& query) {
    const int64_t reach = query.LengthSquared();
    const sEntityAimFlags flags = GetEntityAimFlags(*query.owner);
    cProcessListIterator entities;
    for (cEntity* entity = entities.Begin(kPedAndVehicleLists); entity != nullptr; entity = entities.Next()) {
        if (!entity->IsOnScreen()) continue;
        const eConeHit hit =
            TestEntityInCone(cone, query, *entity, nullptr, reach, flags.aimsFromClosedVehicle, flags.onFoot);
        if (hit != kConeMiss && !IsLeftOut(cone, query, *entity)) cone.ConsiderTarget(query, *entity, nullptr, hit);
    }
}

void CheckNoAllocations(benchmark::State& state, uint64_t before) {
    if (AllocationCount() != before) state.SkipWithError("the loop allocated");
}

void BM_AIConeUpdate(benchmark::State& state) {
    cCrowd crowd;
    const uint64_t before = AllocationCount();
    for (auto _ : state) {
        for (cBenchPed* ped : crowd.Peds()) {
            sConeQuery query = cCrowd::LookOf(*ped);
            ped->GetSensorCone().Update(query, false, ped, 0, true);
        }
        benchmark::ClobberMemory();
    }
    CheckNoAllocations(state, before);
    int32_t targets = 0;
    for (cBenchPed* ped : crowd.Peds()) targets += ped->GetSensorCone().HasTarget() ? 1 : 0;
    state.counters["targets"] = targets;
    state.SetItemsProcessed(state.iterations() * kCrowd);
}
BENCHMARK(BM_AIConeUpdate);

void BM_AIConeOverAllEntities(benchmark::State& state) {
    cCrowd crowd;
    for (auto _ : state) {
        for (cBenchPed* ped : crowd.Peds()) {
            ChooseOverAllEntities(static_cast<cAISensorCone&>(ped->GetSensorCone()), cCrowd::LookOf(*ped));
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kCrowd);
}
BENCHMARK(BM_AIConeOverAllEntities);

void BM_PlayerConeUpdate(benchmark::State& state) {
    cCrowd crowd;
    cPlayer& player = crowd.Player();
    cPlayerSensorCone& cone = player.GetPlayerSensorCone();
    const uint64_t before = AllocationCount();
    for (auto _ : state) {
        // A fresh choice each frame, so that the scans rank the whole crowd.
        cone.ClearTargets();
        sConeQuery query = cCrowd::LookOf(player);
        cone.Update(query, false, nullptr, 0, true);
        benchmark::ClobberMemory();
    }
    CheckNoAllocations(state, before);
    if (!cone.HasTarget()) state.SkipWithError("the player found no target");
}
BENCHMARK(BM_PlayerConeUpdate);

void BM_PlayerConeOverAllEntities(benchmark::State& state) {
    cCrowd crowd;
    cPlayer& player = crowd.Player();
    cPlayerSensorCone& cone = player.GetPlayerSensorCone();
    for (auto _ : state) {
        cone.ClearTargets();
        ChooseOverAllEntities(cone, cCrowd::LookOf(player));
        benchmark::ClobberMemory();
    }
    const cEntity* chosen = cone.GetTarget();
    cone.ClearTargets();
    sConeQuery query = cCrowd::LookOf(player);
    cone.Update(query, false, nullptr, 0, true);
    if (chosen == nullptr || chosen != cone.GetTarget()) state.SkipWithError("not the update's choice");
}
BENCHMARK(BM_PlayerConeOverAllEntities);

void BM_PlayerAcquireTarget(benchmark::State& state) {
    cCrowd crowd;
    cPlayer& player = crowd.Player();
    cPlayerSensorCone& cone = player.GetPlayerSensorCone();
    const sConeQuery query = cCrowd::LookOf(player);
    const uint64_t before = AllocationCount();
    for (auto _ : state) {
        cone.ClearTargets();
        cone.AcquireTarget(query, nullptr);
        benchmark::ClobberMemory();
    }
    CheckNoAllocations(state, before);
    if (!cone.HasTarget()) state.SkipWithError("the player acquired nothing");
}
BENCHMARK(BM_PlayerAcquireTarget);

}  // namespace

BENCHMARK_MAIN();
