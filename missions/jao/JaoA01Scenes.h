#pragma once
// JAO_A01's two scenes. The intro walks the player out through a door
// while its sequence plays. The outro, once the car is back, brings a truck
// up, swaps the rival's car behind a fade for a copy carried on the truck,
// drives the truck away and walks the player off; a skipped outro puts
// everything where the played one leaves it. Each tells the main process
// through the handles it fills.

#include <cstdint>

#include "engine/foundation/FixedMath.h"
#include "script/library/CutsceneBookend.h"
#include "script/library/DoorHandler.h"
#include "script/runtime/HeldCallbackHandle.h"
#include "script/runtime/Location.h"
#include "script/runtime/ModelRequest.h"
#include "script/runtime/PedHandle.h"
#include "script/runtime/ScriptSequences.h"
#include "script/runtime/VehicleHandle.h"

class FadeOutAndFadeIn;

namespace jaoa01 {

inline constexpr const char* kIntroScene = "CSS_JAO_A01_Intro.seq";
inline constexpr const char* kOutroScene = "CSS_JAO_A01_Outro.seq";
// Where the played or skipped outro leaves the player.
inline constexpr sFixedVector kOutroPlayerPoint{348651, -3589734, 0};
inline constexpr int32_t kOutroPlayerHeading = 180;

class cIntro : public cScriptSequence<cIntro, 1u, 10u> {
public:
    cIntro() = default;
    cIntro(const cIntro&) = delete;
    cIntro& operator=(const cIntro&) = delete;

    int32_t slot = kRefusedSlot;
    cHeldCallbackHandle done{*this};
    cDoorHandler door;

    void Begin();
    void ReadyToPlaySequence();
    void WalkOut();
    void SequenceEnd();
    void End();

private:
    void Play();
};

class cOutro : public cScriptSequence<cOutro, 1u, 10u> {
public:
    cOutro() = default;
    ~cOutro() override;
    cOutro(const cOutro&) = delete;
    cOutro& operator=(const cOutro&) = delete;

    Ped truckDriver;
    ModelRequest truckModel;
    ModelRequest carModel;
    Vehicle truck;
    Vehicle carriedCar;
    Area scratch;
    int32_t slot = kRefusedSlot;
    cHeldCallbackHandle cleanUp{*this};
    cHeldCallbackHandle done{*this};

    void Begin();
    void PlaySequenceNow();
    void StartTruck();
    void ContinueTruck();
    void StopTruck();
    void FadeForAttach();
    void SetupAttach();
    void FadeBackIn();
    void TruckLeave();
    void EndTruckRoute();
    void SequenceEnd();
    void End();
    void SkippedEnd();
    void SkippedSetup();
    void SkippedFinish();

    // The shared bookend lets go of the areas this outro gave it.
    void ReleaseBookend();

private:
    bool IsTruckUp() const;
    void DriveTruckTo(const sFixedVector& point);
    void FinishOutro();

    FadeOutAndFadeIn* mFade = nullptr;
    cCutsceneBookendHold mBookend;
};

}  // namespace jaoa01
