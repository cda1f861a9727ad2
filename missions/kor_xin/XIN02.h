#pragma once
// XIN_02, the getaway car: after the intro the player is wanted at four
// stars and must get into Xin's car, lose the police, drive the car to the
// marker by Kenzo's and watch the outro. The car destroyed or left more
// than 75 units behind fails the mission.

#include <cstdint>

#include "engine/foundation/FixedMath.h"
#include "script/library/CutsceneBookend.h"
#include "script/runtime/HeldCallbackHandle.h"
#include "script/runtime/Location.h"
#include "script/runtime/ModelRequest.h"
#include "script/runtime/ScriptProcess.h"
#include "script/runtime/ScriptSequences.h"
#include "script/runtime/VehicleHandle.h"

namespace xin02 {

inline constexpr uint32_t kMissionId = 1007;
inline constexpr int32_t kDescriptor = 104;
inline constexpr int32_t kCarModel = 21;

// World units to 4.12, each rounded to the nearest step.
constexpr sFixedVector At(double x, double y, double z = 0.0) {
    return {static_cast<int32_t>(x * kFixedOne + (x < 0 ? -0.5 : 0.5)),
            static_cast<int32_t>(y * kFixedOne + (y < 0 ? -0.5 : 0.5)),
            static_cast<int32_t>(z * kFixedOne + (z < 0 ? -0.5 : 0.5))};
}

inline constexpr sFixedVector kCarPoint = At(401.76, -290.22);
inline constexpr int32_t kCarHeading = 310;
inline constexpr sFixedVector kDestination = At(473.67, -94.11);
inline constexpr sFixedVector kIntroTarget = At(382.68, -284.34);
inline constexpr sFixedVector kIntroDropPoint = At(384.16, -295.27);
inline constexpr int32_t kIntroDropHeading = 340;
inline constexpr sFixedVector kIntroClearCentre = At(392.09, -286.89);
inline constexpr sFixedVector kIntroClearHalf = At(12.22, 4.55);
inline constexpr sFixedVector kIntroWalkTarget = At(398.98, -291.29);
// Farther than this from the car fails the mission.
inline constexpr int32_t kCarLeash = 307200;
inline constexpr uint32_t kFailText = 1333;

inline constexpr const char* kIntroScene = "CSS_XIN_02_INTRO.seq";
inline constexpr const char* kOutroScene = "CSS_XIN_02_OUTRO.seq";

class cIntro : public cScriptSequence<cIntro, 1u, 10u> {
public:
    cIntro() = default;
    ~cIntro() override;
    cIntro(const cIntro&) = delete;
    cIntro& operator=(const cIntro&) = delete;

    cHeldCallbackHandle done{*this};
    int32_t slot = kRefusedSlot;

    void Start(const sCallbackHandle& doneHandle);
    void TurnPlayer();
    void Set_Over();
    void CarryOnStart();
    void IntroSetupFinished();
    void Over();
    // The mission ends while the scene is staged or plays: the scene is
    // stopped and ended as a played one ends, so that nothing of it holds
    // the player (its scene mode, its control) past the mission.
    void Abandon();

private:
    cCutsceneBookendHold mBookend;
    uint8_t mPlaying = 0;
};

class cOutro : public cScriptSequence<cOutro, 1u, 10u> {
public:
    cOutro() = default;
    cOutro(const cOutro&) = delete;
    cOutro& operator=(const cOutro&) = delete;

    cHeldCallbackHandle done{*this};
    int32_t slot = kRefusedSlot;

    void Start(const sCallbackHandle& doneHandle);
    void Set_Over();
    void IntroSetupFinished();
    void Over();
};

class cXIN_02 : public cScriptProcess<cXIN_02, 10u> {
public:
    cXIN_02() = default;
    cXIN_02(const cXIN_02&) = delete;
    cXIN_02& operator=(const cXIN_02&) = delete;

    cIntro intro;
    cOutro outro;
    ModelRequest carModel;
    Marker destinationMarker;
    Vehicle car;
    uint8_t wantedMessagePending = 0;
    uint8_t failWithText = 0;

    void Init();
    void OnEnterState() override;
    void CreateCar();
    void CleanUp();

    // --- handle targets ---
    void StartIntro();
    void Set_IntroOver();
    void CheckWantedLevel();
    void AmInCorrectVehicle();
    void Set_GetInCar();
    void Set_PlayOutro();
    void OutroOver();
    void Passed();
    void Fail_DeadOrBusted();
    void Fail_XinDead();

    // --- states ---
    void IntroOver();
    void GetInCar();
    void LoseWantedLevel();
    void DriveToKenzos();
    void PlayOutro();

private:
    bool InCar() const;
};

// The running mission's main process, or null.
cXIN_02* RunningMission();

// The module's row of the module table takes this module.
void RegisterXin02Module();

}  // namespace xin02
