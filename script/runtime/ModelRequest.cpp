/*
 * Turns a script's vehicle index into a forced streaming request plus one counted reference on the
 * model's resource. The queries store no results: each looks the saved index up again in the
 * vehicle info manager.
 */
#include "script/runtime/ModelRequest.h"

#include <algorithm>

#include "engine/foundation/ResourceManager.h"
#include "engine/vehicles/VehicleInfo.h"

bool ModelRequest::Request(int32_t index) {
    cVehicleInfoManager& manager = VehicleInfoManager();
    const sVehicleInfo* record = manager.Record(index);
    if (record == nullptr || !manager.IsVehicleModel(index)) {
        Release();
        return false;
    }
    manager.RequestModel(index, true);
    mIndex = index;
    const uint32_t id = record->ModelId();
    // The index is already updated here, so two records that share one model keep the single
    // reference, which Release gives back once.
    if (id == mResource.id) return true;
    ReleaseResourceId(mResource);
    // A record naming a resource the package does not have holds nothing.
    if (id != kNoResourceId && ResourceManager().Resource(id) != nullptr) {
        ResourceManager().AddRef(id);
        mResource.id = id;
    }
    return true;
}

void ModelRequest::Release() {
    ReleaseResourceId(mResource);
    mIndex = 0;
}

bool ModelRequest::IsLoaded() const { return VehicleInfoManager().IsModelResident(mIndex); }

int32_t ModelRequest::GetCategory() const {
    const sVehicleInfo* record = VehicleInfoManager().Record(mIndex);
    return record != nullptr ? record->Category() : 0;
}

int32_t ModelRequest::GetSeatCount() const {
    const sVehicleInfo* record = VehicleInfoManager().Record(mIndex);
    // A record with 6 seats answers 4 and one with -1 answers 0, so callers can loop over the
    // result.
    return record != nullptr ? std::clamp(record->SeatCount(), 0, sVehicleInfo::kSeatCount) : 0;
}
