#pragma once
// The 13 named pools that hold the world's entities, addressed by the pool
// index that the process class registry records per class.

#include <array>
#include <cstdint>

class cPool;

constexpr uint32_t kEntityPoolCount = 13;
// The registry's pool index of classes that have no pool of their own.
constexpr uint32_t kNoEntityPool = 13;

// Element sizes: room for the largest class built in each pool (pool-index
// order). A class built in a pool checks its size against its entry here.
inline constexpr std::array<uint32_t, kEntityPoolCount> kEntityPoolUnits = {
    2048,  // Ped
    3072,  // Vehicle
    768,   // Object
    4096,  // Players
    512,   // Pickup
    512,   // Explosion
    1024,  // Particle
    1024,  // DynProp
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
