#include "gui/controls/PadControlMap.h"

#include <array>
#include <bitset>
#include <cstddef>

namespace {

std::array<std::bitset<cPadControlMap::kControlCount>, cPadControlMap::kLayoutCount> gJustPressed;

bool InTable(int32_t controlLayout, int32_t control) {
    return controlLayout >= 0 && controlLayout < cPadControlMap::kLayoutCount && control >= 0 &&
           control < cPadControlMap::kControlCount;
}

}  // namespace

bool cPadControlMap::IsJustPressed(int32_t controlLayout, int32_t control) {
    if (!InTable(controlLayout, control)) return false;
    return gJustPressed[static_cast<std::size_t>(controlLayout)].test(static_cast<std::size_t>(control));
}

void cPadControlMap::SetJustPressed(int32_t controlLayout, int32_t control, bool on) {
    if (!InTable(controlLayout, control)) return;
    gJustPressed[static_cast<std::size_t>(controlLayout)].set(static_cast<std::size_t>(control), on);
}

int32_t PlayerControlLayout(int32_t player) { return player; }
