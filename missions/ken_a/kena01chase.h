#pragma once
// KEN_A01's helpers on the way from the shore to Vevar's place: the watcher
// of the parked car the hero is meant to steal, the police chase that
// crosses his path (a getaway car and two police cars), the help while he
// looks for a car and the help on the drive, with the chevron tip at
// Vevar's door. Each runs beside the mission's main process, which owns it.

#include <array>
#include <cstdint>

#include "engine/foundation/FixedMath.h"
#include "script/runtime/Location.h"
#include "script/runtime/ModelRequest.h"
#include "script/runtime/PedHandle.h"
#include "script/runtime/ScriptProcess.h"
#include "script/runtime/VehicleHandle.h"

namespace kena01 {

// The mission table's help texts and the global one the drive ends with.
inline constexpr uint16_t kFindCarHelp = 1329;
inline constexpr std::array<uint16_t, 4> kDriveHelps{1331, 1332, 1333, 334};
inline constexpr uint16_t kChevronOnFootHelp = 1334;
inline constexpr uint16_t kChevronInCarHelp = 1335;

// The spot of Vevar's 3D marker, where the chevron tip is given.
inline constexpr sFixedVector kChevronPoint{1334722, -235888, 0};

class cCarToSteal : public cScriptProcess<cCarToSteal, 10u> {
public:
    static constexpr int32_t kNearRadius = 327680;

    void Setup(const Vehicle& vehicle);
    // The car still held and the player within 80 units of it.
    bool IsPlayerNear();

    // --- callbacks ---
    void AlarmGoneOff();
    void Cleanup();

    bool alarmQuiet = false;
    bool carPresent = false;
    Vehicle car;
    Area area;
};

class cPoliceChase : public cScriptProcess<cPoliceChase, 10u> {
public:
    static constexpr int32_t kCars = 3;
    static constexpr int32_t kGetaway = 0;
    static constexpr int32_t kPoliceModel = 18;
    static constexpr int32_t kGetawayModel = 83;
    static constexpr int32_t kPoliceDriver = 10;
    static constexpr int32_t kGetawayDriver = 19;
    static constexpr int32_t kDeepInside = 2 * kFixedOne;
    // The distance from the player past which a car is let go, before the
    // turn and after it.
    static constexpr std::array<int32_t, kCars> kFarBeforeTurn{696320, 512000, 614400};
    static constexpr std::array<int32_t, kCars> kFarAfterTurn{409600, 307200, 307200};

    void Start();

    // --- states ---
    void WaitForTrigger();
    void CreateStuff();
    void Turn();
    void SlowDownSecondCop();
    void TurnOver();
    void ChaseCarWander();
    void ChaseCarDead();
    void CopOneLeft();
    void CopTwoLeft();
    void CleanUp();

    std::array<Vehicle, kCars> cars{};
    std::array<Ped, kCars> drivers{};
    ModelRequest policeModel;
    ModelRequest getawayModel;
    Area nodeArea1;
    Area nodeArea2;
    Area triggerArea;
    Area turnArea;
    bool turned = false;

private:
    void ArmTriggers();
    void CreateCar(int32_t index);
    // The police car wanders off and is let go; the chase ends with the
    // other one gone as well.
    void CopLeft(int32_t index, int32_t other);
};

class cFindCarHelpText : public cScriptProcess<cFindCarHelpText, 10u> {
public:
    static constexpr int32_t kFirstDelay = 210;
    static constexpr int32_t kRetryFrames = 30;

    void Start();
    void ProcessHelp();
    void CleanUp();

    int32_t step = 0;
};

class cSecondHelpText : public cScriptProcess<cSecondHelpText, 10u> {
public:
    static constexpr int32_t kShownFrames = 180;
    static constexpr int32_t kNextDelay = 210;
    static constexpr int32_t kRetryFrames = 30;
    static constexpr int32_t kChevronNear = 102400;
    static constexpr int32_t kChevronFar = 163840;

    void Start(int32_t delay);

    // --- states and callbacks ---
    void ProcessHelp();
    void GiveChevronHelp();
    void LeftChevronArea();
    void DefaultPause();

    int32_t step = 0;
    int32_t text = 0;
    bool chevronShown = false;
};

}  // namespace kena01
