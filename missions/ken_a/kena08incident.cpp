/*
 * Stages a roadside shoot-out that is built only when the player comes near one of two points.
 * Start arms both areas, the one entered picks the site, and two cars and six men are placed
 * there, two of the men killed at once. The other four are given their foes when either car
 * becomes visible, and the death of a front man then brings down his counterpart. Cleanup lets go
 * of whatever was built.
 */
#include "missions/ken_a/kena08incident.h"

#include "engine/core/RandomInt.h"
#include "script/runtime/EntityCreation.h"
#include "script/runtime/ScriptPlayer.h"

namespace kena08 {

namespace {

constexpr int32_t kFirstPlayer = 0;
constexpr int32_t kCalmAccuracy = 100;
constexpr int32_t kBurstFrom = 8;
constexpr int32_t kBurstTo = 10;
// Entries 4 and 5 of kLayout are the bodies, so reordering that table changes who is killed in
// BuildScene.
constexpr size_t kFirstBody = 4;

const ScriptPlayer& Player() { return GetScriptPlayer(kFirstPlayer); }

bool IsUp(const Entity& entity) { return entity.IsValid() && entity.IsAlive(); }

// Shifts in the ground plane only: z comes from the starting point and the offset's own z is
// ignored.
sFixedVector Offset(const sFixedVector& from, const sFixedVector& by) { return {from.x + by.x, from.y + by.y, from.z}; }

}  // namespace

// The model pointers are stored before the areas are armed, since StartIncidentalEvent builds from
// them.
void cMissionIncidentalEvent::Start(const ModelRequest& car1Request, const ModelRequest& car2Request) {
    car1Model = &car1Request;
    car2Model = &car2Request;
    active = 1;
    triggerArea0.SetCentreRadius(kSitePoints[0], kTriggerRadius);
    triggerArea1.SetCentreRadius(kSitePoints[1], kTriggerRadius);
    Player().OnEnterArea(triggerArea0, MakeCallback(MVK_SCRIPT_FN(cMissionIncidentalEvent::StartIncidentalEventAt0)));
    Player().OnEnterArea(triggerArea1, MakeCallback(MVK_SCRIPT_FN(cMissionIncidentalEvent::StartIncidentalEventAt1)));
}

void cMissionIncidentalEvent::StartIncidentalEventAt0() {
    site = 0;
    SetState(MVK_SCRIPT_FN(cMissionIncidentalEvent::StartIncidentalEvent));
}

void cMissionIncidentalEvent::StartIncidentalEventAt1() {
    site = 1;
    SetState(MVK_SCRIPT_FN(cMissionIncidentalEvent::StartIncidentalEvent));
}

// Cars come first because the men are placed relative to them. At site 0, car 1 is put at x
// -129392 + 4096 = -125296 and y 100925 - 20480 = 80445; if it could not be made, man 0 goes to
// -121200, 96829 by the same sums.
void cMissionIncidentalEvent::BuildScene(const sFixedVector& at) {
    const sFixedVector car1Point = Offset(at, kCar1Offset);
    const sFixedVector car2Point = Offset(at, kCar2Offset);
    car1 = creation::CreateVehicle(*car1Model, kFirstPlayer, 1, 0);
    car1.SetPosition(car1Point, 0, 0);
    car1.SetHeading(kCar1Heading);
    car1.SetHealth(kCarHealth);
    // The driving setting the scene gives car 1 besides has no engine field
    // here: a parked car keeps the engine's own.
    car2 = creation::CreateVehicle(*car2Model, kFirstPlayer, 1, 0);
    car2.SetPosition(car2Point, 0, 0);
    car2.SetHeading(kCar2Heading);
    car2.SetHealth(kCarHealth);
    for (size_t i = 0; i < peds.size(); ++i) {
        const sMan& man = kLayout[i];
        const Vehicle& beside = man.car == 1 ? car1 : car2;
        // A car that was not made leaves its men where it would stand.
        const sFixedVector from = beside.IsValid() ? beside.GetPosition() : man.car == 1 ? car1Point : car2Point;
        peds[i] = creation::CreatePedDefault(man.model, kFirstPlayer);
        peds[i].SetPosition(Offset(from, man.offset), 1);
        peds[i].SetHeading(man.heading);
    }
    for (size_t i = 0; i < peds.size(); ++i) {
        const Ped& ped = peds[i];
        if (!ped.IsValid()) continue;
        ped.SetMoverBit0Inverse(1);
        ped.GiveWeapon(kLayout[i].weapon, -1, false);
        if (i < 2) ped.SetHealth(kFrontManHealth);
        ped.SetDropsWeapon(false);
        ped.SetCashDrop(0);
        ped.ClearEnemies();
        ped.SetWeaponSkill(0);
        ped.SetAccuracy(kCalmAccuracy);
        ped.SetBurstLength(RandomInt(kBurstFrom, kBurstTo));
        if (i >= kFirstBody) ped.Kill(true);
    }
}

void cMissionIncidentalEvent::StartIncidentalEvent() {
    if (car1Model == nullptr || car2Model == nullptr) return;
    BuildScene(kSitePoints[static_cast<size_t>(site == 1 ? 1 : 0)]);
    // One callback serves both cars, so seeing either is enough.
    const sCallbackHandle shoot = MakeCallback(MVK_SCRIPT_FN(cMissionIncidentalEvent::SetStateToStartShooting));
    for (const Vehicle* car : {&car1, &car2}) {
        if (!car->IsValid()) continue;
        car->SetMoverBit0Inverse(1);
        car->OnVisible(shoot);
    }
}

void cMissionIncidentalEvent::SetStateToStartShooting() {
    SetState(MVK_SCRIPT_FN(cMissionIncidentalEvent::StartShooting));
}

// The foe values cross over: men 0 and 1 are model 10 and get 8, men 2 and 3 are model 8 and get
// 10. Car 1 drops to health 10 here, while car 2 is lowered only when man 0 dies.
void cMissionIncidentalEvent::StartShooting() {
    if (IsUp(peds[0])) peds[0].SetAIFlag(kFrontPairFoe);
    if (IsUp(peds[1])) peds[1].SetAIFlag(kFrontPairFoe);
    if (IsUp(peds[2])) peds[2].SetAIFlag(kBackPairFoe);
    if (IsUp(peds[3])) peds[3].SetAIFlag(kBackPairFoe);
    if (IsUp(car1)) car1.SetHealth(kShotCarHealth);
    peds[0].OnDeath(MakeCallback(MVK_SCRIPT_FN(cMissionIncidentalEvent::Ped0IsDead)));
    peds[1].OnDeath(MakeCallback(MVK_SCRIPT_FN(cMissionIncidentalEvent::Ped1IsDead)));
}

// Settles the fight by pairs: man 0 takes man 2 with him, as man 1 does man 3 in Ped1IsDead. A
// counterpart already dead is skipped by IsUp.
void cMissionIncidentalEvent::Ped0IsDead() {
    if (IsUp(peds[2])) peds[2].SetHealth(0);
    if (IsUp(car2)) car2.SetHealth(kShotCarHealth);
}

void cMissionIncidentalEvent::Ped1IsDead() {
    if (IsUp(peds[3])) peds[3].SetHealth(0);
}

// active is set from Start on, so this also runs when no site was reached; the handles are then
// invalid and skipped. A second call stops at the active test. Living men lose their enemies and
// tasks and are sent wandering before their handles are reset, because afterwards the scene can no
// longer reach them.
void cMissionIncidentalEvent::Cleanup() {
    ClearCallbacks();
    if (active == 0) return;
    for (Ped& ped : peds) {
        if (!ped.IsValid()) continue;
        if (ped.IsAlive()) {
            ped.ClearEnemies();
            ped.AbortTasks();
            ped.Wander(0);
        }
        ped.Reset();
    }
    if (car1.IsValid()) car1.Reset();
    if (car2.IsValid()) car2.Reset();
    active = 0;
}

}  // namespace kena08
