/*
 * Links the scripts' pad commands to the players' input. A handle points at a static slot holding
 * a player number, and the commands that take one resolve it to a player on each call, then either
 * poll the pad or subscribe a callback on the player. A handle can therefore be kept while its
 * player comes and goes.
 */
#include "script/runtime/PadCommands.h"

#include <array>

#include "engine/foundation/EventWord.h"
#include "engine/peds/Player.h"
#include "engine/peds/PlayerInput.h"
#include "engine/peds/PlayerListener.h"

namespace {

std::array<int32_t, kPlayerCount> gPadSlots{};

bool IsAction(int32_t action) { return action >= 0 && action < kPadActionCount; }

}  // namespace

cPlayer* PadIndexHandle::Player() const { return slot != nullptr ? PlayerTable().Get(*slot) : nullptr; }

PadIndexHandle GetPad(int32_t n) {
    if (n < 0 || n >= static_cast<int32_t>(gPadSlots.size())) return {};
    // The table starts zeroed, so without this write slot n would name player 0 whatever n is.
    gPadSlots[static_cast<size_t>(n)] = n;
    return {&gPadSlots[static_cast<size_t>(n)]};
}

bool IsPadButtonDown(const PadIndexHandle& pad, uint32_t mask) {
    const cPlayer* player = pad.Player();
    // One shared bit is enough: held bits 6 with mask 4 give true. A mask of 0 is never down.
    return player != nullptr && (PadInput().HeldButtons(player->PadIndex()) & mask) != 0;
}

bool IsPadActionHeld(const PadIndexHandle& pad, int32_t action) {
    const cPlayer* player = pad.Player();
    return player != nullptr && IsAction(action) && PadInput().IsActionHeld(player->PadIndex(), action);
}

bool IsGameControllerConnected() { return ControllerInput().IsControllerInUse(); }

bool OnPadAction(const PadIndexHandle& pad, int32_t action, const sCallbackHandle& callback) {
    cPlayer* player = pad.Player();
    // The tests run left to right, so the subscription is reached only with a player and an action
    // in range.
    return player != nullptr && IsAction(action) && player->SubscribeActionTriggered(action, callback);
}

bool OnPadButton(const PadIndexHandle& pad, int32_t action, const sCallbackHandle& callback) {
    cPlayer* player = pad.Player();
    return player != nullptr && IsAction(action) && player->SubscribeActionPressed(action, callback);
}

bool OnPadButtonReleased(const PadIndexHandle& pad, int32_t action, const sCallbackHandle& callback) {
    cPlayer* player = pad.Player();
    return player != nullptr && IsAction(action) && player->SubscribeActionReleased(action, callback);
}
