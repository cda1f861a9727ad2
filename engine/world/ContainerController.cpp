#include "engine/world/ContainerController.h"

#include "engine/core/Entity.h"
#include "engine/core/FrameCounters.h"
#include "engine/foundation/WeakRef.h"

namespace {

struct sControllerState {
    uint8_t idle = 1;
    cWeakRef player;
    cWeakRef pickup;
    sFixedVector spot{};
    uint32_t startTime = 0;
    uint32_t openingActions = 0;
    uint8_t blocked = 0;  // one bit per blocking state
};

sControllerState& State() {
    static sControllerState state;
    return state;
}

}  // namespace

bool ContainerController::IsIdle() { return State().idle != 0; }

bool ContainerController::StartOpening(cEntity& player, cEntity& pickup, const sFixedVector& position) {
    sControllerState& state = State();
    if (state.idle == 0) return false;
    state.idle = 0;
    state.player.Assign(&player);
    state.pickup.Assign(&pickup);
    state.spot = position;
    state.startTime = ScriptFrameCounter();
    ++state.openingActions;
    return true;
}

void ContainerController::FinishOpening() { State().idle = 1; }

cEntity* ContainerController::Player() { return State().player.Get<cEntity>(); }

cEntity* ContainerController::Pickup() { return State().pickup.Get<cEntity>(); }

const sFixedVector& ContainerController::Spot() { return State().spot; }

uint32_t ContainerController::StartTime() { return State().startTime; }

uint32_t ContainerController::OpeningActionCount() { return State().openingActions; }

void ContainerController::SetOpeningBlocked(int32_t state, bool blocked) {
    if (state < 0 || state >= kBlockingStates) return;
    const auto bit = static_cast<uint8_t>(1u << state);
    State().blocked = static_cast<uint8_t>(blocked ? (State().blocked | bit) : (State().blocked & ~bit));
}

bool ContainerController::IsOpeningBlocked() { return State().blocked != 0; }

void ContainerController::Reset() {
    sControllerState& state = State();
    state.idle = 1;
    state.player.Assign(nullptr);
    state.pickup.Assign(nullptr);
    state.spot = {};
    state.startTime = 0;
    state.openingActions = 0;
    state.blocked = 0;
}
