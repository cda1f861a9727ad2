/*
 * Wraps the shipped start-up step so that a placeholder script takes the first mission's overlay
 * row.
 */
#include "tests/game/FirstMissionStandIn.h"

#include <string>

#include "missions/ken_a/KenAFrame.h"
#include "script/runtime/Overlay.h"
#include "script/runtime/OverlayManager.h"

void KeepFirstMissionStandIn() {
    // Static, so the registered script outlives this call and later calls register the same
    // object.
    static cPlaceholderScript standIn("CKEN_A01");
    RegisterOverlayModule(kena::kModules[0].descriptor, standIn);
}

namespace {

bool StartFreeWorldGame(std::string& error) {
    const bool started = GameObjectSteps().startup(error);
    // Runs even when start-up failed; the caller still gets start-up's own result.
    KeepFirstMissionStandIn();
    return started;
}

}  // namespace

sGameSteps FreeWorldGameSteps() {
    sGameSteps steps = GameObjectSteps();
    steps.startup = StartFreeWorldGame;
    return steps;
}
