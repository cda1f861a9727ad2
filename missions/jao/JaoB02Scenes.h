#pragma once
// JAO_B02's three scenes. The intro walks the player out of a door where
// the mission starts; the alley scene shows the guarded van; the outro
// walks the gang from the player's car to the helicopter at the docks and
// lifts it off. Each takes the player's control for its play, gives it
// back at its end and calls the flow once through its done handle.

#include <cstdint>

#include "engine/foundation/FixedMath.h"
#include "script/library/DoorHandler.h"
#include "script/runtime/HeldCallbackHandle.h"
#include "script/runtime/ModelRequest.h"
#include "script/runtime/PedHandle.h"
#include "script/runtime/ScriptSequences.h"
#include "script/runtime/VehicleHandle.h"

namespace jaob02 {

inline constexpr const char* kIntroScene = "CSS_JAO_B02_Intro.seq";
inline constexpr const char* kMidtroScene = "CSS_JAO_B02_Midtro1.seq";
inline constexpr const char* kOutroScene = "CSS_JAO_B02_Outro.seq";

inline constexpr sFixedVector kIntroDoor{-5756928, -3779338, 0};
inline constexpr int32_t kIntroDoorHeading = 90;
inline constexpr sFixedVector kHelicopterSpot{-3521946, -6594191, 0};
// Where the boarded gang is put out of sight: the helicopter leaves empty.
inline constexpr sFixedVector kBoardedPoint{-3701268, -6605414, 0};

// The take-off's climb, pitch and turn, all in 1/4096 of a unit or a
// degree, stepped once a frame.
struct sTakeOff {
    int32_t rise = 0;
    int32_t pitch = 0;
    int32_t heading = 0;
};
void StepTakeOff(sTakeOff& takeOff);

class cIntro : public cScriptSequence<cIntro, 1u, 10u> {
public:
    cIntro() = default;
    ~cIntro() override;
    cIntro(const cIntro&) = delete;
    cIntro& operator=(const cIntro&) = delete;

    cHeldCallbackHandle done{*this};
    cDoorHandler doorHandler;
    int32_t slot = kRefusedSlot;

    void Begin();
    void SequenceWalkOut();
    void SequenceEnd();
};

class cMidtro : public cScriptSequence<cMidtro, 1u, 10u> {
public:
    cMidtro() = default;
    cMidtro(const cMidtro&) = delete;
    cMidtro& operator=(const cMidtro&) = delete;

    cHeldCallbackHandle done{*this};
    int32_t slot = kRefusedSlot;

    void Begin();
    void SequenceEnd();
    void Finish();
};

class cOutro : public cScriptSequence<cOutro, 1u, 10u> {
public:
    static constexpr int32_t kGangSize = 3;

    cOutro() = default;
    cOutro(const cOutro&) = delete;
    cOutro& operator=(const cOutro&) = delete;

    cHeldCallbackHandle done{*this};
    Vehicle helicopter;
    Ped goon1;
    Ped goon2;
    Ped accountant;
    int32_t boardingIndex = 0;
    sFixedVector basePosition{};
    sTakeOff takeOff;
    // The whole degrees of pitch the helicopter has been turned by.
    int32_t appliedPitch = 0;
    int32_t slot = kRefusedSlot;
    // The scene's first cue has cleared the player's wanted level.
    uint8_t wantedCleared = 0;

    // The docks' landing spot cleared, the helicopter on it, the gang and
    // the done handle kept; then the scene plays.
    void Setup(const ModelRequest& helicopterModel, const Ped& goon1Ped, const Ped& goon2Ped,
               const Ped& accountantPed, const sCallbackHandle& doneHandle);

    void Begin();
    void SequenceExitCar();
    void EXITCAR();
    void EXITCAR_PedStart();
    void SequenceEnterHeli();
    void ENTERHELI();
    void BoardNextPed();
    void ENTERHELI_PedInside();
    void ENTERHELI_Wait();
    void SequenceTakeOff();
    void TAKEOFF();
    void TAKEOFF_MoveHeli();
    void SequenceEnd();
    void FINISH();

private:
    Ped& GangPed(int32_t index);
    void ClearWanted();
};

}  // namespace jaob02
