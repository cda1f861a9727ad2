#include "gui/controls/TouchState.h"

#include <algorithm>

#include "gui/pda/Pda.h"

namespace {

sTouchState gTouchState;

// The app whose small screen covers the whole screen, so touches need no
// shift.
constexpr int32_t kFullSizeSmallScreenApp = 51;

// The small screen's window is 480 x 320, centred on the middle of the game's
// 1024 x 768 space.
void ToSmallScreen(int32_t& x, int32_t& y) {
    const Gui::cPda& pda = Pda();
    if (!pda.IsSmallScreenMode() || pda.GetCurrentAppId() == kFullSizeSmallScreenApp) return;
    x = static_cast<int32_t>(static_cast<float>(x) - 512.0f + 240.0f);
    y = static_cast<int32_t>(static_cast<float>(y) - 384.0f + 160.0f);
}

// Positions left of or above the screen read as its edge.
uint16_t ToRecord(int32_t value) { return static_cast<uint16_t>(std::clamp(value, 0, 0xFFFF)); }

void Place(sTouchState& state, int32_t x, int32_t y) {
    ToSmallScreen(x, y);
    state.x = ToRecord(x);
    state.y = ToRecord(y);
}

}  // namespace

sTouchState& TouchState() { return gTouchState; }

void ResetTouchState(sTouchState& state) {
    state = sTouchState{};
    state.enabled = 1;
}

void cTouchState::OnTouchBegin(uint64_t id, int32_t x, int32_t y) {
    sTouchState& state = TouchState();
    if (id == 0 || state.id != 0) return;
    state.id = id;
    state.touched = 1;
    Place(state, x, y);
}

void cTouchState::OnTouchMove(uint64_t id, int32_t x, int32_t y) {
    sTouchState& state = TouchState();
    if (id == 0 || state.id != id) return;
    Place(state, x, y);
}

void cTouchState::OnTouchEnd(uint64_t id, int32_t x, int32_t y) {
    sTouchState& state = TouchState();
    if (id == 0 || state.id != id) return;
    Place(state, x, y);
    state.touched = 0;
    state.id = 0;
}

const sTouchState* GetActiveTouch() { return gTouchState.touched != 0 ? &gTouchState : nullptr; }
