#include "engine/vehicles/VehicleInfo.h"

#include <algorithm>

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
    }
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

cVehicleInfoManager& VehicleInfoManager() {
    static cVehicleInfoManager manager;
    return manager;
}
