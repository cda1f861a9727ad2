/*
 * Sets up a parked car as a molotov target and shows two throwing hints in turn. A car arms its
 * death watch whenever it enters a state, and its death clears the marker; the help process counts
 * the topics shown and uses timers to move on.
 */
#include "missions/ken_a/kena04training.h"

#include "gui/controls/TouchLayer.h"
#include "missions/ken_a/kena04fire.h"
#include "missions/main/ContextHelp.h"
#include "script/runtime/EntityCreation.h"
#include "script/runtime/MarkerCommands.h"
#include "script/runtime/ScriptPlayer.h"

namespace kena04 {

// --- cTargetCar -------------------------------------------------------------

void cTargetCar::OnEnterState() {
    if (car.IsValid() && car.IsAlive()) car.OnDeath(MakeCallback(MVK_SCRIPT_FN(cTargetCar::TargetCarDead)));
}

void cTargetCar::Create(const ModelRequest& request, const sFixedVector& at, int32_t degrees) {
    model.Request(request.GetIndex());
    position = at;
    heading = degrees;
    car = creation::CreateVehicle(model, 0, 1, 0);
    car.SetPosition(position, 1, 0);
    car.SetHeading(heading);
    car.SetDoorsLocked(true);
    car.SetProofs(true, true, false, false, true, true, true, true, false);
    car.BlockForces(kBlockedForces);
    car.SetHealth(kHealth);
    car.SetDamagePercent(kDamagePercent);
    // This empty state is entered last so that OnEnterState finds the finished car and arms its
    // death watch.
    SetState(MVK_SCRIPT_FN(cTargetCar::NoState));
}

void cTargetCar::MarkCar() {
    if (car.IsValid()) marker = CreateMarkerOnEntity(car, kEntityMarkerKind, 1);
}

void cTargetCar::NoState() {}

void cTargetCar::TargetCarDead() {
    if (marker.IsValid()) marker.Clear();
}

// --- cHelpText --------------------------------------------------------------

void cHelpText::Start() {
    // While the player sits in a vehicle this asks again every 30 frames.
    if (GetScriptPlayer(0).GetVehicle().IsValid()) {
        WaitFrames(kInVehicleFrames, MakeCallback(MVK_SCRIPT_FN(cHelpText::Start)));
        return;
    }
    ClearCallbacks();
    count = 0;
    SetState(MVK_SCRIPT_FN(cHelpText::HandleHelpText));
}

void cHelpText::HandleHelpText() {
    if (count >= 2) {
        SetState(MVK_SCRIPT_FN(cHelpText::CleanUp));
        return;
    }
    const int32_t topic = count == 0 ? kFirstTopic : kSecondTopic;
    TouchControlLayer::ShowControllerHint(kHintPicture, kHintSeconds);
    // A busy context help ends the sequence here for the mission.
    if (!ContextHelp().ShowHelpById(topic, true, true, kHelpFrames)) return;
    ++count;
    ClearCallbacks();
    // The 250 frames outlast the 240 given to the help, so the next topic does not cut this one
    // short. Count runs 0 for topic 19, 1 for topic 20, and 2 ends in CleanUp.
    WaitFrames(kBetweenFrames, MakeCallback(MVK_SCRIPT_FN(cHelpText::SetStateHandleHelpText)));
}

void cHelpText::SetStateHandleHelpText() { SetState(MVK_SCRIPT_FN(cHelpText::HandleHelpText)); }

void cHelpText::CleanUp() { ClearCallbacks(); }

}  // namespace kena04
