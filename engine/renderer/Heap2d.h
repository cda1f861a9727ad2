#pragma once
// The 2D heap: the 2D layer's text buffers and solid frames come from it,
// and fall back to the resource heap when it is short of room or bypassed.

#include <cstdint>

class cMemoryManager;

// The size the game object makes the heap with.
constexpr uint32_t k2DHeapSize = 153600;

// Makes the heap over size fresh bytes (again: the old heap is dropped).
void Init2DHeap(uint32_t size);
// Frees the heap's memory (tests; the game keeps it for the whole run).
void Shutdown2DHeap();
// Null before Init2DHeap.
cMemoryManager* Heap2D();

// From the 2D heap when length + 64 is less than its free bytes and the
// bypass is clear, else from the resource heap.
void* Alloc2D(uint32_t length);
// Null is ignored.
void Free2D(void* block);
void Set2DHeapBypass(bool bypass);
bool Is2DHeapBypassed();
