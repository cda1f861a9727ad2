/*
 * Passes script requests on to the three zone stores and puts checks in front of the population
 * store: a half that is neither day nor night and record indexes outside the store are turned away
 * here. Reads of a population record take the half for the current period, so one zone can answer
 * differently by day and by night. Writes go by name and do not report whether a zone matched.
 */
#include "script/runtime/ZoneCommands.h"

#include <algorithm>

#include "engine/core/Zones.h"
#include "engine/peds/Player.h"

// The bytes are slices of the packed words, not one weight each: slot 0 = 1 and slot 1 = 2 give
// the word 1 + (2 << 7) = 257, whose bytes are 1, 1, 0, 0.
std::array<uint8_t, 20> sPopulationMix::Bytes() const {
    std::array<uint8_t, 20> bytes{};
    for (size_t w = 0; w < words.size(); ++w) {
        for (size_t b = 0; b < 4; ++b) bytes[w * 4 + b] = static_cast<uint8_t>(words[w] >> (8 * b));
    }
    return bytes;
}

void SetNavigationZoneValues(std::string_view name, uint16_t textId, uint8_t grade, uint8_t flag) {
    NavigationZones().SetByName(name, textId, grade, flag);
}

void SetIslandZoneValue(std::string_view name, uint8_t island) { IslandZones().SetByName(name, island); }

int32_t GetIslandZoneValue(int32_t zone) { return IslandZones().GetForZone(zone); }

int32_t GetIslandZoneValueAt(const sFixedVector& point) { return IslandZones().GetAtPoint(point); }

// True means only that the half was valid, not that a zone carries the name.
bool SetPopulationZoneMix(std::string_view name, int32_t half, const sPopulationMix& mix,
                          const sPopulationZoneValues& values) {
    if (half != kPopulationDayHalf && half != kPopulationNightHalf) return false;
    const std::array<uint8_t, 20> weights = mix.Bytes();
    // Both densities are kept within 0..100 here: the store caps the
    // traffic density by its low byte only, which would turn 300 into 44,
    // and would wrap a negative density to a large one.
    const auto percent = [](int32_t density) { return std::clamp<int32_t>(density, 0, cPopulationZones::kMaxDensity); };
    const sPopulationSetup setup{weights,
                                 static_cast<uint16_t>(values.modelRow),
                                 static_cast<uint16_t>(values.infoRow),
                                 percent(values.pedDensity),
                                 percent(values.trafficDensity),
                                 values.pedStyle,
                                 values.lastFlag};
    PopulationZones().SetByName(name, half == kPopulationDayHalf ? ZONE_PERIOD_DAY : ZONE_PERIOD_NIGHT, setup);
    return true;
}

int32_t GetPopulationZoneAt(const sFixedVector& point) { return PopulationZones().FindAtPoint(point); }

int32_t GetPopulationZoneIndex(int32_t player) {
    if (player < 0 || player >= kPlayerCount) return kNoZone;
    return PopulationZones().FindForPlayer(player);
}

int32_t GetPopulationZoneShare(int32_t zone, int32_t slot) {
    const cPopulationZones& zones = PopulationZones();
    if (zone < 0 || zone >= zones.Count() || slot < 0 || slot >= sPopulationMix::kSlots) return 0;
    const sPopulationRecord& record = zones.GetRecord(zone, CurrentZonePeriod());
    const uint32_t word = record.weights[slot / 4];
    // Slot 10 sits in word 10 / 4 = 2 at shift 7 x (10 mod 4) = 14; the mask drops the slots above
    // it.
    return static_cast<int32_t>((word >> (sPopulationMix::kSlotBits * (slot % 4))) & sPopulationMix::kSlotMask);
}

void SetPopulationOverride(int32_t slot) { PopulationZones().SetOverride(slot); }

void SetPopulationOverrideGang(int32_t gang) { SetPopulationOverride(gang); }

void ClearPopulationOverride() { PopulationZones().ClearOverride(); }

namespace {

// The range check has to come before the record is read, because the zone lookups answer -1
// outside every zone and scripts can pass that on.
bool ZoneHasPedStyle(int32_t zone, uint8_t style) {
    const cPopulationZones& zones = PopulationZones();
    if (zone < 0 || zone >= zones.Count()) return false;
    return zones.GetRecord(zone, CurrentZonePeriod()).firstFlag == style;
}

}  // namespace

bool IsPopulationZoneTestA(int32_t zone) { return ZoneHasPedStyle(zone, 1); }

bool IsPopulationZoneTestB(int32_t zone) { return ZoneHasPedStyle(zone, 2); }

// An index outside the store answers false as well, so false alone does not prove that the class
// is 1.
bool PopulationZoneNotClassOne(int32_t zone) {
    const cPopulationZones& zones = PopulationZones();
    if (zone < 0 || zone >= zones.Count()) return false;
    return zones.GetRecord(zone, CurrentZonePeriod()).group != 1;
}
