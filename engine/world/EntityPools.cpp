/*
 * Keeps the entity pools in one array, addressed by pool index, and hands out raw element storage
 * from them. CreateEntityPools must run first; until then AllocEntity answers null. The new and
 * delete of tPooledEntity end in AllocEntity and FreeEntityElement, which both reach their pool
 * through the range check in EntityPool.
 */
#include "engine/world/EntityPools.h"

#include "engine/core/ProcessLists.h"
#include "engine/foundation/Pool.h"
#include "engine/foundation/Trace.h"
#include "engine/peds/Player.h"

namespace {

// Element size is looked up by poolIndex in kEntityPoolUnits: {"Object", 2, 62} makes 62 elements
// of 768 bytes.
struct sPoolSetup {
    const char* name;
    uint32_t poolIndex;
    uint16_t capacity;
};

// Creation order differs from pool-index order; both are fixed.
constexpr sPoolSetup kCreationOrder[kEntityPoolCount] = {
    {"Object", 2, 62},     {"Pickup", 4, 30},   {"DynamicCollisionMesh", 11, 4},
    {"Explosion", 5, 20},  {"Particle", 6, 120}, {"Ped", 0, 20},
    {"Players", 3, 2},     {"Vehicle", 1, 16},  {"DynProp", 7, 106},
    {"DynLight", 10, 126}, {"attractors", 12, 15}, {"SegregatedLimb", 8, 20},
    {"Smoke", 9, 24},
};

std::array<cPool, kEntityPoolCount> gEntityPools;

// Ranks are measured from the current player; with no player in play, from
// the world's origin.
sFixedVector MakeRoomOrigin() {
    const sFixedVector* player = GetPlayerPosition(PlayerTable().CurrentIndex());
    return player != nullptr ? *player : sFixedVector{0, 0, 0};
}

}  // namespace

cPool& EntityPool(uint32_t poolIndex) {
    if (poolIndex >= kEntityPoolCount) FatalError("EntityPool: no entity pool %u", poolIndex);
    return gEntityPools[poolIndex];
}

void CreateEntityPools() {
    for (const sPoolSetup& setup : kCreationOrder) {
        gEntityPools[setup.poolIndex].Create(setup.name, setup.capacity, kEntityPoolUnits[setup.poolIndex]);
    }
}

void ResetEntityPools() {
    for (cPool& pool : gEntityPools) pool.Reset();
}

void* AllocEntity(uint32_t poolIndex, std::size_t size) {
    cPool& pool = EntityPool(poolIndex);
    // A subclass inherits operator new, so its larger size shows up only here: 800 bytes for the
    // Object pool exceeds 768 and is refused. Capacity 0 skips the test, as the unit means nothing
    // before creation.
    if (pool.Capacity() != 0 && size > pool.Unit()) {
        Trace("Pool %.*s: an object of %zu bytes does not fit its %u-byte elements",
              static_cast<int>(pool.Name().size()), pool.Name().data(), size, pool.Unit());
        return nullptr;
    }
    if (void* element = pool.Alloc()) return element;
    // Without the capacity test, an uncreated Object pool would cost a live entity its place for
    // nothing.
    if (poolIndex != kObjectPool || pool.Capacity() == 0) return nullptr;
    if (!ProcessLists().RemoveWorstRemovable(kObjectMakeRoomList, MakeRoomOrigin())) return nullptr;
    return pool.Alloc();
}

void FreeEntityElement(uint32_t poolIndex, void* element) { EntityPool(poolIndex).Free(element); }
