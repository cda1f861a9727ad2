#pragma once
// The 13 named pools that hold the world's entities, addressed by the pool
// index that the process class registry records per class.

#include <array>
#include <cstddef>
#include <cstdint>

class cPool;

constexpr uint32_t kEntityPoolCount = 13;
// The registry's pool index of classes that have no pool of their own.
constexpr uint32_t kNoEntityPool = 13;

// Pool indices.
enum eEntityPool : uint32_t {
    kPedPool = 0,
    kVehiclePool = 1,
    kObjectPool = 2,
    kPlayersPool = 3,
    kPickupPool = 4,
    kExplosionPool = 5,
    kParticlePool = 6,
    kDynPropPool = 7,
    kSegregatedLimbPool = 8,
    kSmokePool = 9,
    kDynLightPool = 10,
    kDynamicCollisionMeshPool = 11,
    kAttractorsPool = 12,
};

// Element sizes: room for the largest class built in each pool (pool-index
// order). A class built in a pool checks its size against its entry here.
inline constexpr std::array<uint32_t, kEntityPoolCount> kEntityPoolUnits = {
    2048,  // Ped
    3072,  // Vehicle
    768,   // Object
    8192,  // Players
    512,   // Pickup
    512,   // Explosion
    1024,  // Particle
    1536,  // DynProp: a rigid body with its model instance
    512,   // SegregatedLimb
    512,   // Smoke
    256,   // DynLight
    512,   // DynamicCollisionMesh
    256,   // attractors
};

// Pool-index order: 0 "Ped" ... 12 "attractors". poolIndex must be below
// kEntityPoolCount.
cPool& EntityPool(uint32_t poolIndex);

// Creates all 13 pools (once, from the game's pool table).
void CreateEntityPools();
// Makes every element of the 13 pools free again.
void ResetEntityPools();

// The process list that a full Object pool makes room in.
inline constexpr uint32_t kObjectMakeRoomList = 10;

// An element of entity pool poolIndex for an object of size bytes; null
// when the pool is full or was never created (and, with a trace line, when
// its elements are too small). A full Object pool first deletes the
// removable entity of process list 10 that ranks lowest as seen from the
// current player, and then tries once more.
void* AllocEntity(uint32_t poolIndex, std::size_t size);
// Gives an element back to its pool (also when the construction in it failed).
void FreeEntityElement(uint32_t poolIndex, void* element);

// Gives a class its objects from an entity pool: new answers null when the
// pool has no element, and delete returns the element.
template <uint32_t PoolIndex>
struct tPooledEntity {
    static_assert(PoolIndex < kEntityPoolCount);
    static void* operator new(std::size_t size) noexcept { return AllocEntity(PoolIndex, size); }
    static void operator delete(void* element) noexcept {
        if (element != nullptr) FreeEntityElement(PoolIndex, element);
    }
};
