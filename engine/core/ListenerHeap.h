#pragma once
// The heap that entity listeners and some tasks live in: 20,480 bytes of
// fresh memory, made by the game's start-up.

#include <cstdint>

#include "engine/foundation/MemoryManager.h"

inline constexpr uint32_t kListenerHeapSize = 20480;

// Replaces the heap with an empty one; every block of the old one is lost.
void MakeListenerHeap();
cMemoryManager& ListenerHeap();
