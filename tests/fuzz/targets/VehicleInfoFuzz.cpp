// The two vehicle tables of the package, each read through the fixed-id
// table as start-up reads them, beside the sample's other one: the vehicle
// information (entry 4) and the vehicle colour table (entry 5). Start-up
// loads the model every record names; then every record is asked for its
// colour and its model, and the held models are given back.

#include <string>
#include <string_view>

#include "engine/foundation/FixedResourceIds.h"
#include "engine/renderer/Model.h"
#include "engine/vehicles/VehicleInfo.h"
#include "tests/fuzz/FuzzFiles.h"
#include "tests/fuzz/FuzzSamples.h"
#include "tests/fuzz/FuzzSeeds.h"
#include "tests/fuzz/FuzzTrace.h"
#include "tests/fuzz/FuzzTarget.h"

namespace {

constexpr int32_t kInfoEntry = 4;
constexpr int32_t kColourEntry = 5;
constexpr uint32_t kRecordSize = 312;

void Prepare() {
    static const bool made = [] {
        CreateModelPool();
        return true;
    }();
    (void)made;
    VehicleInfoManager().Reset();
}

// What the records and colours answer.
void ExerciseTables(cVehicleInfoManager& manager) {
    for (int32_t model = -1; model <= manager.RecordCount(); ++model) {
        const sVehicleInfo* record = manager.Record(model);
        if (record == nullptr) continue;
        const int32_t colour = manager.ChooseColour(*record);
        if (colour < 0 || colour > cVehicleInfoManager::kNoColour) FuzzFailure("colour %d chosen", colour);
        manager.MarkColourUsed(colour);
        manager.GetColour(colour);
        manager.GetDriveShare(model);
        manager.GetEngineTorque(model);
    }
}

// Every record's model asked for and given back, over the package.
void ExerciseStreaming(cVehicleInfoManager& manager) {
    for (int32_t model = -1; model <= manager.RecordCount(); ++model) {
        manager.RequestModel(model, (model & 1) != 0);
        manager.SetAmbientRequest(model, true);
        manager.IsModelResident(model);
    }
    ResourceManager().Flush();
    manager.Update();
    for (const int32_t kind : {0, 1, 2}) manager.ChooseResidentModel(kind);
    manager.GetResidentKinds();
    if (manager.PendingCount() + manager.ResidentCount() > cVehicleInfoManager::kMaxHeldModels) {
        FuzzFailure("%d pending and %d resident models", manager.PendingCount(), manager.ResidentCount());
    }
    manager.ReleaseAll();
}

// The tables from their bytes as they stand, and the start-up's load from a
// package with the input as one of the two resources.
void Load(const tFuzzBytes& info, const tFuzzBytes& colours, bool infoIsInput) {
    cVehicleInfoManager& manager = VehicleInfoManager();
    {
        std::string error;
        const bool loaded = manager.LoadTables(info, colours, &error);
        const uint64_t needed = info.size() < 4 ? 0 : 4 + static_cast<uint64_t>(manager.RecordCount()) * kRecordSize;
        if (loaded && (needed > info.size() || manager.RecordCount() > 103)) {
            FuzzFailure("%d records taken from %zu bytes", manager.RecordCount(), info.size());
        }
        if (!loaded && !infoIsInput) FuzzFailure("the sample's vehicle information is refused: %s", error.c_str());
        if (loaded) ExerciseTables(manager);
        manager.Reset();
    }
    const tFuzzBytes resources[] = {FixedIdTable({{kInfoEntry, 1}, {kColourEntry, 2}}), info, colours};
    cFuzzPackage package(resources);
    if (!package.IsOpen()) return;
    std::string error;
    const cFuzzTrace trace;
    if (manager.Init(&error)) {
        ExerciseTables(manager);
        ExerciseStreaming(manager);
    } else if (error.find("vehicle information of game.pak") == std::string::npos) {
        FuzzFailure("start-up refused the vehicle information without naming it: %s", error.c_str());
    }
    manager.ReleaseAll();
    manager.Reset();
}

void RunInfo(tFuzzInput input) {
    Prepare();
    Load(Bytes(input), SampleFixedIdResource(kColourEntry), true);
}

void RunColours(tFuzzInput input) {
    Prepare();
    Load(SampleFixedIdResource(kInfoEntry), Bytes(input), false);
}

// The sample's resource, and for the information a record count past its
// records and one past the 103 the tables hold.
bool InfoSeeds(cFuzzSeeds& seeds) {
    if (!seeds.AddPakResources("vehicle_info", ePakResourceKind::kVehicleInfo)) return false;
    tFuzzBytes sample = SampleFixedIdResource(kInfoEntry);
    if (sample.size() < 4 + kRecordSize) return false;
    seeds.Add("vehicle_info", "one-record-short", tFuzzInput(sample).first(sample.size() - kRecordSize / 2));
    sample.resize(4 + 104 * kRecordSize, 0);
    sample[0] = 104;
    sample[1] = sample[2] = sample[3] = 0;
    seeds.Add("vehicle_info", "104-records", sample);
    return true;
}

bool ColourSeeds(cFuzzSeeds& seeds) {
    if (!seeds.AddPakResources("vehicle_colours", ePakResourceKind::kVehicleColours)) return false;
    const tFuzzBytes& sample = SampleFixedIdResource(kColourEntry);
    seeds.Add("vehicle_colours", "part-entry", tFuzzInput(sample).first(32 * 3 + 13));
    seeds.Add("vehicle_colours", "none", tFuzzBytes{});
    return true;
}

const sFuzzTarget kInfo = {"vehicle_info", "the vehicle information of game.pak (fixed-id entry 4)", RunInfo,
                           InfoSeeds};
const cFuzzTargetRegistration kInfoRegistration(kInfo);
const sFuzzTarget kColours = {"vehicle_colours", "the vehicle colour table of game.pak (fixed-id entry 5)",
                              RunColours, ColourSeeds};
const cFuzzTargetRegistration kColoursRegistration(kColours);

}  // namespace
