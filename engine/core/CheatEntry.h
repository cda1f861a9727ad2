#pragma once
// Cheat entry: game-pad button sequences that change the weather, give
// weapons, change the wanted level, fill health or armour, or toggle
// explosive shots. Using a cheat is counted in the statistics, voids a
// running mission replay and switches auto-save off.

#include <cstdint>
#include <string_view>

struct sCheatEntry {
    // The last eight presses of each player, one digit (button + 1) each,
    // the most recent in the low digit.
    uint32_t accumulator[2];
    uint8_t used[2];
    uint8_t unused[2];
    // Read by the impact handling of peds and movers; nothing sets it.
    uint8_t impactFlag;
};

// The one cheat-entry record.
sCheatEntry& CheatEntry();

// Once per frame for the player after the pads were polled: appends the
// buttons pressed this frame, then looks for a code. Nothing while the game
// is paused or the world frozen.
void CheatCodeAddButton(sCheatEntry& state, int32_t player);
// Applies the cheat whose code the accumulator holds; no match changes
// nothing.
void CheatCodeMatch(sCheatEntry& state, int32_t player);
// What every cheat does besides its effect; the name labels it.
void CheatApply(sCheatEntry& state, int32_t player, std::string_view name);
// Both accumulators and both used bytes to 0.
void CheatClear(sCheatEntry& state);
uint8_t CheatImpactFlag(const sCheatEntry& state);

// The effects; the mission-replay screen's word cheats use them too.
void CheatSetWeather(int32_t kind);
// Sets 1 to 4.
void CheatGiveWeapons(int32_t player, int32_t set);
void CheatChangeWanted(int32_t player, bool up);
void CheatFullHealth(int32_t player);
void CheatFullArmour(int32_t player);
void CheatToggleExplosiveShots(int32_t player);
void CheatAddCash(int32_t player);
void CheatNothing(int32_t player);
