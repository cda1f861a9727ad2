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

namespace {

bool SamePoint(const sFixedVector& a, const sFixedVector& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }

}  // namespace

void GarageManager::SetLockupDisabled(const sFixedVector& point, bool disabled) {
    for (int32_t i = 0; i < mLockupCount; ++i) {
        sLockupSwitch& lockup = mLockups[static_cast<size_t>(i)];
        if (SamePoint(lockup.point, point)) {
            lockup.disabled = disabled ? 1 : 0;
            return;
        }
    }
    if (mLockupCount >= kMaxLockupSwitches) return;
    mLockups[static_cast<size_t>(mLockupCount++)] = {point, static_cast<uint8_t>(disabled ? 1 : 0)};
}

void GarageManager::DisableLockups() {
    for (int32_t i = 0; i < mLockupCount; ++i) mLockups[static_cast<size_t>(i)].disabled = 1;
}

bool GarageManager::IsLockupDisabled(const sFixedVector& point) const {
    for (int32_t i = 0; i < mLockupCount; ++i) {
        const sLockupSwitch& lockup = mLockups[static_cast<size_t>(i)];
        if (SamePoint(lockup.point, point)) return lockup.disabled != 0;
    }
    return false;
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
