#include "engine/peds/PopulationMix.h"

#include <algorithm>

#include "engine/core/Zones.h"
#include "engine/foundation/RandomStreams.h"
#include "engine/peds/Player.h"
#include "engine/peds/PopulationSpawner.h"
#include "engine/peds/TrafficVehicles.h"
#include "engine/peds/Wanted.h"
#include "engine/vehicles/Vehicle.h"

namespace {

// The police share by wanted level, in tenths, and the part of it left
// while the record is restrained, in percent.
constexpr std::array<int32_t, 7> kPoliceShareTenths = {10, 50, 100, 200, 300, 500, 800};
constexpr std::array<int32_t, 7> kRestrainedPercent = {0, 20, 10, 5, 4, 4, 4};
// The most police units by wanted level 1..6, on foot and in a vehicle.
constexpr std::array<int32_t, 6> kPoliceCapOnFoot = {1, 2, 3, 4, 5, 6};
constexpr std::array<int32_t, 6> kPoliceCapInVehicle = {2, 2, 3, 4, 5, 6};
constexpr int32_t kMaxPoliceCount = 20;
// From this cap on, evaded levels lower it.
constexpr int32_t kEvasionCapFloor = 3;
constexpr int32_t kPercent = 100;

bool InPoliceVehicle(const cPlayer* player) {
    if (player == nullptr) return false;
    const auto* vehicle = dynamic_cast<const cVehicle*>(player->GetVehicle());
    return vehicle != nullptr && IsPoliceModel(vehicle->GetModelIndex(false));
}

int32_t ClampLevel(int32_t level) { return std::clamp(level, 0, cWanted::kMaxLevel); }

}  // namespace

sCategoryMix sCategoryMix::FromRecord(const sPopulationRecord& record) {
    sCategoryMix mix;
    std::copy(std::begin(record.weights), std::end(record.weights), mix.words.begin());
    // Bits 28 to 31 of a word belong to no category.
    for (uint32_t& word : mix.words) word &= 0x0FFFFFFFu;
    return mix;
}

// Word by word: every frame sums two mixes.
int32_t SumCounts(const sCategoryMix& mix) {
    int32_t sum = 0;
    for (const uint32_t word : mix.words) {
        sum += static_cast<int32_t>((word & 0x7F) + ((word >> 7) & 0x7F) + ((word >> 14) & 0x7F) + ((word >> 21) & 0x7F));
    }
    return sum;
}

int32_t PickCategory(const sCategoryMix& mix) {
    const int32_t sum = SumCounts(mix);
    // A zero total would roll the raw stream value and run past category
    // 19 into a ped type nobody asked for.
    if (sum == 0) return kNoCategory;
    auto r = static_cast<int32_t>(Random64A(static_cast<uint32_t>(sum)));
    for (int32_t i = 0; i < kPopulationCategories; ++i) {
        const int32_t count = mix.Count(i);
        if (r < count) return i;
        r -= count;
    }
    return kNoCategory;
}

// Chosen here: the police hold back while they are not after the player.
bool IsWantedRestrained(const cWanted& wanted) { return !wanted.IsPoliceActive(); }

// The same rules serve peds and vehicles; forVehicles changes nothing.
void AdjustMixForWanted(const sPopulationSpawner& spawner, sCategoryMix& mix, const sCategoryMix& existing,
                        int32_t target, bool /*forVehicles*/) {
    const cPlayer* player = spawner.Player();
    if (player == nullptr) return;
    const cWanted& wanted = player->Wanted();
    const int32_t level = ClampLevel(wanted.GetLevel());
    if (level == 0) return;

    // 1-3: the police share for the level.
    int32_t police = mix.Count(kPoliceCategory) * kPoliceShareTenths[static_cast<size_t>(level)] / 10 *
                     spawner.categoryPercents[kPoliceCategory].ped / kPercent;
    if (IsWantedRestrained(wanted)) police = police * kRestrainedPercent[static_cast<size_t>(level)] / kPercent;
    const bool policeVehicle = InPoliceVehicle(player);
    if (policeVehicle) ++police;
    if (police <= kMaxPoliceCount) {
        mix.SetCount(kPoliceCategory, police);
    } else {
        for (int32_t i = 0; i < kPopulationCategories; ++i) mix.SetCount(i, mix.Count(i) * kMaxPoliceCount / police);
        mix.SetCount(kPoliceCategory, kMaxPoliceCount);
    }

    // 4: each category's rounded share of the target, less what exists.
    const int32_t sum = SumCounts(mix);
    int32_t filler = kCivilianCategory;
    int32_t total = 0;
    int32_t overflow = 0;
    const bool inVehicle = player->GetVehicle() != nullptr;
    for (int32_t i = 0; i < kPopulationCategories; ++i) {
        const int32_t v = target * mix.Count(i);
        const int32_t q = sum == 0 ? 0 : v / sum;
        const int32_t r = sum == 0 ? v : v % sum;
        const int32_t share = r >= (sum >> 1) ? q + 1 : q;
        if (i != kPoliceCategory) {
            if (v > 0 && v < sum) filler = i;
            mix.SetCount(i, std::max(0, share - existing.Count(i)));
        } else {
            const size_t row = static_cast<size_t>(level - 1);
            int32_t cap = inVehicle ? kPoliceCapInVehicle[row] : kPoliceCapOnFoot[row];
            if (policeVehicle) ++cap;
            const int32_t raw = wanted.GetRawLevel();
            if (cap >= 4 && raw > 0) cap = (cap - kEvasionCapFloor) * wanted.GetEffectiveLevel() / raw + kEvasionCapFloor;
            mix.SetCount(i, std::max(0, std::min(share, cap) - existing.Count(i)));
            if (share > cap) overflow = share - cap;
        }
        total += share;
    }

    // 5: what rounding left goes to the last small category; the police
    // overflow becomes civilians.
    if (total < target) mix.AddCount(filler, target - total);
    if (overflow != 0) mix.AddCount(kCivilianCategory, overflow);
}

void ApplyPercentages(const sPopulationSpawner& spawner, sCategoryMix& mix, bool forPeds) {
    const cPlayer* player = spawner.Player();
    const bool wanted = player != nullptr && player->Wanted().GetLevel() != 0;
    const int32_t before = SumCounts(mix);
    int32_t removed = 0;
    for (int32_t i = 0; i < kPopulationCategories; ++i) {
        int32_t percent = 0;
        if (i == kPoliceCategory) {
            if (wanted) continue;
            percent = spawner.policePercent;
        } else {
            const sPopulationSpawner::sCategoryPercents& percents = spawner.categoryPercents[static_cast<size_t>(i)];
            percent = forPeds ? percents.ped : percents.vehicle;
        }
        const int32_t count = mix.Count(i);
        const int32_t scaled = count * percent / kPercent;
        mix.SetCount(i, scaled);
        removed += count - mix.Count(i);
    }
    const int32_t after = SumCounts(mix);
    if (after == 0) {
        mix.SetCount(kCivilianCategory, removed);
        return;
    }
    for (int32_t i = 0; i < kPopulationCategories; ++i) {
        const int32_t count = mix.Count(i);
        mix.SetCount(i, std::max(0, count + removed * count / after));
    }
    mix.AddCount(kCivilianCategory, before - SumCounts(mix));
}
