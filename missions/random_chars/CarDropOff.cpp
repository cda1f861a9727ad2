/*
 * Alternates between two objectives, driving the vehicle to the destination and getting back into
 * it, until the vehicle arrives or is lost. Start picks the first state by where the player sits,
 * and the enter and exit watches then switch between the two. Passing and failing both end in
 * Finish, which reports to the owner at once and leaves Cleanup to a short wait. The states read
 * the texts as they begin, so the owner has to set them before Start.
 */
#include "missions/random_chars/CarDropOff.h"

#include "script/runtime/GpsRouteCommands.h"
#include "script/runtime/HUDText.h"
#include "script/runtime/MarkerCommands.h"
#include "script/runtime/ScriptPlayer.h"

namespace {

constexpr int32_t kObjectiveFrames = 210;
constexpr int32_t kCleanupFrames = 5;
constexpr int32_t kPointMarker = 1;
constexpr int32_t kPulsingOnEntity = 4;
constexpr int32_t kFarBlip = 9;
constexpr int32_t kShownWithPointer = 0;

const ScriptPlayer& Player() { return GetScriptPlayer(0); }
bool Up(const Entity& entity) { return entity.IsValid() && entity.IsAlive(); }

void ShowObjective(uint32_t text) {
    if (text != cCarDropOff::kNoText) PrintObjective(static_cast<uint16_t>(text), kObjectiveFrames, true, true);
}

void Tell(const sCallbackHandle& owner) {
    // A receiver that can no longer be resolved gives null, and the report is dropped.
    if (auto* receiver = owner.receiver.Get<cEventHandler>()) receiver->HandleEvent(owner.Index());
}

}  // namespace

bool cCarDropOff::PlayerInVehicle() const {
    const Vehicle seated = Player().GetVehicle();
    // Both handles must be valid before they are compared, so a player on foot does not match an
    // empty vehicle.
    return vehicle.IsValid() && seated.IsValid() && seated.Equals(vehicle);
}

void cCarDropOff::Start(const Vehicle& car, const sFixedVector& point, const sCallbackHandle& onPassedHandle,
                        const sCallbackHandle& onFailedHandle) {
    vehicle.Reset();
    vehicle.Assign(car);
    destination = point;
    onPassed = onPassedHandle;
    onFailed = onFailedHandle;
    if (Up(vehicle)) {
        if (PlayerInVehicle()) {
            SetState(MVK_SCRIPT_FN(cCarDropOff::State_GotoDestination));
        } else {
            SetState(MVK_SCRIPT_FN(cCarDropOff::State_GetInVehicle));
        }
        return;
    }
    // A car that is already gone or wrecked fails from inside Start, with no state entered. The
    // handle is copied before Cleanup and told after it.
    const sCallbackHandle handle = onFailed.Handle();
    Cleanup();
    Tell(handle);
}

void cCarDropOff::OnEnterState() {
    // Destruction and sinking count in either objective, so their watches are set here and not in
    // the single states.
    if (!Up(vehicle)) return;
    vehicle.OnDeath(MakeCallback(MVK_SCRIPT_FN(cCarDropOff::Event_Failed)));
    vehicle.OnInWater(MakeCallback(MVK_SCRIPT_FN(cCarDropOff::Event_Failed)));
}

void cCarDropOff::State_GotoDestination() {
    vehicleBlip.Clear();
    // The marker has to exist first: the route and the arrival watch below are both given it.
    destinationMarker = CreateMarkerAtPosition(destination, kPointMarker, 1);
    ClearGpsRouteNow();
    if (routeText != kNoText) SetGpsRouteToMarker(destination, destinationMarker, static_cast<int32_t>(routeText));
    ShowObjective(driveText);
    vehicle.OnEnterArea(destinationMarker, MakeCallback(MVK_SCRIPT_FN(cCarDropOff::Event_Passed)));
    Player().OnExitVehicle(MakeCallback(MVK_SCRIPT_FN(cCarDropOff::Event_GetInVehicle)));
}

void cCarDropOff::State_GetInVehicle() {
    ClearGpsRouteNow();
    destinationMarker.Clear();
    vehicleBlip = CreateMarkerOnEntity(vehicle, kPulsingOnEntity, 1);
    ConfigureMarker(vehicleBlip, kFarBlip, kShownWithPointer, kFixedOne, 0);
    ShowObjective(getInText);
    Player().OnEnterVehicle(MakeCallback(MVK_SCRIPT_FN(cCarDropOff::Event_GotInVehicle)));
}

void cCarDropOff::Event_GotInVehicle() {
    if (PlayerInVehicle()) {
        SetState(MVK_SCRIPT_FN(cCarDropOff::State_GotoDestination));
    } else {
        // Entering some other vehicle also ends up here. Going into the same state again shows the
        // objective once more and arms a new enter watch.
        SetState(MVK_SCRIPT_FN(cCarDropOff::State_GetInVehicle));
    }
}

void cCarDropOff::Event_GetInVehicle() { SetState(MVK_SCRIPT_FN(cCarDropOff::State_GetInVehicle)); }
void cCarDropOff::Event_Passed() { SetState(MVK_SCRIPT_FN(cCarDropOff::State_Passed)); }
void cCarDropOff::Event_Failed() { SetState(MVK_SCRIPT_FN(cCarDropOff::State_Failed)); }

void cCarDropOff::State_Passed() { Finish(onPassed); }
void cCarDropOff::State_Failed() { Finish(onFailed); }

// The owner may still use the vehicle in the frames before the let-go.
void cCarDropOff::Finish(const cHeldCallbackHandle& owner) {
    // The old watches go before the wait for Cleanup is set, as that wait is a callback too.
    ClearCallbacks();
    const sCallbackHandle handle = owner.Handle();
    WaitFrames(kCleanupFrames, MakeCallback(MVK_SCRIPT_FN(cCarDropOff::Cleanup)));
    Tell(handle);
}

void cCarDropOff::Cleanup() {
    ClearCallbacks();
    vehicleBlip.Clear();
    destinationMarker.Clear();
    vehicle.Reset();
}
