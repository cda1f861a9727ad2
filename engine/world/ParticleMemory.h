#pragma once
// The particle memory: one fixed heap that holds every emitter's blim
// array. Blocks are movable; when an allocation finds no room the heap is
// compacted, every emitter repoints its array, and the allocation is tried
// once more.

#include <cstdint>

class cMemoryManager;

inline constexpr uint32_t kParticleMemorySize = 20720;

// Lays the heap over size bytes of its own. A second call keeps the heap it
// has: blim arrays point into it.
void InitParticleMemory(uint32_t size);
// Null until made.
cMemoryManager* ParticleMemory();

// The heap's out-of-memory handler: compacts, has every emitter of process
// list 2 repoint its blims, and retries once. A call while it runs (the
// retry failing) fails at once.
void* OnParticleMemoryExhausted(cMemoryManager& heap, uint32_t size, uint32_t alignment);
