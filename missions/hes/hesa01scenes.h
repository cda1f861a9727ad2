#pragma once
// HES_A01's three scenes and the outro's two police cars. Each scene is
// embedded in the main process, which fills its handles and enters Begin:
// the intro walks the player out of the contact's door at its cue 0, the
// midtro sends the truck off at its cue 0, and the outro, started under a
// fade that clears the street and makes the police cars, hands its cues 0
// to 2 on (the player out of the car, the police in, the player moved on).
// Each ends on the first of its two end events and gives control back.

#include <array>
#include <cstdint>

#include "engine/foundation/FixedMath.h"
#include "script/library/DoorHandler.h"
#include "script/runtime/HeldCallbackHandle.h"
#include "script/runtime/ModelRequest.h"
#include "script/runtime/PedHandle.h"
#include "script/runtime/ScriptProcess.h"
#include "script/runtime/ScriptSequences.h"
#include "script/runtime/VehicleHandle.h"

class FadeOutAndFadeIn;

namespace hesa01 {

// The sequence player's end events: played out, and skipped (a tap or a
// hold both end on 28).
inline constexpr int32_t kScenePlayedEnd = 27;
inline constexpr int32_t kSceneSkippedEnd = 28;
inline constexpr sFixedVector kContactDoor{-614195, 6736200, 0};
inline constexpr int32_t kContactDoorHeading = 90;

class cIntro : public cScriptSequence<cIntro, 1u, 10u> {
public:
    static constexpr const char* kScene = "CSS_HES_A01_Intro.seq";
    static constexpr int32_t kText = 1327;
    static constexpr int32_t kAudio = 27;
    // Behind the door, turned with it.
    static constexpr sFixedVector kStartOffset{0, -3 * kFixedOne, 0};
    static constexpr int32_t kStartTurn = 90 * kFixedOne;

    cIntro() = default;
    cIntro(const cIntro&) = delete;
    cIntro& operator=(const cIntro&) = delete;

    cDoorHandler door;
    int32_t sequenceId = -1;
    cHeldCallbackHandle finishCallback{*this};

    // --- states ---
    void Begin();
    void SequenceWalkOut();
    void SequenceEnd();
};

class cMidtro : public cScriptSequence<cMidtro, 1u, 10u> {
public:
    static constexpr const char* kScene = "CSS_HES_A01_Midtro.seq";
    static constexpr int32_t kText = 1350;

    cMidtro() = default;
    cMidtro(const cMidtro&) = delete;
    cMidtro& operator=(const cMidtro&) = delete;

    int32_t sequenceId = -1;
    cHeldCallbackHandle finishCallback{*this};
    cHeldCallbackHandle driveOffCallback{*this};

    // --- states ---
    void Begin();
    void CallMakeTruckGo();
    void SequenceEnd();
    void Finish();
};

class cOutro : public cScriptSequence<cOutro, 1u, 10u> {
public:
    static constexpr const char* kScene = "CSS_HES_A01_Outro.seq";
    static constexpr int32_t kFadeHoldFrames = 15;

    cOutro() = default;
    // The fade it started is its own.
    ~cOutro() override;
    cOutro(const cOutro&) = delete;
    cOutro& operator=(const cOutro&) = delete;

    int32_t sequenceId = -1;
    cHeldCallbackHandle finishCallback{*this};
    cHeldCallbackHandle setupCallbackA{*this};
    cHeldCallbackHandle setupCallbackB{*this};
    cHeldCallbackHandle eventCallback0{*this};
    cHeldCallbackHandle eventCallback1{*this};
    cHeldCallbackHandle eventCallback2{*this};
    FadeOutAndFadeIn* fade = nullptr;

    // --- states ---
    void Begin();
    void DoSetup();
    void DoneFade();
    void RunSequence();
    void CallMakePlayerRunOff();
    void CallMakeCopsDriveIn();
    void CallRespotPlayer();
    void SequenceEnd();
    void End();
    void Finish();
};

// A police car of the outro: made under its fade with its siren on, driven
// in on its cue 1, braked short of its mark; released, it drives off
// about the city with its siren off.
class cScriptCop : public cScriptProcess<cScriptCop, 10u> {
public:
    static constexpr int32_t kDriverType = 10;
    static constexpr int32_t kArriveRadius = 3 * kFixedOne;
    static constexpr int32_t kBrakeFrames = 50;
    static constexpr int32_t kDriveInSpeed = 120;
    static constexpr int32_t kVelocityScale = 20;
    static constexpr std::array<sFixedVector, 2> kStarts{{{-280453, 7830528, 0}, {-304947, 7800709, 0}}};
    static constexpr std::array<sFixedVector, 2> kTargets{{{-262062, 7752868, 0}, {-271237, 7683400, 0}}};

    cScriptCop() = default;
    cScriptCop(const cScriptCop&) = delete;
    cScriptCop& operator=(const cScriptCop&) = delete;

    int32_t index = 0;
    Ped driver;
    Vehicle car;
    ModelRequest model;

    void Create(const ModelRequest& request, int32_t row);
    void DriveIn();
    void Release();

    // --- states ---
    void Brake();
    void STATE_Brake();
    void Halt();

private:
    const sFixedVector& Target() const { return kTargets[static_cast<size_t>(index)]; }
};

}  // namespace hesa01
