/*
 * Keeps two file-local 32-bit counts that start at zero. Other code reads, advances and sets them
 * only through these functions, and both wrap to 0 after 4294967295.
 */
#include "engine/core/FrameCounters.h"

namespace {

uint32_t gFrameCounter = 0;
uint32_t gScriptFrameCounter = 0;

}  // namespace

uint32_t FrameCounter() { return gFrameCounter; }
uint32_t ScriptFrameCounter() { return gScriptFrameCounter; }
void AdvanceFrameCounter() { ++gFrameCounter; }
void AdvanceScriptFrameCounter() { ++gScriptFrameCounter; }

void ClearFrameCounters() {
    gFrameCounter = 0;
    gScriptFrameCounter = 0;
}

void SetScriptFrameCounter(uint32_t value) { gScriptFrameCounter = value; }
void SetFrameCounter(uint32_t value) { gFrameCounter = value; }
