/*
 * Arms, starts and ends the chase by the two fake police cars. One area serves twice: first as a
 * circle round the player's place at the start, which makes the cars when he leaves it, then as a
 * circle round the parlour, which ends the chase when he enters it. The flags created and started
 * tell how far this has gone; End() clears both, so the chase can be started again.
 */
#include "missions/ken_a/kena06cars.h"

#include "engine/core/RandomInt.h"
#include "script/runtime/HUDText.h"
#include "script/runtime/ScriptPlayer.h"

namespace kena06 {

namespace {

constexpr int32_t kFirstPlayer = 0;
constexpr int32_t kWholeSize = kFixedOne;
constexpr int32_t kObjectiveFrames = 210;

const ScriptPlayer& Player() { return GetScriptPlayer(kFirstPlayer); }

}  // namespace

void cAttackingCars::Start() {
    if (created != 0) return;
    started = 1;
    ClearCallbacks();
    area.SetCentreRadius(Player().GetPosition(), kCircleRadius);
    // Leaving can only be reported for a player who is inside. Should the fresh circle not hold
    // him, the cars are ordered at once.
    if (area.ContainsEntity(Player().GetEntity(), kWholeSize)) {
        Player().OnLeaveArea(area, MakeCallback(MVK_SCRIPT_FN(cAttackingCars::Set_Create)));
        return;
    }
    SetState(MVK_SCRIPT_FN(cAttackingCars::Create));
}

void cAttackingCars::Set_Create() { SetState(MVK_SCRIPT_FN(cAttackingCars::Create)); }

void cAttackingCars::Create() {
    if (created != 0) return;
    created = 1;
    PrintObjective(kChaseText, kObjectiveFrames, true);
    for (size_t i = 0; i < cars.size(); ++i) {
        cPretendCopCar& car = cars[i];
        const sOfficerDraws& draws = kDraws[i];
        // The car itself comes 1 to 20 frames later; what is set now is
        // stored and given to both its officers as they are made.
        car.StartAutoCreate(carModel.GetIndex(), kOfficerType, kPoliceLevel, 0, kRespawnDelay, 0);
        car.SetAccuracy(RandomInt(draws.accuracyMin, draws.accuracyEnd));
        car.SetWeapon(draws.weapon);
        car.SetBurstLength(RandomInt(draws.burstMin, draws.burstEnd));
    }
    area.SetCentreRadius(kParlourGpsPoint, kCircleRadius);
    Player().OnEnterArea(area, MakeCallback(MVK_SCRIPT_FN(cAttackingCars::End)));
}

// Bears being called before the cars are made: a vehicle is touched only if it exists and is
// alive.
void cAttackingCars::End() {
    ClearCallbacks();
    created = 0;
    started = 0;
    area.Release();
    for (cPretendCopCar& car : cars) {
        car.ClearCallbacks();
        // It no longer counts as a police car while it leaves.
        if (car.vehicle.IsValid() && car.vehicle.IsAlive()) car.vehicle.SetPoliceLevel(0);
        car.Dismiss();
    }
}

}  // namespace kena06
