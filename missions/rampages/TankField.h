#pragma once
// The tank field: a timed run in a tank through 39 checkpoints in the
// arena, with bonus targets that take 10 seconds off the clock when
// destroyed and penalty vehicles that add 10. An intro previews the course,
// a countdown starts the clock, and the results screen shows the raw time,
// the bonuses, the penalties, the final time and the time for the next
// medal. Leaving the tank or the arena, sinking it, quitting, death and
// arrest end the run early.

#include <array>
#include <cstdint>
#include <span>

#include "script/library/AmbientQuit.h"
#include "script/library/FadeOutAndFadeIn.h"
#include "script/runtime/HeldCallbackHandle.h"
#include "script/runtime/HudCounterHandle.h"
#include "script/runtime/Location.h"
#include "script/runtime/ModelRequest.h"
#include "script/runtime/PedHandle.h"
#include "script/runtime/DynamicPropHandle.h"
#include "script/runtime/ScriptProcess.h"
#include "script/runtime/ScriptSequences.h"
#include "script/runtime/ScriptText.h"
#include "script/runtime/VehicleHandle.h"

class Script;

namespace tankfield {

inline constexpr uint32_t kMissionId = 831;
inline constexpr int32_t kDescriptor = 12;
inline constexpr uint32_t kActivity = 23;
// The tank field's best time is the progress record's single value 23.
inline constexpr uint32_t kBestTimeEntry = 23;
inline constexpr const char* kTextTable = "TFIELD";
inline constexpr const char* kIntroSequence = "CSS_Tankfield_Intro.seq";

inline constexpr int32_t kCheckpoints = 39;
inline constexpr int32_t kTargets = 31;
inline constexpr int32_t kTimeLimitFrames = 108000;
inline constexpr int32_t kTimeBonusSeconds = 10;
inline constexpr int32_t kMedalCash = 200;

inline constexpr int32_t kTankModel = 7;
inline constexpr int32_t kBonusModel = 0;
inline constexpr int32_t kPenaltyModel = 2;
inline constexpr int32_t kVazuvarModel = 58;
// The vehicle category of a tank the player may already sit in.
inline constexpr int32_t kTankCategory = 5;

// The course's fixed places (4.12).
inline constexpr sFixedVector kArenaCentre{6690242, -994161, 0};
inline constexpr sFixedVector kArenaHalfSizes{1095270, 996331, 0};
inline constexpr sFixedVector kTankStart{6676316, -883097, 0};
inline constexpr sFixedVector kDropOff{6691921, -890552, 0};
inline constexpr sFixedVector kParkedTank{6676889, -869498, 0};
inline constexpr sFixedVector kVazuvarSpot{6623232, -839680, 0};
inline constexpr sFixedVector kPreviewSpot{6839541, -1031905, 0};

std::span<const sFixedVector, kCheckpoints> Checkpoints();
// The finish flag's heading at each checkpoint.
int32_t FinishPropHeading(int32_t checkpoint);

// One target slot's rules; escape 0 never drives off.
struct sTargetRow {
    bool penalty = false;
    int32_t spawn = 0;
    int32_t escape = 0;
    int32_t remove = 0;
    sFixedVector spot{};
    int32_t heading = 0;
    sFixedVector escapePoint{};
    int32_t driveValue = 0;
};
std::span<const sTargetRow, kTargets> TargetRows();

// The run's verdict from the stored medal level and best time and the
// first clock's whole seconds T.
struct sVerdict {
    int32_t medalLevel = 0;
    bool medalWon = false;
    bool newBest = false;
};
sVerdict JudgeRun(int32_t heldLevel, int32_t storedBest, int32_t seconds);
// The objective at the start for the stored best time.
uint16_t BestTimeMessage(int32_t storedBest);
// The results' next-target line: its text and the target seconds (the
// stored best at level 3); false when no line shows (gold with a new best).
bool NextTargetLine(int32_t level, bool newBest, int32_t storedBest, uint16_t& text, int32_t& seconds);
// The second clock's frames after the first was set to whole seconds:
// its part-second goes as the first's did.
inline int32_t DropPartSecond(int32_t frames) { return frames / 30 * 30; }

class cTankField;

// The plus-or-minus-seconds popup over a destroyed target's wreck: drawn
// every frame for 45 frames, then every other frame for 15.
class cPointDataDisplay : public cScriptProcess<cPointDataDisplay, 10u> {
public:
    static constexpr int32_t kSteadyFrames = 45;
    static constexpr int32_t kShowFrames = 60;

    // Shows the popup over the point from this frame.
    void Show(const sFixedVector& wreck, bool bonusTarget);
    void Update();

    bool bonus = false;
    int32_t endFrame = 0;
    int32_t steadyUntil = 0;
    bool blink = true;
    bool off = true;
    bool showing = false;
    int32_t screenX = 0;
    int32_t screenY = 0;
    sFixedVector wreckPosition{};
    // Frames the popup was drawn in, for its watchers.
    int32_t drawnFrames = 0;
};

class cTargetVehicle : public cScriptProcess<cTargetVehicle, 10u> {
public:
    void Spawn(int32_t slot, const ModelRequest& model, const sCallbackHandle& death, bool blipNow);
    void Escape();
    void Remove(bool deleteVehicle);
    void AddBlip();
    void HaveDied();
    void HaveEscaped();

    Vehicle vehicle;
    Ped driver;
    Marker blip;
    sFixedVector escapePoint{};
    int32_t driveValue = 0;
    bool active = false;
    bool penalty = false;
    int32_t spawnIndex = 0;
    int32_t escapeIndex = 0;
    int32_t removalIndex = 0;
    cHeldCallbackHandle deathHandle{*this};
    cPointDataDisplay popup;
};

// The course preview while the intro sequence plays.
class cCutscene_Intro : public cScriptSequence<cCutscene_Intro, 1u, 10u> {
public:
    cCutscene_Intro() = default;
    ~cCutscene_Intro() override;
    cCutscene_Intro(const cCutscene_Intro&) = delete;
    cCutscene_Intro& operator=(const cCutscene_Intro&) = delete;

    void Start(const sCallbackHandle& done, const ModelRequest& model);
    void SceneIn_Setup();
    void SceneIn_Finished();
    void EndOfCutscene();
    void SceneOut_Setup();
    void SceneOut_Finished();

    int32_t slot = kRefusedSlot;
    cHeldCallbackHandle doneHandle{*this};
    ModelRequest targetModel;
    Vehicle previewVehicle;
    Marker vehicleBlip;
    Marker checkpointMarker;
    Marker nextMarker;
    FadeOutAndFadeIn* fade = nullptr;
};

class cCountdown : public cScriptProcess<cCountdown, 10u> {
public:
    void Start();
    void Three();
    void Two();
    void One();
    void Go();
    void Clear();

    cHeldCallbackHandle goHandle{*this};
    // The step on screen: each replaces the one before, Clear takes the
    // last away.
    ScriptTextRef shown{};

private:
    void ShowStep(uint16_t text, int32_t sound);
};

// Owns the first run clock and reports once when it reaches the limit,
// testing it in whole seconds every 10 frames.
class cVisibleTimer : public cScriptProcess<cVisibleTimer, 10u> {
public:
    static constexpr int32_t kPollFrames = 10;

    void Start(const sCallbackHandle& limitHit, int32_t frames);
    void CheckTimer();

    cHeldCallbackHandle limitHandle{*this};
    HudCounter clock;
    int32_t limitFrames = 0;
    int32_t limitSeconds = 0;
};

// The results of a finished run, then the verdict handed back.
class cCutscene_Outro : public cScriptProcess<cCutscene_Outro, 10u> {
public:
    static constexpr int32_t kLineFrames = 15;
    static constexpr int32_t kShowFrames = 300;

    void OnEnterState() override {}
    void Start(const sCallbackHandle& setup, const sCallbackHandle& verdict, int32_t medal, int32_t finalMin,
               int32_t finalSec, int32_t rawMin, int32_t rawSec, int32_t bonuses, int32_t penalties, bool best);
    void Setup();
    void SetCameraAtStart();
    void State1();
    void State2();
    void State3();
    void State4();
    void Finished();
    void Cleanup();
    void EndOfCutscene();
    void ShowAll();
    void ShowFinalTime();

    cHeldCallbackHandle verdictHandle{*this};
    cHeldCallbackHandle setupHandle{*this};
    int32_t finalMinutes = 0;
    int32_t finalSeconds = 0;
    std::array<int32_t, 3> finalArgs{};
    int32_t rawMinutes = 0;
    int32_t rawSeconds = 0;
    std::array<int32_t, 3> rawArgs{};
    std::array<int32_t, 3> targetArgs{};
    int32_t bonusCount = 0;
    int32_t penaltyCount = 0;
    bool newBest = false;
    int32_t medalLevel = 0;
    // Raw, bonus, penalty, final, new-best and next-target lines.
    std::array<ScriptTextRef, 6> lines{};

private:
    void ClearLines();
};

class cTankField : public cScriptProcess<cTankField, 10u> {
public:
    cTankField() = default;
    cTankField(const cTankField&) = delete;
    cTankField& operator=(const cTankField&) = delete;
    ~cTankField() override = default;

    void Begin();
    void OnEnterState() override;

    void LoadingResources();
    void DoSetup();
    void ClearCourseAreas();
    void InitTargetTable();
    void CreateTank();
    void FinishSetUp();
    void StartRace();
    void Countdown();
    void Go();
    void Stage1Setup();
    void Stage1();
    // True when the course is complete.
    bool StepCheckpoint(int32_t limit);
    void UpdateTargets();
    void DoTimeBonus();
    void DoTimePenalty();
    void DisplayCannonHelp();
    void TimerLimitHit();
    void OddjobFinished();
    void CleanupTargets();
    void PassedOrFailed();
    void Passed();
    void PlayerDead();
    void PlayerBusted();
    void LeftTank();
    void LeftBoundary();
    void InWater();
    void Quit();
    void Failed();
    void Cleanup();
    void CleanupFadedOut();
    void CleanupFadedOutLoadedVazuvar();
    void CleanupFadedOutCreateVazuvar();
    void AwardMedal();
    void CleanupFadedIn();
    void ReportEnd();

    int32_t checkpointIndex = 0;
    int32_t timeLimit = 0;
    bool passed = false;
    bool finished = false;
    bool bonusHelpShown = false;
    bool penaltyHelpShown = false;
    int32_t targetCursor = 0;
    int32_t penaltyCount = 0;
    int32_t bonusCount = 0;
    bool quitPromptStarted = false;
    bool newBest = false;
    bool medalWon = false;
    int32_t medalLevel = 0;
    Vehicle tank;
    Vehicle vazuvar;
    Area checkpointArea;
    Marker checkpointMarker;
    Marker nextMarker;
    Area arena;
    int32_t failReason = 0;
    int32_t savedWantedLevel = 0;
    cVisibleTimer visibleTimer;
    HudCounter secondClock;
    ModelRequest tankModel;
    ModelRequest bonusModel;
    ModelRequest penaltyModel;
    ModelRequest vazuvarModel;
    cCutscene_Intro intro;
    cCutscene_Outro outro;
    cCountdown countdown;
    cAmbientQuit quitPrompt;
    DynamicProp finishProp;
    std::array<cTargetVehicle, kTargets> targets;
    // The medal was paid: the clean-up's last steps run it only once.
    bool medalAwarded = false;

private:
    void LockPlayer(bool pda);
    void UnlockPlayer(bool pda);
    void StopClocks();
    void ClearCourse();
    void RemoveTargets();
    void FadeOutInto(const sCallbackHandle& next);
};

Script& TankFieldModule();

}  // namespace tankfield

// Puts the tank field's module into its row of the module table.
void RegisterTankFieldModule();
