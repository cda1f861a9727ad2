#include "script/runtime/OverlayManager.h"

namespace {

int32_t gCurrentMissionId = 0;

}  // namespace

bool IsOverlayRunning(const sOverlayHandle& handle) { return handle.running != 0; }

cOverlayManager& GetOverlayManager() {
    static cOverlayManager manager;
    return manager;
}

int32_t GetCurrentMissionId() { return gCurrentMissionId; }

void SetCurrentMissionId(int32_t id) { gCurrentMissionId = id; }
