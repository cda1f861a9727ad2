#pragma once
// The GUI heap: every window, child array and screen of the PDA toolkit is a
// block of it, taken by the windows' class operator new and given back by
// their deleting destructors.

#include <cstdint>

class cMemoryManager;

// The heap's size. The sizes of the screens were left to us: it holds the
// largest app with its windows and child arrays and a transition's worth of
// the next one.
constexpr uint32_t kGuiHeapSize = 1024 * 1024;

// Made on first use over memory of its own, kept for the whole run.
cMemoryManager& GuiMemory();

// Null when the heap has no block of that size (the heap's out-of-memory
// handler has traced it).
void* AllocGuiMemory(uint32_t size);
// Null is ignored.
void FreeGuiMemory(void* block);
