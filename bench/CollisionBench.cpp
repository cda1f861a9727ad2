// The world's collision on the sample city: the ground probe, the segment
// test and the sphere test on the nine sectors around the player's start,
// each against a brute-force walk of every box, cylinder and triangle of
// those sectors that it must beat; and the mover collision pass with 20 and
// with 84 movers (the most the entity pools allow), which must stay within
// one percent of a 30 Hz frame; and the render step's physics, the mover
// pass then the integrator's step, over boxes resting on the pavement and
// peds walking past, where an asleep body must cost under a tenth of an
// awake one. No query and no step may allocate.

#include <benchmark/benchmark.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <new>
#include <random>
#include <string>
#include <vector>

#include "bench/AllocationCount.h"
#include "bench/SampleCityWorld.h"
#include "engine/core/ProcessLists.h"
#include "engine/core/SectorGrid.h"
#include "engine/foundation/EventWord.h"
#include "engine/foundation/Pool.h"
#include "engine/foundation/ResourceManager.h"
#include "engine/foundation/WeakRef.h"
#include "engine/world/CollisionPrimitives.h"
#include "engine/world/CollisionWorld.h"
#include "engine/world/EntityPools.h"
#include "engine/world/MoverCollisionPass.h"
#include "engine/world/Physical.h"
#include "engine/world/PhysicalIntegrator.h"
#include "engine/world/SimpleMover.h"
#include "tools/sampledata/CityPlan.h"
#include "tools/sampledata/CityScene.h"
#include "tools/sampledata/CityWorld.h"
#include "tools/sampledata/PakSources.h"

namespace {

constexpr size_t kQueries = 1024;

// Points, segments and spheres over the nine sectors, from a fixed seed.
struct sProbe {
    sFixedVector from;
    sFixedVector to;
};

const std::vector<sProbe>& Probes() {
    static const std::vector<sProbe> probes = [] {
        std::mt19937 random(0x434F4C4Cu);
        std::uniform_real_distribution<double> across(-68, 68);
        std::uniform_real_distribution<double> height(0.5, 12);
        std::uniform_real_distribution<double> reach(-6, 6);
        std::vector<sProbe> out(kQueries);
        for (sProbe& p : out) {
            const double x = City().CentreX() + across(random), y = City().CentreY() + across(random);
            const double z = height(random);
            p.from = {U(x), U(y), U(z)};
            // A camera's line of sight: some units away, often downwards.
            p.to = {U(x + reach(random)), U(y + reach(random)), U(z - 3 + reach(random) / 2)};
        }
        return out;
    }();
    return probes;
}

template <typename Query>
void RunQueries(benchmark::State& state, Query query) {
    City();
    int64_t hits = 0;
    const uint64_t before = AllocationCount();
    for (auto _ : state) {
        for (const sProbe& probe : Probes()) hits += query(probe) ? 1 : 0;
    }
    const double queries = static_cast<double>(state.iterations()) * kQueries;
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(kQueries));
    state.counters["hits/query"] = static_cast<double>(hits) / queries;
    state.counters["allocations/query"] = static_cast<double>(AllocationCount() - before) / queries;
}

// Brute force: every box, cylinder and triangle of the nine sectors.
template <typename BoxTest, typename CylinderTest, typename TriangleTest>
bool BruteForce(BoxTest box, CylinderTest cylinder, TriangleTest triangle) {
    bool hit = false;
    City().EachSector([&](const sSector& sector) {
        const tBoxList boxes(sector.Block(kSectorBlockBoxes));
        for (uint32_t i = 0; i < boxes.Count(); ++i) hit |= box(boxes[i]);
        const tCylinderList cylinders(sector.Block(kSectorBlockCylinders));
        for (uint32_t i = 0; i < cylinders.Count(); ++i) hit |= cylinder(cylinders[i]);
        CollisionMeshIterator meshes({sector.blocks[kSectorBlockCollisionMeshes],
                                      sector.blockLengths[kSectorBlockCollisionMeshes]});
        for (std::span<uint8_t> mesh = meshes.Next(); !mesh.empty(); mesh = meshes.Next()) {
            const cMeshBlockView block(mesh);
            for (uint32_t t = 0; t < block.TriangleCount(); ++t) hit |= triangle(DecodeTriangle(block.Triangle(t)));
        }
    });
    return hit;
}

void GroundProbe(benchmark::State& state) {
    RunQueries(state, [](const sProbe& p) { return CollisionWorld().GetGroundAt(p.from, 0).point.z > 0; });
}
BENCHMARK(GroundProbe);

// Every triangle's plane under the point and every box's top, taken as the
// probe takes them, without the blocks' bounds or the sector's choice.
void GroundProbeBruteForce(benchmark::State& state) {
    RunQueries(state, [](const sProbe& p) {
        int64_t height = 0;
        BruteForce(
            [&](const sBoxRecord& box) {
                const sFixedVector local = IntoBoxFrame(p.from, box);
                if (std::abs(local.x) < box.halfExtents.x && std::abs(local.y) < box.halfExtents.y &&
                    box.Top() > height && box.Top() <= p.from.z + 2047) {
                    height = box.Top();
                }
                return false;
            },
            [](const sCylinderRecord&) { return false; },
            [&](const sMeshTriangle& t) {
                if (t.normal.z == 0) return false;
                const int64_t lean = int64_t{t.normal.x} * (int64_t{p.from.x} - t.centroid.x) +
                                     int64_t{t.normal.y} * (int64_t{p.from.y} - t.centroid.y);
                const int64_t z = t.centroid.z - lean / t.normal.z;
                if (z <= height || z >= p.from.z) return false;
                for (int32_t e = 0; e < 3; ++e) {
                    const sFixedVector& from = t.corners[e];
                    const sShortVector& n = t.edges[e];
                    if (int64_t{n.x} * (int64_t{p.from.x} - from.x) + int64_t{n.y} * (int64_t{p.from.y} - from.y) +
                            int64_t{n.z} * (z - from.z) > 0) {
                        return false;
                    }
                }
                height = z;
                return false;
            });
        return height > 0;
    });
}
BENCHMARK(GroundProbeBruteForce);

void SegmentTest(benchmark::State& state) {
    sCollisionQuery query;
    RunQueries(state, [&](const sProbe& p) {
        return CollisionWorld().TestSegmentAgainstWorld(query, p.from, p.to, 0xF00 | collision::kNearestOnly);
    });
}
BENCHMARK(SegmentTest);

// The world's test gathers triangles around the segment's midpoint only,
// so a segment crossing into another sector can miss what this one finds.
void SegmentTestBruteForce(benchmark::State& state) {
    RunQueries(state, [](const sProbe& p) {
        sSweepHit hit;
        return BruteForce([&](const sBoxRecord& box) { return SegmentVsBoxRecord(p.from, p.to, box, hit); },
                          [&](const sCylinderRecord& c) { return SegmentVsCylinder(p.from, p.to, c, hit); },
                          [&](const sMeshTriangle& t) { return SegmentVsTriangle(p.from, p.to, t, hit); });
    });
}
BENCHMARK(SegmentTestBruteForce);

void SphereTest(benchmark::State& state) {
    sCollisionQuery query;
    RunQueries(state, [&](const sProbe& p) {
        return CollisionWorld().TestSphereAgainstEntities(query, p.from, U(1), 0xF00);
    });
}
BENCHMARK(SphereTest);

void SphereTestBruteForce(benchmark::State& state) {
    RunQueries(state, [](const sProbe& p) {
        sOverlapHit hit;
        return BruteForce(
            [&](const sBoxRecord& box) {
                return SphereVsOrientedBox(p.from, U(1), BoxRecordMatrix(box), box.halfExtents, hit);
            },
            [&](const sCylinderRecord& c) {
                const int64_t dx = int64_t{p.from.x} - c.x, dy = int64_t{p.from.y} - c.y;
                const int64_t reach = int64_t{U(1)} + c.radius;
                return dx * dx + dy * dy <= reach * reach && p.from.z >= c.base && p.from.z <= c.Top();
            },
            [&](const sMeshTriangle& t) { return SphereVsTriangle(p.from, U(1), t, hit); });
    });
}
BENCHMARK(SphereTestBruteForce);

// Peds (list 0), fires (list 8) and stingers (list 10) crowd the start: the
// pass gathers them, tests each due one against its neighbours, delivers
// the contacts and moves them all on.
class cBenchMover : public cSimpleMover {
public:
    cBenchMover(uint8_t list, uint16_t groups, uint16_t flags, int32_t radius) : cSimpleMover(list, 0) {
        AddCollisionGroups(groups);
        AddCollisionFlags(flags);
        SetCollisionSphere(radius);
    }
    void Render(const cBaseCam&) override {}
    void OnContact(const sContact&) override { ++contacts; }
    int64_t contacts = 0;
};

void MoverPass(benchmark::State& state) {
    const sFixedVector start = City().Start();
    const int64_t count = state.range(0);
    std::mt19937 random(0x4D4F5645u);
    std::uniform_int_distribution<int32_t> spread(-U(20), U(20));
    std::vector<cBenchMover*> movers;
    for (int64_t i = 0; i < count; ++i) {
        const bool ped = i < 22;
        auto* mover = ped ? new cBenchMover(0, 0x2, 0x0F0D, U(1.25)) : new cBenchMover(8, 0x20, 0x0F06, U(2));
        mover->SetPosition({start.x + spread(random), start.y + spread(random), 0});
        // Moving, so that every pass integrates them, but too slowly to leave.
        mover->SetVelocity({1, -1, 0});
        movers.push_back(mover);
    }
    const uint64_t before = AllocationCount();
    for (auto _ : state) RunMoverCollisionPass();
    int64_t contacts = 0;
    for (const cBenchMover* mover : movers) contacts += mover->contacts;
    const double passes = static_cast<double>(state.iterations());
    state.counters["contacts/pass"] = static_cast<double>(contacts) / passes;
    state.counters["allocations/pass"] = static_cast<double>(AllocationCount() - before) / passes;
    for (cBenchMover* mover : movers) mover->Delete(true);
}
BENCHMARK(MoverPass)->Arg(20)->Arg(84);

// A crate of 1 x 1 x 1 whose position is the middle of its base, colliding
// with the static world and with other bodies.
class cBenchBody : public cPhysical {
public:
    cBenchBody() : cPhysical(1, 0) {
        SetCollisionBox({U(1), U(1), U(1)});
        SetLocalCentreOfMass({0, 0, U(0.5)});
        SetLocalProbeCentre({0, 0, U(0.5)});
        ComputeMassProperties();
        AddCollisionFlags(0xF00);
    }
    void Render(const cBaseCam&) override {}
    // What the body's own process does each frame.
    void Fall() {
        ApplyForce(GetWorldCentreOfMass(), {0, 0, kGravity.z}, kForceOwn, nullptr);
        ApplyAccumulatedForces();
    }
};

constexpr int32_t kPhysicsBodies = 32;
constexpr int32_t kWalkingPeds = 8;

// range(0): 1 every body awake, 0 every body asleep. The bodies are first
// dropped and left to settle for two seconds.
void PhysicsStep(benchmark::State& state) {
    const bool awake = state.range(0) != 0;
    const sFixedVector start = City().Start();
    CreatePhysicalIntegrator();
    cPhysicalIntegrator& integrator = *PhysicalIntegrator();
    std::vector<cBenchBody*> bodies;
    for (int32_t i = 0; i < kPhysicsBodies; ++i) {
        auto* body = new cBenchBody();
        body->SetPosition({start.x + U(3) * (i % 8) - U(10), start.y + U(3) * (i / 8) - U(5), U(1)});
        body->SetAwake(true);
        bodies.push_back(body);
    }
    std::vector<cBenchMover*> peds;
    for (int32_t i = 0; i < kWalkingPeds; ++i) {
        auto* ped = new cBenchMover(0, 0x2, 0x0F0D, U(1.25));
        ped->SetPosition({start.x + U(4) * i - U(16), start.y + U(8), 0});
        ped->SetVelocity({0, U(1.5), 0});
        peds.push_back(ped);
    }
    const auto frame = [&] {
        RunMoverCollisionPass();
        for (cBenchBody* body : bodies) {
            if (body->IsAwake()) body->Fall();
        }
        integrator.Step();
    };
    for (int32_t settle = 0; settle < 60; ++settle) frame();
    if (!awake) {
        for (cBenchBody* body : bodies) body->SetAwake(false);
    }

    const uint64_t before = AllocationCount();
    for (auto _ : state) frame();
    state.SetItemsProcessed(state.iterations() * kPhysicsBodies);
    state.counters["allocations/step"] =
        static_cast<double>(AllocationCount() - before) / static_cast<double>(state.iterations());
    state.counters["time/body"] = benchmark::Counter(static_cast<double>(state.iterations() * kPhysicsBodies),
                                                   benchmark::Counter::kIsRate | benchmark::Counter::kInvert,
                                                   benchmark::Counter::OneK::kIs1000);
    for (cBenchBody* body : bodies) body->Delete(true);
    for (cBenchMover* ped : peds) ped->Delete(true);
}
BENCHMARK(PhysicsStep)->ArgName("awake")->Arg(1)->Arg(0);

}  // namespace

BENCHMARK_MAIN();
