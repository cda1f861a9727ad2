#pragma once
// JAO_A02's three scenes. The intro walks the player out of a door. The
// grid scene has the mission build the race, sends its own rival off the
// grid at super speed to blow up, counts down and starts the race. The
// finish scene, after Bao's win, brings a car up while the player walks
// over to it. Each tells the main process through the handles it fills.

#include <cstdint>

#include "engine/foundation/FixedMath.h"
#include "script/library/DoorHandler.h"
#include "script/library/Racer.h"
#include "script/runtime/HeldCallbackHandle.h"
#include "script/runtime/Location.h"
#include "script/runtime/ModelRequest.h"
#include "script/runtime/PedHandle.h"
#include "script/runtime/ScriptSequences.h"
#include "script/runtime/VehicleHandle.h"

namespace jaoa02 {

inline constexpr const char* kIntroScene = "CSS_JAO_A02_Intro.seq";
inline constexpr const char* kGridScene = "CSS_JAO_A02_Midtro.seq";
inline constexpr const char* kFinishScene = "CSS_JAO_A02_Outro.seq";
inline constexpr sFixedVector kIntroDoor{313958, 593920, 0};
inline constexpr uint16_t kFirstCountdownText = 274;
inline constexpr uint16_t kLastCountdownText = 276;
inline constexpr sFixedVector kFinishCarStart{839352, -695296, 0};
inline constexpr sFixedVector kFinishCarStop{838205, -630210, 0};
inline constexpr sFixedVector kFinishPlayerPoint{781148, -622223, 0};

class cIntro : public cScriptSequence<cIntro, 1u, 10u> {
public:
    cIntro() = default;
    cIntro(const cIntro&) = delete;
    cIntro& operator=(const cIntro&) = delete;

    int32_t slot = kRefusedSlot;
    cHeldCallbackHandle done{*this};
    cDoorHandler door;

    void BEGIN();
    void SequenceWalkOut();
    void SequenceEnd();
};

class cMidtro : public cScriptSequence<cMidtro, 1u, 10u> {
public:
    cMidtro() = default;
    cMidtro(const cMidtro&) = delete;
    cMidtro& operator=(const cMidtro&) = delete;

    int32_t slot = kRefusedSlot;
    cHeldCallbackHandle createRace{*this};
    cHeldCallbackHandle startRace{*this};
    cHeldCallbackHandle done{*this};
    int32_t nextCountdownText = kFirstCountdownText;
    Vehicle car;
    Ped driver;
    cRacer racer;
    Marker marker;
    // The start-race handle fired this run.
    uint8_t raceStarted = 0;

    void Begin();
    void IntroFinished();
    void SequenceCallback1();
    void SequenceCallback2();
    void SequenceCallback3();
    void SequenceCallback4();
    void SequenceCallback5();
    void SequenceCallback6();
    void SuperSpeedUpdate();
    void SequenceEnd();
    void End();
    void Finish();

private:
    void FireStartRace();
    void DriveTo(const sFixedVector& point) const;
};

class cFinishScene : public cScriptSequence<cFinishScene, 1u, 10u> {
public:
    cFinishScene() = default;
    cFinishScene(const cFinishScene&) = delete;
    cFinishScene& operator=(const cFinishScene&) = delete;

    int32_t slot = kRefusedSlot;
    cHeldCallbackHandle setup{*this};
    cHeldCallbackHandle done{*this};
    ModelRequest model;
    Vehicle car;
    Ped driver;
    Area stopArea;

    void IntroSetup();
    void IntroFinished();
    void StopBaoCar();
    void SequenceCallback1();
    void SequenceEnd();
    void End();
    void IntroEndFinished();
    void Finish();
};

}  // namespace jaoa02
