/*
 * Puts a police car and three officers on guard and waits for the player to disturb them. Setup
 * arms several alarm sources that all lead to Trigger, which acts once: it sends the officers
 * after the player, hands them and the car back to the world, and reports to the owner. After that
 * the process only switches between two states as the player crosses the docks circle.
 */
#include "missions/jao/JaoB02Police.h"

#include <initializer_list>

#include "script/runtime/EntityCreation.h"
#include "script/runtime/ScriptPlayer.h"

namespace jaob02 {

namespace {

constexpr int32_t kDamagedByPlayerOnly = 1;
constexpr int32_t kDamagedByAnyone = 0;
// Ranked before ordinary peds in the player's aim, after the mission's own
// first choices.
constexpr int32_t kTargetPriority = 1;
constexpr int32_t kUnlimitedAmmo = -1;
constexpr int32_t kAimBonus = 2730;
constexpr int32_t kFireInterval = 1;
constexpr int32_t kTolerance = kFixedOne;

const ScriptPlayer& Player() { return GetScriptPlayer(0); }

bool PlayerIn(const Location& area) { return area.ContainsEntity(Player().GetEntity(), kTolerance); }

// Invalid handles are skipped, so this copes with a failed creation or a second release. The
// damage rule is lifted before Reset, while the handle still refers to the entity.
void LetGo(Entity& entity) {
    if (!entity.IsValid()) return;
    entity.SetDamagedBy(kDamagedByAnyone);
    entity.Reset();
}

}  // namespace

void cCopUnit::Setup(const ModelRequest& model, const Area& firing, const Area& alarm) {
    // A reference of its own: moved to the new model when it differs, the
    // old one given back.
    carModel.Request(model.GetIndex());
    // Clears the latch, without which Trigger would return at once after an earlier alarm.
    triggered = 0;
    firingArea.Assign(firing);
    alarmArea.Assign(alarm);
    docksCircle.SetCentreRadius(kDocksCentre, kDocksRadius);

    Player().OnEnterArea(alarmArea, MakeCallback(MVK_SCRIPT_FN(cCopUnit::Trigger)));
    Player().OnFiredWeapon(MakeCallback(MVK_SCRIPT_FN(cCopUnit::PlayerFiredWeapon)));

    car.Assign(creation::CreateVehicle(carModel, 0, 1, 0));
    if (car.IsValid()) {
        car.SetPosition(kCarPoint, 0, 1);
        car.SetHeading(kCarHeading);
        // With damage limited to the player, the report below cannot come from harm done by
        // others.
        car.SetDamagedBy(kDamagedByPlayerOnly);
        car.SetSiren(true);
        car.OnDamaged(MakeCallback(MVK_SCRIPT_FN(cCopUnit::Trigger)));
    }
    MakeOfficer(officer1, kOfficerPlaces[0]);
    MakeOfficer(officer2, kOfficerPlaces[1]);
    MakeOfficer(officer3, kOfficerPlaces[2]);
}

void cCopUnit::MakeOfficer(Ped& officer, const sOfficerPlace& place) {
    officer.Assign(creation::CreatePedDefault(kOfficerPed, 0));
    if (!officer.IsValid()) return;
    officer.SetPosition(place.point, 1);
    officer.SetHeading(place.heading);
    officer.SetDamagedBy(kDamagedByPlayerOnly);
    officer.SetTargetPriority(kTargetPriority);
    officer.GiveWeapon(kOfficerWeapon, kUnlimitedAmmo, false);
    officer.SetWeaponSkill(kAimBonus);
    officer.SetBurstLength(kFireInterval);
    officer.SetAccuracy(kOfficerAccuracy);
    officer.OnDamaged(MakeCallback(MVK_SCRIPT_FN(cCopUnit::Trigger)));
}

void cCopUnit::PlayerFiredWeapon() {
    if (PlayerIn(firingArea)) Trigger();
}

// The latch is set first, so a shot that also hurts an officer raises one alarm, not two.
void cCopUnit::Trigger() {
    if (triggered != 0) return;
    triggered = 1;
    ClearCallbacks();
    // The attack orders must precede Release, which resets these handles.
    for (Ped* officer : {&officer1, &officer2, &officer3}) {
        if (officer->IsValid()) officer->KillTarget(Player(), 0);
    }
    Release();
    Player().SetWantedLevel(kAlarmWantedLevel, true, false, true);
    // The starting state follows the player's present position. The alarm area's centre is 750305
    // units from the docks in x alone, beyond the 245760 radius, so an alarm there starts ENROUTE.
    if (PlayerIn(docksCircle)) {
        SetState(MVK_SCRIPT_FN(cCopUnit::NEARDEST));
    } else {
        SetState(MVK_SCRIPT_FN(cCopUnit::ENROUTE));
    }
    // Fired last, so the listener finds the unit released and the wanted level already set.
    alarmReport.Fire();
}

void cCopUnit::Release() {
    LetGo(officer1);
    LetGo(officer2);
    LetGo(officer3);
    LetGo(car);
    carModel.Release();
}

// Near the docks nobody, the police included, takes notice of the player.
void cCopUnit::NEARDEST() {
    Player().OnLeaveArea(docksCircle, MakeCallback(MVK_SCRIPT_FN(cCopUnit::NEARDEST_EnRoute)));
    Player().SetControlState(true, true);
}

void cCopUnit::NEARDEST_EnRoute() { SetState(MVK_SCRIPT_FN(cCopUnit::ENROUTE)); }

// Undoes the control state set by NEARDEST and waits for the opposite crossing.
void cCopUnit::ENROUTE() {
    Player().OnEnterArea(docksCircle, MakeCallback(MVK_SCRIPT_FN(cCopUnit::ENROUTE_NearDest)));
    Player().SetControlState(false, false);
}

void cCopUnit::ENROUTE_NearDest() { SetState(MVK_SCRIPT_FN(cCopUnit::NEARDEST)); }

}  // namespace jaob02
