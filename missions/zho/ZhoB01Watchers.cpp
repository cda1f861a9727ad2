/*
 * Runs the onlookers whose alarm can end the dance lesson: single peds, and a police car with its
 * crew. A ped goes from State_Monitor to State_Idle and raises the alarm by catching fire, while
 * the car event warns the player when he comes near kWatchPoint and raises it once he is within
 * kDetectedDistance. Both report through doneHandle, which the owner must set before an alarm can
 * reach it. The owner then sends the peds to State_React, whereas the car's officers enter theirs
 * on their own.
 */
#include "missions/zho/ZhoB01Watchers.h"

#include "script/runtime/EntityCreation.h"
#include "script/runtime/HUDText.h"
#include "script/runtime/ScriptMaths.h"
#include "script/runtime/ScriptPlayer.h"

namespace zhob01 {

namespace {

constexpr int32_t kTextFrames = 210;
constexpr int32_t kPistol = 1;
constexpr int32_t kPropEffectKind = 11;

const ScriptPlayer& Player() { return GetScriptPlayer(0); }

// Watchers drop no cash and carry the tutorial's mark over their heads.
void Dress(const Ped& ped, bool armed) {
    ped.SetCashDrop(0);
    if (armed) ped.GiveWeapon(kPistol, 1, false);
    ped.SetPropEffect(false, kPropEffectKind);
}

void DeleteIfValid(Entity& entity) {
    if (entity.IsValid()) entity.Delete(0);
}

}  // namespace

// --- a watcher ---------------------------------------------------------------------------

void cAIPed::Place(int32_t pedModel, const sFixedVector& at, int32_t facing) {
    model = pedModel;
    position = at;
    heading = facing;
    reacted = false;
    SetState(MVK_SCRIPT_FN(cAIPed::State_Monitor));
}

void cAIPed::Remove() {
    ClearCallbacks();
    DeleteIfValid(ped);
}

void cAIPed::State_Monitor() {
    // A ped still held is kept where it stands, as position and heading serve only a new one.
    if (!ped.IsValid()) {
        ped.Assign(creation::CreatePedDefault(model, 0));
        if (!ped.IsValid()) return;
        ped.SetPosition(position, 1);
        ped.SetHeading(heading);
        ped.SetCashDrop(0);
        ped.SetCollisionMode(0);
        ped.SetPropEffect(false, kPropEffectKind);
        if (model == kOfficerModel) ped.GiveWeapon(kPistol, 1, false);
    }
    SetState(MVK_SCRIPT_FN(cAIPed::State_Idle));
}

void cAIPed::State_Idle() {
    if (!ped.IsValid() || !ped.IsAlive()) return;
    ped.LookAround(255, kLookFlags, 0);
    ped.OnCaughtFire(MakeCallback(MVK_SCRIPT_FN(cAIPed::State_OnFire)));
}

void cAIPed::State_OnFire() {
    if (!ped.IsValid() || !ped.IsAlive()) return;
    ClearCallbacks();
    ped.FleeFrom(Player(), kThreatFlags);
    // Let go after the order to flee, so the ped runs on by itself, and both Remove and the
    // State_React that follows the alarm leave it alone.
    ped.Reset();
    // A watcher already reacting adds no second alarm, since the owner has been told by then.
    if (!reacted) doneHandle.Fire();
}

void cAIPed::State_React() {
    if (!ped.IsValid() || !ped.IsAlive()) return;
    reacted = true;
    if (model == kOfficerModel) {
        ped.KillTarget(Player(), kThreatFlags);
    } else {
        ped.FleeFrom(Player(), kThreatFlags);
    }
    ped.OnCaughtFire(MakeCallback(MVK_SCRIPT_FN(cAIPed::State_OnFire)));
}

// --- the police car ----------------------------------------------------------------------

void cCopEvent::Setup(const ModelRequest& carModel) {
    car.Assign(creation::CreateVehicle(carModel, 0, 1, 0));
    if (car.IsValid()) {
        car.SetPosition(kCarPlace, 0, 0);
        car.SetHeading(kCarHeading);
        // Only a car that was made can seat a driver; the two officers on foot do not depend on
        // it.
        driver.Assign(creation::CreatePedInVehicle(kOfficerModel, car, 0, 0, 0));
    }
    officer1.Assign(creation::CreatePedDefault(kOfficerModel, 0));
    if (officer1.IsValid()) {
        officer1.SetPosition(kOfficer1Place, 1);
        officer1.SetHeading(kOfficer1Heading);
    }
    officer2.Assign(creation::CreatePedDefault(kOfficerModel, 0));
    if (officer2.IsValid()) {
        officer2.SetPosition(kOfficer2Place, 1);
        officer2.SetHeading(kOfficer2Heading);
    }
    for (const Ped* ped : {&driver, &officer1, &officer2}) {
        if (ped->IsValid()) Dress(*ped, true);
    }
    SetState(MVK_SCRIPT_FN(cCopEvent::State_Monitor));
}

void cCopEvent::Remove() {
    ClearCallbacks();
    DeleteIfValid(officer1);
    DeleteIfValid(officer2);
    // The driver goes before the car he may be sitting in.
    DeleteIfValid(driver);
    DeleteIfValid(car);
}

void cCopEvent::State_Monitor() {
    for (const Ped* ped : {&officer1, &officer2}) {
        if (ped->IsValid()) ped->LookAround(255, cAIPed::kLookFlags, 0);
    }
    Player().OnNearPoint(kWatchPoint, kNearbyDistance, MakeCallback(MVK_SCRIPT_FN(cCopEvent::Callback_Nearby)));
}

void cCopEvent::Callback_Nearby() {
    ClearCallbacks();
    PrintObjective(kNearbyText, kTextFrames, true, true);
    // Without a car the warning still shows, and State_Nearby still waits for the player to come
    // closer.
    if (car.IsValid()) {
        car.SetSiren(true);
        car.SetDriveSpeed(MphToSpeed(kCruiseMph));
        car.DriveToPosition(kStopPoint, false, true, kDriveStyle, kDriveArrival, kDriveSecond);
    }
    SetState(MVK_SCRIPT_FN(cCopEvent::State_Nearby));
}

void cCopEvent::State_Nearby() {
    if (car.IsValid())
        car.OnNearPoint(kStopPoint, kStopDistance, MakeCallback(MVK_SCRIPT_FN(cCopEvent::Callback_StopCar)));
    // Armed together with the car's stop, as either may come first.
    Player().OnNearPoint(kWatchPoint, kDetectedDistance, MakeCallback(MVK_SCRIPT_FN(cCopEvent::Callback_Detected)));
}

void cCopEvent::Callback_StopCar() {
    if (car.IsValid() && driver.IsValid()) {
        car.BringToStop(false);
        driver.ExitVehicle(true, false, 1);
    }
    Player().OnNearPoint(kWatchPoint, kDetectedDistance, MakeCallback(MVK_SCRIPT_FN(cCopEvent::Callback_Detected)));
}

void cCopEvent::Callback_Detected() {
    // Cleared before the alarm goes out, so a callback still waiting cannot raise it twice.
    ClearCallbacks();
    doneHandle.Fire();
    SetState(MVK_SCRIPT_FN(cCopEvent::State_React));
}

void cCopEvent::State_React() {
    // The driver is listed here but not in State_Monitor, where he is still in his seat and only
    // the officers on foot look around.
    for (const Ped* ped : {&officer1, &officer2, &driver}) {
        if (ped->IsValid() && ped->IsAlive()) ped->KillTarget(Player(), cAIPed::kThreatFlags);
    }
}

}  // namespace zhob01
