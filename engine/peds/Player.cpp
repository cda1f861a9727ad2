#include "engine/peds/Player.h"

#include <array>

namespace {

constexpr int32_t kPlayerSlots = 2;

struct sPlayerSlot {
    cPlayer* player = nullptr;
    bool inputLocked = false;
};

std::array<sPlayerSlot, kPlayerSlots> gPlayers{};

bool IsValidIndex(int32_t index) { return index >= 0 && index < kPlayerSlots; }

}  // namespace

cPlayer* GetPlayer(int32_t index) { return IsValidIndex(index) ? gPlayers[index].player : nullptr; }

void SetPlayer(int32_t index, cPlayer* player) {
    if (IsValidIndex(index)) gPlayers[index].player = player;
}

bool IsPlayerInputLocked(int32_t index) { return IsValidIndex(index) && gPlayers[index].inputLocked; }

void SetPlayerInputLocked(int32_t index, bool locked) {
    if (IsValidIndex(index)) gPlayers[index].inputLocked = locked;
}

// Peds hold no weapons yet: every ped reports its bare hands.
int32_t GetPedWeaponType(const cEntity&) { return 0; }
