#include "missions/ambient/GangMonitor.h"

#include <cstddef>

#include "script/runtime/MissionEnd.h"

int32_t cGangMonitor::SlotOf(int32_t gang) {
    for (int32_t slot = 0; slot < kSlotCount; ++slot) {
        if (kGangs[static_cast<size_t>(slot)] == gang) return slot;
    }
    return kNoSlot;
}

int32_t cGangMonitor::Hate(int32_t gang) const { return HateInSlot(SlotOf(gang)); }

bool cGangMonitor::SetHate(int32_t gang, int32_t value) {
    const int32_t slot = SlotOf(gang);
    if (slot == kNoSlot) return false;
    mHate[static_cast<size_t>(slot)] = value;
    return true;
}

int32_t cGangMonitor::HateInSlot(int32_t slot) const {
    return slot >= 0 && slot < kSlotCount ? mHate[static_cast<size_t>(slot)] : 0;
}

// The hate lowers by one step a run: a gang's grudge fades over minutes of
// play, not at once. A mission keeps the grudges as they are.
void cGangMonitor::UpdateHate() {
    ClearCallbacks();
    EnterState("cGangMonitor::UpdateHate");
    const bool mission = IsMissionRunning();
    if (!mission) {
        for (int32_t& hate : mHate) {
            if (hate > 0) hate = hate > kHateStep ? hate - kHateStep : 0;
        }
    }
    WaitFrames(mission ? kMissionUpdateFrames : kUpdateFrames, MakeCallback(MVK_SCRIPT_FN(cGangMonitor::UpdateHate)));
}
