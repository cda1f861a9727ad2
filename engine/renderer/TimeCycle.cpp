#include "engine/renderer/TimeCycle.h"

namespace {

uint32_t gGameClock = 0;

}  // namespace

uint32_t GetGameClock() { return gGameClock; }

void SetGameClock(uint32_t clock) { gGameClock = clock; }
