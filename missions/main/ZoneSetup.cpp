#include "missions/main/ZoneSetup.h"

#include "missions/main/MainScript.h"
#include "missions/main/MissionDirector.h"
#include "script/runtime/OverlayManager.h"
#include "script/runtime/ScriptPlayer.h"

constinit CScriptInit gScriptInit;

void RegisterZoneSetupModule() { RegisterOverlayModule(kScriptInitDescriptor, gScriptInit); }

namespace {

// The spawn flag is set for the first district only.
constexpr std::array<sDistrictSetup, kDistrictCount> kDistricts{{
    {"AIRPORT", 0}, {"DST01", 1},   {"DST02", 3}, {"DST03", 0},   {"DST04", 1}, {"DWNTOWN", 1}, {"DST05", 1},
    {"DST06", 0},   {"DST07", 0},   {"DST08", 0}, {"DST09", 0},   {"DST10", 2}, {"DST11", 1},   {"DST12", 1},
    {"DST13", 2},   {"DST14", 1},   {"DST15", 1}, {"DST16", 1},   {"DST17", 2}, {"DST18", 0},   {"DST19", 0},
    {"DST20", 0},   {"INDUST", 0},  {"DST21", 0}, {"DST22", 0},   {"DST23", 0}, {"DST24", 2},   {"DST25", 2},
    {"DST26", 1},   {"DST27", 3},   {"DST28", 1}, {"DST29", 1},   {"DST30", 2}, {"DST31", 1},   {"DST32", 1},
    {"DST33", 1},   {"DST34", 2},   {"DST35", 1}, {"DST36", 1},   {"DST37", 1}, {"DST38", 1},   {"DST39", 1},
    {"DST40", 2},   {"DST41", 2},   {"DST42", 1}, {"DST43", 0},   {"DST44", 1}, {"DST45", 1},   {"DST46", 2},
    {"DST47", 2},   {"DST48", 2},   {"VARSITY", 2}, {"DST49", 1}, {"DST50", 1},   {"DST51", 0}, {"DST52", 1},
    {"DST53", 1},   {"DST54", 1},   {"DST55", 1}, {"DST56", 1},   {"DST57", 1}, {"DST58", 1},
}};

// The island index is the place in the list.
constexpr std::array<std::string_view, kIslandCount> kIslands{"ISLE0", "ISLE1", "ISLE2"};

// name, mix pair, population-info row, day peds and traffic, night peds
// and traffic, ped style, last flag.
constexpr std::array<sPopulationZoneSetup, kPopulationZoneCount> kPopulationZones{{
    {"BRIDGE1", 0, 3, 0, 55, 0, 55, 0, 0},       {"BRIDGE2", 0, 3, 0, 55, 1, 35, 0, 0},
    {"BRIDGE3", 0, 3, 0, 55, 1, 35, 0, 0},       {"BRIDGE4", 0, 3, 0, 55, 1, 35, 0, 0},
    {"BRIDGE5", 0, 3, 0, 65, 1, 40, 0, 0},       {"BRIDGE6", 0, 3, 0, 65, 1, 40, 0, 0},
    {"BRIDGE7", 0, 3, 0, 65, 1, 40, 0, 0},       {"BSTRET1", 0, 3, 155, 60, 55, 40, 0, 0},
    {"ASTRET1", 0, 3, 155, 60, 55, 40, 0, 0},    {"ASTRET2", 0, 3, 155, 60, 55, 40, 0, 0},
    {"ASTRET3", 0, 7, 155, 60, 55, 55, 0, 0},    {"ASTRET4", 0, 7, 155, 60, 55, 55, 0, 0},
    {"ASTRET5", 0, 7, 155, 60, 55, 55, 0, 0},    {"ASTRET6", 0, 7, 155, 60, 55, 55, 0, 0},
    {"ASTRET7", 0, 3, 155, 60, 55, 55, 0, 0},    {"ASTRET8", 0, 3, 155, 60, 55, 55, 0, 0},
    {"ASTRET9", 0, 3, 135, 60, 55, 50, 0, 0},    {"BUISN1", 0, 7, 195, 60, 55, 50, 0, 0},
    {"BUISN2", 0, 7, 195, 135, 55, 55, 0, 0},    {"CONST1", 0, 3, 35, 60, 35, 50, 1, 0},
    {"DOCKS2", 0, 4, 20, 30, 10, 20, 1, 0},      {"DOCKS3", 0, 4, 20, 30, 10, 20, 1, 0},
    {"GANG1A", 1, 3, 155, 60, 55, 40, 0, 0},     {"GANG4A", 4, 3, 175, 60, 125, 50, 0, 0},
    {"GANG6", 6, 7, 155, 60, 55, 50, 0, 0},      {"GANG8A", 8, 3, 155, 60, 55, 40, 0, 0},
    {"GSTRET1", 0, 7, 135, 60, 35, 40, 0, 0},    {"GSTRET2", 0, 3, 135, 60, 35, 50, 0, 0},
    {"MARKET1", 0, 3, 175, 60, 15, 25, 0, 0},    {"MARKET2", 0, 3, 175, 60, 15, 25, 0, 0},
    {"PARK5", 0, 7, 175, 60, 35, 40, 0, 1},      {"RICH1", 0, 3, 135, 55, 15, 45, 0, 0},
    {"SHOP1", 0, 3, 195, 95, 155, 65, 0, 0},     {"TOUR2", 0, 3, 195, 65, 15, 35, 0, 0},
    {"WROAD1", 0, 2, 175, 195, 35, 95, 0, 0},    {"WROAD2", 0, 3, 175, 135, 35, 95, 0, 0},
    {"WROAD3", 0, 7, 175, 135, 35, 95, 0, 0},    {"GANG7", 7, 6, 155, 65, 155, 55, 0, 0},
    {"GANG8B", 8, 6, 155, 65, 155, 55, 0, 0},    {"HIGHWY1", 0, 3, 8, 100, 5, 65, 0, 0},
    {"INDUST1", 0, 6, 95, 65, 15, 55, 0, 0},     {"INDUST2", 0, 4, 35, 115, 8, 80, 0, 0},
    {"STREET1", 0, 6, 155, 65, 75, 55, 0, 0},    {"PARK1", 0, 3, 155, 65, 8, 55, 0, 1},
    {"AIRPOT1", 0, 3, 75, 90, 15, 50, 0, 0},     {"AIRPOT2", 0, 3, 50, 55, 15, 30, 0, 0},
    {"AIRPOT3", 10, 0, 0, 10, 0, 8, 0, 0},       {"AIRPOT4", 10, 1, 50, 40, 15, 15, 0, 0},
    {"DOCKS1", 0, 4, 30, 30, 10, 25, 0, 0},      {"FAIRGD", 0, 6, 195, 50, 55, 40, 0, 0},
    {"GANG1B", 1, 6, 100, 55, 55, 40, 0, 0},     {"GANG2", 2, 6, 175, 55, 55, 40, 0, 0},
    {"GANG3", 3, 7, 55, 55, 20, 35, 0, 0},       {"GANG4B", 4, 3, 175, 50, 20, 35, 0, 0},
    {"GANG5", 5, 3, 80, 55, 25, 35, 0, 0},       {"GANG9", 9, 3, 175, 60, 30, 40, 0, 0},
    {"HIGHWY2", 0, 3, 50, 135, 20, 80, 0, 0},    {"HIGHWY3", 0, 3, 50, 135, 20, 95, 0, 0},
    {"HIGHWY4", 0, 3, 40, 95, 20, 75, 0, 0},     {"HOUSE1", 0, 7, 35, 20, 1, 8, 0, 0},
    {"HOUSE2", 0, 3, 70, 40, 20, 30, 0, 0},      {"PARK2", 0, 3, 195, 60, 5, 50, 0, 1},
    {"PARK3", 0, 3, 120, 60, 15, 35, 0, 1},      {"PARK4", 0, 3, 80, 55, 20, 40, 0, 1},
    {"GRAVE2", 0, 3, 40, 50, 19, 40, 0, 1},      {"STREET3", 0, 7, 120, 55, 30, 40, 0, 0},
    {"STREET4", 0, 3, 80, 55, 20, 40, 0, 0},     {"STREET5", 0, 4, 50, 35, 10, 20, 0, 0},
    {"STREET6", 0, 7, 175, 60, 35, 40, 0, 0},    {"STREET7", 0, 3, 175, 60, 15, 40, 0, 0},
    {"INDUST3", 0, 4, 0, 35, 0, 25, 1, 0},       {"INDUST4", 0, 3, 0, 135, 0, 135, 1, 0},
    {"GRAVE1", 0, 3, 15, 0, 1, 0, 0, 1},         {"INDUST5", 0, 4, 75, 55, 15, 15, 0, 0},
    {"TOUR1", 0, 3, 195, 0, 195, 0, 0, 0},
}};

// Built afresh at every set-up and read only while the zones are written.
constinit tPopulationMixTable gPopulationMixes{};

// A pair's two mixes from the twelve arguments of each half.
void PackPair(tPopulationMixTable& mixes, int32_t pair, const std::array<int32_t, 12>& day,
              const std::array<int32_t, 12>& night) {
    const auto pack = [](const std::array<int32_t, 12>& a) {
        return PackPopulationMix(a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7], a[8], a[9], a[10], a[11]);
    };
    mixes[static_cast<size_t>(2 * pair)] = pack(day);
    mixes[static_cast<size_t>(2 * pair + 1)] = pack(night);
}

}  // namespace

std::span<const sDistrictSetup, kDistrictCount> DistrictSetups() { return kDistricts; }

std::span<const std::string_view, kIslandCount> IslandNames() { return kIslands; }

std::span<const sPopulationZoneSetup, kPopulationZoneCount> PopulationZoneSetups() { return kPopulationZones; }

void CScriptInit::BuildPopulationMixes(tPopulationMixTable& mixes) {
    // Pair 0: the ordinary peds and a few police; pairs 1 to 9 add one gang
    // each, the third to the eleventh argument in turn.
    std::array<int32_t, 12> day{80, 5};
    std::array<int32_t, 12> night{100, 5};
    PackPair(mixes, 0, day, night);
    for (int32_t pair = 1; pair <= 9; ++pair) {
        std::array<int32_t, 12> gangDay = day;
        std::array<int32_t, 12> gangNight = night;
        gangDay[static_cast<size_t>(pair + 1)] = 20;
        gangNight[static_cast<size_t>(pair + 1)] = 20;
        PackPair(mixes, pair, gangDay, gangNight);
    }
    // Pair 10, for the airport's zones: few ordinary peds.
    PackPair(mixes, 10, {21, 1}, {21, 5});
}

void CScriptInit::SetupDistrictZones() {
    for (size_t i = 0; i < kDistricts.size(); ++i) {
        const uint8_t spawnFlag = i == 0 ? 1 : 0;
        SetNavigationZoneValues(kDistricts[i].name, static_cast<uint16_t>(kFirstDistrictText + i),
                                kDistricts[i].grade, spawnFlag);
    }
    for (size_t i = 0; i < kIslands.size(); ++i) SetIslandZoneValue(kIslands[i], static_cast<uint8_t>(i));
}

void CScriptInit::SetupPopulationZones(tPopulationMixTable& mixes) {
    BuildPopulationMixes(mixes);
    for (const sPopulationZoneSetup& zone : kPopulationZones) {
        const size_t dayMix = static_cast<size_t>(2 * zone.mixPair);
        sPopulationZoneValues values{kZoneModelRow, zone.infoRow, zone.dayPeds, zone.dayTraffic,
                                     zone.pedStyle, zone.lastFlag};
        SetPopulationZoneMix(zone.name, kPopulationDayHalf, mixes[dayMix], values);
        values.pedDensity = zone.nightPeds;
        values.trafficDensity = zone.nightTraffic;
        SetPopulationZoneMix(zone.name, kPopulationNightHalf, mixes[dayMix + 1], values);
    }
}

void CScriptInit::SetupWorldZones(CScriptMain& main) {
    main.Director().SetupContacts(main.IsNewGame());
    SetupDistrictZones();
    SetupPopulationZones(gPopulationMixes);
    GetScriptPlayer(0).ResetZoneToStart();
}

void RunZoneSetupModule(CScriptMain& main) {
    OverlayManager& manager = GetOverlayManager();
    OverlayDescriptor& descriptor = *GetOverlayDescriptor(kScriptInitDescriptor);
    // A refused start (its slot still taken; the manager traces it) keeps
    // the zones' set-up: the world cannot start without its districts.
    const bool loaded = manager.Start(descriptor);
    gScriptInit.SetupWorldZones(main);
    if (loaded) manager.RequestStop(descriptor);
    manager.ReapStopped();
}
