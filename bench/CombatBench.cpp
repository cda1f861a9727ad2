// Peds fighting and fleeing on the sample city, with the whole city's
// pavements resident and the player at the first start.
//
// The attack: at each of the 32 building corners nearest the start an armed
// attacker on the pavement beside the corner's wall fights a target that
// walks to and fro along the street round the corner, between 6 and 28
// units from it (the pistol reaches 25). The walls are cover as the tests
// make it: each corner's two walls a cover node of the 64 dynamic node
// slots, carried by an entity standing for the building. So the attackers
// take cover, hide and step out to fire from it, chase the target when it
// walks out of reach and attack it from where they stand; each frame every
// attacker runs its attack and steps along the heading it asks for, in
// place of the ped's own movement. Every corner is fought in each run, one
// at a time or all 32 together.
//
// - The cost of one attacker-frame (the counter "ped_frame") with 32
//   together must stay within 1.5 times its cost with one: the attacks
//   share nothing that grows with their number.
// - One frame of the 32, as a share of the 1/30 s frame budget (the counter
//   "frame_budget"), must stay below 0.02.
// - The frames make no allocation ("allocations", per frame), and every
//   cover slot taken is given back ("slots_left" stays 0).
//
// The cover search: the search over the 64 dynamic node slots that a ped
// makes when it takes cover, for 84 peds (the most the Ped pool holds)
// round the corners, each against a threat round its corner, with the
// cover finder's short reach (3.0, the attack's) and the scripts' long one
// (64.0). The slots are filled as the tests fill them (every slot a cover
// on a wall) or as the game's vehicles fill them when they are registered
// as road-network nodes (16 parked cars, four slots each, no cover). No
// code of the game registers a vehicle or makes a cover yet, so that there
// the table stays empty and every search is the bare scan of the cars'
// fill, finding nothing.
//
// - The 84 searches of one frame must stay under one percent of a 30 Hz
//   frame ("frame_budget" below 0.01) and allocate nothing.
//
// The flight: peds fleeing from a threat standing four units behind them,
// each from one of the 48 path links nearest the start, for 1000 frames,
// never counting as safe: onto the path network and on from node to node
// away from the threat. The 48 flights made one ped at a time, and by 48
// peds together: a flight's chain takes some 350 bytes of the 24 KB task
// heap while it rejoins the network, so that the heap cannot hold a
// hundred of them as it holds the wanderers' hundred walks.
//
// - The cost of one ped-frame with 48 together must stay within 1.5 times
//   its cost with one, one frame of the 48 below 0.02 of the frame budget,
//   and the frames make no allocation.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "bench/AllocationCount.h"
#include "bench/PavementWalkers.h"
#include "bench/SampleCityWorld.h"
#include "bench/StreetEntities.h"
#include "engine/ai/AITaskPool.h"
#include "engine/ai/FindCover.h"
#include "engine/ai/FleeOnFoot.h"
#include "engine/ai/Kill.h"
#include "engine/core/FrameCounters.h"
#include "engine/foundation/FixedMath.h"
#include "engine/foundation/RandomStreams.h"
#include "engine/peds/AINodes.h"
#include "engine/peds/AITarget.h"
#include "engine/peds/CoverLine.h"
#include "engine/peds/DynamicNodes.h"
#include "engine/peds/Ped.h"
#include "engine/peds/PedInfo.h"
#include "engine/peds/Player.h"
#include "engine/peds/Weapons.h"
#include "engine/renderer/BaseCam.h"
#include "engine/vehicles/Vehicle.h"
#include "engine/world/ProcessContext.h"
#include "tools/sampledata/CityPlan.h"
#include "tools/sampledata/PakSources.h"

namespace {

constexpr int32_t kCorners = 32;
constexpr int32_t kSearchers = 84;
constexpr int32_t kMaxFleeing = 48;
constexpr int32_t kFrames = 1000;
constexpr int32_t kPistol = 5;
constexpr int32_t kGangType = 2;
// How far a threat may be from a wall's first slot and still be covered
// against, as the tests' walls have it.
constexpr int32_t kCoverRange = U(40);
// The target's walk along the street round its corner: from 6 to 28 units
// out and back in 500 frames.
constexpr double kNearest = 6;
constexpr double kFarthest = 28;
constexpr int32_t kWalkPeriod = 500;
constexpr int32_t kCars = static_cast<int32_t>(kDynamicNodeSlotCount / cDynamicNodes::kSlotCount);

// What carries a wall's cover: the building, as tall as the plan has it.
class cBenchBuilding : public cEntity {
public:
    explicit cBenchBuilding(const sFixedVector& half) : cEntity(0, 0), mHalf(half) { SetAlive(); }
    void Render(const cBaseCam&) override {}
    sFixedVector GetHalfExtents() const override { return mHalf; }

private:
    sFixedVector mHalf;
};

[[noreturn]] void Fail(const char* what) {
    std::fprintf(stderr, "%s\n", what);
    std::abort();
}

// A building's corner on its block's corner, with pavement along both of
// its walls. sx and sy lead out of the block (east or west, north or
// south); the attacker stands on the pavement beside the wall that faces
// sx, its target walks along the pavement beyond the wall that faces sy.
struct sCorner {
    int32_t x = 0, y = 0, z = 0;
    int32_t sx = 1, sy = 1;
    // The building along each wall, and its height.
    int32_t alongY = 0, alongX = 0, height = 0;

    sFixedVector Out(double ax, double ay) const { return {x + sx * U(ax), y + sy * U(ay), z}; }
    // Where the attacker starts: beside the first slot of its wall.
    sFixedVector Attacker() const { return Out(1.0, -2.0); }
    // The target, distance units along the street round the corner.
    sFixedVector Target(double distance) const { return Out(-distance, 1.0); }
    sFixedVector Node() const { return Out(1.0, 1.0); }
};

// The target's place on its street in a frame of the fight.
double TargetDistance(int32_t frame) {
    const int32_t angle = (frame % kWalkPeriod) * 65536 / kWalkPeriod;
    return kNearest + (kFarthest - kNearest) * (kFixedOne - FixedCos(angle)) / (2.0 * kFixedOne);
}

// The corners of buildings round the start, nearest first.
std::vector<sCorner> FindCorners(const cCityPlan& plan) {
    const auto pavement = [&](double x, double y) {
        return plan.SurfaceAt(x - plan.WorldX(0), y - plan.WorldY(0)).kind == eSurface::kPavement;
    };
    std::vector<std::pair<double, sCorner>> found;
    for (const sCityBlock& block : plan.Blocks()) {
        if (block.use != eBlockUse::kBuildings) continue;
        const sPlanRect& land = block.land;
        for (const int32_t sx : {1, -1}) {
            for (const int32_t sy : {1, -1}) {
                const double px = sx > 0 ? land.maxX : land.minX;
                const double py = sy > 0 ? land.maxY : land.minY;
                const sCityLot* lot = nullptr;
                for (const sCityLot& l : block.lots) {
                    if (l.parking) continue;
                    if ((sx > 0 ? l.area.maxX : l.area.minX) == px && (sy > 0 ? l.area.maxY : l.area.minY) == py) {
                        lot = &l;
                    }
                }
                if (lot == nullptr) continue;
                const double wx = plan.WorldX(px);
                const double wy = plan.WorldY(py);
                if (!pavement(wx + sx * 1.0, wy - sy * 2.0) || !pavement(wx + sx * 1.0, wy + sy * 1.0)) continue;
                bool street = true;
                for (double d = kNearest; d <= kFarthest; d += 2.0) street = street && pavement(wx - sx * d, wy + sy * 1.0);
                if (!street) continue;
                sCorner corner;
                corner.x = U(wx);
                corner.y = U(wy);
                corner.z = U(plan.SurfaceAt(px + sx * 1.0, py + sy * 1.0).height);
                corner.sx = sx;
                corner.sy = sy;
                corner.alongY = U(lot->area.Depth());
                corner.alongX = U(lot->area.Width());
                corner.height = U(lot->height);
                const double dx = wx - cCityWorld::kStartX;
                const double dy = wy - cCityWorld::kStartY;
                found.emplace_back(dx * dx + dy * dy, corner);
            }
        }
    }
    if (found.size() < static_cast<size_t>(kCorners)) Fail("too few building corners on the plan");
    std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) {
        return std::tie(a.first, a.second.x, a.second.y) < std::tie(b.first, b.second.x, b.second.y);
    });
    std::vector<sCorner> corners;
    for (int32_t i = 0; i < kCorners; ++i) corners.push_back(found[static_cast<size_t>(i)].second);
    return corners;
}

// A wall's cover side as the tests lay it: slots on a line half a unit out
// from the wall, stepping away from the corner, covering against threats
// round the corner (the second direction).
sCoverSide WallSide(const sCorner& c, bool facingX) {
    const sFixedVector normal = facingX ? sFixedVector{c.sx * kFixedOne, 0, 0} : sFixedVector{0, c.sy * kFixedOne, 0};
    const sFixedVector step = facingX ? sFixedVector{0, -c.sy * kFixedOne, 0} : sFixedVector{-c.sx * kFixedOne, 0, 0};
    const sFixedVector second = facingX ? sFixedVector{0, c.sy * kFixedOne, 0} : sFixedVector{c.sx * kFixedOne, 0, 0};
    const int32_t length = facingX ? c.alongY : c.alongX;
    const sFixedVector p{c.x + normal.x / 2, c.y + normal.y / 2, c.z};
    const sFixedVector q{p.x + step.x / kFixedOne * length, p.y + step.y / kFixedOne * length, c.z};
    sCoverLine line{};
    // The line's normal is (-d.y, d.x) of the direction given.
    PrepareCoverLine(line, step, {normal.y, -normal.x, 0}, step, p, q, 0, false, 0);
    return MakeCoverSide(line, kCoverRange, second);
}

// The table's 64 slots as the tests fill them: 16 groups of four, each
// slot a cover node on a wall of the corners, carried by its building.
class cWallCovers {
public:
    explicit cWallCovers(const std::vector<sCorner>& corners) {
        DynamicNodeTable& table = DynamicNodeSlots();
        size_t wall = 0;
        while (cDynamicNodes* group = cDynamicNodes::Create(table)) {
            mGroups.push_back(group);
            uint8_t index = group->FirstSlot();
            for (uint8_t i = 0; i < group->SlotCount(); ++i, ++wall) {
                const sCorner& c = corners[(wall / 2) % corners.size()];
                const bool facingX = wall % 2 == 0;
                if (wall % 2 == 0) {
                    const int32_t w = std::max(c.alongX, kFixedOne);
                    const int32_t d = std::max(c.alongY, kFixedOne);
                    mBuildings.push_back(new cBenchBuilding({w / 2, d / 2, c.height / 2}));
                    mBuildings.back()->SetPosition({c.x - c.sx * w / 2, c.y - c.sy * d / 2, c.z + c.height / 2});
                }
                sDynamicNodeSlot& slot = table.slots[index];
                slot.owner.Assign(mBuildings.back());
                const sFixedVector node = c.Node();
                slot.node.x = static_cast<int16_t>(node.x >> 9);
                slot.node.y = static_cast<int16_t>(node.y >> 9);
                slot.node.z = static_cast<int8_t>(node.z >> 11);
                sCoverSide inside = WallSide(c, facingX);
                inside.normal = {-inside.normal.x, -inside.normal.y, 0};
                if (!SetCoverNode(index, WallSide(c, facingX), inside)) Fail("a cover on a free slot");
                index = table.slots[index].next;
            }
        }
        if (mGroups.size() != static_cast<size_t>(kCars)) Fail("the node slots were not all free");
        for (uint32_t i = 0; i < kDynamicNodeSlotCount; ++i) mStartMasks[i] = Masks(i);
    }
    ~cWallCovers() {
        for (cDynamicNodes* group : mGroups) delete group;
        for (cBenchBuilding* building : mBuildings) delete building;
    }
    cWallCovers(const cWallCovers&) = delete;
    cWallCovers& operator=(const cWallCovers&) = delete;

    // The cover slots taken since the walls were made.
    int32_t SlotsTaken() const {
        int32_t taken = 0;
        for (uint32_t i = 0; i < kDynamicNodeSlotCount; ++i) {
            const uint16_t now = Masks(i);
            taken += std::popcount(static_cast<uint32_t>(now & ~mStartMasks[i]));
        }
        return taken;
    }

private:
    static uint16_t Masks(uint32_t index) {
        const sCoverNode& cover = DynamicNodeSlots().covers[index];
        return static_cast<uint16_t>(cover.sides[0].reserved | (cover.sides[1].reserved << 8));
    }

    std::vector<cDynamicNodes*> mGroups;
    std::vector<cBenchBuilding*> mBuildings;
    std::array<uint16_t, kDynamicNodeSlotCount> mStartMasks{};
};

// The table as the game's vehicles fill it: 16 parked cars at the corners,
// each registered as a road-network node.
class cParkedCars {
public:
    explicit cParkedCars(const std::vector<sCorner>& corners) {
        for (int32_t i = 0; i < kCars; ++i) {
            // A parked car, as the game registers it as a road-network node.
            auto* car = new cBenchCar;
            car->SetAlive();
            const sCorner& c = corners[static_cast<size_t>(i) % corners.size()];
            car->SetPosition(c.Out(-10.0, 3.0));
            if (!car->RegisterNavNode()) Fail("a car found no node slots");
            mCars.push_back(car);
        }
    }
    ~cParkedCars() {
        for (cBenchCar* car : mCars) delete car;
    }
    cParkedCars(const cParkedCars&) = delete;
    cParkedCars& operator=(const cParkedCars&) = delete;

private:
    std::vector<cBenchCar*> mCars;
};

// Where a fleeing ped comes out: a quarter of the way along a path link,
// and its threat four units back towards the link's near node.
struct sFlightStart {
    sFixedVector at{};
    sFixedVector threat{};
};

// The city with every sector of its pavements resident, the player at the
// first start with its surroundings listed, the weapons, and the plan's
// corners and path links round the start.
class cCombatCity {
public:
    cCombatCity() {
        MakePavementsResident();
        CreateWeaponPool();
        CreateDynamicNodesPool();
        mPlayer = PlacePlayerAtStart();
        // Two whole passes of the surroundings, so that their lists are full.
        for (int32_t frame = 0; frame < 64; ++frame) {
            SetFrameCounter(FrameCounter() + 1);
            mPlayer->RoadContext().Update(*mPlayer);
        }
        std::string text, error;
        cCityPlan plan;
        if (!ReadTextFile(MVK_SAMPLE_PLAN, text, &error) || !ParseCityPlan(text, plan, &error)) Fail(error.c_str());
        mCorners = FindCorners(plan);
        FindFlightStarts();
    }
    ~cCombatCity() { DestroyPlayers(); }

    const std::vector<sCorner>& Corners() const { return mCorners; }
    const sFlightStart& FlightStart(int32_t i) const { return mFlights[static_cast<size_t>(i)]; }

private:
    void FindFlightStarts() {
        const std::vector<sPathLinkStart> links = NearestPathLinks(mFlights.size());
        for (size_t i = 0; i < mFlights.size(); ++i) {
            const sFixedVector pa = GetNodePosition(*ResolveNodeRef(links[i].a));
            const sFixedVector pb = GetNodePosition(*ResolveNodeRef(links[i].b));
            sFlightStart& s = mFlights[i];
            s.at = links[i].at;
            sFixedVector back{pa.x - pb.x, pa.y - pb.y, 0};
            NormaliseVector2D(back, back);
            s.threat = {s.at.x + back.x * 4, s.at.y + back.y * 4, s.at.z};
        }
    }

    cPlayer* mPlayer = nullptr;
    std::vector<sCorner> mCorners;
    std::array<sFlightStart, kMaxFleeing> mFlights{};
};

cCombatCity& CombatCity() {
    static cCombatCity city;
    return city;
}

cBenchPed* NewPed(int32_t type, uint16_t behaviour) {
    cBenchPed* ped = NewWalker(type);
    ped->SetPedFlags2(behaviour);
    return ped;
}

void BM_AttackFrame(benchmark::State& state) {
    const cCombatCity& city = CombatCity();
    const cWallCovers covers(city.Corners());
    const auto count = static_cast<int32_t>(state.range(0));
    const int32_t groups = kCorners / count;
    std::array<cBenchPed*, kCorners> attackers{};
    std::array<cBenchPed*, kCorners> targets{};
    std::array<cKill*, kCorners> tasks{};
    for (int32_t i = 0; i < count; ++i) {
        const auto slot = static_cast<size_t>(i);
        attackers[slot] = NewPed(kGangType, 0);
        attackers[slot]->GiveWeapon(kPistol, 999, false);
        attackers[slot]->GetWeaponInventory().SelectWeapon(kPistol);
        targets[slot] = NewPed(kCivilianPedType, cPed::kFlag2MayFightBack);
    }

    int32_t ended = 0;
    int64_t takingCover = 0;
    int64_t inCover = 0;
    int64_t attacking = 0;
    const uint32_t compactions = AITaskPool().Compactions();
    const uint64_t before = AllocationCount();
    for (auto _ : state) {
        SeedRandomStreams(0);
        // Every corner is fought in each run, by the group of its own, all
        // at once or one after the other, so that both runs fight the same
        // fights and differ only in how many fight together.
        for (int32_t group = 0; group < groups; ++group) {
            for (int32_t i = 0; i < count; ++i) {
                const auto slot = static_cast<size_t>(i);
                const sCorner& corner = city.Corners()[static_cast<size_t>(group * count + i)];
                attackers[slot]->SetPosition(corner.Attacker());
                attackers[slot]->SetHeading(0);
                targets[slot]->SetPosition(corner.Target(kNearest));
                sAITarget target;
                target.SetEntity(targets[slot]);
                tasks[slot] = new cKill(target, kTaskOptionsCommon);
            }
            for (int32_t frame = 0; frame < kFrames; ++frame) {
                SetFrameCounter(FrameCounter() + 1);
                const double distance = TargetDistance(frame);
                for (int32_t i = 0; i < count; ++i) {
                    const auto slot = static_cast<size_t>(i);
                    if (tasks[slot] == nullptr) continue;
                    targets[slot]->SetPosition(city.Corners()[static_cast<size_t>(group * count + i)].Target(distance));
                    if (RunRootTask(*tasks[slot], *attackers[slot])) {
                        iAITask::DeleteChain(tasks[slot]);
                        tasks[slot] = nullptr;
                        ++ended;
                        continue;
                    }
                    const cKill& attack = *tasks[slot];
                    if (attack.State() == cKill::kStateCover && attack.SubTask() != nullptr) {
                        ++takingCover;
                        // The cover state's sub-task is always the cover finder.
                        const auto& cover = static_cast<const cFindCover&>(*attack.SubTask());
                        inCover += cover.State() == cFindCover::kStateInCover ? 1 : 0;
                    }
                    attacking += attack.State() == cKill::kStateAttack ? 1 : 0;
                }
            }
            for (int32_t i = 0; i < count; ++i) {
                const auto slot = static_cast<size_t>(i);
                if (tasks[slot] != nullptr) iAITask::DeleteChain(tasks[slot]);
                tasks[slot] = nullptr;
            }
        }
    }
    const uint64_t allocations = AllocationCount() - before;

    for (int32_t i = 0; i < count; ++i) {
        delete attackers[static_cast<size_t>(i)];
        delete targets[static_cast<size_t>(i)];
    }
    if (ended != 0) state.SkipWithError("an attack ended while its target lived");
    if (AITaskPool().Compactions() != compactions) state.SkipWithError("the task heap ran full");
    const double frames = static_cast<double>(state.iterations()) * groups * kFrames;
    SetPedFrameCounters(state, frames, count);
    state.counters["allocations"] = static_cast<double>(allocations) / frames;
    state.counters["slots_left"] = covers.SlotsTaken();
    // The shares of the attacker-frames spent on the way to cover or in it,
    // in it (hiding, queueing, stepping out and firing), and attacking from
    // where the attacker stands.
    state.counters["cover"] = static_cast<double>(takingCover) / (frames * count);
    state.counters["in_cover"] = static_cast<double>(inCover) / (frames * count);
    state.counters["attack"] = static_cast<double>(attacking) / (frames * count);
}
BENCHMARK(BM_AttackFrame)->Arg(1)->Arg(kCorners)->Unit(benchmark::kMillisecond);

// The 84 searchers: up to three a corner, a little farther along its wall
// each, against a threat twelve units round the corner.
struct sSearchers {
    sSearchers() {
        const std::vector<sCorner>& corners = CombatCity().Corners();
        for (int32_t i = 0; i < kSearchers; ++i) {
            const sCorner& c = corners[static_cast<size_t>(i % kCorners)];
            const double k = i / kCorners;
            cBenchPed* ped = NewPed(kGangType, 0);
            ped->SetPosition(c.Out(1.0 + 0.5 * k, -1.5 - k));
            peds[static_cast<size_t>(i)] = ped;
            threats[static_cast<size_t>(i)].SetPosition(c.Target(12));
        }
    }
    ~sSearchers() {
        for (cBenchPed* ped : peds) delete ped;
    }
    sSearchers(const sSearchers&) = delete;
    sSearchers& operator=(const sSearchers&) = delete;

    std::array<cBenchPed*, kSearchers> peds{};
    std::array<sAITarget, kSearchers> threats{};
};

template <class Fill>
void CoverSearch(benchmark::State& state) {
    const cCombatCity& city = CombatCity();
    const Fill fill(city.Corners());
    const sSearchers searchers;
    const bool longRange = state.range(0) != 0;
    int64_t found = 0;
    const uint64_t before = AllocationCount();
    for (auto _ : state) {
        for (int32_t i = 0; i < kSearchers; ++i) {
            const auto slot = static_cast<size_t>(i);
            cFindCover::sCoverChoice choice;
            found += cFindCover::Search(searchers.threats[slot], *searchers.peds[slot], nullptr,
                                        cFindCover::kModeNormal, longRange, choice)
                         ? 1
                         : 0;
            benchmark::DoNotOptimize(choice);
        }
        benchmark::ClobberMemory();
    }
    state.counters["allocations"] = static_cast<double>(AllocationCount() - before);
    const double frames = static_cast<double>(state.iterations());
    state.counters["search"] =
        benchmark::Counter(frames * kSearchers, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["frame_budget"] =
        benchmark::Counter(frames * kBenchFrameBudgetSeconds, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    // The share of the searches that find a free slot.
    state.counters["found"] = static_cast<double>(found) / (frames * kSearchers);
}
void BM_CoverSearchWalls(benchmark::State& state) { CoverSearch<cWallCovers>(state); }
void BM_CoverSearchCars(benchmark::State& state) { CoverSearch<cParkedCars>(state); }
// 0: the attack's short reach, 1: the scripts' long one.
BENCHMARK(BM_CoverSearchWalls)->ArgName("long")->Arg(0)->Arg(1);
BENCHMARK(BM_CoverSearchCars)->ArgName("long")->Arg(0)->Arg(1);

void BM_FleeFrame(benchmark::State& state) {
    const cCombatCity& city = CombatCity();
    const auto count = static_cast<int32_t>(state.range(0));
    const int32_t groups = kMaxFleeing / count;
    std::array<cBenchPed*, kMaxFleeing> peds{};
    std::array<cBenchPed*, kMaxFleeing> threats{};
    std::array<cFleeOnFoot*, kMaxFleeing> tasks{};
    std::array<uint8_t, kMaxFleeing> ended{};
    for (int32_t i = 0; i < count; ++i) {
        peds[static_cast<size_t>(i)] = NewPed(kCivilianPedType, 0);
        threats[static_cast<size_t>(i)] = NewPed(kGangType, 0);
    }

    int32_t stopped = 0;
    int32_t fled = 0;
    int64_t onPath = 0;
    const uint32_t compactions = AITaskPool().Compactions();
    const uint64_t before = AllocationCount();
    for (auto _ : state) {
        SeedRandomStreams(0);
        stopped = 0;
        fled = 0;
        for (int32_t group = 0; group < groups; ++group) {
            for (int32_t i = 0; i < count; ++i) {
                const auto slot = static_cast<size_t>(i);
                const sFlightStart& start = city.FlightStart(group * count + i);
                if (tasks[slot] != nullptr) iAITask::DeleteChain(tasks[slot]);
                peds[slot]->SetPosition(start.at);
                threats[slot]->SetPosition(start.threat);
                sAITarget threat;
                threat.SetEntity(threats[slot]);
                tasks[slot] = new cFleeOnFoot(peds[slot], threat, kTaskOptionsCommon | cFleeOnFoot::kOptionNeverSafe,
                                              U(100));
                ended[slot] = 0;
            }
            for (int32_t frame = 0; frame < kFrames; ++frame) {
                SetFrameCounter(FrameCounter() + 1);
                for (int32_t i = 0; i < count; ++i) {
                    const auto slot = static_cast<size_t>(i);
                    if (ended[slot] != 0) continue;
                    ended[slot] = RunRootTask(*tasks[slot], *peds[slot]) ? 1 : 0;
                    onPath += tasks[slot]->State() == cFleeOnFoot::kStatePath ? 1 : 0;
                }
            }
            for (int32_t i = 0; i < count; ++i) {
                const auto slot = static_cast<size_t>(i);
                stopped += ended[slot];
                if (DistanceSquared(peds[slot]->GetPosition(), threats[slot]->GetPosition()) > int64_t{U(20)} * U(20)) {
                    ++fled;
                }
            }
        }
    }
    const uint64_t allocations = AllocationCount() - before;

    for (int32_t i = 0; i < count; ++i) {
        const auto slot = static_cast<size_t>(i);
        if (tasks[slot] != nullptr) iAITask::DeleteChain(tasks[slot]);
        delete peds[slot];
        delete threats[slot];
    }
    if (stopped != 0) state.SkipWithError("a flight ended");
    if (AITaskPool().Compactions() != compactions) state.SkipWithError("the task heap ran full");
    const double frames = static_cast<double>(state.iterations()) * groups * kFrames;
    SetPedFrameCounters(state, frames, count);
    state.counters["allocations"] = static_cast<double>(allocations) / frames;
    // The share of the flights that end more than 20 units from the threat.
    state.counters["fled"] = static_cast<double>(fled) / kMaxFleeing;
    // The share of the ped-frames run from node to node of the network.
    state.counters["on_path"] = static_cast<double>(onPath) / (frames * count);
}
BENCHMARK(BM_FleeFrame)->Arg(1)->Arg(kMaxFleeing)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
