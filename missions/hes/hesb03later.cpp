/*
 * Provides the search, dead guy and ambush as bare processes that keep their handles and flags and
 * let go of them on request, but create nothing in the world.
 */
#include "missions/hes/hesb03later.h"

#include "missions/hes/hesb03team.h"
#include "script/runtime/ScriptPlayer.h"

namespace hesb03 {

namespace {
constexpr sFixedVector kAmbushPoint = At(-2016.26, 748.16, 0.00);
constexpr int32_t kAmbushLeaveRange = 80;
}  // namespace

void cSecretAreaChecker::Begin(const Vehicle& vehicle, const sCallbackHandle& found) {
    // A second Begin drops whatever the previous search had armed.
    ClearCallbacks();
    car.Assign(vehicle);
    foundSlot = found;
}

void cSecretAreaChecker::Cleanup() {
    ClearCallbacks();
    if (car.IsValid()) {
        // Read before Reset, since the handle no longer leads to the car afterwards.
        carPosition = car.GetPosition();
        car.Reset();
    }
}

void cDeadGuy::Remove() {
    ClearCallbacks();
    if (body.IsValid()) body.Reset();
    if (pickup.IsValid()) pickup.Reset();
}

void cAmbush::Create(const ModelRequest& /*request*/) {
    // Repeated calls do nothing until Cleanup sets the flag back to 0.
    if (created != 0) return;
    created = 1;
}

void cAmbush::State_AutoCleanup() {
    GetScriptPlayer(0).OnFarFromPoint(kAmbushPoint, kAmbushLeaveRange * kFixedOne,
                                      MakeCallback(MVK_SCRIPT_FN(cAmbush::Cleanup)));
}

void cAmbush::Cleanup() {
    ClearCallbacks();
    cover.Finish();
    created = 0;
}

}  // namespace hesb03
