#pragma once
// The statistics counters that odd jobs, side activities and the world
// scripts add to. Every counter
// lives in the save record's statistics, so it is kept with the game.

#include <cstdint>

// The world scripts' two totals: their cash and their mini-game winnings.
void AddStatisticA(int32_t amount);
void AddStatisticB(int32_t amount);
// Street race winnings.
void AddRaceResultStatistic(int32_t amount);
void AddTaxiFareStatistic(int32_t amount);
// Money earned in activities.
void AddActivityEarnings(int32_t amount);
// +1 to the byte of supply boxes found in gang and ammo trucks.
void CountSupplyBoxFound();
// +1 to and the read of the warehouse lock byte.
void CountLockSmashed();
int32_t GetLocksSmashed();
// +1 to the targets hit.
void CountTargetHit();
// An activity's medal level is the progress record's GetActivityMedalLevel.
