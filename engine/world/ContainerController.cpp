#include "engine/world/ContainerController.h"

#include "engine/core/Entity.h"
#include "engine/core/FrameCounters.h"
#include "engine/foundation/WeakRef.h"
#include "engine/peds/Player.h"
#include "engine/world/Pickups.h"
#include "engine/world/WeaponPickups.h"

namespace {

struct sControllerState {
    uint8_t idle = 1;
    cWeakRef player;
    cWeakRef pickup;
    sFixedVector spot{};
    uint32_t startTime = 0;
    uint32_t openingActions = 0;
    // Frames left of the opening action while busy.
    uint32_t actionFrames = 0;
    uint8_t blocked = 0;  // one bit per blocking state
};

// Made with the program, so that the empty references it holds are there
// before anything counts them.
sControllerState gState;

sControllerState& State() { return gState; }

// What the crate held becomes the player's: a weapon is handed over now
// (the crate's pickup hands out nothing itself), then the pickup collects
// itself for him once its crate stands open.
void OpenFor(cPlayer& player, cBasePickup& pickup) {
    int32_t weaponType = 0;
    if (const auto* weapon = dynamic_cast<const cBaseWeaponPickup*>(&pickup);
        weapon != nullptr && PickupKindToWeaponType(weapon->GetKind(), weaponType)) {
        // He chose to open it: a weapon the slot will not take in beside
        // what it holds replaces it.
        if (player.GiveWeapon(weaponType, weapon->GetAmount(), false) == 0) {
            player.GiveWeapon(weaponType, weapon->GetAmount(), true);
        }
    }
    pickup.SetPendingCollector(static_cast<uint8_t>(player.PadIndex()));
    pickup.SetPickupState(cBasePickup::kContainerOpened);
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
    state.actionFrames = kOpeningFrames;
    ++state.openingActions;
    return true;
}

void ContainerController::FinishOpening() {
    State().idle = 1;
    State().actionFrames = 0;
}

void ContainerController::Update() {
    sControllerState& state = State();
    if (state.idle != 0) return;
    auto* player = dynamic_cast<cPlayer*>(state.player.Get<cEntity>());
    auto* pickup = dynamic_cast<cBasePickup*>(state.pickup.Get<cEntity>());
    if (player == nullptr || pickup == nullptr || !player->IsAlive()) {
        FinishOpening();
        return;
    }
    if (state.actionFrames > 1) {
        --state.actionFrames;
        return;
    }
    OpenFor(*player, *pickup);
    FinishOpening();
}

void ContainerController::CancelOpening(const cEntity& player) {
    sControllerState& state = State();
    if (state.idle != 0 || state.player.Get<cEntity>() != &player) return;
    state.idle = 1;
    state.actionFrames = 0;
    state.player.Assign(nullptr);
    state.pickup.Assign(nullptr);
}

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
    state.actionFrames = 0;
    state.blocked = 0;
}
