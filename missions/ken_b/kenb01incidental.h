/*
 * Declares the process that plays the scenes, together with the fixed places, headings and sizes
 * they are built from. One object holds the areas, models and actors of all four, and the done
 * flags decide which areas are still watched. The owner calls Setup, enters DoIncidentalEvents,
 * and calls Stop at the end; the remaining methods are states and callbacks that lead from one to
 * the next.
 */
#pragma once
// KEN_B01's four scenes along the shore on the way out: a car chased by
// four police cars, a sinking boat that blows up once seen, a beach party
// that scatters at a shot, and an execution. Each plays when the player
// enters its area, is cleaned up when he leaves it, and plays at most once.

#include <array>
#include <cstdint>

#include "missions/ken_b/kenb01scenes.h"
#include "script/runtime/FireHandle.h"
#include "script/runtime/Location.h"
#include "script/runtime/ModelRequest.h"
#include "script/runtime/PedHandle.h"
#include "script/runtime/ScriptProcess.h"
#include "script/runtime/VehicleHandle.h"

namespace kenb01 {

// --- the scenes' areas (centre, half-sizes) and places ---
inline constexpr sFixedVector kChaseArea1 = Point(-343.79, 241.54, 0.00);
// A half-size reaches both ways from the centre. This area spans x from -375.58 to -312.00 and the
// second from -312.10 to -252.74, so the two chase areas just touch.
inline constexpr sFixedVector kChaseArea1Size = Point(31.79, 56.51, 0.00);
inline constexpr sFixedVector kChaseArea2 = Point(-282.42, 241.59, 0.00);
inline constexpr sFixedVector kChaseArea2Size = Point(29.68, 55.70, 0.00);
inline constexpr sFixedVector kSinkingArea = Point(-293.27, 591.06, 0.00);
inline constexpr sFixedVector kSinkingAreaSize = Point(76.13, 75.18, 0.00);
inline constexpr sFixedVector kPartyArea = Point(-252.10, 763.97, 0.00);
// The scenes' areas are kept apart, so the player is in one scene at a time. The sinking area ends
// at y 666.24 and this one begins at 683.88; its x ends at -141.12, short of the shooting area's
// start at -82.78.
inline constexpr sFixedVector kPartyAreaSize = Point(110.98, 80.09, 0.00);
inline constexpr sFixedVector kShootingArea = Point(11.69, 897.27, 0.00);
inline constexpr sFixedVector kShootingAreaSize = Point(94.47, 85.76, 0.00);
// The first place belongs to kChaseArea1 and the second to kChaseArea2. Each lies just beyond the
// high-x edge of its area, so the car crosses the area on its way to kChaseGoal.
inline constexpr std::array<sFixedVector, 2> kChasedCarPlaces{Point(-292.52, 271.61, 0.00),
                                                              Point(-242.52, 271.61, 0.00)};
// Written for the second area; the first one uses them moved by kFirstVariantShift. A change to
// the distance between the two chased car places needs the same change there.
inline constexpr std::array<sFixedVector, 4> kPoliceCarPlaces{
    Point(-219.85, 271.80, 0.00), Point(-177.95, 269.66, 0.00), Point(-148.48, 270.29, 0.00),
    Point(-202.45, 266.24, 0.00)};
inline constexpr int32_t kFirstVariantShift = 50 * kFixedOne;
inline constexpr sFixedVector kChaseGoal = Point(-545.16, 270.58, 0.00);
inline constexpr sFixedVector kSinkingBoatPlace = Point(-289.11, 592.22, -7.50);
inline constexpr std::array<sFixedVector, 3> kSwimmerPlaces{
    Point(-294.97, 592.64, -7.50), Point(-281.05, 592.80, -7.50), Point(-290.14, 588.51, -7.50)};
inline constexpr std::array<int32_t, 3> kSwimmerHeadings{220, 40, 180};
inline constexpr sFixedVector kPartyCarPlace = Point(-207.47, 758.85, 0.00);
inline constexpr sFixedVector kPartyFirePlace = Point(-217.85, 759.53, 0.00);
inline constexpr std::array<sFixedVector, 3> kGuestPlaces{
    Point(-217.44, 755.82, 0.00), Point(-221.30, 760.42, 0.00), Point(-214.53, 761.76, 0.00)};
inline constexpr std::array<int32_t, 3> kGuestHeadings{0, 140, -110};
inline constexpr sFixedVector kGunmanCarPlace = Point(4.34, 863.09, 0.00);
inline constexpr sFixedVector kVictimPlace = Point(-2.50, 896.03, -6.50);
inline constexpr sFixedVector kGunmanPlace = Point(-2.78, 888.26, -6.00);
inline constexpr sFixedVector kRunPoint = Point(-1.69, 864.99, 0.00);
// Lies outside the shooting area, whose lower y edge is at 811.51, so the car drives out of the
// scene before it is let go.
inline constexpr sFixedVector kDriveOffPoint = Point(11.65, 769.94, 0.00);

class cMissionIncidentalEvent : public cScriptProcess<cMissionIncidentalEvent, 10u> {
public:
    // The values index done, so they must run from 0 without gaps and stay below its size.
    enum eScene : int32_t { kChase = 0, kSinkingBoat = 1, kParty = 2, kShooting = 3 };
    // The order matters, since the scenes pick their models by index: 1 for the police cars, 2 for
    // the sinking boat, 3 for the chased car, the party car and the gunman's car.
    static constexpr std::array<int32_t, 4> kModels{67, 18, 39, 82};
    static constexpr int32_t kSinkingFrames = 30;

    cMissionIncidentalEvent() = default;
    cMissionIncidentalEvent(const cMissionIncidentalEvent&) = delete;
    cMissionIncidentalEvent& operator=(const cMissionIncidentalEvent&) = delete;

    void Setup();
    // Every scene ended, its actors let go; nothing arms again.
    void Stop();

    // --- states ---
    void DoIncidentalEvents();
    void SetStateToSetupCopChase1();
    void SetStateToSetupCopChase2();
    void SetupCopChase();
    void DoCopChase();
    void CleanupCopChase();
    void SetStateToSetupSinkingBoat();
    void SetupSinkingBoat();
    void DoSinkingBoat();
    void SinkingBoatOnScreen();
    void ExplodeSinkingBoat();
    void CleanupSinkingBoat();
    void SetStateToSetupParty();
    void SetupParty();
    void SplitUpParty();
    void CleanupParty();
    void SetStateToSetupMafiaShooting();
    void SetupMafiaShooting();
    void SetStateToMafiaShootGuy();
    void MafiaShootGuy();
    void SetStateToMafiaRun();
    void MafiaRun();
    void SetStateToMafiaGetIntoCar();
    void MafiaGetIntoCar();
    void SetStateToMafiaDrive();
    void MafiaDrive();
    void CleanupMafiaShooting();

    // True from Setup until Stop. It decides whether a cleanup leads back to watching the areas.
    bool active = false;
    Area chaseArea1;
    Area sinkingArea;
    Area partyArea;
    Area shootingArea;
    Area chaseArea2;
    // Set by a scene's cleanup, not at its start, and cleared only by Setup.
    std::array<bool, 4> done{};
    // Runs parallel to kModels, which Setup indexes with this array's size, so both need the same
    // length.
    std::array<ModelRequest, 4> models;
    Vehicle chasedCar;
    std::array<Vehicle, 4> policeCars;
    Ped chasedDriver;
    std::array<Ped, 4> policeDrivers;
    Vehicle sinkingBoat;
    std::array<Ped, 3> swimmers;
    Vehicle partyCar;
    Fire partyFire;
    std::array<Ped, 3> guests;
    Vehicle gunmanCar;
    Ped victim;
    Ped gunman;
    // Shared by the steps of the execution: first the player's approach, then the gunman's run,
    // then the car's way out. Each step overwrites it, so only one goal can be in use at a time.
    Area shootingGoal;
    // True when the chase was started from chaseArea1.
    bool chaseVariant = false;

private:
    const Area& ChaseArea() const { return chaseVariant ? chaseArea1 : chaseArea2; }
    // The player's leaving the shooting area ends the execution in any of
    // its states.
    void WatchShootingArea();
    // Every cleanup calls this last, after marking its scene done.
    void Rearm();
};

}  // namespace kenb01
