#pragma once
// KEN_A03's cut-scene players: the opening, in which the player walks out
// of the contact's door; the scene after the first deal, in which a
// security camera on a wall turns to follow a passer-by; and the scene
// after the second deal, in which the dealer runs off and two police cars
// drive in, their officers getting out to point at the player and, once
// the scene is over, attacking him.

#include <array>
#include <cstdint>

#include "engine/foundation/FixedMath.h"
#include "script/library/DoorHandler.h"
#include "script/runtime/DynamicPropHandle.h"
#include "script/runtime/HeldCallbackHandle.h"
#include "script/runtime/Location.h"
#include "script/runtime/ModelRequest.h"
#include "script/runtime/PedHandle.h"
#include "script/runtime/ScriptSequences.h"
#include "script/runtime/VehicleHandle.h"

class FadeOutAndFadeIn;

namespace kena03 {

// The opening scene.
class cIntro : public cScriptSequence<cIntro, 1, 10> {
public:
    static constexpr const char* kScene = "CSS_KEN_A03_Intro.seq";
    static constexpr sFixedVector kPlayerStart{1335214, -251863, 0};
    static constexpr sFixedVector kDoor{1333780, -244121, 0};

    cIntro() = default;
    cIntro(const cIntro&) = delete;
    cIntro& operator=(const cIntro&) = delete;

    // --- states ---
    void Begin();
    void ReadyToPlaySequence();
    void WalkOut();
    void SequenceEnd();
    void End();

    int32_t slot = 0;
    cHeldCallbackHandle done{*this};
    cDoorHandler door;
};

// The camera prop on the wall, turned every frame towards its target.
class cSecCamera : public cScriptProcess<cSecCamera, 10> {
public:
    static constexpr int32_t kPropClass = 55;
    static constexpr sFixedVector kPosition{760627, 1769390, 32768};

    cSecCamera() = default;
    cSecCamera(const cSecCamera&) = delete;
    cSecCamera& operator=(const cSecCamera&) = delete;

    // The heading in whole degrees that faces the camera along the angle a
    // (16-bit, signed) from the prop to its target.
    static int32_t HeadingOfAngle(int32_t a);

    void Start(const Ped& watched);

    // --- states ---
    void Animate();

    Ped target;
    DynamicProp prop;
};

// The scene after the first deal.
class cMidtro1 : public cScriptSequence<cMidtro1, 1, 10> {
public:
    static constexpr const char* kScene = "CSS_KEN_A03_Midtro1a.seq";
    static constexpr int32_t kWalkerModel = 7;
    static constexpr sFixedVector kWalkerStart{863313, 1813135, 0};
    static constexpr sFixedVector kWalkerTarget{687431, 1814077, 0};
    static constexpr sFixedVector kPlayerPoint{864419, 1921761, 0};
    static constexpr sFixedVector kCarAreaCentre{864256, 1908736, 0};
    static constexpr sFixedVector kCarPoint{862453, 1942814, 0};
    static constexpr int32_t kCarAreaRadius = 20480;
    static constexpr int32_t kCarHeading = 35;

    cMidtro1() = default;
    ~cMidtro1() override;
    cMidtro1(const cMidtro1&) = delete;
    cMidtro1& operator=(const cMidtro1&) = delete;

    void CreateWatchedPed();

    // --- states ---
    void Begin();
    void WaitUntilHUDLoadingDone();
    void DoStartFades();
    void StartPlaying();
    void DoMiddleFades();
    void SequenceEnd();
    void End();
    void MidtroEndFinished();

    int32_t slot = 0;
    cHeldCallbackHandle done{*this};
    cSecCamera camera;
    Ped walker;
    Area carArea;
    FadeOutAndFadeIn* fade = nullptr;
};

// One police car of the second scene and its officer.
class cMissionCop : public cScriptProcess<cMissionCop, 10> {
public:
    static constexpr int32_t kOfficerModel = 10;
    static constexpr int32_t kOfficerWeapon = 5;
    static constexpr std::array<sFixedVector, 2> kCarStarts{{{2912829, 1616404, 0}, {2519326, 1564139, 0}}};
    static constexpr std::array<sFixedVector, 2> kDriveTargets{{{2612142, 1766604, 0}, {2527559, 1682391, 0}}};
    static constexpr std::array<sFixedVector, 2> kFootTargets{{{2561679, 1747927, 0}, {2512732, 1726504, 0}}};
    static constexpr int32_t kFirstDelay = 1;
    static constexpr int32_t kSecondDelay = 30;
    static constexpr int32_t kBrakeFrames = 15;
    static constexpr int32_t kAttackFrames = 60;
    static constexpr int32_t kReleaseFrames = 30;

    cMissionCop() = default;
    cMissionCop(const cMissionCop&) = delete;
    cMissionCop& operator=(const cMissionCop&) = delete;

    void Setup(int32_t copIndex, const ModelRequest& model);

    // --- states ---
    void SetStateToDriveCar();
    void DriveCar();
    void SetStateToBrakeCar();
    void BrakeCar();
    void SetStateToStopCar();
    void StopCar();
    void SetStateToCopGotoPosition();
    void CopGotoPosition();
    void SetStateToCopPointAtPlayer();
    void CopPointAtPlayer();
    void CutsceneFinished();
    void SetStateToAttackPlayer();
    void AttackPlayer();
    void SetStateToCleanup();
    void Cleanup();

    Vehicle car;
    Ped officer;
    int32_t index = 0;
    ModelRequest carModel;
    uint8_t reverseFlag = 0;
    int32_t delay = 0;
    Area target;
};

// The scene after the second deal.
class cMidtro2 : public cScriptSequence<cMidtro2, 1, 10> {
public:
    static constexpr const char* kScene = "CSS_KEN_A03_Midtro2.seq";
    static constexpr sFixedVector kPlayerPoint{2525880, 1779220, 0};
    static constexpr sFixedVector kDealerPoint{2528256, 1798021, 0};
    static constexpr sFixedVector kDealerRunTarget{2558648, 1869578, 0};
    static constexpr sFixedVector kCarPoint{2535710, 1751367, 0};
    static constexpr int32_t kCarHeading = 15;
    struct sCircle {
        sFixedVector centre;
        int32_t radius;
    };
    static constexpr std::array<sCircle, 6> kCarCircles{{
        {{2528256, 1798021, 0}, 12288},
        {{2525880, 1779220, 0}, 12288},
        {{2612142, 1766604, 0}, 20480},
        {{2527559, 1682391, 0}, 20480},
        {{2561679, 1747927, 0}, 12288},
        {{2512732, 1726504, 0}, 12288},
    }};

    cMidtro2() = default;
    ~cMidtro2() override;
    cMidtro2(const cMidtro2&) = delete;
    cMidtro2& operator=(const cMidtro2&) = delete;

    void MovePlayerCarAway();
    void CleanupCops();

    // --- states ---
    void Begin();
    void WaitUntilHUDLoadingDone();
    void DoFades();
    void IntroSetup();
    void IntroFinished();
    void MakeDealerRun();
    void SequenceEnd();
    void FinishedDone();
    void Finish();

    int32_t slot = 0;
    cHeldCallbackHandle done{*this};
    ModelRequest carModel;
    Ped dealer;
    std::array<cMissionCop, 2> cops;
    Area carArea;
    FadeOutAndFadeIn* fade = nullptr;
};

}  // namespace kena03
