#pragma once
// ZHO_C01's outdoor lifts, one per building, each carrying the player
// between the ground and the roof 10 units up. Going up the player must
// face the lift and break its gate in the touch game first; going down
// starts at once. The ride is a scene whose cues start the motor, move the
// platform and the player a step at a time, walk him out and, on lift A
// going up, fly the helicopter in. The owner hands each ride a start
// handle (the scene begins) and an end handle (the player stands at the
// other floor's exit).

#include <array>
#include <cstdint>

#include "engine/foundation/FixedMath.h"
#include "script/runtime/DynamicPropHandle.h"
#include "script/runtime/HeldCallbackHandle.h"
#include "script/runtime/Location.h"
#include "script/runtime/ScriptSequences.h"
#include "script/runtime/VehicleHandle.h"

namespace zhoc01 {

// Points: bottom exit, top exit, platform on the ground, bottom halo,
// arrow, top halo. Headings: at the bottom exit, at the top exit, and (4)
// the one the player must face to enter at the bottom.
struct sLiftTable {
    std::array<sFixedVector, 6> points;
    std::array<int32_t, 6> headings;
};

inline constexpr int32_t kLiftHeight = 40960;
inline constexpr std::array<sLiftTable, 3> kLifts{{
    {{{{-4641955, -7086243, 0},
       {-4734525, -7086243, kLiftHeight},
       {-4689920, -7086080, 0},
       {-4676362, -7086243, 0},
       {-4664074, -7086243, 0},
       {-4722237, -7086243, kLiftHeight}}},
     {95, 270, 0, 0, 270, 0}},
    {{{{-4537589, -7003668, 0},
       {-4446945, -7003668, kLiftHeight},
       {-4485120, -7004160, 0},
       {-4502241, -7003668, 0},
       {-4514529, -7003668, 0},
       {-4459233, -7003668, kLiftHeight}}},
     {270, 90, 0, 0, 90, 0}},
    {{{{-4670136, -6870548, 0},
       {-4670136, -6783836, kLiftHeight},
       {-4669440, -6819840, 0},
       {-4670136, -6838353, 0},
       {-4670136, -6850641, 0},
       {-4670136, -6796124, kLiftHeight}}},
     {180, 0, 0, 0, 0, 0}},
}};

inline constexpr const char* kLiftAUp = "CSS_ZHO_C01_LIFTA_UP.seq";
inline constexpr const char* kLiftADown = "CSS_ZHO_C01_LIFTA_DOWN.seq";
inline constexpr const char* kLiftBUp = "CSS_ZHO_C01_LIFTB_UP.seq";
inline constexpr const char* kLiftBDown = "CSS_ZHO_C01_LIFTB_DOWN.seq";
inline constexpr const char* kLiftCUp = "CSS_ZHO_C01_LIFTC_UP.seq";
inline constexpr const char* kLiftCDown = "CSS_ZHO_C01_LIFTC_DOWN.seq";

// Where the helicopter flown in by a ride is put, what it faces, and the
// point it flies to.
inline constexpr sFixedVector kFlyInStart{-4997406, -7092305, 86016};
inline constexpr sFixedVector kFlyInPoint{-4870144, -7049543, 86016};
inline constexpr sFixedVector kFlyInTurnTowards{-4767866, -7105536, 0};

class cLift : public cScriptSequence<cLift, 1u, 10u> {
public:
    enum ePoint : uint8_t { kBottomExit, kTopExit, kPlatform, kBottomHalo, kArrow, kTopHalo };
    static constexpr int32_t kPlatformClass = 9;
    static constexpr int32_t kInsideTolerance = 4096;
    static constexpr int32_t kHeadingWindow = 60;
    static constexpr int32_t kHeadingWrap = 301;
    static constexpr int32_t kRecheckFrames = 2;
    static constexpr int32_t kCameraFrames = 30;
    static constexpr int32_t kAfterGameFrames = 10;
    static constexpr int32_t kStep = 2048;
    static constexpr int32_t kMotorSound = 460;
    static constexpr int32_t kMotorVolume = 100;
    static constexpr int32_t kMotorRange = 5000;
    static constexpr int32_t kFlyInRadius = 2048;
    static constexpr uint8_t kLoadMode = 70;
    static constexpr int32_t kEnterHeadingIndex = 4;

    cLift() = default;
    cLift(const cLift&) = delete;
    cLift& operator=(const cLift&) = delete;

    Vehicle vehicle;
    Area flyInArea;
    int32_t slot = kRefusedSlot;
    const char* sequenceName = nullptr;
    cHeldCallbackHandle endHandle{*this};
    cHeldCallbackHandle startHandle{*this};
    DynamicProp platform;
    Marker halo;
    Marker arrow;
    const std::array<sFixedVector, 6>* points = nullptr;
    const std::array<int32_t, 6>* headings = nullptr;
    int32_t sound = -1;
    uint8_t needsGateGame = 0;
    uint8_t armed = 0;
    uint8_t atTop = 0;

    void Setup(const sLiftTable& table);
    void Run(const char* name, bool gateGame);
    // The owner's cleanup: callbacks, markers, platform and vehicle let go.
    void Shutdown();

    // Whether a player heading lets him in at the bottom.
    static bool FacesLift(int32_t playerHeading, int32_t liftHeading);

    // --- states and callbacks ---
    void CheckPlayerInside();
    void Set_CheckPlayerInside();
    void CheckHeading();
    void Start_DoMiniGame();
    void SortOutCamera();
    void End_DoMiniGame();
    void LeaveAndTryAgain();
    void ActivateLiftHalo();
    void Set_StartCutscene();
    void MoveLift_Animate_Once();
    void MoveLift_Animate();
    void WalkPlayerOut();
    void FlyInHeli();
    void TurnAtEnd();
    void EndSequence();

private:
    const sFixedVector& Point(ePoint point) const { return (*points)[point]; }
    void ShowMarkers();
    void VehicleCheck();
    void StopMotor();
};

}  // namespace zhoc01
