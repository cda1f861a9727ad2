#include "script/runtime/OverlayManager.h"

#include <cstddef>

#include "engine/foundation/Trace.h"

namespace {

int32_t gCurrentMissionId = 0;

bool IsSlotIndex(int32_t slot) { return slot >= 0 && slot < cOverlayManager::kSlotCount; }

}  // namespace

bool IsOverlayRunning(const sOverlayHandle& handle) { return handle.running != 0; }

void cOverlayManager::Start(const sOverlayDescriptor& descriptor) {
    if (!IsSlotIndex(descriptor.managerSlot)) {
        Trace("overlay %s: no manager slot %u", descriptor.name ? descriptor.name : "?",
              static_cast<unsigned>(descriptor.managerSlot));
        return;
    }
    mSlots[descriptor.managerSlot] = &descriptor;
    if (descriptor.start != nullptr) descriptor.start();
}

void cOverlayManager::RequestStopAll() {
    for (const sOverlayDescriptor*& slot : mSlots) {
        const sOverlayDescriptor* module = slot;
        if (module == nullptr) continue;
        // Emptied before the stop runs, so a stop that asks the manager sees
        // the module gone.
        slot = nullptr;
        if (module->stop != nullptr) module->stop();
    }
}

void cOverlayManager::Update() {
    ++mUpdates;
    for (std::size_t slot = 0; slot < mSlots.size(); ++slot) {
        const sOverlayDescriptor* module = mSlots[slot];
        if (module != nullptr && module->update != nullptr) module->update();
    }
}

bool cOverlayManager::IsSlotUsed(int32_t slot) const { return SlotDescriptor(slot) != nullptr; }

const sOverlayDescriptor* cOverlayManager::SlotDescriptor(int32_t slot) const {
    return IsSlotIndex(slot) ? mSlots[static_cast<std::size_t>(slot)] : nullptr;
}

int32_t cOverlayManager::RunningCount() const {
    int32_t count = 0;
    for (const sOverlayDescriptor* module : mSlots) count += module != nullptr ? 1 : 0;
    return count;
}

cOverlayManager& GetOverlayManager() {
    static cOverlayManager manager;
    return manager;
}

int32_t GetCurrentMissionId() { return gCurrentMissionId; }

void SetCurrentMissionId(int32_t id) { gCurrentMissionId = id; }
