#include "script/runtime/HUDText.h"

namespace {

uint32_t gResets = 0;

}  // namespace

void HUDText::ResetAll() { ++gResets; }

uint32_t HUDText::ResetCount() { return gResets; }
