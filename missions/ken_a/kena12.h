#pragma once
// KEN_A12: three parked cars stolen against the game clock. After a short
// intro the player steals each car (hot-wiring two of them), drives it into
// one lock-up garage and walks out; a car shut in is deleted and counted,
// and the third counted car passes the mission. The player's death or
// arrest, a target car destroyed or sunk before delivery, or six game hours
// gone fail it; a player who fails shut in the garage is faded out and put
// outside before the report. Failing the third car's hot-wiring, or leaving
// it, calls two police officers out of a door next to it.
//
//   RegisterKenA12Module();   // the shell's wiring; the director starts it

#include <array>
#include <cstdint>

#include "engine/foundation/FixedMath.h"
#include "script/library/DoorHandler.h"
#include "script/library/ScriptClock.h"
#include "script/runtime/DynamicPropHandle.h"
#include "script/runtime/HeldCallbackHandle.h"
#include "script/runtime/Location.h"
#include "script/runtime/ModelRequest.h"
#include "script/runtime/Overlay.h"
#include "script/runtime/PedHandle.h"
#include "script/runtime/ScriptProcess.h"
#include "script/runtime/ScriptSequences.h"
#include "script/runtime/VehicleHandle.h"

constexpr int32_t kKenA12Descriptor = 54;

namespace kena12 {

// World units to the fixed-point value, rounded to the nearest raw unit.
constexpr int32_t Units(double units) {
    return static_cast<int32_t>(units * kFixedOne + (units < 0 ? -0.5 : 0.5));
}
constexpr sFixedVector Point(double x, double y, double z) { return {Units(x), Units(y), Units(z)}; }

inline constexpr int32_t kTargetCars = 3;

// The mission's fixed places.
inline constexpr sFixedVector kGarageApproach = Point(-280.28, -237.86, 0.0);
inline constexpr sFixedVector kGaragePoint = Point(-280.14, -234.71, 0.0);
inline constexpr sFixedVector kGarageRouteTarget = Point(-249.81, -250.26, 0.0);
inline constexpr sFixedVector kGarageBoxCentre = Point(-280.18, -230.37, 0.0);
inline constexpr sFixedVector kGarageBoxHalfSizes = Point(4.93, 4.05, 0.0);
inline constexpr sFixedVector kExitPoint = Point(-279.99, -229.99, 0.0);
inline constexpr sFixedVector kWalkOutPoint = Point(-279.57, -240.05, 0.0);
inline constexpr std::array<sFixedVector, kTargetCars> kCarPoints{
    Point(219.73, -345.50, 0.0), Point(215.10, -1043.91, 0.0), Point(288.42, -665.64, 0.0)};
inline constexpr std::array<int32_t, kTargetCars> kCarHeadings{350, 85, 260};
inline constexpr std::array<int32_t, kTargetCars> kCarModels{28, 29, 30};
inline constexpr sFixedVector kWaitingPedPoint = Point(222.70, -1034.06, 0.0);
inline constexpr sFixedVector kParkedCarPoint = Point(284.58, -673.27, 0.0);
inline constexpr sFixedVector kIntroDoor = Point(325.63, -59.60, 0.0);
inline constexpr sFixedVector kCopDoorPoint = Point(292.51, -671.50, 0.0);
inline constexpr std::array<sFixedVector, 2> kCopSpawns{Point(294.15, -671.52, 0.0), Point(296.92, -671.79, 0.0)};
inline constexpr std::array<sFixedVector, 2> kCopTargets{Point(286.73, -671.97, 0.0), Point(288.33, -669.99, 0.0)};

// The mission's texts (its own table) and what they are for.
inline constexpr uint16_t kIntroHeading = 1327;
inline constexpr uint16_t kTextStart = 1328;
inline constexpr uint16_t kTextDeadline = 1329;
inline constexpr uint16_t kTextBackToCar = 1330;
inline constexpr uint16_t kTextHotwired = 1331;
inline constexpr uint16_t kTextAtGarage = 1332;
inline constexpr uint16_t kTextFirstCar = 1333;
inline constexpr uint16_t kTextSecondCar = 1334;
inline constexpr uint16_t kTextOutOfTime = 1335;
inline constexpr uint16_t kTextCarLost = 1336;
inline constexpr uint16_t kTextCarRoute = 1338;
inline constexpr uint16_t kTextGarageRoute = 1339;
inline constexpr uint16_t kTextFirstWarning = 1340;
inline constexpr uint16_t kTextSecondWarning = 1341;

// Six game hours, warned at five and at five and a half.
inline constexpr int32_t kHour = 4096;
inline constexpr int32_t kAllowedTime = 6 * kHour;
inline constexpr int32_t kFirstWarning = 5 * kHour;
inline constexpr int32_t kSecondWarning = 5 * kHour + kHour / 2;

// The opening scene: the player walked out through a door.
class cIntro : public cScriptSequence<cIntro, 1, 10> {
public:
    static constexpr const char* kScene = "CSS_KEN_A12_Intro.seq";

    cIntro() = default;
    cIntro(const cIntro&) = delete;
    cIntro& operator=(const cIntro&) = delete;

    // --- states ---
    void Begin();
    void SequenceWalkOut();
    void SequenceEnd();

    int32_t slot = 0;
    // The owner's, fired once when the scene ends.
    cHeldCallbackHandle completion{*this};
    cDoorHandler door;
};

// Makes the world ignore the player near the garage: in at 35 units, out
// beyond 38, so the flag does not flicker at the edge.
class cGarageMonitor : public cScriptProcess<cGarageMonitor, 10> {
public:
    static constexpr int32_t kIn = 35 * kFixedOne;
    static constexpr int32_t kOut = 38 * kFixedOne;

    cGarageMonitor() = default;
    cGarageMonitor(const cGarageMonitor&) = delete;
    cGarageMonitor& operator=(const cGarageMonitor&) = delete;

    // --- states ---
    void PlayerFarFromGarage();
    void MakeIgnorePlayer();
    void WhenPlayerCloseToGarage();
    void MakeNotIgnorePlayer();
};

// An officer on foot who comes out of the building by the third car, runs a
// few units and is then left to the police's own behaviour.
class cKenA12MissionCop : public cScriptProcess<cKenA12MissionCop, 10> {
public:
    static constexpr int32_t kPedType = 10;
    static constexpr int32_t kHeading = 270;
    // A player this far from the spawn point or more gets no cop there.
    static constexpr int32_t kSpawnRange = 200 * kFixedOne;
    static constexpr int32_t kArrival = 3 * kFixedOne;
    static constexpr int32_t kRunDelay = 45;

    cKenA12MissionCop() = default;
    cKenA12MissionCop(const cKenA12MissionCop&) = delete;
    cKenA12MissionCop& operator=(const cKenA12MissionCop&) = delete;

    // The cop of index 0 or 1; nothing for another index.
    void Spawn(int32_t index);

    // --- states ---
    void WaitBeforeRun();
    void Run();
    void Attack();
    void Cleanup();

    Ped cop;
    int32_t copIndex = 0;
};

// The door the cops come out of: opened with a sound, closed again with
// another a little later.
class cCopDoor : public cScriptProcess<cCopDoor, 10> {
public:
    static constexpr int32_t kHeading = 270;
    static constexpr int32_t kOpenFrames = 60;

    cCopDoor() = default;
    cCopDoor(const cCopDoor&) = delete;
    cCopDoor& operator=(const cCopDoor&) = delete;

    void Open();

    // --- states ---
    void ReleaseDoor();

    DynamicProp door;
};

class cKEN_A12 : public cScriptProcess<cKEN_A12, 10> {
public:
    enum eFailReason : int32_t { kPlayerLost = 0, kCarLost = 1, kOutOfTime = 2 };
    static constexpr int32_t kModelCount = 5;
    static constexpr std::array<int32_t, kModelCount> kModels{28, 29, 30, 18, 67};
    static constexpr int32_t kParkedCarModel = 18;
    static constexpr int32_t kWaitingPedType = 1;
    static constexpr int32_t kGarageNear = 20 * kFixedOne;
    static constexpr int32_t kWalkOutNear = 3 * kFixedOne;
    static constexpr int32_t kRetrySpeed = 5 * kFixedOne;
    static constexpr int32_t kRetryFrames = 10;
    static constexpr int32_t kOutroFrames = 60;
    static constexpr int32_t kFailWaitFrames = 60;
    static constexpr int32_t kFadeFrames = 15;

    cKEN_A12() = default;
    ~cKEN_A12() override;
    cKEN_A12(const cKEN_A12&) = delete;
    cKEN_A12& operator=(const cKEN_A12&) = delete;

    // The mission's start.
    void Init();
    void OnEnterState() override;

    // --- states and callbacks ---
    void DoIntro();
    void EndIntro();
    void StealCar();
    void CheckPlayerCar();
    void HotwireCar();
    void HotwiringPassed();
    void HotwiringFailed();
    void GetCloseToGarage();
    void SetStateParkInGarage();
    void ParkInGarage();
    void RetryGarage();
    void PlayerLeftVicinityOfGarage();
    void PlayerLeftCar();
    void CloseDoorRemoveBlips();
    void CarInGarage();
    void WalkPlayerOut();
    void PlayerLeftGarage();
    void CountStolenCars();
    void WaitBeforeOutro();
    void WaitBeforePass();
    void Passed();
    void PlayerDead();
    void CarDead();
    void OutOfTimeFailed();
    void Failed();
    void FadeBeforeFail();
    void FadedOutFail();
    void WaitBeforeFadeIn();
    void WaitingBeforeFadingIn();
    void FadeInFail();
    void ProceedToFail();

    std::array<ModelRequest, kModelCount> models;
    std::array<Vehicle, kTargetCars> cars;
    std::array<Marker, kTargetCars> carBlips;
    std::array<bool, kTargetCars> delivered{};
    std::array<bool, kTargetCars> hotwired{};
    std::array<cKenA12MissionCop, 2> cops;
    bool copsCalled = false;
    bool clockRunning = false;
    Area garageBox;
    Area parkingCircle;
    cIntro intro;
    cGarageMonitor garageMonitor;
    cScriptClock clock;
    cCopDoor copDoor;
    int32_t stolenCount = 0;
    int32_t currentCar = -1;
    Marker garageBlip;
    Ped waitingPed;
    Vehicle parkedCar;
    int32_t failReason = kPlayerLost;
    // A fail under way is not started over by a car or the clock (the
    // player's death or arrest still reports at once).
    bool failing = false;

private:
    void CreateCars();
    void BlipCars();
    void ShowGarageRoute();
    void LockGarage();
    void OpenGarage();
    void RemoveGarageBlip();
    void CallCops();
    // Opens the garage and parks when the player is near it, else leads him
    // there.
    void GoOnToGarage();
    void MissionCleanup();
    bool IsPlayerInGarageBox() const;
};

}  // namespace kena12

// The module of row 54.
using CKEN_A12 = cScriptModule<kena12::cKEN_A12, &kena12::cKEN_A12::Init>;

extern CKEN_A12 gKEN_A12;
// Puts the module in its row of the module table; the shell's wiring calls
// it.
void RegisterKenA12Module();
