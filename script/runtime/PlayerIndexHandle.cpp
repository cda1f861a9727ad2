/*
 * Names players by pointers into one static table, and looks the player up anew on each call.
 */
#include "script/runtime/PlayerIndexHandle.h"

#include <array>

#include "engine/peds/Player.h"

namespace {

std::array<int32_t, kPlayerCount> gPlayerSlots{};

}  // namespace

cPlayer* PlayerIndexHandle::Player() const { return slot != nullptr ? PlayerTable().Get(*slot) : nullptr; }

PlayerIndexHandle GetPlayer(int32_t n) {
    if (n < 0 || n >= static_cast<int32_t>(gPlayerSlots.size())) return {};
    // Slots start at 0, so without this write GetPlayer(1) would name player 0.
    gPlayerSlots[static_cast<size_t>(n)] = n;
    return {&gPlayerSlots[static_cast<size_t>(n)]};
}
