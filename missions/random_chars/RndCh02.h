/*
 * Declares the mission's process, its two scripted scenes and the positions, text numbers and
 * failure reasons they use. The process owns an intro and an outro as members and runs them in
 * turn, with the playable part in between. The scenes know nothing of the process: they receive
 * handles to the character and the car and report back through callback handles. Much of the data
 * is public so that the process can fill in a scene before it begins.
 */
#pragma once
// CRND_CH02, Giorgio: in the first encounter the player goes to a parked
// car, takes up position beside it on foot facing it and plants a bug (the
// bug mini-game), while neither Giorgio nor the car may come to harm; in
// the second he takes Giorgio to his corner. Each ends with an outro.

#include <array>
#include <cstdint>

#include "engine/foundation/FixedMath.h"
#include "missions/random_chars/Escort.h"
#include "missions/random_chars/RandomCharFrame.h"
#include "script/library/CutsceneBookend.h"
#include "script/runtime/HeldCallbackHandle.h"
#include "script/runtime/Location.h"
#include "script/runtime/MainScriptWorld.h"
#include "script/runtime/ModelRequest.h"
#include "script/runtime/PedHandle.h"
#include "script/runtime/ScriptProcess.h"
#include "script/runtime/ScriptSequences.h"
#include "script/runtime/VehicleHandle.h"

// A forward declaration is enough here, as the outro holds only pointers to it. The destructor
// that deletes them is defined in the source file.
class FadeOutAndFadeIn;

namespace rndch02 {

// This mission's entry in the shared table, which supplies its name, descriptor, text table and
// ped type.
inline constexpr const rndchar::sModule& kModule = rndchar::kModules[1];
inline constexpr int32_t kVariant = 1;
inline constexpr int32_t kCarModel = 21;
inline constexpr int32_t kBugApp = 84;

inline constexpr sFixedVector kCarPoint{-804659, -5091082, 0};
inline constexpr int32_t kCarHeading = 275;
// Lies 19538 from the car along x, about 4.8 units, at the same y. Moving one of the two points
// means checking the other, and the heading too.
inline constexpr sFixedVector kSpot{-785121, -5091082, 0};
inline constexpr int32_t kSpotHeading = 275;
inline constexpr int32_t kHeadingTolerance = 60;
inline constexpr sFixedVector kDestination{1548943, -2753740, 0};
// A plain number, not scaled by 4096 like the radii in the source file.
inline constexpr int32_t kArrivalRadius = 25;

// Numbers of texts in the table that Init loads, so they may be shown only after that call.
inline constexpr uint16_t kIntroSubtitle1 = 1327;
inline constexpr uint16_t kIntroSubtitle2 = 1328;
inline constexpr uint16_t kOutroSubtitle2 = 1329;
inline constexpr uint16_t kTitle1 = 1330;
inline constexpr uint16_t kTitle2 = 1331;
inline constexpr uint16_t kGoToCarText = 1332;
inline constexpr uint16_t kTakePositionText = 1333;
inline constexpr uint16_t kLeftBehindText = 1334;
inline constexpr uint16_t kTakeText = 1335;
inline constexpr uint16_t kGetOutText = 1336;
inline constexpr uint16_t kCarRouteText = 1337;
inline constexpr uint16_t kRouteText = 1338;
inline constexpr uint16_t kGiorgioDeadText = 1339;
inline constexpr uint16_t kCarDestroyedText = 1340;
inline constexpr uint16_t kCarDamagedText = 1341;
inline constexpr uint16_t kGiorgioLostText = 1342;

// Failed turns the reason into the closing text. Zero means none is recorded yet, and the checks
// for a first reason rely on that.
enum eReason : int32_t { kNoReason = 0, kGiorgioDead = 1, kCarDestroyed = 2, kCarDamaged = 3, kGiorgioLost = 4 };

// Plays the opening scene and then fires done. It works on its own handle to the ped, which it
// empties at the end without deleting him.
class cIntro : public cScriptSequence<cIntro, 1u, 10u> {
public:
    cIntro() = default;
    cIntro(const cIntro&) = delete;
    cIntro& operator=(const cIntro&) = delete;

    void Begin(const sCallbackHandle& doneHandle, const Ped& giorgio, int32_t encounterNumber);
    void SetStateToEndSequence();
    void EndSequence();

    cHeldCallbackHandle done{*this};
    Area area;
    Ped giorgio;
    int32_t encounter = 0;
    // Starts as the refused value, so it names no loaded sequence until Begin has run.
    int32_t slot = kRefusedSlot;
    int32_t subtitle = rndchar::kNoSubtitle;
};

// Plays the closing scene for either encounter. The caller fills in the public fields and both
// callback handles and then calls Begin. Whether the scene is watched or skipped, finished fires
// at its end.
class cOutro : public cScriptSequence<cOutro, 1u, 10u> {
public:
    static constexpr int32_t kExtraActors = 6;

    cOutro() = default;
    ~cOutro() override;
    cOutro(const cOutro&) = delete;
    cOutro& operator=(const cOutro&) = delete;

    void Begin();
    void CreateCarScene();
    void PlaySequenceNow();
    void Mission0_MoveVivir();
    void Mission0_NextPoint();
    void Mission0_CreateWife();
    void Mission0_DriveAway();
    void Mission0_DriveEnd();
    void Mission1_GiorgioWalkIn();
    void Mission1_AnotherPunter();
    void Mission1_GiorgioInCar();
    void Mission1_StartCarRocking();
    void Mission1_PunterOut();
    void SetStateToEndSequence();
    void EndSequence();
    void SkippedEnd();
    void SkippedSetup();
    void SkippedFinish();

    // Lets the outro have the mission's own ped deleted, which also empties the mission's handle
    // to him.
    cHeldCallbackHandle deleteGiorgio{*this};
    cHeldCallbackHandle finished{*this};
    // Borrowed, not owned: it points at the mission's carModel, which lives as long as the outro
    // because both are members of the same object.
    const ModelRequest* model = nullptr;
    Vehicle car;
    Ped giorgio;
    // The wife (encounter 1); the car's driver and the four punters
    // (encounter 2).
    std::array<Ped, kExtraActors> actors{};
    int32_t encounter = 0;
    int32_t slot = kRefusedSlot;
    int32_t subtitle = rndchar::kNoSubtitle;

private:
    void TidyUp();
    void ReleaseHold();
    FadeOutAndFadeIn* mFade = nullptr;
    // The skip's own fade: the scene's fade keeps its finished handle.
    FadeOutAndFadeIn* mSkipFade = nullptr;
    cCutsceneBookendHold mBookend;
};

// The main process. Most of its methods are states or the handlers that lead to them, and it keeps
// the world handles that Cleanup has to let go.
class cRND_CH02 : public cScriptProcess<cRND_CH02, 10u> {
public:
    cRND_CH02() = default;
    cRND_CH02(const cRND_CH02&) = delete;
    cRND_CH02& operator=(const cRND_CH02&) = delete;

    cIntro intro;
    cOutro outro;
    int32_t encounter = 0;
    cEscort escort;
    Ped giorgio;
    Vehicle car;
    ModelRequest carModel;
    Vehicle secondVehicle;
    // Reused by successive states: first the wide circle round the car, then the spot, then the
    // larger circle for getting out. It holds the area of the latest watch only.
    Area workArea;
    Marker carMarker;
    Marker spotMarker;
    // The first reason recorded by a failure in the bug encounter stays. While it is set, no new
    // watches are placed on the car or on Giorgio.
    int32_t failureReason = kNoReason;

    void Init();
    void OnEnterState() override;

    // --- states and handlers ---
    void DelayedStart();
    void ResourcesLoaded();
    void DoMission();
    void StartMission0();
    void NearCarMission0();
    void PlayerReachedCarMission0();
    void ExitVehicleMission0();
    void CheckMission0Heading();
    void StartBugMiniGame();
    void BugMiniGameCompleted();
    void StartMission1();
    void DoOutro();
    void DeleteGiorgio();
    void OutroFinished();
    void Passed();
    void Failed();
    void WaitBeforeGiorgioDead();
    void GiorgioDead();
    void KillGiorgio();
    void WaitBeforeHookerCarDead();
    void HookerCarDead();
    void WaitBeforeHookerCarDamaged();
    void HookerCarDamaged();
    void SetStateToFailed();
    void SetStateToPassed();
    void SetStateToNearCarMission0();
    void SetStateToBugMiniGameCompleted();
    void SetStateToWaitBeforeGiorgioDead();
    void SetStateToWaitBeforeHookerCarDead();
    void SetStateToWaitBeforeHookerCarDamaged();

private:
    void CarWatch();
    void ClearCarObjectives();
    void LeaveBugGame();
    void FailAfterWait(int32_t reason);
    void Cleanup();
    // Taxi settings as they were before the mission, saved in Init and put back by Cleanup.
    sAmbientServices mServices{};
};

// The running module's main process, or null.
cRND_CH02* RunningMission();
void RegisterRndCh02Module();

}  // namespace rndch02
