#pragma once
// ZHO_A01's four scenes. The intro at Dada's garage brings the van out and
// Dada and the player through his door; the truck-stop scene walks the
// player from the van onto the cargo truck's load bed and sets the truck
// off; the closing scene at the garage walks Dada home; the refusal scene
// plays when the buy-in was not paid. Each takes its handles and callbacks
// from the main process, which starts it, and calls the main process back
// once when it is over, however it ends.

#include <cstdint>

#include "engine/foundation/FixedMath.h"
#include "script/library/CutsceneBookend.h"
#include "script/library/DoorHandler.h"
#include "script/runtime/HeldCallbackHandle.h"
#include "script/runtime/Location.h"
#include "script/runtime/PedHandle.h"
#include "script/runtime/ScriptSequences.h"
#include "script/runtime/VehicleHandle.h"

class FadeOutAndFadeIn;

namespace zhoa01 {

inline constexpr const char* kIntroScene = "CSS_ZHO_A01_Intro.seq";
inline constexpr const char* kMidtroScene = "CSS_ZHO_A01_Midtro.seq";
inline constexpr const char* kOutroScene = "CSS_ZHO_A01_Outro.seq";
inline constexpr const char* kRefusalScene = "CSS_ZHO_A01_Intro_NO.seq";

// Where the intro leaves the van (and its heading) and the player.
inline constexpr sFixedVector kVanAfterIntro{1006059, 1578762, 0};
inline constexpr int32_t kVanAfterIntroHeading = 190;
inline constexpr sFixedVector kPlayerAfterIntro{1034403, 1544601, 0};
inline constexpr sFixedVector kDadaAfterIntro{992747, 1578106, 0};
// The garage and Dada's door.
inline constexpr sFixedVector kGarageDoor{1014497, 1597440, 0};
inline constexpr sFixedVector kGarage{1011712, 1598668, 0};
inline constexpr sFixedVector kDadaDoor{1064263, 1543331, 0};
inline constexpr int32_t kDadaDoorHeading = -90;
// Where the player rides on the cargo truck, in the truck's own axes.
inline constexpr sFixedVector kLoadBedOffset{0, -2048, 4096};

class cIntro : public cScriptSequence<cIntro, 1u, 10u> {
public:
    cIntro() = default;
    ~cIntro() override;
    cIntro(const cIntro&) = delete;
    cIntro& operator=(const cIntro&) = delete;

    int32_t slot = kRefusedSlot;
    uint8_t skipped = 0;
    Ped dada;
    Vehicle van;
    Ped vanDriver;
    cDoorHandler door;
    cHeldCallbackHandle done{*this};

    void Start(const Vehicle& dadasVan, const Ped& dadaPed, const sCallbackHandle& doneCallback);

    // --- states and callbacks ---
    void Callback_StartFadeChecksDone();
    void Callback_OpenGarage();
    void Callback_DadaStepsOut();
    void Callback_DriveOut();
    void Callback_DriverWalkOff();
    void Callback_PlayerStepsOut();
    void Callback_DadaEnterCar();
    void Callback_ToMission();
    void Callback_SkipCutscene();
    void State_OpenGarage();
    void State_DadaStepsOut();
    void State_DriveOut();
    void State_DriverWalkOff();
    void State_PlayerStepsOut();
    void State_DadaEnterCar();
    void State_ToMission();
    void State_SkipCutscene();
    void PostSetup();

private:
    void WalkThroughDoor(const Ped& walker);

    cCutsceneBookendHold mBookend;
    Area mClearing;
    FadeOutAndFadeIn* mFade = nullptr;
    uint8_t mEnded = 0;
};

class cMidtro : public cScriptSequence<cMidtro, 1u, 10u> {
public:
    static constexpr int32_t kFinishFrames = 45;
    static constexpr int32_t kCameraBackFrames = 30;

    cMidtro() = default;
    ~cMidtro() override;
    cMidtro(const cMidtro&) = delete;
    cMidtro& operator=(const cMidtro&) = delete;

    int32_t slot = kRefusedSlot;
    uint8_t skipped = 0;
    Vehicle truck;
    cHeldCallbackHandle driveOff{*this};
    cHeldCallbackHandle done{*this};
    cHeldCallbackHandle preCall{*this};
    // The truck has been set off: it is, once per scene.
    uint8_t drivenOff = 0;

    void Start(const Vehicle& cargoTruck, const sCallbackHandle& driveOffCallback,
               const sCallbackHandle& doneCallback, const sCallbackHandle& preCallCallback);

    // --- states and callbacks ---
    void Callback_ExitTruck();
    void Callback_DriveOff();
    void Callback_EndCutscene();
    void Callback_SkipCutscene();
    void State_ExitTruck();
    void OutOfTruck();
    void MoveToTruck();
    void LookAround();
    void GetOnTruck();
    void SetupVivirOnTruck();
    void State_DriveOff();
    void State_EndCutscene();
    void ToMission();
    void WaitToTrulyFinish();
    void BringBackCamera();
    void State_SkipCutscene();
    void PostSetup();

private:
    // The player onto the load bed and the truck told to go, unless it went.
    void BoardAndDriveOff();

    FadeOutAndFadeIn* mFade = nullptr;
    uint8_t mEnded = 0;
};

class cOutro : public cScriptSequence<cOutro, 1u, 10u> {
public:
    static constexpr int32_t kEndDelayFrames = 10;

    cOutro() = default;
    ~cOutro() override;
    cOutro(const cOutro&) = delete;
    cOutro& operator=(const cOutro&) = delete;

    int32_t slot = kRefusedSlot;
    Ped dada;
    cHeldCallbackHandle done{*this};

    void Start(const sCallbackHandle& doneCallback);
    void PlaceActors();

    // --- states and callbacks ---
    void Callback_StartFadeChecksDone();
    void Callback_EndFadeChecks();
    void State_EndFadeChecks();
    void Callback_EndFadeChecksDone();
    void Callback_EndDelay();
    void State_ToMission();

private:
    cCutsceneBookendHold mBookend;
    uint8_t mEnded = 0;
};

class cBuyInFailCutscene : public cScriptSequence<cBuyInFailCutscene, 1u, 10u> {
public:
    cBuyInFailCutscene() = default;
    cBuyInFailCutscene(const cBuyInFailCutscene&) = delete;
    cBuyInFailCutscene& operator=(const cBuyInFailCutscene&) = delete;

    int32_t slot = kRefusedSlot;
    cHeldCallbackHandle done{*this};
    cDoorHandler door;

    void Begin();
    void WalkOut();
    void SequenceEnd();
    void End();
};

}  // namespace zhoa01
