#pragma once
// A world for the ambient spawner tests: the entity-world fixture with a
// collision world that answers the ground probe as the test says and
// records what was asked, a player that moves, and the
// vehicle models (streamed from a package of their own) and spawners
// cleared around each test.

#include <cstdint>
#include <optional>
#include <vector>

#include "engine/core/BoatSpawner.h"
#include "engine/core/HeliSpawner.h"
#include "engine/foundation/Pool.h"
#include "engine/foundation/RandomStreams.h"
#include "engine/peds/Player.h"
#include "engine/vehicles/Vehicle.h"
#include "engine/vehicles/VehicleInfo.h"
#include "engine/world/CollisionWorld.h"
#include "engine/world/EntityPools.h"
#include "engine/world/SimpleMover.h"
#include "tests/engine/core/EntityTestSupport.h"
#include "tests/engine/peds/PlayerTestSupport.h"
#include "tests/engine/vehicles/VehicleModelRig.h"

class cSpawnerWorld : public cCollisionWorld {
public:
    sContact GetGroundAt(const sFixedVector& position, uint32_t) override {
        probes.push_back(position);
        sContact out;
        out.point = {position.x, position.y, 0};
        out.surface = surface;
        return out;
    }
    uint16_t surface = sContact::kSurfaceWater;
    std::vector<sFixedVector> probes;
};

class cSpawnerTest : public cEntityWorldTest {
protected:

    void SetUp() override {
        // The spawners hold empty references from their first use on.
        BoatSpawner();
        HeliSpawner();
        cEntityWorldTest::SetUp();
        BoatSpawner() = sBoatSpawner{};
        HeliSpawner() = sHeliSpawner{};
        models.emplace();
        SetCollisionWorld(&world);
        SeedRandomStreams(0);
        SetFrameCounter(0);
    }

    void TearDown() override {
        BoatSpawner().boat.Assign(nullptr);
        HeliSpawner().helicopter.Assign(nullptr);
        HeliSpawner().segments.clear();
        SetCollisionWorld(nullptr);
        cEntityWorldTest::TearDown();
        models.reset();
    }

    // A player at position (world units) facing +y (right is +x), in a
    // resident sector (ambient entities are not kept outside one).
    cPlayer& AddPlayer(int32_t index, double x, double y, double z = 0.0) {
        MakeSectorResidentAt(Units(x), Units(y));
        cPlayer& player = PlacePlayer(index, {Units(x), Units(y), Units(z)});
        // Dressing a new player draws from the random streams; the spawns
        // start from the fixture's seed.
        SeedRandomStreams(0);
        return player;
    }

    static void MakeSectorResidentAt(int32_t x, int32_t y) { SectorGrid().MakeResident(WorldToSector(x, y)); }

    static int32_t FreeVehicles() { return EntityPool(kVehiclePool).FreeCount(); }

    static int32_t DyingCount() {
        int32_t count = 0;
        auto& head = ProcessLists().DyingList();
        for (auto* link = head.mNext; link != &head; link = link->mNext) ++count;
        return count;
    }

    // Takes every free element of the vehicle pool; Release gives them back.
    struct sPoolFiller {
        sPoolFiller() {
            while (void* element = AllocEntity(kVehiclePool, 64)) elements.push_back(element);
        }
        ~sPoolFiller() {
            for (void* element : elements) FreeVehicleElement(element);
        }
        std::vector<void*> elements;
    };

    cSpawnerWorld world;
    // 103 land vehicles, streamed for real.
    std::optional<cVehicleModelRig> models;
};
