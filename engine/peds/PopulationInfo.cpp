/*
 * Parses the population file into weighted rows and vehicle groups, then answers weighted random
 * picks from them. LoadPopulationInfo hands the archive's bytes to Build, which copies out what it
 * keeps and leaves the tables empty unless every check passes. The picks, the mix and the marking
 * reach their rows through CivilianRow and VehicleRow, which answer null until a build has
 * succeeded. A pick totals the weights, rolls a number and walks the candidates in the same order
 * until the roll is used up.
 */
#include "engine/peds/PopulationInfo.h"

#include <algorithm>
#include <memory>

#include "engine/foundation/ByteOrder.h"
#include "engine/foundation/RandomStreams.h"
#include "engine/foundation/RomArchive.h"
#include "engine/foundation/Trace.h"
#include "engine/peds/PedInfo.h"
#include "engine/vehicles/VehicleInfo.h"

namespace {

// File layout.
constexpr size_t kGroupTableAt = 0;
constexpr size_t kCivilianTableAt = 4;
constexpr size_t kVehicleTableAt = 8;
constexpr size_t kGroupCountAt = 12;
constexpr size_t kHeaderBytes = 14;
constexpr size_t kGroupEntryBytes = 8;
constexpr size_t kRowBytes = 8;
constexpr size_t kItemBytes = 4;

cPopulationInfo gPopulationInfo;

// Returns false in every case, so a check can report and leave in one statement; reason may be
// null.
bool Fail(std::string* reason, std::string text) {
    if (reason) *reason = std::move(text);
    return false;
}

// Whether count records of size bytes starting at offset lie in the file.
bool Fits(std::span<const uint8_t> file, uint32_t offset, size_t count, size_t size) {
    // The offset is tested first because the subtraction is unsigned and would wrap for an offset
    // past the end.
    return offset <= file.size() && count * size <= file.size() - offset;
}

// The caller must already have checked that the 8-byte entry at lies in the file; only the item
// list it points to is checked here. The entry holds the list's offset, a 16-bit count and the two
// flag bytes.
bool ReadRow(std::span<const uint8_t> file, size_t at, sPopulationRow& row, const char* table, size_t index,
             std::string* reason) {
    const uint8_t* entry = file.data() + at;
    const uint32_t itemsAt = ReadLittleEndian32(entry);
    const uint16_t count = ReadLittleEndian16(entry + 4);
    if (!Fits(file, itemsAt, count, kItemBytes)) {
        return Fail(reason, std::string(table) + " row " + std::to_string(index) + ": its " + std::to_string(count) +
                                " items run past the end of the file");
    }
    row.items.resize(count);
    for (size_t i = 0; i < count; ++i) {
        const uint8_t* item = file.data() + itemsAt + i * kItemBytes;
        row.items[i] = {ReadLittleEndian16(item), ReadLittleEndian16(item + 2)};
    }
    row.water = entry[6];
    row.land = entry[7];
    return true;
}

// The walk of a weighted pick: r is below the total, so some candidate
// takes it.
template <typename Weights>
size_t WalkWeights(uint32_t r, size_t count, Weights weightOf) {
    // Signed, so that using up the roll shows as a negative value. With weights 3, 0, 5 a roll of
    // 2 takes item 0, while a roll of 3 leaves 0 after the first two items and takes item 2; an
    // item of weight 0 is never taken by this test.
    auto left = static_cast<int64_t>(r);
    for (size_t i = 0; i < count; ++i) {
        left -= weightOf(i);
        if (left < 0) return i;
    }
    return count - 1;
}

// Random16A of a total above 65536 wraps inside the 16-bit stream, but
// stays below 65536 and so below the total.
uint32_t Roll(uint32_t total) { return Random16A(total); }

// A mix that is neither land nor water lets every model through.
bool SuitsMix(int32_t model, int32_t mix) {
    if (mix == kVehicleMixLand) return !VehicleInfoManager().IsWaterModel(model);
    if (mix == kVehicleMixWater) return VehicleInfoManager().IsWaterModel(model);
    return true;
}

}  // namespace

cPopulationInfo& PopulationInfo() { return gPopulationInfo; }

// --- loading ---

bool cPopulationInfo::Build(std::span<const uint8_t> file, std::string* reason) {
    // The old tables go before anything is checked, so a failed build does not leave an earlier
    // file's data in use.
    Drop();
    if (file.size() < kHeaderBytes) return Fail(reason, "shorter than its 14-byte header");
    const uint32_t groupsAt = ReadLittleEndian32(file.data() + kGroupTableAt);
    const uint32_t civiliansAt = ReadLittleEndian32(file.data() + kCivilianTableAt);
    const uint32_t vehiclesAt = ReadLittleEndian32(file.data() + kVehicleTableAt);
    const uint16_t groupCount = ReadLittleEndian16(file.data() + kGroupCountAt);
    if (!Fits(file, groupsAt, groupCount, kGroupEntryBytes)) {
        return Fail(reason, "the table of " + std::to_string(groupCount) + " vehicle groups runs past the end");
    }
    if (!Fits(file, civiliansAt, kCivilianRows, kRowBytes)) return Fail(reason, "the civilian rows run past the end");
    if (!Fits(file, vehiclesAt, kVehicleRows, kRowBytes)) return Fail(reason, "the vehicle rows run past the end");

    // Groups are gathered locally and moved into place at the end, while the rows are filled
    // directly in the members; that is why the failures from here on call Drop again.
    std::vector<sVehicleGroup> groups(groupCount);
    for (size_t g = 0; g < groupCount; ++g) {
        const uint8_t* entry = file.data() + groupsAt + g * kGroupEntryBytes;
        const uint32_t modelsAt = ReadLittleEndian32(entry);
        const uint8_t count = entry[4];
        if (!Fits(file, modelsAt, count, 1)) {
            Drop();
            return Fail(reason, "vehicle group " + std::to_string(g) + ": its models run past the end");
        }
        groups[g].models.assign(file.begin() + modelsAt, file.begin() + modelsAt + count);
        groups[g].byte5 = entry[5];
        groups[g].byte6 = entry[6];
    }
    for (size_t r = 0; r < kCivilianRows; ++r) {
        if (!ReadRow(file, civiliansAt + r * kRowBytes, mCivilians[r], "civilian", r, reason)) {
            Drop();
            return false;
        }
    }
    for (size_t r = 0; r < kVehicleRows; ++r) {
        if (!ReadRow(file, vehiclesAt + r * kRowBytes, mVehicles[r], "vehicle", r, reason)) {
            Drop();
            return false;
        }
        // PickRowVehicleModel and MarkWantedModels index mGroups with these values unchecked, so
        // an index equal to or above the group count must fail the build.
        for (const sPopulationItem& item : mVehicles[r].items) {
            if (item.index >= groupCount) {
                // Copied before Drop, which frees the row that item refers to.
                const uint16_t group = item.index;
                Drop();
                return Fail(reason, "vehicle row " + std::to_string(r) + " names group " + std::to_string(group) +
                                        " of " + std::to_string(groupCount));
            }
        }
    }
    mGroups = std::move(groups);
    mLoaded = true;
    return true;
}

void cPopulationInfo::Drop() {
    mCivilians = {};
    mVehicles = {};
    mGroups.clear();
    mLoaded = false;
}

std::string_view LoadPopulationInfo() {
    cPopulationInfo& info = PopulationInfo();
    info.Drop();
    uint32_t size = 0;
    const std::unique_ptr<uint8_t[]> file(RomArchive().LoadFile(kPopulationInfoFile, &size));
    // Stands as the reason when no file came back; a failing Build replaces it.
    std::string reason = "cannot be read";
    if (!file || !info.Build({file.get(), size}, &reason)) {
        Trace("Population: \"%s\": %s", kPopulationInfoFile, reason.c_str());
        info.Drop();
        return kPopulationInfoFile;
    }
    return {};
}

// --- lookups ---

const sPopulationRow* cPopulationInfo::CivilianRow(int32_t row) const {
    if (!mLoaded || row < 0 || row >= kCivilianRows) return nullptr;
    return &mCivilians[static_cast<size_t>(row)];
}

const sPopulationRow* cPopulationInfo::VehicleRow(int32_t row) const {
    if (!mLoaded || row < 0 || row >= kVehicleRows) return nullptr;
    return &mVehicles[static_cast<size_t>(row)];
}

int32_t cPopulationInfo::PickCivilianModel(int32_t row) const {
    const sPopulationRow* civilians = CivilianRow(row);
    if (civilians == nullptr) return kNoPedModel;
    uint32_t total = 0;
    for (const sPopulationItem& item : civilians->items) total += item.weight;
    // The walk needs a positive total; a zero one would roll the raw
    // stream value and walk off the row.
    if (total == 0) return kNoPedModel;
    // The roll counts weight units, not items: weights 10 and 30 give the second item three
    // quarters of the 40 units.
    const size_t chosen = WalkWeights(Roll(total), civilians->items.size(),
                                      [&](size_t i) { return civilians->items[i].weight; });
    int32_t type = 0;
    int32_t model = 0;
    // A civilian item's index is not checked in Build, so an unknown kind first shows up here.
    if (!PedInfo().GetTypeAndModel(civilians->items[chosen].index, type, model)) return kNoPedModel;
    return model;
}

// The candidates are walked twice in the same order, once for the total
// and once for the pick, so no list of them is kept and none can be left
// out however large a row is.
int32_t cPopulationInfo::PickRowVehicleModel(int32_t row, int32_t mix) const {
    const sPopulationRow* vehicles = VehicleRow(row);
    if (vehicles == nullptr || vehicles->items.empty()) return kNoVehicleModel;
    // Visits each suitable model with its weight and stops as soon as visit returns false. A model
    // listed in two groups is visited twice, and both weights count for it.
    const auto forEachCandidate = [&](auto visit) {
        for (const sPopulationItem& item : vehicles->items) {
            const sVehicleGroup& group = mGroups[item.index];
            if (group.models.empty()) continue;
            // The division drops the remainder and counts the group's unsuitable models too. An
            // item weight of 10 over 3 models gives each 3, so 9 in all; a weight of 2 over 5
            // models is raised to 1 each, so 5 in all.
            const uint32_t weight = std::max<uint32_t>(1, item.weight / group.models.size());
            for (const uint8_t model : group.models) {
                if (SuitsMix(model, mix) && !visit(model, weight)) return;
            }
        }
    };
    uint32_t total = 0;
    forEachCandidate([&](int32_t, uint32_t weight) {
        total += weight;
        return true;
    });
    // Each visited model weighs at least 1, so a zero total here means that no model suited the
    // mix.
    if (total == 0) return kNoVehicleModel;
    auto left = static_cast<int64_t>(Roll(total));
    int32_t chosen = kNoVehicleModel;
    forEachCandidate([&](int32_t model, uint32_t weight) {
        // Set before the subtraction, so the model that takes the roll below zero is the one kept
        // when the walk stops.
        chosen = model;
        left -= weight;
        return left >= 0;
    });
    return chosen;
}

int32_t cPopulationInfo::GetRowVehicleMix(int32_t row) const {
    const sPopulationRow* vehicles = VehicleRow(row);
    if (vehicles == nullptr) return kVehicleMixBoth;
    const bool water = vehicles->water != 0;
    const bool land = vehicles->land != 0;
    if (water && !land) return kVehicleMixWater;
    if (land && !water) return kVehicleMixLand;
    return kVehicleMixBoth;
}

void cPopulationInfo::MarkWantedModels(int32_t row) const {
    cVehicleInfoManager& cache = VehicleInfoManager();
    // Clearing comes before the row's marking; the other way round, this loop would unmark the
    // row's resident models again.
    for (int32_t model = 0; model < cVehicleInfoManager::kModelCount; ++model) {
        if (!cache.IsModelResident(model)) continue;
        const bool permanent =
            std::find(kPermanentModels.begin(), kPermanentModels.end(), model) != kPermanentModels.end();
        cache.SetAmbientRequest(model, permanent);
    }
    const sPopulationRow* vehicles = VehicleRow(row);
    // With no row to mark, just the permanent models among the resident ones stay wanted.
    if (vehicles == nullptr) return;
    for (const sPopulationItem& item : vehicles->items) {
        for (const uint8_t model : mGroups[item.index].models) {
            cache.SetAmbientRequest(model, true);
        }
    }
}
