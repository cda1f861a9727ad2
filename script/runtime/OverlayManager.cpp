#include "script/runtime/OverlayManager.h"

#include <cstddef>

#include "engine/foundation/Trace.h"
#include "script/runtime/HUDText.h"
#include "script/runtime/MissionFrame.h"
#include "script/runtime/Overlay.h"
#include "script/runtime/ScriptProbe.h"

namespace {

// Empty slots from program load.
constinit OverlayManager gOverlayManager;

}  // namespace

bool OverlayManager::Start(OverlayDescriptor& descriptor) {
    cOverlay* module = descriptor.module;
    const int32_t slot = descriptor.managerSlot;
    if (module == nullptr) {
        Trace("OverlayManager::Start: a descriptor without a module refused");
        return false;
    }
    if (!IsSlot(slot)) {
        Trace("OverlayManager::Start: %s has no manager slot %d", module->Name(), slot);
        return false;
    }
    if (const cOverlay* loaded = mSlots[static_cast<std::size_t>(slot)]) {
        Trace("OverlayManager::Start: slot %d holds %s; %s refused", slot, loaded->Name(), module->Name());
        return false;
    }
    mSlots[static_cast<std::size_t>(slot)] = module;
    module->SetDescriptor(&descriptor);
    ScriptProbe().OnModuleStarted(slot);
    if (slot == kMissionSlot) MissionFrame().OnMissionModuleStarted(descriptor);
    module->Start();
    return true;
}

bool OverlayManager::RequestStop(const OverlayDescriptor& descriptor) {
    const cOverlay* module = descriptor.module;
    if (module == nullptr || module->Descriptor() == nullptr || !IsLoaded(*module)) return false;
    module->Descriptor()->stopPending = 1;
    return true;
}

void OverlayManager::ReapStopped() { Reap(true); }

void OverlayManager::Reap(bool giveBack) {
    // Slot order in a running game; at the game's end from the last slot
    // down: a mission still leans on the world objects the main script in
    // slot 0 owns, and must not stop after them (its clean-up would make
    // them again for a world that is gone).
    const std::size_t count = mSlots.size();
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t slot = giveBack ? i : count - 1 - i;
        cOverlay* module = mSlots[slot];
        if (module == nullptr || module->Descriptor() == nullptr || module->Descriptor()->stopPending == 0) continue;
        module->Stop();
        mSlots[slot] = nullptr;
        if (slot == static_cast<std::size_t>(kMissionSlot)) MissionFrame().OnMissionModuleReaped(giveBack);
    }
}

void OverlayManager::RequestStopAll() {
    for (cOverlay* module : mSlots) {
        if (module != nullptr && module->Descriptor() != nullptr) module->Descriptor()->stopPending = 1;
    }
    // The game goes down: nothing is given back to a world that goes too.
    Reap(false);
    HUDText::ResetAll();
}

void OverlayManager::Update() {
    MissionFrame().Update();
    for (std::size_t slot = 0; slot < mSlots.size(); ++slot) {
        if (cOverlay* module = mSlots[slot]) module->Update();
    }
    ReapStopped();
}

cOverlay* OverlayManager::SlotModule(int32_t slot) const {
    return IsSlot(slot) ? mSlots[static_cast<std::size_t>(slot)] : nullptr;
}

bool OverlayManager::IsLoaded(const cOverlay& module) const {
    return SlotModule(module.Descriptor()->managerSlot) == &module;
}

OverlayManager& GetOverlayManager() { return gOverlayManager; }

bool StartOverlay(tOverlayHandle handle) {
    if (handle == nullptr || handle->stopPending != 0) return false;
    return GetOverlayManager().Start(*handle);
}

bool StopOverlay(tOverlayHandle handle) {
    if (handle == nullptr || handle->stopPending != 0) return false;
    // Nothing is marked for a module that is no longer loaded; the handle
    // still counts as stopped.
    GetOverlayManager().RequestStop(*handle);
    return true;
}

bool IsOverlayRunning(tOverlayHandle handle) { return handle != nullptr && handle->stopPending == 0; }

bool ClearOverlayHandle(tOverlayHandle& handle) {
    handle = nullptr;
    return true;
}

