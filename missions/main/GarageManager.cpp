#include "missions/main/GarageManager.h"

#include "engine/core/ProgressRecord.h"

const sGarageEntry* GarageManager::Garage(int32_t index) const {
    if (index < 0 || index >= mGarageCount) return nullptr;
    return &mGarages[static_cast<size_t>(index)];
}

bool GarageManager::AddGarage(const sGarageEntry& entry) {
    if (mGarageCount >= kMaxGarages) return false;
    mGarages[static_cast<size_t>(mGarageCount)] = entry;
    ++mGarageCount;
    return true;
}

GarageManager& GetGarageManager() {
    static GarageManager manager;
    return manager;
}

namespace {

bool IsStorageSlot(int32_t slot) { return slot >= 0 && slot < kStorageSlotCount; }

}  // namespace

uint8_t GetStorageSlotGarage(int32_t slot) {
    if (!IsStorageSlot(slot)) return kStorageNoGarage;
    return cProgressRecord::GetSlotRecord(static_cast<uint32_t>(slot)).first;
}

uint8_t GetStorageSlotVehicle(int32_t slot) {
    if (!IsStorageSlot(slot)) return kStorageNoVehicle;
    return cProgressRecord::GetSlotRecord(static_cast<uint32_t>(slot)).second;
}
