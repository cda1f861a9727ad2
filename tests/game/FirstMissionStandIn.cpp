#include "tests/game/FirstMissionStandIn.h"

#include "missions/ken_a/KenAFrame.h"
#include "script/runtime/Overlay.h"
#include "script/runtime/OverlayManager.h"

void KeepFirstMissionStandIn() {
    static cPlaceholderScript standIn("CKEN_A01");
    RegisterOverlayModule(kena::kModules[0].descriptor, standIn);
}
