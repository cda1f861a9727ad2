#include "engine/vehicles/VehicleInfo.h"

#include <algorithm>
#include <cstring>

#include "engine/foundation/RandomStreams.h"
#include "engine/peds/Player.h"

namespace {

// The 103 rows of the observed-model table: most models pass for the
// generic car 13; the listed ones are seen as themselves, the unmarked
// police models as 57 and the special-service models as 102.
constexpr int32_t kObservedRows = 103;
constexpr int32_t kGenericCar = 13;
constexpr int32_t kUnmarkedPolice = 18;

constexpr std::array<uint8_t, kObservedRows> MakeObservedTable() {
    std::array<uint8_t, kObservedRows> table{};
    for (uint8_t& row : table) row = kGenericCar;
    constexpr uint8_t kSelf[] = {1,  2,  3,  7,  8,  11, 12, 14, 16, 17, 20, 27, 28, 29, 30, 31, 32, 34,
                                 35, 36, 37, 38, 39, 41, 43, 44, 45, 51, 59, 61, 67, 68, 83, 84, 86, 87,
                                 89, 91, 92, 93, 95, 96, 97, 98, 99, 102};
    for (const uint8_t model : kSelf) table[model] = model;
    table[18] = 57;
    table[57] = 57;
    for (const uint8_t model : {19, 52, 53, 54, 55, 56}) table[model] = 102;
    return table;
}

constexpr std::array<uint8_t, kObservedRows> kObservedTable = MakeObservedTable();

}  // namespace

void cVehicleInfoManager::RequestModel(int32_t model, bool forced) {
    ++mRequestCount;
    if (!IsValidModel(model)) return;
    sModelState& state = mModels[model];
    if (state.resident) return;
    state.requested = true;
    state.forced = state.forced || forced;
}

bool cVehicleInfoManager::IsModelResident(int32_t model) const {
    return IsValidModel(model) && mModels[model].resident;
}

void cVehicleInfoManager::MarkWanted(int32_t model, bool wanted) {
    if (IsValidModel(model)) mModels[model].wanted = wanted;
}

bool cVehicleInfoManager::IsModelWanted(int32_t model) const { return IsValidModel(model) && mModels[model].wanted; }

bool cVehicleInfoManager::IsModelRequested(int32_t model) const {
    return IsValidModel(model) && mModels[model].requested;
}

bool cVehicleInfoManager::WasRequestForced(int32_t model) const {
    return IsValidModel(model) && mModels[model].forced;
}

void cVehicleInfoManager::Update() {
    // In model order; the requests beyond the limit wait for a later frame.
    int32_t resident = ResidentCount();
    for (sModelState& state : mModels) {
        if (resident >= kMaxResidentModels) return;
        if (!state.requested) continue;
        state.requested = false;
        state.forced = false;
        state.resident = true;
        ++resident;
    }
}

void cVehicleInfoManager::ReleaseModels() {
    for (sModelState& state : mModels) {
        state.requested = false;
        state.forced = false;
        state.resident = false;
        // Every reset marks and references its models again; kept ones
        // would otherwise pile up references level after level.
        state.kept = false;
        state.wanted = false;
        state.references = 0;
    }
}

bool cVehicleInfoManager::Init() {
    mInitialised = true;
    return true;
}

void cVehicleInfoManager::KeepModel(int32_t model, bool keep) {
    if (IsValidModel(model)) mModels[model].kept = keep;
}

bool cVehicleInfoManager::IsModelKept(int32_t model) const { return IsValidModel(model) && mModels[model].kept; }

void cVehicleInfoManager::AddModelReference(int32_t model) {
    if (IsValidModel(model)) ++mModels[model].references;
}

uint32_t cVehicleInfoManager::ModelReferences(int32_t model) const {
    return IsValidModel(model) ? mModels[model].references : 0;
}

void cVehicleInfoManager::SetModelResident(int32_t model, bool resident) {
    if (!IsValidModel(model)) return;
    sModelState& state = mModels[model];
    state.resident = resident;
    if (resident) {
        state.requested = false;
        state.forced = false;
    }
}

int32_t cVehicleInfoManager::ResidentCount() const {
    return static_cast<int32_t>(
        std::count_if(mModels.begin(), mModels.end(), [](const sModelState& state) { return state.resident; }));
}

const sVehicleModelInfo& cVehicleInfoManager::ModelInfo(int32_t model) const {
    static const sVehicleModelInfo kEmpty;
    return IsValidModel(model) ? mModels[model].info : kEmpty;
}

void cVehicleInfoManager::SetModelInfo(int32_t model, const sVehicleModelInfo& info) {
    if (IsValidModel(model)) mModels[model].info = info;
}

bool cVehicleInfoManager::IsVehicleModel(int32_t model) const {
    if (model < 0 || model >= kNoModel) return false;
    return mRecords.empty() || model < RecordCount();
}

uint16_t cVehicleInfoManager::GetInfoCategory(int32_t model) const {
    if (const sVehicleInfoRecord* record = Record(model)) return record->Category();
    return ModelInfo(model).category;
}

bool cVehicleInfoManager::IsWaterModel(int32_t model) const {
    const uint16_t category = GetInfoCategory(model);
    return category == 2 || category == 3;
}

int32_t cVehicleInfoManager::ChooseRandomModel(int32_t kind) const {
    std::array<uint8_t, kModelCount> candidates{};
    uint32_t count = 0;
    for (int32_t model = 0; model < kNoModel; ++model) {
        if (!mModels[model].resident) continue;
        if (kind == kKindLand && IsWaterModel(model)) continue;
        if (kind == kKindWater && !IsWaterModel(model)) continue;
        candidates[count++] = static_cast<uint8_t>(model);
    }
    if (count == 0) return kNoModel;
    return candidates[Random64A(count)];
}

int32_t cVehicleInfoManager::ResidentMix() const {
    bool land = false;
    bool water = false;
    for (int32_t model = 0; model < kNoModel; ++model) {
        if (!mModels[model].resident) continue;
        (IsWaterModel(model) ? water : land) = true;
    }
    if (land && water) return kKindAny;
    return water ? kKindWater : kKindLand;
}

bool cVehicleInfoManager::SetRecords(std::span<const uint8_t> bytes) {
    if (bytes.size() % sVehicleInfoRecord::kSize != 0) return false;
    mRecords.assign(bytes.size() / sVehicleInfoRecord::kSize, sVehicleInfoRecord{});
    for (size_t i = 0; i < mRecords.size(); ++i) {
        const uint8_t* source = bytes.data() + i * sVehicleInfoRecord::kSize;
        std::memcpy(mRecords[i].bytes.data(), source, sVehicleInfoRecord::kSize);
    }
    return true;
}

const sVehicleInfoRecord* cVehicleInfoManager::Record(int32_t index) const {
    if (index < 0 || index >= RecordCount()) return nullptr;
    return &mRecords[static_cast<size_t>(index)];
}

int32_t cVehicleInfoManager::PreferredColourVariant(const sVehicleInfoRecord& record) const {
    const uint32_t allowed = record.AllowedVariants();
    int32_t preferred = kNoVariant;
    for (int32_t variant = 0; variant < kAllowableVariantCount; ++variant) {
        if ((allowed & (1u << variant)) == 0) continue;
        if (preferred == kNoVariant || mVariantUse[variant] >= mVariantUse[preferred]) preferred = variant;
    }
    return preferred;
}

void cVehicleInfoManager::ResetColourVariantUse(int32_t variant) {
    if (IsValidVariant(variant)) mVariantUse[variant] = 0;
}

uint32_t cVehicleInfoManager::ColourVariantUse(int32_t variant) const {
    return IsValidVariant(variant) ? mVariantUse[variant] : 0;
}

void cVehicleInfoManager::SetColourVariantUse(int32_t variant, uint32_t count) {
    if (IsValidVariant(variant)) mVariantUse[variant] = count;
}

const sColourVariant* cVehicleInfoManager::GetColourVariant(int32_t variant) const {
    return IsValidVariant(variant) && mVariantPresent[variant] ? &mVariants[variant] : nullptr;
}

void cVehicleInfoManager::SetColourVariant(int32_t variant, uint16_t colour) {
    if (!IsValidVariant(variant)) return;
    mVariants[variant].colour = colour & 0x7FFF;
    mVariantPresent[variant] = true;
}

void cVehicleInfoManager::ClearColourVariant(int32_t variant) {
    if (IsValidVariant(variant)) mVariantPresent[variant] = false;
}

int32_t cVehicleInfoManager::ObservedModelAt(int32_t model, int32_t wantedLevel) {
    if (model == kUnmarkedPolice && wantedLevel < 2) return kGenericCar;
    if (model < 0 || model >= kObservedRows) return kGenericCar;
    return kObservedTable[static_cast<size_t>(model)];
}

int32_t cVehicleInfoManager::MapObservedModel(int32_t model, const cPlayer* player) {
    return ObservedModelAt(model, player != nullptr ? player->GetWantedLevel() : 0);
}

cVehicleInfoManager& VehicleInfoManager() {
    static cVehicleInfoManager manager;
    return manager;
}

namespace {

uint32_t gDrawingPreparations = 0;
uint32_t gTableResets = 0;

}  // namespace

void PrepareVehicleDrawing() { ++gDrawingPreparations; }

uint32_t VehicleDrawingPreparations() { return gDrawingPreparations; }

void ResetVehicleTables() { ++gTableResets; }

uint32_t VehicleTableResets() { return gTableResets; }
