#include "gui/controls/Pads.h"

#include <array>
#include <cassert>
#include <cstddef>

namespace {

std::array<cMainPad, kPadCount> gPads = {cMainPad(0), cMainPad(1)};

}  // namespace

cMainPad& GetPad(int32_t pad) {
    assert(pad >= 0 && pad < kPadCount && "no such pad");
    return gPads[static_cast<std::size_t>(pad)];
}

void InitPads() {
    for (cMainPad& pad : gPads) {
        pad.pressedButtons = 0;
        pad.activeHeld = 0;
    }
}
