/*
 * Leads the player and his buddy to the destination by rebuilding the objective whenever their
 * situation changes. ArmEvents sets all the watches anew from the current state, and
 * ToggleDestination then shows one of three goals: the buddy left behind, the escort vehicle, or
 * the destination. Every ending goes through Finish, which cleans up before it tells the owner,
 * while failKind outlives the cleanup so that the owner can read it.
 */
#include "missions/random_chars/Escort.h"

#include "script/runtime/GpsRouteCommands.h"
#include "script/runtime/HUDText.h"
#include "script/runtime/MarkerCommands.h"
#include "script/runtime/ScriptPlayer.h"

namespace {

constexpr int32_t kUnit = 4096;
constexpr int32_t kStartDelay = 5;
constexpr int32_t kObjectiveFrames = 210;

constexpr int32_t kPulsingOnEntity = 4;
constexpr int32_t kPointMarker = 1;
constexpr int32_t kFarBlip = 9;
constexpr int32_t kNearBlip = 10;
constexpr int32_t kShownWithPointer = 0;
constexpr int32_t kBlipOnly = 2;
constexpr int32_t kHalfScale = 2048;

const ScriptPlayer& Player() { return GetScriptPlayer(0); }
bool Up(const Entity& entity) { return entity.IsValid() && entity.IsAlive(); }

void ShowObjective(uint32_t text) {
    if (text != cEscort::kNoText) PrintObjective(static_cast<uint16_t>(text), kObjectiveFrames, true, true);
}

// The handle as it stood: the escort's own may be gone by the time it fires.
void Tell(const sCallbackHandle& owner) {
    if (auto* receiver = owner.receiver.Get<cEventHandler>()) receiver->HandleEvent(owner.Index());
}

}  // namespace

cEscort::cEscort() { ClearTexts(); }

// Runs from the constructor and from Cleanup, so texts last for one escort and have to be set
// again for the next.
void cEscort::ClearTexts() {
    takeText = getInText = leftBehindText = unusedText4 = routeText = kNoText;
    unusedTexts.fill(kNoText);
}

bool cEscort::VehicleUp() const { return Up(vehicle); }

bool cEscort::PlayerInEscortVehicle() const {
    const Vehicle seated = Player().GetVehicle();
    return vehicle.IsValid() && seated.IsValid() && seated.Equals(vehicle);
}

void cEscort::Start(const Ped& ped, const sFixedVector& point, const sCallbackHandle& onPassedHandle,
                    const sCallbackHandle& onFailedHandle, const Vehicle& escortVehicle, int32_t seat) {
    // Start puts keepBuddyBlip and arrivalRadius back to their defaults, so an owner who wants
    // other values writes them after this call; ToggleDestination picks them up when the start
    // delay ends. buddyMayDie is read but not reset, and has to be right beforehand.
    destination = point;
    onPassed = onPassedHandle;
    onFailed = onFailedHandle;
    vehicle.Reset();
    if (escortVehicle.IsValid()) vehicle.Assign(escortVehicle);
    playerInVehicle = 0;
    keepBuddyBlip = 0;
    failKind = kNotFailed;
    buddy.SetPed(ped);
    buddy.SetLeader(Player());
    buddy.seat = seat;
    buddy.flags &= ~(cSuperAIBuddy::kDefendLeader | cSuperAIBuddy::kSelfPreservation);
    buddy.flags |= cSuperAIBuddy::kNoBlipInCar;
    arrivalRadius = kDefaultArrivalRadius;
    // ArmEvents begins by clearing the callbacks, so the delayed ToggleDestination is queued after
    // it.
    ArmEvents();
    WaitFrames(kStartDelay, MakeCallback(MVK_SCRIPT_FN(cEscort::ToggleDestination)));
}

void cEscort::ArmEvents() {
    ClearCallbacks();
    const bool vehicleUp = VehicleUp();
    // The buddy's state selects the pair of watches. While he is left behind, the player's moves
    // in and out of vehicles affect only the small vehicle blip; once he is back they change the
    // objective itself.
    if (buddy.leftBehind != 0) {
        buddy.onRejoined = MakeCallback(MVK_SCRIPT_FN(cEscort::ToggleDestination));
        if (vehicleUp) {
            Player().OnEnterVehicle(MakeCallback(MVK_SCRIPT_FN(cEscort::HandleCarBlip)));
            Player().OnExitVehicle(MakeCallback(MVK_SCRIPT_FN(cEscort::HandleCarBlip)));
        }
    } else {
        buddy.onLeftBehind = MakeCallback(MVK_SCRIPT_FN(cEscort::ToggleDestination));
        if (vehicleUp) {
            Player().OnEnterVehicle(MakeCallback(MVK_SCRIPT_FN(cEscort::EnterCar)));
            Player().OnExitVehicle(MakeCallback(MVK_SCRIPT_FN(cEscort::ExitCar)));
        }
    }
    // With buddyMayDie set there is no death watch, and the escort goes on without him.
    if (buddyMayDie == 0) buddy.actor.onDeath = MakeCallback(MVK_SCRIPT_FN(cEscort::FailedDead));
    if (vehicleUp) vehicle.OnDeath(MakeCallback(MVK_SCRIPT_FN(cEscort::Failed)));
    Player().OnBusted(MakeCallback(MVK_SCRIPT_FN(cEscort::Failed)));
    Player().OnDeath(MakeCallback(MVK_SCRIPT_FN(cEscort::Failed)));
    Player().OnFarFromEntity(buddy.actor.ped, kLostDistance, MakeCallback(MVK_SCRIPT_FN(cEscort::FailedLost)));
    // The radius is in whole units and the watch takes 4.12: the default 5 becomes 20480.
    // kLostDistance is in 4.12 already, 150 units.
    buddy.actor.ped.OnNearPoint(destination, arrivalRadius * kUnit, MakeCallback(MVK_SCRIPT_FN(cEscort::Passed)));
}

void cEscort::ToggleDestination() {
    ArmEvents();
    ClearGpsRouteNow();
    vehicleBlip.Clear();
    if (buddy.leftBehind != 0) {
        // The buddy's stored blip values and the marker on show are changed together, here and
        // below, so that the two agree. With keepBuddyBlip set, neither is touched.
        if (keepBuddyBlip == 0) {
            buddy.blipType = kFarBlip;
            buddy.blipScale = kFixedOne;
            ConfigureMarker(buddy.actor.blip, kFarBlip, kShownWithPointer, kFixedOne, 0);
            buddy.actor.blip.SetDisplayFlag(static_cast<uint8_t>(buddy.blipFlash));
        }
        ShowObjective(leftBehindText);
        HandleCarBlip();
        targetMarker.Clear();
        return;
    }
    if (keepBuddyBlip == 0) {
        buddy.SetBlip(1, 0, buddy.blipFlash);
        buddy.blipType = kNearBlip;
        buddy.blipScale = kHalfScale;
        ConfigureMarker(buddy.actor.blip, kNearBlip, kBlipOnly, kHalfScale, 0);
        buddy.actor.blip.SetDisplayFlag(static_cast<uint8_t>(buddy.blipFlash));
    }
    // An escort with no vehicle, or with a wrecked one, skips this step and goes straight to the
    // destination.
    if (VehicleUp() && !PlayerInEscortVehicle()) {
        ShowObjective(getInText);
        targetMarker = CreateMarkerOnEntity(vehicle, kPulsingOnEntity, 1);
        ConfigureMarker(targetMarker, kFarBlip, kShownWithPointer, kFixedOne, 0);
        if (arrivalRadius <= kMarkerRadiusLimit) targetMarker.SetRadius(arrivalRadius * kUnit);
        return;
    }
    // Covers a player who was already seated when the objective was built, for whom EnterCar did
    // not run; ExitCar depends on this flag.
    if (PlayerInEscortVehicle()) playerInVehicle = 1;
    ShowObjective(takeText);
    targetMarker = CreateMarkerAtPosition(destination, kPointMarker, 1);
    if (routeText != kNoText) SetGpsRouteToMarker(destination, targetMarker, static_cast<int32_t>(routeText));
}

void cEscort::EnterCar() {
    // Another vehicle leaves the objective as it is; only the watches are armed again.
    if (!vehicle.IsValid() || !PlayerInEscortVehicle()) {
        ArmEvents();
        return;
    }
    playerInVehicle = 1;
    ToggleDestination();
}

void cEscort::ExitCar() {
    // The flag tells that the player had been in the escort vehicle. Without it the exit was from
    // some other one, and the objective stays.
    if (playerInVehicle == 0) {
        ArmEvents();
        return;
    }
    playerInVehicle = 0;
    ToggleDestination();
}

void cEscort::HandleCarBlip() {
    if (!VehicleUp()) return;
    if (!PlayerInEscortVehicle()) {
        vehicleBlip = CreateMarkerOnEntity(vehicle, kPulsingOnEntity, 1);
        ConfigureMarker(vehicleBlip, kNearBlip, kBlipOnly, kHalfScale, 0);
    } else {
        vehicleBlip.Clear();
    }
}

// Someone else driving the escort vehicle in does not count; the watches
// are armed again so that the arrival can still count once the player drives.
void cEscort::Passed() {
    // An escort without a vehicle passes however the buddy gets there. With one, an empty driver's
    // seat is refused just as another driver is.
    if (vehicle.IsValid()) {
        const Ped driver = vehicle.GetDriver(false);
        if (!driver.IsValid() || !driver.Equals(Player())) {
            ArmEvents();
            return;
        }
    }
    Finish(onPassed);
}

void cEscort::Failed() {
    // Reached through the vehicle's destruction and the player's death or arrest. If the buddy
    // died in the same blast and was not allowed to, the failure is put down to his death,
    // whichever watch fired first.
    failKind = (buddyMayDie != 0 || Up(buddy.actor.ped)) ? kAttemptFailed : kBuddyDied;
    Finish(onFailed);
}

void cEscort::FailedDead() {
    failKind = kBuddyDied;
    Finish(onFailed);
}

void cEscort::FailedLost() {
    failKind = kBuddyLost;
    Finish(onFailed);
}

void cEscort::Finish(const cHeldCallbackHandle& owner) {
    const sCallbackHandle handle = owner.Handle();
    // Cleanup comes before the report, so an owner who starts the next escort from his handler
    // does not have it torn down again.
    Cleanup();
    Tell(handle);
}

void cEscort::Cleanup() {
    ClearCallbacks();
    ClearTexts();
    targetMarker.Clear();
    vehicleBlip.Clear();
    vehicle.Reset();
    // The buddy holds callbacks of his own, apart from those of the escort process, and they have
    // to be cleared separately.
    buddy.ClearCallbacks();
    buddy.onLeftBehind.Clear();
    buddy.onRejoined.Clear();
    buddy.actor.DeleteEntities();
    buddy.leader.Reset();
    if (buddy.group.IsValid()) buddy.group.Reset();
    buddy.actor.blip.Clear();
}
