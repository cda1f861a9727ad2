#pragma once
// The player car preserver: keeps the car the player last drove in the
// world while he is on foot, following him from car to car by itself, and
// lets missions move it, park it out of sight during a scene and put it
// back. The garage manager owns the one preserver and starts it at each
// world start (GarageManager::Begin); its garage handlers reach it through
// the manager, the cut-scene bookend and the missions through the commands
// below.
//
//   manager.CarPreserver().Begin();          // world start: watch the player
//   ParkPreservedCar(true);                  // out of sight for a scene
//   MovePreservedCarIfInArea(area, point, cPlayerCarPreserver::kKeepHeading);

#include <cstdint>

#include "engine/foundation/FixedMath.h"
#include "script/runtime/ScriptProcess.h"
#include "script/runtime/VehicleHandle.h"

class Location;

class cPlayerCarPreserver : public cScriptProcess<cPlayerCarPreserver, 10> {
public:
    // A heading of 999 leaves the heading as it is.
    static constexpr int32_t kKeepHeading = 999;
    static constexpr int32_t kParkFrames = 10;
    // Out of sight: 40 units aside and 40 up, in the car's own axes.
    static constexpr sFixedVector kParkOffset{40 * 4096, 0, 40 * 4096};
    // Vehicles of a class above this are never kept (and let the kept car go).
    static constexpr int32_t kHighestKeptClass = 1;

    cPlayerCarPreserver() = default;
    cPlayerCarPreserver(const cPlayerCarPreserver&) = delete;
    cPlayerCarPreserver& operator=(const cPlayerCarPreserver&) = delete;

    // World start: the parked position is cleared and the preserver waits
    // for the player to enter a vehicle.
    void Begin();
    // The two halves of the world start, as the garage manager runs them:
    // the parked position forgotten (the car stays kept), and the watch
    // for the player's next vehicle (earlier subscriptions dropped).
    void ClearParking() { mParkedPosition = {}; }
    void Watch();
    // Keeps the vehicle (also the garage handler's car driven out of a
    // lock-up); an empty handle only lets the kept car go.
    void Keep(Vehicle vehicle);
    // Lets go of the kept car and waits for the next vehicle.
    void Release();
    // true: the car goes out of sight after 10 frames (once the screen fade
    // is over); false: it goes back where it stood. Nothing without a kept
    // car or while the player sits in it.
    void SetParked(bool park);
    // Moves the car (upright), or only its return point while parked.
    void MoveCar(const sFixedVector& point, int32_t heading);
    // The return point while parked, else where the kept car stands;
    // (0, 0, 0) without a car.
    sFixedVector GetCarPosition() const;

    const Vehicle& KeptCar() const { return mKeptCar; }
    bool IsParked() const { return !IsZero(mParkedPosition); }
    const sFixedVector& ParkedPosition() const { return mParkedPosition; }
    int32_t ParkedHeading() const { return mParkedHeading; }

    // --- callbacks ---
    void OnPlayerEnteredVehicle();
    // The kept car's death and the player's arrest.
    void OnLost();
    void ParkStep();

private:
    static bool IsZero(const sFixedVector& v) { return v.x == 0 && v.y == 0 && v.z == 0; }
    void LetGo();
    void WatchPlayer();
    bool PlayerSitsInKeptCar() const;

    Vehicle mKeptCar;
    // (0, 0, 0) = not parked.
    sFixedVector mParkedPosition{};
    int32_t mParkedHeading = 0;
};

// The mission-control commands on the kept car, reaching the garage
// manager's preserver. Without a garage manager they do nothing (and the
// tests answer false or an empty handle).
// The kept car exists and its position (the return point while parked)
// lies in the location, with a tolerance of 1 unit.
bool IsPreservedCarInArea(const Location& location);
void MovePreservedCarIfInArea(const Location& area, const sFixedVector& point, int32_t heading);
void ParkPreservedCar(bool park);
void PreserveCar(const Vehicle& vehicle);
// Only when the vehicle is the kept car.
void ReleasePreservedCar(const Vehicle& vehicle);
Vehicle PreservedCar();
