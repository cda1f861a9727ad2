/*
 * Runs two script processes around the store. One polls four street spots, keeps count of those
 * with a car standing in them, and once four are filled waits for the player to leave his vehicle
 * before firing done. The other follows the player from vehicle to vehicle and puts a car he
 * leaves near the store under one of six handles, which hold it until it is destroyed or too far
 * away. The two share no state: a kept car fills a spot only because the search finds it standing
 * there.
 */
#include "missions/ken_a/kena08barricades.h"

#include "missions/ken_a/kena08store.h"
#include "script/runtime/EntityCreation.h"
#include "script/runtime/LocationSearches.h"
#include "script/runtime/MarkerCommands.h"
#include "script/runtime/ScriptPlayer.h"

namespace kena08 {

namespace {

constexpr int32_t kFirstPlayer = 0;
constexpr int32_t kSpotBlipColour = 7;
constexpr int32_t kBlipSize = 4096;
constexpr int32_t kNearTolerance = kFixedOne;

const ScriptPlayer& Player() { return GetScriptPlayer(kFirstPlayer); }

int32_t Distance(const sFixedVector& a, const sFixedVector& b) { return Length(Sub(a, b)); }

}  // namespace

// --- cMissionUpdateBarricades -----------------------------------------------

void cMissionUpdateBarricades::CreateBlips() {
    for (int32_t k = 0; k < kBarricadeSpots; ++k) {
        if (filled[static_cast<size_t>(k)] == 0 && !spotBlip[static_cast<size_t>(k)].IsValid()) CreateBlip(k);
    }
}

// The index is checked first because it subscripts both arrays. A blip that is already live is
// kept, so repeated calls neither stack nor replace markers.
void cMissionUpdateBarricades::CreateBlip(int32_t spot) {
    if (spot < 0 || spot >= kBarricadeSpots) return;
    Marker& blip = spotBlip[static_cast<size_t>(spot)];
    if (blip.IsValid()) return;
    blip = CreateMarkerAtPosition(kSpots[static_cast<size_t>(spot)], 1, 1);
    ConfigureMarker(blip, kSpotBlipColour, 0, kBlipSize, 0);
    blip.SetRadius(kBlipRadius);
}

// Scans the unfilled spots in index order. The comparison is strict, so on a tie the lower index
// wins, and the starting distance has to exceed any real one or a free spot would be passed over.
bool cMissionUpdateBarricades::FindNearestFreeSlot(const sFixedVector& from) {
    int32_t best = kNoSpotDistance;
    bool found = false;
    for (int32_t k = 0; k < kBarricadeSpots; ++k) {
        if (filled[static_cast<size_t>(k)] != 0) continue;
        const int32_t distance = Distance(from, kSpots[static_cast<size_t>(k)]);
        if (distance < best) {
            best = distance;
            nearestSpot = k;
            found = true;
        }
    }
    return found;
}

// formedCount must stay equal to the number of non-zero entries in filled, so the two change
// together and only when a spot changes state. With three filled, a car driven off spot 2 with no
// other in reach gives that spot its blip back and brings the count to 2; the next pass finds
// filled already 0 and changes nothing.
void cMissionUpdateBarricades::UpdateSlots() {
    Vehicle found;
    for (int32_t k = 0; k < kBarricadeSpots; ++k) {
        const size_t spot = static_cast<size_t>(k);
        Area around;
        around.SetCentreRadius(kSpots[spot], spotRadius[spot]);
        found = search::FindVehicleInLocation(around, false, true);
        // The distance is measured again from the car's own position, and strictly: with a radius
        // of 10240, a car exactly 10240 away does not fill the spot.
        if (found.IsValid() && Distance(found.GetPosition(), kSpots[spot]) < spotRadius[spot]) {
            if (filled[spot] == 0) {
                if (spotBlip[spot].IsValid()) spotBlip[spot].Clear();
                ++formedCount;
                filled[spot] = 1;
            }
        } else if (filled[spot] != 0) {
            CreateBlip(k);
            --formedCount;
            filled[spot] = 0;
        }
    }
    found.Reset();
}

void cMissionUpdateBarricades::SetStateToPlayerFormingBarricades() {
    SetState(MVK_SCRIPT_FN(cMissionUpdateBarricades::PlayerFormingBarricades));
}

// One pass of the polling loop. The radius has to be set before UpdateSlots, which reads it in the
// same pass.
void cMissionUpdateBarricades::PlayerFormingBarricades() {
    const Vehicle car = Player().GetVehicle();
    // Only a free spot takes the car's radius: a filled one keeps the
    // radius it was filled with.
    if (car.IsValid() && FindNearestFreeSlot(car.GetPosition())) {
        // Model 19 standing 15000 from its nearest free spot fills it, as 15000 is under 18432;
        // another model must come within 10240. The value is rewritten on later passes while the
        // spot stays free, so changing cars changes it.
        spotRadius[static_cast<size_t>(nearestSpot)] = car.GetModelIndex() == kWideModel ? kWideRadius : kSmallRadius;
    }
    UpdateSlots();
    if (formedCount == kBarricadeSpots) needsExit = 1;
    if (needsExit != 0) {
        SetState(MVK_SCRIPT_FN(cMissionUpdateBarricades::PlayerNeedsToExitVehicle));
        return;
    }
    WaitFrames(kFormingFrames,
               MakeCallback(MVK_SCRIPT_FN(cMissionUpdateBarricades::SetStateToPlayerFormingBarricades)));
}

// A state of its own so that the objective is shown once: the exit poll re-enters
// WaitUntilPlayerExitedVehicle, not this one.
void cMissionUpdateBarricades::PlayerNeedsToExitVehicle() {
    ShowObjective(kTextGetOut);
    SetState(MVK_SCRIPT_FN(cMissionUpdateBarricades::WaitUntilPlayerExitedVehicle));
}

void cMissionUpdateBarricades::SetStateToWaitUntilPlayerExitedVehicle() {
    SetState(MVK_SCRIPT_FN(cMissionUpdateBarricades::WaitUntilPlayerExitedVehicle));
}

// Getting out counts only while four spots are still filled, so they are tested before the exit
// callback is armed and again five frames later. If one has emptied meanwhile, the process falls
// back to forming.
void cMissionUpdateBarricades::WaitUntilPlayerExitedVehicle() {
    UpdateSlots();
    if (formedCount > kBarricadeSpots - 1) {
        Player().OnExitVehicle(MakeCallback(MVK_SCRIPT_FN(cMissionUpdateBarricades::PlayerExitedVehicle)));
        WaitFrames(kExitPollFrames,
                   MakeCallback(MVK_SCRIPT_FN(cMissionUpdateBarricades::SetStateToWaitUntilPlayerExitedVehicle)));
        return;
    }
    // Must be cleared before going back, or PlayerFormingBarricades would send the player straight
    // here again with a spot still open. Three filled spots give text 1348, fewer give 1334.
    needsExit = 0;
    ShowObjective(formedCount == kBarricadeSpots - 1 ? kTextThreeSpots : kTextFewSpots);
    SetState(MVK_SCRIPT_FN(cMissionUpdateBarricades::PlayerFormingBarricades));
}

void cMissionUpdateBarricades::PlayerExitedVehicle() { done.Fire(); }

// --- cMissionCarHandle ------------------------------------------------------

void cMissionCarHandle::Start(const Vehicle& car) {
    active = 1;
    vehicle = car;
    vehicle.SetTargetable(false);
    vehicle.SetMoverBit0Inverse(1);
    const sCallbackHandle cleanup = MakeCallback(MVK_SCRIPT_FN(cMissionCarHandle::Cleanup));
    vehicle.OnFarFromPoint(kStorePoint, kStoreRange, cleanup);
    vehicle.OnDeath(cleanup);
}

// Callbacks go first so that the second of the two watches cannot run this again. active is 0
// before notify fires, so the owner already sees the place as free when it reacts.
void cMissionCarHandle::Cleanup() {
    ClearCallbacks();
    active = 0;
    if (vehicle.IsValid()) {
        vehicle.SetTargetable(true);
        vehicle.Reset();
    }
    notify.Fire();
}

// --- cMissionCarMonitor -----------------------------------------------------

void cMissionCarMonitor::Start(const ModelRequest& model67, const ModelRequest& model19, const ModelRequest& model9,
                               const ModelRequest& model24, const ModelRequest& model2) {
    count = 0;
    for (cMissionCarHandle& handle : handles) handle.active = 0;
    nearStoreArea.SetCentreRadius(kStorePoint, kStoreRange);
    // Listed in the order of kParked, which differs from the parameter order: index i here must
    // match the position and heading at index i there. Model 67 comes last because the fifth car
    // gets no handle.
    const std::array<const ModelRequest*, kParkedCars> models{&model2, &model19, &model9, &model24, &model67};
    for (size_t i = 0; i < parkedCars.size(); ++i) {
        parkedCars[i] = creation::CreateVehicle(*models[i], kFirstPlayer, 1, 0);
    }
    for (size_t i = 0; i < parkedCars.size(); ++i) {
        const Vehicle& car = parkedCars[i];
        car.SetPosition(kParked[i].position, 1, 0);
        car.SetHeading(kParked[i].heading);
        car.SetMoverBit0Inverse(1);
        // A car that was not made takes no handle: an active handle
        // without a car would never give its place back.
        if (i < static_cast<size_t>(kWatchedParkedCars) && car.IsValid()) {
            handles[i].Start(car);
            if (handles[i].vehicle.IsValid()) ++count;
        }
    }
    // The handles took their own Vehicle in Start, so these references can go.
    for (Vehicle& car : parkedCars) car.Reset();
}

// Works on a handle whether or not it is in use: an idle one holds no valid vehicle and only has
// its notify fired.
void cMissionCarMonitor::Cleanup() {
    for (Vehicle& car : parkedCars) car.Reset();
    for (cMissionCarHandle& handle : handles) {
        handle.ClearCallbacks();
        handle.active = 0;
        if (handle.vehicle.IsValid()) {
            handle.vehicle.SetTargetable(true);
            handle.vehicle.Reset();
        }
        handle.notify.Fire();
    }
    if (playerCar.IsValid()) playerCar.Reset();
    // What the notify handles re-armed watches nothing after the clean-up.
    ClearCallbacks();
}

// Both waiting states call this on entry. That is how a car just taken by CheckNearStore gets its
// notify, since that method ends in CheckIfPlayerIsInVehicle, which leads to one of them.
void cMissionCarMonitor::WatchCarHandles() {
    for (cMissionCarHandle& handle : handles) {
        if (handle.active != 0) handle.notify = MakeCallback(MVK_SCRIPT_FN(cMissionCarMonitor::ReduceStoreHandles));
    }
}

// Keeps a car from getting a second handle when the player gets back into one already held and
// leaves it again; it would otherwise take two places and be counted twice.
bool cMissionCarMonitor::IsMonitored() const {
    for (const cMissionCarHandle& handle : handles) {
        if (handle.vehicle.IsValid() && playerCar.Equals(handle.vehicle)) return true;
    }
    return false;
}

// Hub of the monitor: it refreshes playerCar and picks the wait that fits. The car is remembered
// while the player is inside, because CheckNearStore runs after he has left it and works from this
// record.
void cMissionCarMonitor::CheckIfPlayerIsInVehicle() {
    if (playerCar.IsValid()) playerCar.Reset();
    const Vehicle car = Player().GetVehicle();
    if (car.IsValid()) {
        playerCar = car;
        SetState(MVK_SCRIPT_FN(cMissionCarMonitor::WaitUntilPlayerExitsVehicle));
    } else {
        SetState(MVK_SCRIPT_FN(cMissionCarMonitor::WaitUntilPlayerEntersVehicle));
    }
}

void cMissionCarMonitor::WaitUntilPlayerExitsVehicle() {
    WatchCarHandles();
    Player().OnExitVehicle(MakeCallback(MVK_SCRIPT_FN(cMissionCarMonitor::CheckNearStore)));
}

void cMissionCarMonitor::WaitUntilPlayerEntersVehicle() {
    WatchCarHandles();
    Player().OnEnterVehicle(MakeCallback(MVK_SCRIPT_FN(cMissionCarMonitor::CheckIfPlayerIsInVehicle)));
}

// When the four watched parked cars were made they hold handles 0 to 3, so the next car left near
// the store goes to 4 and another to 5. With count at 6 a further one is refused until a handle is
// released.
void cMissionCarMonitor::CheckNearStore() {
    if (playerCar.IsValid() && playerCar.IsAlive() && !IsMonitored() &&
        nearStoreArea.ContainsEntity(playerCar.GetEntity(), kNearTolerance) && count <= kHandles - 1) {
        int32_t slot = -1;
        for (int32_t k = 0; k < kHandles && slot < 0; ++k) {
            if (handles[static_cast<size_t>(k)].active == 0) slot = k;
        }
        // Every handle in use although the count says otherwise: the car
        // is not taken.
        if (slot >= 0) {
            playerCar.SetDamagePercent(kTakenDamagePercent);
            lastSlot = slot;
            handles[static_cast<size_t>(slot)].Start(playerCar);
            ++count;
        }
    }
    CheckIfPlayerIsInVehicle();
}

// Reached through notify once a handle has let its car go. Choosing the state afresh also arms the
// handles still in use.
void cMissionCarMonitor::ReduceStoreHandles() {
    --count;
    CheckIfPlayerIsInVehicle();
}

}  // namespace kena08
