#include "gui/controls/Pads.h"

#include <array>
#include <cassert>
#include <cstddef>

namespace {

std::array<sPadRecord, kPadCount> gPads;

}  // namespace

sPadRecord& GetPadRecord(int32_t pad) {
    assert(pad >= 0 && pad < kPadCount && "no such pad");
    return gPads[static_cast<std::size_t>(pad)];
}

void InitPads() {
    for (sPadRecord& pad : gPads) {
        pad.pressedButtons = 0;
        pad.activeHeld = 0;
    }
}
