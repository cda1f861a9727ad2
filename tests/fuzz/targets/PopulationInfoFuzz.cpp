// "popinfo.bin": loaded as start-up loads it, then every row is picked from
// with every mix and marks its models, and every pick must answer a model
// of the table or none.

#include <algorithm>

#include "engine/foundation/RandomStreams.h"
#include "engine/peds/PopulationInfo.h"
#include "engine/vehicles/VehicleInfo.h"
#include "tests/fuzz/FuzzFiles.h"
#include "tests/fuzz/FuzzSeeds.h"
#include "tests/fuzz/FuzzTrace.h"

namespace {

// Compares what the population table picks with what its rows hold. Vehicle picks are traced back
// through the row's items to their groups' model lists, while civilian picks are only made, not
// checked. Rows are questioned only if the load left a table, and the global state is dropped
// afterwards.
constexpr const char* kFile = "popinfo.bin";

bool RowHoldsModel(const cPopulationInfo& info, int32_t row, int32_t model) {
    // The row must exist, as its pointer is not tested here; the caller checks it for null first.
    for (const sPopulationItem& item : info.VehicleRow(row)->items) {
        const std::vector<uint8_t>& models = info.Group(item.index).models;
        if (std::find(models.begin(), models.end(), model) != models.end()) return true;
    }
    return false;
}

void AskEveryRow() {
    const cPopulationInfo& info = PopulationInfo();
    // Rows -1 and kVehicleRows lie outside the table, so a model picked there is reported as a
    // failure.
    for (int32_t row = -1; row <= cPopulationInfo::kVehicleRows; ++row) {
        for (int32_t mix = 0; mix <= 3; ++mix) {
            const int32_t model = info.PickRowVehicleModel(row, mix);
            // Having no model to offer is a valid answer for any row and mix.
            if (model == cPopulationInfo::kNoVehicleModel) continue;
            if (info.VehicleRow(row) == nullptr || !RowHoldsModel(info, row, model)) {
                FuzzFailure("row %d picked model %d, which it does not hold", row, model);
            }
        }
        info.GetRowVehicleMix(row);
        info.MarkWantedModels(row);
    }
    for (int32_t row = -1; row <= cPopulationInfo::kCivilianRows; ++row) info.PickCivilianModel(row);
}

void Run(tFuzzInput input) {
    InstallArchiveFile(kFile, input);
    // A fixed seed makes the random picks repeat for the same input.
    SeedRandomStreams(0);
    {
        const cFuzzTrace trace;
        if (!LoadPopulationInfo().empty()) trace.ExpectNamed(kFile, "LoadPopulationInfo");
    }
    if (PopulationInfo().IsLoaded()) AskEveryRow();
    PopulationInfo().Drop();
    VehicleInfoManager().Reset();
}

bool Seeds(cFuzzSeeds& seeds) { return seeds.AddArchiveFiles("population_info", {kFile}); }

const sFuzzTarget kTarget = {"population_info", "the population table (popinfo.bin)", Run, Seeds};
const cFuzzTargetRegistration kRegistration(kTarget);

}  // namespace
