#pragma once
// JAO_B06's scenes: the intro at the helipad (Bao lands, Vivir and he get
// in, it takes off) and, behind a fade, the flight south with the player
// aboard, during which the enemy base and at the end the player's
// helicopter are made; and the outro, where the helicopter lands, the
// player walks off and it takes off again.

#include <cstdint>

#include "missions/jao/JaoB06Points.h"
#include "script/library/FadeOutAndFadeIn.h"
#include "script/runtime/HeldCallbackHandle.h"
#include "script/runtime/Location.h"
#include "script/runtime/ModelRequest.h"
#include "script/runtime/PedHandle.h"
#include "script/runtime/ScriptSequences.h"
#include "script/runtime/VehicleHandle.h"

namespace jaob06 {

inline constexpr const char* kHelipadScene = "CSS_JAO_B06_Helipad.seq";
inline constexpr const char* kHappinessScene = "CSS_JAO_B06_Happiness.seq";
inline constexpr const char* kOutroScene = "CSS_JAO_B06_Outro.seq";

// The intro's landing: the lift height after one step of the descent, as
// 4.12 units above the pad (0 or less: landed). Each step drops 490 less
// 0, 81 or 162 by the whole units left, so the descent bobs.
int32_t StepLanding(int32_t lift);
// The take-off: one frame of the climb, the nose going down and the turn.
struct sTakeOff {
    int32_t lift = 0;
    int32_t pitch = 0;
    int32_t heading = 0;
};
void StepTakeOff(sTakeOff& t);

class cCutscene_Intro : public cScriptSequence<cCutscene_Intro, 2u, 10u> {
public:
    static constexpr sFixedVector kPad = At(-1341.91, -995.39);
    static constexpr int32_t kPadHeight = Fx(20.0);
    static constexpr int32_t kStartLift = Fx(10.0);
    static constexpr int32_t kStartHeading = Fx(41.0);
    static constexpr int32_t kLandedHeading = 56;
    static constexpr sFixedVector kPlayerSpot = At(-1320.89, -974.74, 20.0);
    static constexpr sFixedVector kBaoSpot = At(-1339.15, -996.89, 20.0);
    static constexpr sFixedVector kFlightStart = At(-2186.92, -891.16, 18.0);
    static constexpr int32_t kFlightX = Fx(-2186.92);
    static constexpr int32_t kFlightY0 = -3650191;
    static constexpr int32_t kFlightStep = 2353;
    static constexpr int32_t kFlightZ = Fx(28.0);
    static constexpr int32_t kFlightSteps = 1384;
    static constexpr sFixedVector kArmourSpot = At(-2205.0, -1452.0);

    cCutscene_Intro() = default;
    ~cCutscene_Intro() override;
    cCutscene_Intro(const cCutscene_Intro&) = delete;
    cCutscene_Intro& operator=(const cCutscene_Intro&) = delete;

    int32_t padSlot = kRefusedSlot;
    int32_t flightSlot = kRefusedSlot;
    Vehicle helicopter;
    ModelRequest model;
    sTakeOff motion;
    int32_t flightSteps = 0;
    Ped bao;
    Ped vivir;
    Area area;
    uint8_t lifting = 0;
    uint8_t landed = 0;
    cHeldCallbackHandle baseReport{*this};
    cHeldCallbackHandle heliReport{*this};
    cHeldCallbackHandle doneReport{*this};
    FadeOutAndFadeIn* fade = nullptr;

    void Start(const ModelRequest& heliModel, const sCallbackHandle& baseHandle, const sCallbackHandle& heliHandle,
               const sCallbackHandle& doneHandle);
    void Setup();
    // An ending during the intro: the player let go of its helicopter and
    // active again, its people and helicopter gone.
    void Stop();

    void LandCopter();
    void BaoExitVehicle();
    void VivirStartWalking();
    void BaoLeave();
    void VivirLeave();
    void VivirEnterChopper();
    void TakeUpCopter();
    void FadeOutOnTakeOff();
    void BringDownCopter();
    void SetupNextSequence();
    void PlayNextSequence();
    void FadeDownEarly();
    void EndSequence();
    void MoveHeli();
    void FadeOut_EndCutscene();
    void FadeIn_EndCutscene();
    void ClearArmour();

private:
    void PlaceOverPad() const;
};

class cCutscene_Outro : public cScriptSequence<cCutscene_Outro, 1u, 10u> {
public:
    static constexpr sFixedVector kPlayerStart = At(-2279.69, -120.43);
    static constexpr sFixedVector kLanding = At(-2279.55, -121.27, 14.0);
    static constexpr int32_t kLandingHeading = 15;
    static constexpr sFixedVector kWalk1 = At(-2279.16, -114.36);
    static constexpr sFixedVector kWalk2 = At(-2274.31, -118.74);
    static constexpr sFixedVector kSkipSpot = At(-2265.68, -120.34);
    static constexpr int32_t kSkipHeading = 90;

    cCutscene_Outro() = default;
    ~cCutscene_Outro() override;
    cCutscene_Outro(const cCutscene_Outro&) = delete;
    cCutscene_Outro& operator=(const cCutscene_Outro&) = delete;

    Area area;
    int32_t slot = kRefusedSlot;
    uint8_t skipped = 0;
    Vehicle helicopter;
    ModelRequest model;
    Ped bao;
    cHeldCallbackHandle setupReport{*this};
    cHeldCallbackHandle doneReport{*this};
    FadeOutAndFadeIn* fade = nullptr;

    void Start(const ModelRequest& heliModel, const sCallbackHandle& setupHandle, const sCallbackHandle& doneHandle);
    // An ending during the outro: the player out of its helicopter, which
    // goes with Bao.
    void Stop();

    void OutroSetup();
    void OutroPlay();
    void LandHeli();
    void ExitHeli();
    void OutOfCopter();
    void NextPoint();
    void FaceBao();
    void TakeOff();
    void OutroSkipped();
    void OutroDone();
    void OutroCleanup();
};

}  // namespace jaob06
