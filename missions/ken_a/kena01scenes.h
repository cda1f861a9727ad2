#pragma once
// KEN_A01's opening scenes before the escape: the flight in the clouds, the
// landing of the plane, the opening movie with its credit lines, the climb
// out of the harbour and the swimming help. Each is a player embedded in the
// mission's main process; it is given the main process's handles and fires
// exactly one of them when it ends.

#include <array>
#include <cstdint>

#include "engine/foundation/FixedMath.h"
#include "script/runtime/DynamicPropHandle.h"
#include "script/runtime/EntityHandle.h"
#include "script/runtime/HeldCallbackHandle.h"
#include "script/runtime/Location.h"
#include "script/runtime/ModelRequest.h"
#include "script/runtime/PedHandle.h"
#include "script/runtime/VehicleHandle.h"
#include "script/runtime/ScriptProcess.h"
#include "script/runtime/ScriptSequences.h"

class FadeOutAndFadeIn;

namespace kena01 {

inline constexpr int32_t kPlayedEnd = 27;
inline constexpr int32_t kSkippedWithB = 28;
inline constexpr int32_t kSkippedOtherwise = 29;

inline constexpr const char* kFlightScene = "CSS_KEN_A01_NewIntro1.seq";
inline constexpr const char* kLandingScene = "CSS_KEN_A01_PlaneLand.seq";
inline constexpr const char* kAirportScene = "CSS_KEN_A01_NewIntro2.seq";
inline constexpr const char* kFakeDriveScene = "CSS_KEN_A01_DriveAround_01.seq";
inline constexpr const char* kLeaveWaterScene = "CSS_KEN_A01_LeaveWater.seq";
inline constexpr const char* kIntroMovie = "MVK_iPhone_intro.mp4";

// --- the landing's flight path ---
inline constexpr int32_t kLandingFrames = 180;
inline constexpr int32_t kBankFromFrame = 111;
inline constexpr int32_t kPanHeld = 127;
// Where the plane is after f frames of its descent.
sFixedVector LandingPlanePoint(int32_t frame);
// The pan after one step from pan: up by one, held at 127 once 126 is passed.
int32_t NextPan(int32_t pan);

// --- the credit lines ---
inline constexpr int32_t kCreditLines = 20;
// The frame time of each line, counted from the start of the movie's wait.
inline constexpr std::array<int32_t, kCreditLines> kCreditLineFrames{
    600, 715, 955, 1145, 1285, 1430, 1670, 1830, 1970, 2485,
    2685, 3000, 3115, 3235, 3475, 3730, 3840, 3950, 4060, 4170};
// The line's real-time alarm: its frames at 30 a second, truncated.
constexpr uint32_t CreditLineAlarm(int32_t line) {
    return static_cast<uint32_t>(kCreditLineFrames[static_cast<size_t>(line)]) * 1000u / 30u;
}

// The effects of the flight that Begin makes and End deletes; the clouds
// are not kept.
class cCloud : public cScriptProcess<cCloud, 10u> {
public:
    Entity cloud;
    void End();
};

class cPreIntro : public cScriptSequence<cPreIntro, 1u, 10u> {
public:
    static constexpr uint16_t kBriefText = 1336;

    void Start(const sCallbackHandle& done, const sCallbackHandle& skip);

    // --- states ---
    void ResourcesLoaded();
    void Begin();
    void PreSlightDelay();
    void SlightDelay();
    void WaitBeforeFade();
    void Waited();
    void DoFadeIn();
    void StartIntroMusic();
    void SequenceEnd();
    void SequenceEndSkippedWithB();
    void SequenceEndSkipped();
    void FadeBeforeEnd();
    void FadedBeforeEnd();
    void End();

    bool skipped = false;
    std::array<Entity, 2> contrails{};
    std::array<::Object, 2> streams{};
    cHeldCallbackHandle doneHandle{*this};
    cHeldCallbackHandle skipHandle{*this};
    int32_t slot = -1;
    DynamicProp plane;
    std::array<cCloud, 2> clouds;
};

class cPlaneLand : public cScriptSequence<cPlaneLand, 1u, 10u> {
public:
    ~cPlaneLand() override;

    // The main process's start of the landing.
    void Start(const sCallbackHandle& done, const sCallbackHandle& skip);

    // --- states ---
    void Begin();
    void IntroSetup();
    void IntroFinished();
    void StartPlane();
    void PlaneSound();
    void MovePlane();
    void SequenceEnd();
    void SequenceEndSkippedWithB();
    void SequenceEndSkipped();
    void End();
    void IntroEndFinished();
    void Finish();

    int32_t roll = 0;
    bool skipped = false;
    bool ending = false;
    int32_t frame = 0;
    bool stopped = false;
    int32_t slot = -1;
    cHeldCallbackHandle skipHandle{*this};
    cHeldCallbackHandle doneHandle{*this};
    DynamicProp plane;
    int32_t planeSound = -1;
    int32_t pan = 0;
    DynamicProp shadow;
    FadeOutAndFadeIn* fade = nullptr;
};

// The airport's box: its car generators and path nodes go off for the
// ambush and come back at its end.
inline constexpr sFixedVector kAirportCentre{7272878, -320737, 0};
inline constexpr sFixedVector kAirportHalfSizes{324055, 494980, 0};

class cKenA01Intro : public cScriptSequence<cKenA01Intro, 1u, 10u> {
public:
    static constexpr int32_t kGunmen = 4;
    // Frames after cue 13 of each of EverybodyOut's orders.
    static constexpr int32_t kOut2Frames = 17;
    static constexpr int32_t kOut4Frames = 30;
    static constexpr int32_t kShoot1Frames = 35;
    static constexpr int32_t kBodyShootFrames = 2;

    void Start(const sCallbackHandle& done, const sCallbackHandle& skip);

    // --- states ---
    void ResourcesLoaded();
    void Begin();
    void WaitForFadeInAirport();
    void SequenceEnd();
    void DoFadeOutBeforeEnd();
    void FadedOutBeforeEnd();
    void End();

    // --- cues ---
    void PlayerMiddleOfStairs();
    void PlayerBottomOfStairs();
    void EscortStart();
    void EscortTurn1();
    void EscortTurn2();
    void EscortTurn3();
    void FirstBodyguardOut();
    void SecondBodyguardOut();
    void SetCarsOff();
    void AndSetOff();
    void HandbrakeTurn1();
    void AllStop1();
    void AllStop2();
    void EverybodyOut();
    void RepositionCars();
    void VivirHit();
    void ShotSound();
    void SequenceEndSkipped();

    // --- EverybodyOut's timers ---
    void Out2();
    void Out4();
    void Shoot1();
    void BodyShoot1();
    void BodyRun();
    void PlayerRoll();

    bool skipped = false;
    DynamicProp plane;
    DynamicProp shadow;
    cHeldCallbackHandle doneHandle{*this};
    cHeldCallbackHandle skipHandle{*this};
    int32_t slot = -1;
    Ped bodyguard1;
    Ped bodyguard2;
    std::array<Ped, kGunmen> gunmen{};
    Vehicle gangCar1;
    Vehicle gangCar2;
    Vehicle escortCar;
    ModelRequest gangModel;
    ModelRequest escortModel;
    Area airport;
    // Set by End: the scene's people and cars are gone.
    bool ended = false;
};

class cIntroDrive : public cScriptSequence<cIntroDrive, 1u, 10u> {
public:
    static constexpr const char* kLineFormat = "CSS_KEN_A01_DriveText_%.2i.seq";
    // The frame's height less the bar the movie leaves free at the bottom.
    static constexpr int32_t kMovieHeightLess = 80;

    // --- states ---
    void StartMovie();
    void StartSequence();
    void PlayNextLine();
    void EndedSequence();
    void LoadTheFakeSequence();
    void DoEnd();
    void Finish();

    std::array<int32_t, kCreditLines> lineTimes{};
    int32_t lineIndex = 0;
    bool lineStarted = false;
    int32_t fakeDriveSlot = -1;
    uint8_t ownerFlag = 0;
    int32_t currentSlot = -1;
    cHeldCallbackHandle doneHandle{*this};
};

// Where the plunge leaves the hero: hidden, under the harbour's water.
inline constexpr sFixedVector kUnderWater{-1390305, 112558, -30720};
inline constexpr const char* kSplashScene = "CSS_Ken_A01_Splash.seq";

class cCarInWater : public cScriptSequence<cCarInWater, 2u, 10u> {
public:
    static constexpr uint32_t kMission = 945;
    static constexpr int32_t kOccupants = 3;

    void Start(const sCallbackHandle& done);
    ~cCarInWater() override;

    // --- states ---
    void ResourcesLoaded();
    void Begin();
    void IntroSetup();
    void IntroFinished();
    void HandbrakeTurn();
    void JumpOutOfVehicle();
    void JumpOutOfVehicle2();
    void RemoveVehicles();
    void RemoveCollision();
    void SlowDown();
    void SequenceEnd();
    void Skipped();
    void SkipFadedOut();
    void End();
    void FadedOutAfterImpact();
    void WaitedBeforeDisplaySinkingCar();
    void DisplaySinkingCar();
    void WaitBeforeIntroEndFinished();
    void IntroEndFinished();
    void Finish();

    bool skipped = false;
    ModelRequest carModel;
    Vehicle car;
    std::array<Ped, kOccupants> occupants{};
    int32_t slot = -1;
    cHeldCallbackHandle doneHandle{*this};
    FadeOutAndFadeIn* fade = nullptr;
    // Set once the scene's end has begun: a later end or skip event of the
    // sequence, which plays on, changes nothing.
    bool ending = false;

private:
    void RemoveScene();
};

class cLeaveWater : public cScriptSequence<cLeaveWater, 1u, 10u> {
public:
    // --- states ---
    void Begin();
    void IntroFinished();
    void StartBlueWidescreen();
    void BackToNormalWidescreen();
    void SequenceEnd();
    void IntroEndFinished();
    void Finish();

    int32_t slot = -1;
    cHeldCallbackHandle doneHandle{*this};
};

class cInWaterHelpText : public cScriptProcess<cInWaterHelpText, 10u> {
public:
    static constexpr uint16_t kSwimText = 1327;
    static constexpr uint16_t kShoreText = 378;
    static constexpr int32_t kShownFrames = 210;
    static constexpr int32_t kRetryFrames = 30;

    void Start();
    void ProcessHelp();
    void CleanUp();

    int32_t step = 0;
};

}  // namespace kena01
