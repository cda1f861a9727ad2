#pragma once
// The population category mix: twenty 7-bit counts, one per population
// category (the ped type of a ped, or of the driver a vehicle was made
// for), packed four to a word. Zone records carry one as the wanted mix;
// the sectors' population is counted into one. The spawner turns a zone's
// mix into what is still to spawn for the wanted level and its own
// percentages, then picks a category from it.

#include <array>
#include <cstddef>
#include <cstdint>

class cWanted;
struct sPopulationRecord;
struct sPopulationSpawner;

inline constexpr int32_t kPopulationCategories = 20;
inline constexpr int32_t kCivilianCategory = 1;
inline constexpr int32_t kPoliceCategory = 10;
// What a pick answers when no category holds anything.
inline constexpr int32_t kNoCategory = 20;

struct sCategoryMix {
    static constexpr int32_t kCountBits = 7;
    static constexpr uint32_t kCountMask = 0x7F;

    std::array<uint32_t, 5> words{};

    constexpr int32_t Count(int32_t category) const {
        return static_cast<int32_t>((words[static_cast<size_t>(category / 4)] >> Shift(category)) & kCountMask);
    }
    // Kept within 0..127: a count never spills into its neighbour.
    constexpr void SetCount(int32_t category, int32_t count) {
        const uint32_t value = count < 0 ? 0u : count > 127 ? kCountMask : static_cast<uint32_t>(count);
        uint32_t& word = words[static_cast<size_t>(category / 4)];
        word = (word & ~(kCountMask << Shift(category))) | (value << Shift(category));
    }
    constexpr void AddCount(int32_t category, int32_t delta) { SetCount(category, Count(category) + delta); }

    // The zone record's mix words as they are.
    static sCategoryMix FromRecord(const sPopulationRecord& record);

private:
    static constexpr int32_t Shift(int32_t category) { return kCountBits * (category % 4); }
};

int32_t SumCounts(const sCategoryMix& mix);

// A category by the counts' weights (random stream 64A); kNoCategory for a
// mix that holds nothing, without a roll: spawning nothing is the answer.
int32_t PickCategory(const sCategoryMix& mix);

// The record's restraint: the police are not after the player right now,
// so their share is held back.
bool IsWantedRestrained(const cWanted& wanted);

// Turns the zone's mix into what is still to spawn of target peds or
// vehicles beside the existing ones: the police share grows with the
// wanted level and is capped by it (the overflow goes to civilians); every
// other category gets its rounded share of target less what exists. At
// wanted level 0 the mix stays as it is.
void AdjustMixForWanted(const sPopulationSpawner& spawner, sCategoryMix& mix, const sCategoryMix& existing,
                        int32_t target, bool forVehicles);
// Scales each category by the spawner's percent for it (peds or vehicles;
// the police percent for category 10 while the player is not wanted) and
// shares what was taken out among the rest in proportion, the remainder to
// category 1, so that the total stays.
void ApplyPercentages(const sPopulationSpawner& spawner, sCategoryMix& mix, bool forPeds);
