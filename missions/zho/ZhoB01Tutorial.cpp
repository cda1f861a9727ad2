/*
 * Teaches the dance as a walk through kStepTable, one row per step. State_Tutorial loads the row
 * and waits at its marker, Callback_AtMarker either moves on or asks for a move, and
 * Callback_CheckMove has the dragon dance it until Callback_DoneMove counts the step. A watcher's
 * alarm breaks this chain through State_Alerted, so ArmAlerts runs again where callbacks were
 * cleared and the lesson goes on. Success and failure both end in doneHandle, with passed already
 * set for the owner to read. Reset comes before SetupPolice, which needs the car model.
 */
#include "missions/zho/ZhoB01Tutorial.h"

#include <cstdlib>

#include "engine/foundation/ResourceIdHolder.h"
#include "missions/main/ContextHelp.h"
#include "missions/zho/ZhoB01Dragon.h"
#include "script/runtime/CameraCommands.h"
#include "script/runtime/EntityCreation.h"
#include "script/runtime/HUDText.h"
#include "script/runtime/HelpText.h"
#include "script/runtime/PdaScriptCommands.h"
#include "script/runtime/PlayerIndexHandle.h"
#include "script/runtime/PropCreation.h"
#include "script/runtime/ScriptPlayer.h"

namespace zhob01 {

namespace {

constexpr int32_t kTextFrames = 210;
constexpr int32_t kMoveHelpFrames = 240;
constexpr int32_t kSwayHelpFrames = 999999;
constexpr int32_t kBystanderModel = 1;
constexpr int32_t kParkedHeading = 65;
constexpr sFixedVector kParkedPlace{-5539758, -4472381, 0};
constexpr sFixedVector kOfficerAPlace{-5530050, -4489420, 0};
constexpr sFixedVector kOfficerBPlace{-5523005, -4452433, 0};
constexpr int32_t kOfficerAHeading = 60;
constexpr int32_t kOfficerBHeading = 120;
struct sPlace {
    sFixedVector at;
    int32_t heading;
};
constexpr std::array<sPlace, cTutorial::kBystanders> kBystanderPlaces{{
    {{-5517721, -4478648, 0}, 210},
    {{-5208391, -4489379, 0}, 160},
    {{-5208719, -4511539, 0}, 10},
    {{-5196718, -4494622, 0}, 270},
    {{-5178163, -4437278, 0}, 15},
    {{-5171773, -4428349, 0}, 200},
}};
constexpr int32_t kBarrierMakeClass = 21;
constexpr int32_t kBarrierClass = 13;
// The rows are 280576 / 4096 = 68.5 units apart in x, and all nine step targets lie between them;
// a step that is moved should stay inside these two values.
constexpr std::array<int32_t, 2> kBarrierRows{-5505024, -5224448};
constexpr int32_t kBarrierFirstY = -4515840;
constexpr int32_t kBarrierStep = 20480;
constexpr std::array<int32_t, cTutorial::kBarriers> kBarrierHeadings{89, 91, 88, 92, 91, 89, 89, 93, 89, 91, 88, 92};
// The camera's angle at the start of a move, 4.12 degrees.
constexpr int32_t kMoveCamAngle = 122880;
// The dance element's state once the move asked for is made.
constexpr int32_t kMoveMade = 3;

const ScriptPlayer& Player() { return GetScriptPlayer(0); }

void CopyRequest(ModelRequest& into, const ModelRequest& from) {
    // An equal request is kept, so a model in use is not released for nothing. A source without a
    // resource leaves the copy released.
    if (into.GetIndex() == from.GetIndex() && into.GetResourceId() == from.GetResourceId()) return;
    into.Release();
    if (from.GetResourceId() != kNoResourceId) into.Request(from.GetIndex());
}

}  // namespace

// Half and full spins give the same value, since only their direction counts here; kMoveNone and
// anything else give 0.
int32_t ElementMove(int32_t dragonMove) {
    switch (dragonMove) {
        case kMoveHalfSpinRight:
        case kMoveFullSpinRight: return 1;
        case kMoveHalfSpinLeft:
        case kMoveFullSpinLeft: return 2;
        case kMoveSway: return 3;
        default: return 0;
    }
}

void cTutorial::Reset(const ModelRequest& model) {
    CopyRequest(carModel, model);
    step = 0;
    passed = false;
    target = {};
    targetHeading = 0;
    move = 0;
}

void cTutorial::SetupPolice(bool create) {
    if (!create) {
        officerA.Remove();
        officerB.Remove();
        copEvent.Remove();
        if (parkedCar.IsValid()) {
            // A car in view stays in the world rather than vanish.
            if (parkedCar.GetEntity()->IsOnScreen()) {
                parkedCar.Reset();
            } else {
                parkedCar.Delete(0);
            }
        }
        return;
    }
    parkedCar.Assign(creation::CreateVehicle(carModel, 0, 1, 0));
    if (parkedCar.IsValid()) {
        parkedCar.SetPosition(kParkedPlace, 0, 0);
        parkedCar.SetHeading(kParkedHeading);
        parkedCar.SetSiren(true);
    }
    officerA.Place(cAIPed::kOfficerModel, kOfficerAPlace, kOfficerAHeading);
    officerB.Place(cAIPed::kOfficerModel, kOfficerBPlace, kOfficerBHeading);
    copEvent.Setup(carModel);
}

void cTutorial::SetupBystanders(bool create) {
    for (size_t i = 0; i < bystanders.size(); ++i) {
        if (create) {
            bystanders[i].Place(kBystanderModel, kBystanderPlaces[i].at, kBystanderPlaces[i].heading);
        } else {
            bystanders[i].Remove();
        }
    }
}

void cTutorial::SetupBarriers(bool create) {
    for (size_t i = 0; i < barriers.size(); ++i) {
        DynamicProp& barrier = barriers[i];
        if (!create) {
            if (barrier.IsValid()) barrier.Delete(0);
            continue;
        }
        if (barrier.IsValid()) continue;
        // Each row takes six: i = 8 gives row 1 and place 8 % 6 = 2, so x is -5224448 and y is
        // -4515840 + 2 * 20480 = -4474880.
        const size_t row = i / (kBarriers / 2);
        const int32_t y = kBarrierFirstY + static_cast<int32_t>(i % (kBarriers / 2)) * kBarrierStep;
        barrier.Assign(creation::CreateDynamicProp(kBarrierMakeClass, 0));
        if (!barrier.IsValid()) continue;
        barrier.SetPosition({kBarrierRows[row], y, 0});
        barrier.SetHeading(kBarrierHeadings[i]);
        barrier.SetCollisionMode(0);
        barrier.SetProofs(true, true, true, true, true, true, false, false, false);
        barrier.SetPropClass(kBarrierClass);
    }
}

void cTutorial::ArmAlerts() {
    const sCallbackHandle alerted = MakeCallback(MVK_SCRIPT_FN(cTutorial::State_Alerted));
    officerA.doneHandle = alerted;
    officerB.doneHandle = alerted;
    for (cAIPed& bystander : bystanders) bystander.doneHandle = alerted;
    copEvent.doneHandle = alerted;
}

void cTutorial::State_Tutorial() {
    const sDanceStop& row = kStepTable[static_cast<size_t>(step)];
    target = {row.x, row.y, 0};
    targetHeading = row.heading;
    move = row.move;
    // Step 0 is plain and gets 1357, step 1 gets 1347, and step 2 asks for a move and gets 1348.
    const uint16_t text = move != kMoveNone ? kMoveText : step == 0 ? kFirstStepText : kStepText;
    PrintObjective(text, kTextFrames, true, true);
    blip.Show(target, move);
    ArmAlerts();
    Player().OnNearPoint(target, kStepRadius, MakeCallback(MVK_SCRIPT_FN(cTutorial::Callback_AtMarker)));
}

void cTutorial::Callback_AtMarker() {
    ClearCallbacks();
    ClearAllObjectives();
    ClearDanceMove();
    if (move == kMoveNone) {
        // No end check is needed because the plain rows are 0, 1, 3, 5 and 7, so step is at most 8
        // afterwards. A table ending in a plain step would be read past its end.
        ++step;
        SetState(MVK_SCRIPT_FN(cTutorial::State_Tutorial));
        return;
    }
    if (dragon != nullptr) dragon->Idle();
    SetDanceMove(ElementMove(move));
    // The sway's help has to outlast the whole dance, so it gets 999999 frames and is taken down
    // by EndMoveHud; the other help asks for 240.
    if (move == kMoveSway) {
        ContextHelp().ShowHelp(kSwayHelp, true, kSwayHelpFrames, true, std::shared_ptr<cPersistentCallBack_Base>{});
    } else {
        ContextHelp().ShowHelp(kMoveHelp, true, kMoveHelpFrames, true);
    }
    ArmAlerts();
    SetDanceMoveCallback(MakeCallback(MVK_SCRIPT_FN(cTutorial::Callback_CheckMove)));
}

void cTutorial::EndMoveHud() {
    ClearHelp();
    ClearAllObjectives();
    ClearDanceMove();
}

void cTutorial::Callback_CheckMove() {
    // The sway starts at once: its drum is beaten while the dragon sways.
    if (GetDanceState() != kMoveMade && move != kMoveSway) return;
    ClearCallbacks();
    blip.Clear();
    // A spin needs no more input, so its texts go and the view widens. The sway keeps its texts up
    // while the drum is beaten, and Callback_DoneMove clears them.
    if (move != kMoveSway) {
        EndMoveHud();
        SetWidescreen(GetPlayer(0), true, 0);
    }
    cam.Reset();
    // 122880 / 4096 = 30 degrees, set between Reset and Update so that the first view of the move
    // already uses it.
    cam.angle = kMoveCamAngle;
    cam.Update();
    ArmAlerts();
    if (dragon == nullptr) return;
    dragon->Walk();
    dragon->player.StartMove(move, targetHeading, MakeCallback(MVK_SCRIPT_FN(cTutorial::Callback_DoneMove)));
}

void cTutorial::Callback_DoneMove() {
    ++step;
    cam.Reset();
    SetWidescreen(GetPlayer(0), false, 0);
    RestoreGameCamera(GetPlayer(0), 1, 0, 0, 1);
    if (move == kMoveSway) EndMoveHud();
    // After row 6 step is 7 and the lesson goes on; after row 8 it is 9, which fails 9 <= 8 and
    // leads to the finish.
    if (step <= kSteps - 1) {
        SetState(MVK_SCRIPT_FN(cTutorial::State_Tutorial));
        return;
    }
    ClearCallbacks();
    // Alarms stay possible during the 30 frames before State_Finished. One that comes then clears
    // the wait and turns the pass into a failure.
    ArmAlerts();
    WaitFrames(kFinishFrames, MakeCallback(MVK_SCRIPT_FN(cTutorial::State_Finished)));
}

void cTutorial::State_Finished() {
    passed = true;
    doneHandle.Fire();
}

void cTutorial::State_Alerted() {
    // Drops the pending marker, move or finish callback, so the lesson cannot go on or pass once
    // the alarm is raised.
    ClearCallbacks();
    if (dragon != nullptr) {
        dragon->player.SetState(MVK_SCRIPT_FN(cDragonPlayer::State_Bail));
        for (cDragonBuddy& dancer : dragon->dancers) dancer.SetState(MVK_SCRIPT_FN(cDragonBuddy::State_Bail));
    }
    officerA.SetState(MVK_SCRIPT_FN(cAIPed::State_React));
    officerB.SetState(MVK_SCRIPT_FN(cAIPed::State_React));
    for (cAIPed& bystander : bystanders) bystander.SetState(MVK_SCRIPT_FN(cAIPed::State_React));
    blip.Clear();
    // The reactions get 60 frames to play before the owner hears of the failure.
    WaitFrames(kFailFrames, MakeCallback(MVK_SCRIPT_FN(cTutorial::WaitAndFail)));
}

void cTutorial::WaitAndFail() {
    passed = false;
    doneHandle.Fire();
}

}  // namespace zhob01
