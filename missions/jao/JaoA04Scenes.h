#pragma once
// JAO_A04's scenes. The intro: Bao waits in the street while the three-car
// convoy drives in and stops in a row, Bao boards the second car and the
// player the third, and they drive off. The ambush and the outro hold their
// reports here until their scenes are played.

#include <array>
#include <cstdint>

#include "script/runtime/HeldCallbackHandle.h"
#include "script/runtime/ModelRequest.h"
#include "script/runtime/PedHandle.h"
#include "script/runtime/ScriptSequences.h"
#include "script/runtime/VehicleHandle.h"

namespace jaoa04 {

inline constexpr const char* kIntroScene = "CSS_JAO_A04_Intro.seq";

// The player's control, taken by the intro, back with him.
void GiveBackControl();

class cCutscene_Intro : public cScriptSequence<cCutscene_Intro, 1u, 10u> {
public:
    int32_t slot = -1;
    Ped bao;
    std::array<Vehicle, 3> cars{};
    std::array<Ped, 3> drivers{};
    int32_t stoppedCars = 0;
    std::array<ModelRequest, 2> models{};
    cHeldCallbackHandle endReport{*this};

    void Play(const sCallbackHandle& done);
    void CarryOnIntro();
    void Callback_DriveIn();
    void Callback_MoveBao();
    void Callback_MoveVivir();
    void Callback_MoveCar1();
    void Callback_MoveCar2();
    void Callback_MoveCar3();
    void Callback_EndCutscene();
    void State_DriveIn();
    void CheckCars();
    void State_MoveBao();
    void State_MoveVivir();
    void State_MoveCar1();
    void State_MoveCar2();
    void State_MoveCar3();
    void State_EndCutscene();
    void FadeOut_EndCutscene();
    // A fail while the scene plays: its actors and the bookend's street go.
    void Abandon();

private:
    void CreateActors();
    void DriveOff(int32_t car);
};

// The ambush: the fight's actors are taken over after its post-set-up
// report, and the flow carries on at its hand-back. Until its sequence is
// played here it reports as a played scene does, the set-up first.
class cCutscene_Ambush : public cScriptSequence<cCutscene_Ambush, 1u, 10u> {
public:
    std::array<ModelRequest, 4> models{};
    cHeldCallbackHandle postSetupReport{*this};
    cHeldCallbackHandle doneReport{*this};

    void Play(const sCallbackHandle& postSetup, const sCallbackHandle& done);
    void ReportSetUp();
    void ReportDone();
};

// The outro at the club: it takes Bao and the guards and reports its end,
// until its sequence is played here at once.
class cCutscene_Outro : public cScriptSequence<cCutscene_Outro, 1u, 10u> {
public:
    ModelRequest model;
    std::array<Ped, 3> actors{};
    cHeldCallbackHandle doneReport{*this};

    void Play(const ModelRequest& request, const sCallbackHandle& done);
    void ReportDone();
};

}  // namespace jaoa04
