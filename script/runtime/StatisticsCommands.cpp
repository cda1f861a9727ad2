#include "script/runtime/StatisticsCommands.h"

#include "engine/core/GameStats.h"

namespace {

// Scripts pass whole amounts; a negative one would wrap the unsigned
// counter round to a huge total, so it adds nothing.
bool IsAmount(int32_t amount) { return amount > 0; }

}  // namespace

// Which statistics counter each script total feeds is this game's choice:
// the world scripts' totals are their cash and their mini-game winnings,
// the supply boxes the robbed-truck byte and the warehouse locks the
// slashed-box byte, both 8 bits wide.
void AddStatisticA(int32_t amount) {
    if (IsAmount(amount)) GameStats().AddScriptCash(static_cast<uint32_t>(amount));
}

void AddStatisticB(int32_t amount) {
    if (IsAmount(amount)) GameStats().AddMiniGameWinnings(static_cast<uint32_t>(amount));
}

void AddRaceResultStatistic(int32_t amount) {
    if (IsAmount(amount)) GameStats().AddStreetRaceWinnings(static_cast<uint32_t>(amount));
}

void AddTaxiFareStatistic(int32_t amount) {
    if (IsAmount(amount)) GameStats().AddTaxiFare(static_cast<uint32_t>(amount));
}

void AddActivityEarnings(int32_t amount) {
    if (IsAmount(amount)) GameStats().AddOddJobEarnings(static_cast<uint32_t>(amount));
}

void CountSupplyBoxFound() { GameStats().AddTruckRobbed(); }

void CountLockSmashed() { GameStats().AddBoxSlashed(); }

int32_t GetLocksSmashed() { return static_cast<int32_t>(GameStats().BoxesSlashed()); }

void CountTargetHit() { GameStats().AddHit(); }
