#include "tests/fuzz/FuzzWorld.h"

#include "engine/core/EntityAttachments.h"
#include "engine/core/EntityTriggers.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/ListenerHeap.h"
#include "engine/core/ProcessLists.h"
#include "engine/foundation/EventWord.h"
#include "engine/foundation/FixedMath.h"
#include "engine/foundation/Pool.h"
#include "engine/foundation/WeakRef.h"
#include "engine/world/CollisionWorld.h"
#include "engine/world/EntityPools.h"
#include "tests/fuzz/FuzzTarget.h"

#include <array>

namespace {

// The corner of a sector and a point inside it, 4.12.
sFixedVector SectorPoint(sSectorCell cell, int32_t dx, int32_t dy) {
    constexpr int32_t kSectorUnits = 50;
    return {(cell.column * kSectorUnits - 3500 + dx) * kFixedOne, (cell.row * kSectorUnits - 2500 + dy) * kFixedOne,
            0};
}

}  // namespace

void PrepareFuzzWorld() {
    static const bool made = [] {
        // The world's objects hold empty references from their first use.
        ProcessLists();
        EntityAttachments();
        SectorGrid();
        WeakProxyPool().Create("WeakProxy", 1000, sizeof(sWeakProxy));
        CallbackPool().Create("Callbacks", 300, sizeof(sCallbackNode));
        CreateEntityPools();
        AreaCallbackPool().Create("AreaCallbacks", kTriggerPoolCapacity, sizeof(sAreaTrigger));
        VicinityCallbackPool().Create("VicinityCallbacks", kTriggerPoolCapacity, sizeof(sDistanceTrigger));
        MakeListenerHeap();
        ResetDispatcher();
        EntityAttachments().Init();
        return true;
    }();
    (void)made;
}

void StreamAndVisit(sSectorCell cell, int32_t radius) {
    cSectorGrid& grid = SectorGrid();
    grid.MarkWindow(cell, radius);
    grid.StreamStep(false);
    cCollisionWorld& world = CollisionWorld();
    for (const int32_t d : {1, 25, 49}) {
        const sFixedVector point = SectorPoint(cell, d, 50 - d);
        grid.IsSectorLoadedAt(point.x, point.y);
        grid.IsSpaceFree(point, 2 * kFixedOne, ~0u, true);
        const sFixedVector above{point.x, point.y, 100 * kFixedOne};
        const sFixedVector below{point.x + kFixedOne, point.y, -100 * kFixedOne};
        world.TestSegment(above, below, ~0u);
        world.SweepSphere(above, below, kFixedOne, ~0u);
        world.GetGroundAt(point, 0);
        world.GetGroundBelow(point);
        std::array<sBoxRecord, 16> boxes{};
        GatherBoxesNear(point, 4 * kFixedOne, boxes, true);
        std::array<sCylinderRecord, 16> cylinders{};
        GatherCylindersNear(point, 4 * kFixedOne, cylinders);
        std::array<sTriangleRef, 96> triangles{};
        GatherMeshTrianglesNear(point, 4 * kFixedOne, triangles);
    }
    grid.UnmarkWindow(cell, radius);
}

void ClearFuzzWorld() {
    cSectorGrid& grid = SectorGrid();
    grid.ResetSectors();
    grid.SetWorldData(nullptr, 0);
    ProcessLists().ClearProcessLists();
}
