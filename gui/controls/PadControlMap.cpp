#include "gui/controls/PadControlMap.h"

#include <array>
#include <cstddef>

#include "gui/controls/GameControllerState.h"
#include "gui/controls/Pads.h"
#include "gui/controls/TouchLayer.h"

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

bool IsAction(int32_t action) { return action >= 0 && action < cPadControlMap::kActionCount; }

}  // namespace

cPadControlMap::cPadControlMap() { Setup(kStandardScheme); }

void cPadControlMap::Setup(int32_t scheme) {
    mScheme = static_cast<uint32_t>(scheme);
    if (scheme != 0 && scheme != 1) {
        mMasks.fill(kNone);
        return;
    }
    mMasks = kStandardMasks;
    const int32_t type = GetGameControllerState().controllerType;
    if (type == 4 || type == 10) {
        for (const sTypeOverride& entry : kTypeOverrides) mMasks[static_cast<std::size_t>(entry.action)] = entry.mask;
    }
}

uint16_t cPadControlMap::Mask(int32_t action) const {
    return IsAction(action) ? mMasks[static_cast<std::size_t>(action)] : kUnassigned;
}

// An unassigned mask (0xFFFF) has bits no pad word holds, so "the whole
// mask is held" never passes for it; the release test, which asks that no
// bit be held, checks for it by name, or every release of any button would
// read as a release of every unassigned action.
bool cPadControlMap::IsJustPressed(int32_t action) const {
    if (mPad == nullptr) return false;
    const uint16_t mask = Mask(action);
    const sPadState& state = mPad->State();
    return (mask & state.justPressed) != 0 && (mask & state.activeHeld) == mask;
}

bool cPadControlMap::IsHeld(int32_t action) const {
    if (mPad == nullptr) return false;
    const uint16_t mask = Mask(action);
    return (mask & mPad->State().activeHeld) == mask;
}

bool cPadControlMap::IsJustReleased(int32_t action) const {
    if (mPad == nullptr) return false;
    const uint16_t mask = Mask(action);
    if (mask == kUnassigned) return false;
    const sPadState& state = mPad->State();
    return (mask & state.justReleased) != 0 && (mask & state.activeHeld) == 0;
}

int16_t cPadControlMap::GetDirection() const {
    if (mPad == nullptr) return sPadState::kNoDirection;
    if (TouchControlLayer::IsControllerAiming() && IsJustPressed(kAimAction)) return sPadState::kNoDirection;
    return mPad->State().GetDirection();
}

void cPadControlMap::Reset(int32_t mode) {
    mLastResetMode = mode;
    if (mPad == nullptr) return;
    sPadState& state = mPad->State();
    state.activeHeld = 0;
    state.justPressed = 0;
    state.justReleased = 0;
}
