/*
 * Holds one vehicle handle for the car the player last entered and listens for the events that
 * replace or drop it. Entering a vehicle leads to Keep, which swaps the handle and subscribes to
 * the car's death and the player's arrest; either event ends in Release, which goes back to
 * waiting. Each of these paths clears the callbacks first and then subscribes again, so no watch
 * is held twice. Parking stores a return point, and that point also serves as the parked flag. The
 * free functions at the end find the preserver through the garage manager.
 */
#include "missions/main/PlayerCarPreserver.h"

#include "missions/main/GarageManager.h"

#include "script/runtime/CameraCommands.h"
#include "script/runtime/Location.h"
#include "script/runtime/PlayerIndexHandle.h"
#include "script/runtime/ScriptPlayer.h"
#include "script/runtime/ScriptPlayerHandles.h"

namespace {

const ScriptPlayer& Player() { return GetScriptPlayer(0); }

constexpr int32_t kAreaTolerance = 4096;

cPlayerCarPreserver* Preserver() {
    GarageManager* manager = FindGarageManager();
    return manager != nullptr ? &manager->CarPreserver() : nullptr;
}

}  // namespace

void cPlayerCarPreserver::Begin() {
    ClearParking();
    Watch();
}

void cPlayerCarPreserver::Watch() {
    ClearCallbacks();
    WatchPlayer();
}

void cPlayerCarPreserver::WatchPlayer() {
    Player().OnEnterVehicle(MakeCallback(MVK_SCRIPT_FN(cPlayerCarPreserver::OnPlayerEnteredVehicle)));
}

void cPlayerCarPreserver::LetGo() {
    mParkedPosition = {};
    if (mKeptCar.IsValid()) mKeptCar.Reset();
}

bool cPlayerCarPreserver::PlayerSitsInKeptCar() const {
    const Vehicle current = Player().GetVehicle();
    return current.IsValid() && current.Equals(mKeptCar);
}

void cPlayerCarPreserver::OnPlayerEnteredVehicle() {
    ClearCallbacks();
    const Vehicle vehicle = Player().GetVehicle();
    if (!vehicle.IsValid()) {
        // The player left again before the event came; stopping here would
        // leave the preserver deaf for the rest of the game.
        WatchPlayer();
        return;
    }
    // A vehicle of class 2 makes the preserver drop its car, unless that vehicle is itself the
    // kept one. PreserveCar can keep a car of such a class, and entering it again must not lose
    // it.
    if (vehicle.GetCategory() > kHighestKeptClass && !vehicle.Equals(mKeptCar)) {
        LetGo();
        WatchPlayer();
        return;
    }
    Keep(vehicle);
}

void cPlayerCarPreserver::Keep(Vehicle vehicle) {
    // The copy holds the car while the old handle lets go, so keeping the
    // kept car again never drops its last reference.
    ClearCallbacks();
    // This also zeroes the parked position, so a SetParked(false) that comes later finds nothing
    // to put back.
    LetGo();
    mKeptCar = vehicle;
    WatchPlayer();
    if (!mKeptCar.IsValid()) return;
    mKeptCar.OnDeath(MakeCallback(MVK_SCRIPT_FN(cPlayerCarPreserver::OnLost)));
    Player().OnBusted(MakeCallback(MVK_SCRIPT_FN(cPlayerCarPreserver::OnLost)));
}

void cPlayerCarPreserver::Release() {
    ClearCallbacks();
    LetGo();
    WatchPlayer();
}

void cPlayerCarPreserver::OnLost() { Release(); }

void cPlayerCarPreserver::SetParked(bool park) {
    if (!mKeptCar.IsValid() || PlayerSitsInKeptCar()) return;
    if (park) {
        // A second park call would record the hidden position as the return point, and the car
        // would then come back out of sight.
        if (IsParked()) return;
        mKeptCar.SetImmovable(true);
        mParkedPosition = mKeptCar.GetPosition();
        mParkedHeading = mKeptCar.GetHeading();
        // The return point is stored at once but the car moves later, so IsParked is already true
        // while the car still stands in view.
        WaitFrames(kParkFrames, MakeCallback(MVK_SCRIPT_FN(cPlayerCarPreserver::ParkStep)));
        return;
    }
    if (!IsParked()) return;
    mKeptCar.SetPosition(mParkedPosition);
    mKeptCar.SetHeading(mParkedHeading);
    mKeptCar.SetImmovable(false);
    // Zeroing the point ends the parked state, and it comes last because the position is needed
    // for the move back.
    mParkedPosition = {};
}

void cPlayerCarPreserver::ParkStep() {
    // Put back before its step came: the car stays where it is.
    if (!IsParked() || !mKeptCar.IsValid()) return;
    // While a fade runs the step asks again each frame, so the car does not vanish in view of the
    // player.
    if (IsFading(GetPlayer(0), true, false)) {
        WaitFrames(1, MakeCallback(MVK_SCRIPT_FN(cPlayerCarPreserver::ParkStep)));
        return;
    }
    mKeptCar.SetPosition(mKeptCar.GetOffsetPosition(kParkOffset));
}

void cPlayerCarPreserver::MoveCar(const sFixedVector& point, int32_t heading) {
    if (IsParked()) {
        // The hidden car stays put; SetParked(false) brings it to the new point later.
        mParkedPosition = point;
        if (heading != kKeepHeading) mParkedHeading = heading;
        return;
    }
    if (!mKeptCar.IsValid()) return;
    mKeptCar.SetPosition(point, 0, 1);
    if (heading != kKeepHeading) mKeptCar.SetHeading(heading);
}

sFixedVector cPlayerCarPreserver::GetCarPosition() const {
    if (IsParked()) return mParkedPosition;
    return mKeptCar.IsValid() ? mKeptCar.GetPosition() : sFixedVector{};
}

// --- the commands -----------------------------------------------------------

bool IsPreservedCarInArea(const Location& location) {
    const cPlayerCarPreserver* preserver = Preserver();
    if (preserver == nullptr || !preserver->KeptCar().IsValid()) return false;
    // A parked car is tested at its return point, so a mission asking about an area gets the same
    // answer during a scene.
    return location.IsPointInside(preserver->GetCarPosition(), kAreaTolerance);
}

void MovePreservedCarIfInArea(const Location& area, const sFixedVector& point, int32_t heading) {
    if (!IsPreservedCarInArea(area)) return;
    // The preserver needs no null check here, since the area test answers true only when there is
    // one.
    Preserver()->MoveCar(point, heading);
}

void ParkPreservedCar(bool park) {
    if (cPlayerCarPreserver* preserver = Preserver()) preserver->SetParked(park);
}

void PreserveCar(const Vehicle& vehicle) {
    if (cPlayerCarPreserver* preserver = Preserver()) preserver->Keep(vehicle);
}

void ReleasePreservedCar(const Vehicle& vehicle) {
    cPlayerCarPreserver* preserver = Preserver();
    if (preserver == nullptr || !preserver->KeptCar().IsValid() || !preserver->KeptCar().Equals(vehicle)) return;
    preserver->Release();
}

Vehicle PreservedCar() {
    const cPlayerCarPreserver* preserver = Preserver();
    return preserver != nullptr ? preserver->KeptCar() : Vehicle();
}
