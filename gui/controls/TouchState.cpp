#include "gui/controls/TouchState.h"

namespace {

sTouchState gTouchState;

}  // namespace

sTouchState& TouchState() { return gTouchState; }

void ResetTouchState(sTouchState& state) {
    state = sTouchState{};
    state.enabled = 1;
}
