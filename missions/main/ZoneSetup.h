#pragma once
// The zone set-up module (row 1 of the module table): loaded by the main
// script's world start for that one step, it gives the city's named zones
// their values: the mission director's contact table, the district names
// with their ped grades and spawn flag, the three islands, and the ped and
// traffic densities of the population zones by day and by night. The zone
// shapes come from the world's zone files; a name the files do not hold is
// skipped.

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "script/runtime/Overlay.h"
#include "script/runtime/ZoneCommands.h"

class CScriptMain;

// Eleven pairs: mix 2k by day and mix 2k + 1 by night of pair k.
inline constexpr int32_t kPopulationMixPairs = 11;
inline constexpr int32_t kPopulationMixCount = 2 * kPopulationMixPairs;
using tPopulationMixTable = std::array<sPopulationMix, kPopulationMixCount>;

// One district of the set-up, in list order: its name text is 144 plus its
// place in the list.
struct sDistrictSetup {
    std::string_view name;
    uint8_t grade;
};

struct sPopulationZoneSetup {
    std::string_view name;
    uint8_t mixPair;
    int16_t infoRow;
    // Percent as passed; the store keeps at most 100.
    int16_t dayPeds;
    int16_t dayTraffic;
    int16_t nightPeds;
    int16_t nightTraffic;
    uint8_t pedStyle;
    uint8_t lastFlag;
};

inline constexpr uint16_t kFirstDistrictText = 144;
inline constexpr int32_t kDistrictCount = 62;
inline constexpr int32_t kIslandCount = 3;
inline constexpr int32_t kPopulationZoneCount = 75;
// Every population zone's ordinary peds come from this model row.
inline constexpr int16_t kZoneModelRow = 1;

std::span<const sDistrictSetup, kDistrictCount> DistrictSetups();
std::span<const std::string_view, kIslandCount> IslandNames();
std::span<const sPopulationZoneSetup, kPopulationZoneCount> PopulationZoneSetups();

class CScriptInit final : public Script {
public:
    constexpr CScriptInit() : Script("CScriptInit") {}

    // The module loads nothing of its own: the set-up is run by its loader
    // while it is loaded.
    bool Start() override { return true; }

    // The world start's set-up, in order: the director's contacts (the main
    // script's new-game flag as the story start), the districts and
    // islands, the population zones from a freshly built mix table, and
    // the player's zone value taken again from the zones just written.
    void SetupWorldZones(CScriptMain& main);

    static void SetupDistrictZones();
    // Builds the mixes first, then writes each zone's day half and night
    // half.
    static void SetupPopulationZones(tPopulationMixTable& mixes);
    static void BuildPopulationMixes(tPopulationMixTable& mixes);
};

// The module object of row 1.
extern CScriptInit gScriptInit;
// Puts the module in its row of the module table; the shell's wiring calls
// it.
void RegisterZoneSetupModule();

// The world start's zone step: the module is started into its slot, the
// set-up run, and the module stopped and reaped at once, so it is loaded
// for this call only. Should its slot still hold a module, the set-up runs
// all the same and that module is left alone.
void RunZoneSetupModule(CScriptMain& main);
