#pragma once
// The script commands on the city's zones: the district values and the
// islands written by name, the two halves of the population zones, the
// population override and the packing of a population mix. The tables are
// the three zone stores that the game loads from the world's zone files; a
// name that no zone of a store carries changes nothing.
//
// The district (navigation zone) id under a point is GetNavigationZone of
// MapQueries.h, which the map's screens share.

#include <array>
#include <cstdint>
#include <string_view>

#include "engine/foundation/FixedMath.h"

// Twenty 7-bit ped-kind weights, four to each 32-bit word: slot k in bits
// 7 x (k mod 4) to 7 x (k mod 4) + 6 of word k / 4; bits 28 to 31 of every
// word stay 0.
struct sPopulationMix {
    static constexpr int32_t kSlots = 20;
    static constexpr int32_t kSlotBits = 7;
    static constexpr uint32_t kSlotMask = 0x7F;

    std::array<uint32_t, 5> words{};

    constexpr uint8_t Slot(int32_t slot) const {
        return static_cast<uint8_t>((words[static_cast<size_t>(slot / 4)] >> Shift(slot)) & kSlotMask);
    }
    // The value is masked to its 7 bits.
    constexpr void SetSlot(int32_t slot, int32_t value) {
        uint32_t& word = words[static_cast<size_t>(slot / 4)];
        word = (word & ~(kSlotMask << Shift(slot))) | ((static_cast<uint32_t>(value) & kSlotMask) << Shift(slot));
    }
    // The 20 bytes as the zone store keeps them: each word little-endian.
    std::array<uint8_t, 20> Bytes() const;

    friend constexpr bool operator==(const sPopulationMix&, const sPopulationMix&) = default;

private:
    static constexpr int32_t Shift(int32_t slot) { return kSlotBits * (slot % 4); }
};

// The slots that PackPopulationMix's twelve arguments fill, in argument
// order: the ordinary peds, the police, then the gangs.
inline constexpr std::array<int32_t, 12> kPackedMixSlots{1, 10, 0, 3, 5, 19, 7, 11, 12, 8, 15, 18};

// The twelve weights into their slots (each masked to 7 bits); the other
// eight slots are 0.
constexpr sPopulationMix PackPopulationMix(int32_t a1, int32_t a2, int32_t a3, int32_t a4, int32_t a5, int32_t a6,
                                           int32_t a7, int32_t a8, int32_t a9, int32_t a10, int32_t a11,
                                           int32_t a12) {
    const std::array<int32_t, 12> values{a1, a2, a3, a4, a5, a6, a7, a8, a9, a10, a11, a12};
    sPopulationMix mix;
    for (size_t i = 0; i < values.size(); ++i) mix.SetSlot(kPackedMixSlots[i], values[i]);
    return mix;
}

// The half of a population zone: 0 by day (07:00 to before 20:00), 1 by
// night.
inline constexpr int32_t kPopulationDayHalf = 0;
inline constexpr int32_t kPopulationNightHalf = 1;

// What one half of a population zone holds beside its mix.
struct sPopulationZoneValues {
    int16_t modelRow = 0;  // the ordinary peds' model row
    int16_t infoRow = 0;   // the row of the population table
    // Percent; the store keeps at most 100.
    int32_t pedDensity = 0;
    int32_t trafficDensity = 0;
    uint8_t pedStyle = 0;
    uint8_t lastFlag = 0;
};

// Every district of that name: its name text, ped grade and spawn flag.
void SetNavigationZoneValues(std::string_view name, uint16_t textId, uint8_t grade, uint8_t flag);

// Every island zone of that name.
void SetIslandZoneValue(std::string_view name, uint8_t island);
// The island of the zone record; -1 for none (or an id the store does not
// hold).
int32_t GetIslandZoneValue(int32_t zone);
// The island at the point (20.12); -1 outside every island zone.
int32_t GetIslandZoneValueAt(const sFixedVector& point);

// One half (0 day, 1 night) of every population zone of that name; the
// densities are stored within 0..100 (above 100 as 100, below 0 as 0).
// False, changing nothing, for a half that is neither.
bool SetPopulationZoneMix(std::string_view name, int32_t half, const sPopulationMix& mix,
                          const sPopulationZoneValues& values);
// The population zone record at the point; -1 outside every zone.
int32_t GetPopulationZoneAt(const sFixedVector& point);
// The population zone record that holds the player of that index; -1
// outside every zone or for no player.
int32_t GetPopulationZoneIndex(int32_t player);

// The weight of the ped-kind slot (0..19) in the zone's mix for the time
// of day: how much of the zone's population that gang or kind makes up. 0
// for no zone or a slot outside the mix.
int32_t GetPopulationZoneShare(int32_t zone, int32_t slot);

// Every population query answers the override record weighted to that
// ped-kind slot (a slot outside 0..19 is ignored) until it is cleared.
void SetPopulationOverride(int32_t slot);
// The same for a gang: its ped type is its slot, so that the gang's peds
// make up the population.
void SetPopulationOverrideGang(int32_t gang);
void ClearPopulationOverride();

// The ped style that the population system compares for the peds it makes
// around the player, read from the zone record's half for the time of day:
// test A for style 1, test B for style 2. False for no zone.
bool IsPopulationZoneTestA(int32_t zone);
bool IsPopulationZoneTestB(int32_t zone);
// The zone's population class, the population-table row of its record for
// the time of day, is not 1. False for no zone.
bool PopulationZoneNotClassOne(int32_t zone);
