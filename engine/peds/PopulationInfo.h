#pragma once
// The population table ("popinfo.bin"): which civilians and which vehicles
// make up the random population. Two weighted rows of civilian kinds and
// eight weighted rows of vehicle groups, each group a set of vehicle
// models; a population zone names one row of each. Read once at start-up
// and kept for the whole run. Main thread only.

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/vehicles/VehicleInfo.h"

inline constexpr const char* kPopulationInfoFile = "popinfo.bin";

// One weighted item of a row: a ped kind (civilian rows) or a vehicle group
// index (vehicle rows).
struct sPopulationItem {
    uint16_t index = 0;
    uint16_t weight = 0;
};

struct sPopulationRow {
    std::vector<sPopulationItem> items;
    uint8_t water = 0;  // the row has water vehicles
    uint8_t land = 0;   // the row has land vehicles
};

struct sVehicleGroup {
    std::vector<uint8_t> models;
    // Kept as read; the population code does not use them.
    uint8_t byte5 = 0;
    uint8_t byte6 = 0;
};

// What a vehicle pick may choose among: the model cache's kinds, which the
// traffic passes on to it.
enum eVehicleMix : int32_t {
    kVehicleMixLand = cVehicleInfoManager::kKindLand,
    kVehicleMixWater = cVehicleInfoManager::kKindWater,
    kVehicleMixBoth = cVehicleInfoManager::kKindAny,
};

class cPopulationInfo {
public:
    static constexpr int32_t kCivilianRows = 2;
    static constexpr int32_t kVehicleRows = 8;
    // What a vehicle pick answers when nothing qualifies.
    static constexpr int32_t kNoVehicleModel = cVehicleInfoManager::kNoModel;
    // What a civilian pick answers when the row gives nobody.
    static constexpr int32_t kNoPedModel = -1;
    // A zone's vehicle row meaning "none": the spawner's fallback.
    static constexpr uint16_t kNoRow = 0xFFFF;
    // Stay wanted in the vehicle model cache whatever the row.
    static constexpr std::array<int32_t, 4> kPermanentModels = {2, 5, 9, 13};

    // Checks the whole file before anything of it is used: every table,
    // item list and model list within the file, every group index below
    // the group count. False, with the reason, for a file that does not
    // hold together; the tables are then empty.
    bool Build(std::span<const uint8_t> file, std::string* reason);
    void Drop();
    bool IsLoaded() const { return mLoaded; }

    // Null for a row outside the table (or while none is loaded).
    const sPopulationRow* CivilianRow(int32_t row) const;
    const sPopulationRow* VehicleRow(int32_t row) const;
    int32_t GroupCount() const { return static_cast<int32_t>(mGroups.size()); }
    const sVehicleGroup& Group(int32_t group) const { return mGroups[static_cast<size_t>(group)]; }

    // A weighted pick (random stream 16A) over the civilian row; the kind
    // is turned into its model. kNoPedModel for a row other than 0 or 1,
    // an empty row, one whose weights sum to 0, or a kind the ped types do
    // not hold.
    int32_t PickCivilianModel(int32_t row) const;
    // A weighted pick over every model of every group of the vehicle row
    // that suits the mix (eVehicleMix; any other value takes all), each
    // model weighing max(1, item weight / models of its group).
    // kNoVehicleModel for a row outside 0..7 or when nothing qualifies.
    int32_t PickRowVehicleModel(int32_t row, int32_t mix) const;
    // eVehicleMix from the row's water and land flags; both clear is both.
    // A row outside 0..7 answers kVehicleMixBoth.
    int32_t GetRowVehicleMix(int32_t row) const;
    // The script commands' entry; the same answer.
    int32_t GetRowVehicleMixForScript(int32_t row) const { return GetRowVehicleMix(row); }
    // Every resident model of the vehicle model cache becomes unwanted but
    // the permanent ones; then the resident models of the row's groups
    // become wanted. Nothing is requested. A row outside 0..7 marks none.
    void MarkWantedModels(int32_t row) const;

private:
    std::array<sPopulationRow, kCivilianRows> mCivilians;
    std::array<sPopulationRow, kVehicleRows> mVehicles;
    std::vector<sVehicleGroup> mGroups;
    bool mLoaded = false;
};

cPopulationInfo& PopulationInfo();

// Start-up: reads "popinfo.bin" from the archive and builds the table.
// Empty when it loaded; else the file's name (the reason is logged) and
// the table stays empty.
std::string_view LoadPopulationInfo();

