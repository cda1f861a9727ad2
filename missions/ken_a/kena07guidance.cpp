/*
 * Shows or drops a garage marker as the player gets in and out of one truck and moves about the
 * garage. Start picks one of three waiting states from where the player is; a waiting state only
 * arms callbacks. Their handlers bring the marker into line first and then enter the next waiting
 * state. The handlers share the truck, area and blip fields, so Start must run before a state is
 * entered.
 */
#include "missions/ken_a/kena07guidance.h"

#include "script/runtime/MissionControlCommands.h"
#include "script/runtime/ScriptPlayer.h"

namespace kena07 {

namespace {

constexpr int32_t kFirstPlayer = 0;
constexpr int32_t kWholeSize = kFixedOne;

const ScriptPlayer& Player() { return GetScriptPlayer(kFirstPlayer); }

}  // namespace

// An empty truck handle gives false whatever the player's own vehicle handle holds.
bool cChevronHelp::IsPlayerInTruck() const { return truck.IsValid() && Player().GetVehicle().Equals(truck); }

bool cChevronHelp::IsPlayerInArea() const { return area.IsPointInside(Player().GetPosition(), kWholeSize); }

void cChevronHelp::ShowBlip() { blip = GetGarageMarkerNear(kGarageBlipPoint); }

void cChevronHelp::Start(const Vehicle& truckToDeliver) {
    truck.Assign(truckToDeliver);
    area.SetCentreRadius(kGarageBlipPoint, kRadius);
    // With no truck, no state is entered and no callback armed, so the guidance stays idle.
    if (!truck.IsValid()) return;
    if (IsPlayerInTruck()) {
        if (IsPlayerInArea()) {
            // A second Start may find the marker already held; it is then kept as it is.
            if (!blip.IsValid()) ShowBlip();
            SetState(MVK_SCRIPT_FN(cChevronHelp::PlayerCloseInTruck));
        } else {
            SetState(MVK_SCRIPT_FN(cChevronHelp::PlayerFarAwayInTruck));
        }
        return;
    }
    if (blip.IsValid()) blip.Clear();
    SetState(MVK_SCRIPT_FN(cChevronHelp::PlayerNotInTruck));
}

void cChevronHelp::PlayerCloseInTruck() {
    Player().OnExitVehicle(MakeCallback(MVK_SCRIPT_FN(cChevronHelp::PlayerLeftVehicle)));
    Player().OnLeaveArea(area, MakeCallback(MVK_SCRIPT_FN(cChevronHelp::PlayerLeftArea)));
}

void cChevronHelp::PlayerFarAwayInTruck() {
    Player().OnExitVehicle(MakeCallback(MVK_SCRIPT_FN(cChevronHelp::PlayerLeftVehicle)));
    Player().OnEnterArea(area, MakeCallback(MVK_SCRIPT_FN(cChevronHelp::PlayerEnteredBlipArea)));
}

void cChevronHelp::PlayerNotInTruck() {
    Player().OnEnterVehicle(MakeCallback(MVK_SCRIPT_FN(cChevronHelp::PlayerEnteredVehicle)));
}

void cChevronHelp::PlayerLeftVehicle() {
    if (blip.IsValid()) blip.Clear();
    SetState(MVK_SCRIPT_FN(cChevronHelp::PlayerNotInTruck));
}

void cChevronHelp::PlayerLeftArea() {
    if (blip.IsValid()) blip.Clear();
    SetState(MVK_SCRIPT_FN(cChevronHelp::PlayerFarAwayInTruck));
}

void cChevronHelp::PlayerEnteredBlipArea() {
    ShowBlip();
    SetState(MVK_SCRIPT_FN(cChevronHelp::PlayerCloseInTruck));
}

void cChevronHelp::PlayerEnteredVehicle() {
    // Getting into some other vehicle enters the same waiting state again, which arms the enter
    // callback for the next try.
    if (!IsPlayerInTruck()) {
        SetState(MVK_SCRIPT_FN(cChevronHelp::PlayerNotInTruck));
    } else if (!IsPlayerInArea()) {
        SetState(MVK_SCRIPT_FN(cChevronHelp::PlayerFarAwayInTruck));
    } else {
        ShowBlip();
        SetState(MVK_SCRIPT_FN(cChevronHelp::PlayerCloseInTruck));
    }
}

}  // namespace kena07
