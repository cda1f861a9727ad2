#include "gui/controls/PadControlMap.h"

#include <array>
#include <cstddef>

#include "gui/controls/GameControllerState.h"

namespace {

using tMasks = cPadControlMap::tMasks;

constexpr uint16_t kNone = cPadControlMap::kUnassigned;

// Schemes 0 and 1; logical controller button n is pad bit 1 << n.
constexpr tMasks kStandardMasks = {
    0x0001, 0x0400, 0x2000, 0x0800, 0x0002, 0x0200, 0x0100, 0x0100, 0x0200, 0x0200, 0x0100,  //  0-10
    0x0200, 0x0100, 0x0200, 0x0020, 0x0010, 0x0800, 0x2000, 0x1000, 0x2000, 0x0020, 0x0010,  // 11-21
    0x0040, 0x0080, 0x0800, 0x0080, 0x0001, 0x0400, 0x0100, 0x0200, 0x0200, 0x0080, kNone,   // 22-32
    0x0200, 0x0100, 0x0008, 0x0004, 0x0004, 0x0040, 0x0080, 0x0020, 0x0010, 0x0001, 0x0002,  // 33-43
};

// The actions that controller types 4 and 10 put on other buttons.
struct sTypeOverride {
    int32_t action;
    uint16_t mask;
};
constexpr std::array<sTypeOverride, 5> kTypeOverrides = {{
    {12, 0x0200}, {17, 0x0100}, {28, 0x0200}, {35, 0x0004}, {36, 0x0008},
}};

tMasks MasksFor(int32_t scheme, int32_t controllerType) {
    tMasks masks;
    masks.fill(kNone);
    if (scheme != 0 && scheme != 1) return masks;
    masks = kStandardMasks;
    if (controllerType == 4 || controllerType == 10) {
        for (const sTypeOverride& entry : kTypeOverrides) masks[static_cast<size_t>(entry.action)] = entry.mask;
    }
    return masks;
}

std::array<tMasks, cPadControlMap::kLayoutCount> gMasks = {MasksFor(0, 0), MasksFor(0, 0)};

constexpr tMasks kAllUnassigned = [] {
    tMasks masks{};
    masks.fill(kNone);
    return masks;
}();

bool IsAction(int32_t action) { return action >= 0 && action < cPadControlMap::kControlCount; }

}  // namespace

bool cPadControlMap::Test(eState state, int32_t action) const {
    return IsAction(action) && ((Bits(state) >> action) & 1u) != 0;
}

void cPadControlMap::Set(eState state, int32_t action, bool on) {
    if (!IsAction(action)) return;
    uint64_t& bits = mStates[static_cast<uint8_t>(state)];
    const uint64_t bit = uint64_t{1} << action;
    bits = on ? (bits | bit) : (bits & ~bit);
}

void cPadControlMap::Reset(int32_t mode) {
    mStates = {};
    mLastResetMode = mode;
}

const tMasks& cPadControlMap::Masks(int32_t controlLayout) {
    if (controlLayout < 0 || controlLayout >= kLayoutCount) return kAllUnassigned;
    return gMasks[static_cast<std::size_t>(controlLayout)];
}

void cPadControlMap::Setup(int32_t controlLayout, int32_t scheme) {
    if (controlLayout < 0 || controlLayout >= kLayoutCount) return;
    gMasks[static_cast<std::size_t>(controlLayout)] = MasksFor(scheme, GetGameControllerState().controllerType);
}

int32_t PlayerControlLayout(int32_t player) { return player; }
