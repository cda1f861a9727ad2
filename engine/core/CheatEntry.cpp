/*
 * Turns pad presses into cheats. CheatCodeAddButton, called per frame and player, shifts new
 * presses into that player's accumulator, and CheatCodeMatch compares it with the table of codes.
 * On a match CheatApply does the shared bookkeeping and clears the accumulator, then ApplyEffect
 * runs the cheat's own effect. The effects on a player look that player up and do nothing if there
 * is none, so they can also be called on their own, without the entry record.
 */
#include "engine/core/CheatEntry.h"

#include "engine/audio/SoundEffects.h"
#include "engine/core/Entity.h"
#include "engine/core/Game.h"
#include "engine/core/GameStats.h"
#include "engine/core/MissionReplay.h"
#include "engine/core/SaveGame.h"
#include "engine/foundation/ByteOrder.h"
#include "engine/foundation/Trace.h"
#include "engine/peds/Player.h"
#include "engine/peds/PlayerInput.h"
#include "engine/peds/PlayerListener.h"
#include "engine/renderer/TimeCycle.h"
#include "engine/vehicles/Vehicle.h"

namespace {

constexpr int32_t kPlayers = 2;
// Digits run from 1 to 12, so each fits in four bits and 0 stands for no press.
constexpr int32_t kButtons = 12;
constexpr uint16_t kCheatSound = 568;
constexpr int32_t kCheatVolume = 127;
constexpr int32_t kCashCheat = 10000;
constexpr int32_t kMaxWantedForRaise = 5;

sCheatEntry gCheatEntry{};

enum class eEffect { Weather, Weapons, WantedUp, WantedDown, Health, Armour, Explosive };

struct sCheat {
    const char* name;
    uint32_t code;
    eEffect effect;
    int32_t value;  // weather kind or weapon set
};

// A code's leftmost hex digit is the first press. The codes must differ, as the first match ends
// the search.
constexpr sCheat kCheats[] = {
    {"sunny", 0x3C1B4A27, eEffect::Weather, 0},
    {"extra sunny", 0x3C1B47A2, eEffect::Weather, 1},
    {"cloud", 0x3C1BA472, eEffect::Weather, 2},
    {"rain", 0x3C1BA427, eEffect::Weather, 3},
    {"lots of rain", 0x3C1B4A72, eEffect::Weather, 4},
    {"hurricane", 0x3C1B427A, eEffect::Weather, 5},
    {"fog", 0x3C1B7A24, eEffect::Weather, 6},
    {"weapon cheat 1", 0x4B1A2C3B, eEffect::Weapons, 1},
    {"weapon cheat 2", 0x5B2C3A14, eEffect::Weapons, 2},
    {"weapon cheat 3", 0x5B2C34A1, eEffect::Weapons, 3},
    {"weapon cheat 4", 0x5B2C314A, eEffect::Weapons, 4},
    {"wanted lev up", 0x6A4A3C1B, eEffect::WantedUp, 0},
    {"wanted lev down", 0x6A4A3B1C, eEffect::WantedDown, 0},
    {"health", 0x6B1C4A3B, eEffect::Health, 0},
    {"armour", 0x6B1C4B3A, eEffect::Armour, 0},
    {"explosive eagle", 0x6C3B2A41, eEffect::Explosive, 0},
};

struct sGivenWeapon {
    int32_t type;
    int32_t ammo;  // -1 unlimited
};
constexpr int32_t kWeaponsPerSet = 7;
// Row 0 is set 1. CheatGiveWeapons hands out the whole row, so a shorter set would pass zeroed
// entries to GiveWeapon.
constexpr sGivenWeapon kWeaponSets[4][kWeaponsPerSet] = {
    {{1, -1}, {5, 999}, {8, 999}, {11, 999}, {13, 999}, {15, 999}, {20, 99}},
    {{19, -1}, {6, 999}, {9, 999}, {12, 999}, {14, 999}, {16, 999}, {21, 99}},
    {{4, -1}, {7, 999}, {9, 999}, {12, 999}, {14, 999}, {16, 10000}, {23, 99}},
    {{2, -1}, {5, 999}, {8, 999}, {10, 999}, {13, 999}, {17, 999}, {22, 99}},
};

bool IsPlayerIndex(int32_t player) { return player >= 0 && player < kPlayers; }

void ApplyEffect(const sCheat& cheat, int32_t player) {
    switch (cheat.effect) {
        case eEffect::Weather: CheatSetWeather(cheat.value); break;
        case eEffect::Weapons: CheatGiveWeapons(player, cheat.value); break;
        case eEffect::WantedUp: CheatChangeWanted(player, true); break;
        case eEffect::WantedDown: CheatChangeWanted(player, false); break;
        case eEffect::Health: CheatFullHealth(player); break;
        case eEffect::Armour: CheatFullArmour(player); break;
        case eEffect::Explosive: CheatToggleExplosiveShots(player); break;
    }
}

}  // namespace

sCheatEntry& CheatEntry() { return gCheatEntry; }

void CheatCodeAddButton(sCheatEntry& state, int32_t player) {
    if (!IsPlayerIndex(player)) return;
    if (Game().IsPaused() || Game().IsWorldFrozen()) return;
    const uint16_t pressed = PadInput().JustPressedButtons(player);
    uint32_t& accumulator = state.accumulator[player];
    for (int32_t button = 0; button < kButtons; ++button) {
        if ((pressed & (1u << button)) != 0) {
            // Buttons 0 and then 2 turn 0 into 0x1 and then 0x13. After eight digits the unsigned
            // product drops the oldest. Buttons pressed in one frame enter in rising order of
            // their number.
            accumulator = accumulator * 16 + static_cast<uint32_t>(button + 1);
        }
    }
    CheatCodeMatch(state, player);
}

void CheatCodeMatch(sCheatEntry& state, int32_t player) {
    if (!IsPlayerIndex(player)) return;
    for (const sCheat& cheat : kCheats) {
        if (state.accumulator[player] != cheat.code) continue;
        // CheatApply zeroes the accumulator; with the code left in place the cheat would fire
        // again on the next call, since matching runs even without a new press.
        CheatApply(state, player, cheat.name);
        ApplyEffect(cheat, player);
        return;
    }
}

void CheatApply(sCheatEntry& state, int32_t player, std::string_view name) {
    if (!IsPlayerIndex(player)) return;
    // A string view need not end in a null, so its length goes along as the precision.
    Trace("Cheat: %.*s", static_cast<int>(name.size()), name.data());
    state.accumulator[player] = 0;
    state.used[player] = 1;
    GameStats().AddCheatUsed();
    ReplayMgr().OnCheatUsed();
    PlaySoundEffect(kCheatSound, kCheatVolume);
    if (cPlayer* object = PlayerTable().Get(player)) object->PostPlayerEvent(kPlayerEventCheatUsed);
    uint8_t* settings = SaveGameRecord().bytes + savegame::kSettings;
    const uint32_t word = ReadLittleEndian32(settings);
    // The word is written and the player told just when the bit was set, so later cheats leave the
    // record alone until auto-save is switched on again.
    if ((word & savegame::kSettingAutoSaveOn) != 0) {
        WriteLittleEndian32(settings, word & ~savegame::kSettingAutoSaveOn);
        if (cPlayer* object = PlayerTable().Get(player)) object->NoteAutoSaveSwitchedOff();
    }
}

// The impact flag is left as it is.
void CheatClear(sCheatEntry& state) {
    for (int32_t player = 0; player < kPlayers; ++player) {
        state.accumulator[player] = 0;
        state.used[player] = 0;
    }
}

uint8_t CheatImpactFlag(const sCheatEntry& state) { return state.impactFlag; }

void CheatSetWeather(int32_t kind) { TimeCycle().SetWeather(kind, true); }

void CheatGiveWeapons(int32_t player, int32_t set) {
    cPlayer* object = PlayerTable().Get(player);
    // Sets count from 1; the check keeps set - 1 within the four rows.
    if (object == nullptr || set < 1 || set > 4) return;
    for (const sGivenWeapon& weapon : kWeaponSets[set - 1]) {
        object->GiveWeapon(weapon.type, weapon.ammo, 1);
    }
}

void CheatChangeWanted(int32_t player, bool up) {
    cPlayer* object = PlayerTable().Get(player);
    if (object == nullptr) return;
    cWanted& wanted = object->Wanted();
    int32_t level = wanted.GetLevel();
    if (up) {
        // Level 5 can still rise to 6, where raising ends; a lower Limit stops it sooner. At a
        // stop the unchanged level still goes through both calls below.
        if (level <= kMaxWantedForRaise && level < wanted.Limit()) ++level;
    } else if (level > 0) {
        --level;
    }
    wanted.NoteDirectChange(up);
    wanted.SetLevel(level, false, false);
}

void CheatFullHealth(int32_t player) {
    cPlayer* object = PlayerTable().Get(player);
    if (object == nullptr) return;
    object->SetHealth(cPlayer::kMaxHealth);
    object->AddArmour(cPlayer::kMaxArmour);
    const cEntity* entity = PlayerTable().Get(player);
    if (entity == nullptr) return;
    // The cast gives null for anything that is not a cVehicle, and the repair is then skipped.
    if (auto* vehicle = dynamic_cast<cVehicle*>(GetPedVehicle(*entity))) vehicle->SetDamageLevel(0);
}

void CheatFullArmour(int32_t player) {
    if (cPlayer* object = PlayerTable().Get(player)) object->AddArmour(cPlayer::kMaxArmour);
}

void CheatToggleExplosiveShots(int32_t player) {
    cPlayer* object = PlayerTable().Get(player);
    if (object == nullptr) return;
    object->GetWeaponInventory().ToggleExplosiveShots();
}

void CheatAddCash(int32_t player) {
    if (cPlayer* object = PlayerTable().Get(player)) object->AddMoney(kCashCheat);
}

// Takes a player like the effects above, so it fits where one of those is expected.
void CheatNothing(int32_t) {}
