// KEN_A02's training at the dojo: the unarmed check, punches, roundhouse
// kicks, flying kicks, the pistol scene and pickup, the weapon switch, the
// shooting that breaks the dummy, and the dojo's release.

#include "engine/core/FrameCounters.h"
#include "gui/controls/TouchLayer.h"
#include "missions/ken_a/kena02.h"
#include "missions/main/ContextHelp.h"
#include "script/runtime/CameraCommands.h"
#include "script/runtime/HUDText.h"
#include "script/runtime/HelpText.h"
#include "script/runtime/PickupCreation.h"
#include "script/runtime/PlayerIndexHandle.h"
#include "script/runtime/ScriptPlayer.h"
#include "script/runtime/ScriptSwitches.h"
#include "script/runtime/StatisticsCommands.h"

namespace kena02 {

namespace {

constexpr int32_t kFirstPlayer = 0;
// Objectives and centred texts share this length, so a change here alters both.
constexpr int32_t kObjectiveFrames = 210;
constexpr int32_t kCentredColour = 1;
constexpr int32_t kInsideTolerance = 4096;
// Frames left between one step's text and the next step's help. ReleaseDojo also waits this long
// before the dumpster is made.
constexpr int32_t kStepPause = 30;
constexpr float kControlSeconds = 7.0f;
constexpr double kFlyKickPictureSeconds = 5.0;
// The on-screen controls and the picture the training points at.
constexpr int32_t kFlyKickControl = 1;
constexpr int32_t kWeaponControl = 10;
constexpr int32_t kAttackControl = 11;
constexpr int32_t kFlyKickPicture = 0;
constexpr int32_t kLingNodAnimA = 274;
constexpr int32_t kLingNodAnimB = 246;
constexpr int32_t kPistolPickup = 7;
constexpr int32_t kBlipKind = 4;
constexpr int32_t kBlipPulse = 1;
constexpr int32_t kDummyFullHealth = 127;
constexpr int32_t kBreakableClass = 8;
constexpr uint8_t kByteOn = 100;
constexpr int32_t kFov = 30;
constexpr sFixedVector kZoomCircleCentre{1404149, -388833, 0};
constexpr int32_t kZoomCircleRadius = 20480;
constexpr int32_t kDojoDoorRadius = 24576;
constexpr int32_t kDumpsterRadius = 40960;
constexpr sFixedVector kDojoInteriorCentre{1277316, -429649, 0};
constexpr sFixedVector kDojoInteriorHalfSizes{52408, 232550, 0};
constexpr sFixedVector kReleaseClearCentre{2137559, -209264, 0};
constexpr sFixedVector kReleaseClearHalfSizes{182661, 109527, 0};

const ScriptPlayer& Player() { return GetScriptPlayer(kFirstPlayer); }
void ShowObjective(uint16_t textId) { PrintObjective(textId, kObjectiveFrames, true, true); }
void ShowCentred(uint16_t textId) { PrintCentredText(textId, 0, kObjectiveFrames, kCentredColour); }
int32_t Now() { return static_cast<int32_t>(ScriptFrameCounter()); }

// Subtraction and squaring are both done in 64 bits, because coordinates here run past a million:
// a difference of 50000 squares to 2500000000, more than a signed 32-bit value holds. The result
// stays squared, so callers compare it with a squared range.
int64_t DistanceSquared3D(const sFixedVector& a, const sFixedVector& b) {
    const int64_t dx = static_cast<int64_t>(a.x) - b.x;
    const int64_t dy = static_cast<int64_t>(a.y) - b.y;
    const int64_t dz = static_cast<int64_t>(a.z) - b.z;
    return dx * dx + dy * dy + dz * dz;
}

}  // namespace

// --- helpers ------------------------------------------------------------------

bool cKEN_A02::IsPlayerInside() const { return trainingArea.ContainsEntity(Player().GetEntity(), kInsideTolerance); }

// Slot 0 is the fists' slot; bare fists, no weapon at all, answer the
// current-slot word.
bool cKEN_A02::IsUsingFists() const {
    const int32_t slot = Player().GetCurrentWeaponSlot();
    return slot == kFistsSlot || slot == Ped::kCurrentSlot;
}

// The punch and kick callbacks ask this before counting, so a move counts only when the dummy
// names the player as its last damager and reports damage. The validity test stands first because
// the other two query the prop.
bool cKEN_A02::IsMeleeHitByPlayer() const {
    const DynamicProp& prop = dummy.prop;
    return prop.IsValid() && prop.GetLastDamager().Equals(Player()) && prop.WasDamaged();
}

// Makes the dummy a target again. The first, sixth, seventh and ninth flags are off here; DummyOff
// turns on all but the ninth, and ShowShootingHelp differs from this set only in the seventh. Keep
// the three sets in step when one changes.
void cKEN_A02::DummyOn() {
    const DynamicProp& prop = dummy.prop;
    if (!prop.IsValid()) return;
    prop.SetTargetable(true);
    prop.SetScriptByte(0);
    prop.SetProofs(false, true, true, true, true, false, false, true, false);
}

// Undone by DummyOn, so a path that calls this has to reach DummyOn again before the next hits are
// to count.
void cKEN_A02::DummyOff() {
    const DynamicProp& prop = dummy.prop;
    if (!prop.IsValid()) return;
    prop.SetTargetable(false);
    prop.SetProofs(true, true, true, true, true, true, true, true, false);
}

void cKEN_A02::ClearTexts() {
    ClearAllObjectives();
    ClearObjective();
    ClearHelp();
}

void cKEN_A02::ShowStepHelp(uint16_t textId, int32_t control) {
    ContextHelp().ShowHelp(textId, true, 0, true);
    TouchControlLayer::StartControlTimer(control, kControlSeconds);
}

// Leaves hitCounter alone, so a player who walks out and comes back keeps his hits but has to wait
// out the step's minimum time again.
void cKEN_A02::ClearStepTimers() {
    timerPassed = timerPassedCompanion = 0;
    passAllowed = 0;
}

// A latch: once timerPassed is 1, later calls do nothing until ClearStepTimers. The comparison is
// strict, so with a deadline of 1000 a call at frame 1000 leaves it 0 and one at 1001 sets it.
void cKEN_A02::StampHelpTime() {
    if (timerPassed != 0) return;
    frameStamp = Now();
    if (frameStamp > deadline) timerPassed = 1;
}

// Moves the marker from the dummy to the teacher and leaves the counters untouched. It enters no
// state itself: the caller has to enter the matching way-back state, or nothing would watch for
// the player's return.
void cKEN_A02::SendPlayerBack() {
    ClearTexts();
    ShowObjective(kTextBackToTraining);
    dummy.blip.Clear();
    teacher.ShowBlip();
}

void cKEN_A02::CreateTrainingPistol() {
    trainingPistol = creation::CreatePickup(kPistolPickup, kPistolSpot, kUnlimited, 0, 0);
}

// --- the start of the lesson -----------------------------------------------------

void cKEN_A02::DoWeaponIntro() {
    // Started, so that its hook hears Ling's death and damage.
    cTeacher::Create(teacher, 1);
    // Handles, area and Ling are all set before Begin is entered, so the scene can use them from
    // its first step. finishHandle is the way on to SetUpCombatTutorial; without it the lesson
    // would not start.
    weaponIntro.finishHandle = MakeCallback(MVK_SCRIPT_FN(cKEN_A02::SetUpCombatTutorial));
    weaponIntro.cameraHandle = MakeCallback(MVK_SCRIPT_FN(cKEN_A02::SetForceCam));
    weaponIntro.trainingArea.SetCentreSize(kTrainingCentre, kTrainingHalfSizes);
    weaponIntro.ling.Assign(teacher.ling);
    weaponIntro.SetState(MVK_SCRIPT_FN(cWeaponIntro::Begin));
}

void cKEN_A02::SetForceCam() {
    forceCam.fov = kFov;
    forceCam.saved = false;
    forceCam.trainingArea.SetCentreSize(kTrainingCentre, kTrainingHalfSizes);
    forceCam.zoomCircle.SetCentreRadius(kZoomCircleCentre, kZoomCircleRadius);
    forceCam.zoomEnabled = true;
    // The camera process is parked first and then told outright that the player has entered,
    // instead of waiting for him to cross the area's edge.
    forceCam.SetState(MVK_SCRIPT_FN(cForceCam::NoState));
    forceCam.PlayerEnteredArea();
}

void cKEN_A02::SetUpCombatTutorial() {
    ShowCentred(kTextTrainingStarts);
    dojoInteriorArea.SetCentreSize(kDojoInteriorCentre, kDojoInteriorHalfSizes);
    // Spawning and nodes stay off for the whole lesson, until ReleaseDojo turns them on again and
    // releases the area. The two places have to change together.
    if (dojoInteriorArea.IsValid()) {
        dojoInteriorArea.Clear(false, true, false, false, false);
        dojoInteriorArea.SetSpawningOff(true);
        dojoInteriorArea.SetNodesOff(true);
    }
    trainingArea.Clear(true, false, false, false, false);
    teacher.WatchTraining();
    DummyOn();
    // A player with a weapon out is first told to put it away; one already on his fists skips that
    // step and its minimum time.
    if (!IsUsingFists()) {
        SetState(MVK_SCRIPT_FN(cKEN_A02::ShowUnarmedHelp));
    } else {
        SetState(MVK_SCRIPT_FN(cKEN_A02::SetUpPunching));
    }
}

void cKEN_A02::ShowUnarmedHelp() {
    ClearTexts();
    ShowStepHelp(kTextUnarmedHelp, kWeaponControl);
    // Keeps the help up for at least kHelpMinimum frames, even for a player who changes to his
    // fists at once. The poll tests it through StampHelpTime.
    deadline = Now() + kHelpMinimum;
    ClearStepTimers();
    SetState(MVK_SCRIPT_FN(cKEN_A02::WaitUntilPlayerUsingFists));
}

void cKEN_A02::WaitUntilPlayerUsingFists() {
    // Returning without arming a new wait ends this poll, so the step does not move on once Ling
    // has been attacked.
    if (IsLingAttacked()) return;
    if (!IsPlayerInside()) {
        ClearCallbacks();
        SendPlayerBack();
        SetState(MVK_SCRIPT_FN(cKEN_A02::GetBackToUsingFists));
        return;
    }
    StampHelpTime();
    if (timerPassed != 0 && IsUsingFists()) {
        // Cleared before the pause is armed; the other way round the pause would be dropped with
        // the rest and the lesson would stop here.
        ClearCallbacks();
        ClearTexts();
        WaitFrames(kStepPause, MakeCallback(MVK_SCRIPT_FN(cKEN_A02::SetUpPunching)));
        return;
    }
    WaitFrames(kPollFrames, MakeCallback(MVK_SCRIPT_FN(cKEN_A02::WaitUntilPlayerUsingFists)));
}

void cKEN_A02::GetBackToUsingFists() {
    Player().OnNearPoint(kReturnPoint, kReturnRange, MakeCallback(MVK_SCRIPT_FN(cKEN_A02::PlayerBackUsingFists)));
}

void cKEN_A02::PlayerBackUsingFists() {
    // Being near the return point does not prove that he is inside the training area, so the area
    // is tested again. If he is still outside, the watch for his return starts afresh.
    if (!IsPlayerInside()) {
        SetState(MVK_SCRIPT_FN(cKEN_A02::GetBackToUsingFists));
        return;
    }
    if (IsUsingFists()) {
        SetState(MVK_SCRIPT_FN(cKEN_A02::SetUpPunching));
        return;
    }
    ClearCallbacks();
    teacher.blip.Clear();
    SetState(MVK_SCRIPT_FN(cKEN_A02::ShowUnarmedHelp));
}

// --- punches ---------------------------------------------------------------------

void cKEN_A02::SetUpPunching() {
    // Reset here and not in ShowPunchingHelp, because PlayerBackPunching re-enters there and the
    // punches already landed are kept.
    hitCounter = 0;
    dummy.ShowBlip();
    DummyOn();
    SetState(MVK_SCRIPT_FN(cKEN_A02::ShowPunchingHelp));
}

void cKEN_A02::ShowPunchingHelp() {
    ClearTexts();
    ShowStepHelp(kTextPunchHelp, kAttackControl);
    ClearStepTimers();
    SetState(MVK_SCRIPT_FN(cKEN_A02::CountPunches));
}

// Arms what can end or interrupt the step: a punch, leaving the area and the minimum time.
// PunchesCanBePassed enters it again if punches are missing; passAllowed is 1 by then, so the
// minimum is not waited for twice.
void cKEN_A02::CountPunches() {
    if (IsLingAttacked()) return;
    Player().OnPunch(MakeCallback(MVK_SCRIPT_FN(cKEN_A02::PlayerHasPunched)));
    if (IsPlayerInside()) {
        Player().OnLeaveArea(trainingArea, MakeCallback(MVK_SCRIPT_FN(cKEN_A02::PlayerLeftPunching)));
    }
    if (passAllowed == 0) WaitFrames(kStepMinimum, MakeCallback(MVK_SCRIPT_FN(cKEN_A02::PunchesCanBePassed)));
}

// The count and the minimum time must both be met, and whichever comes last moves on. If the final
// punch lands early, passAllowed is still 0 and nothing happens here; PunchesCanBePassed then
// finds the count full. The hook is not armed again here, so counting several punches relies on it
// staying armed after it fires.
void cKEN_A02::PlayerHasPunched() {
    if (!IsMeleeHitByPlayer()) return;
    ++hitCounter;
    if (hitCounter >= kPunches && passAllowed != 0) SetState(MVK_SCRIPT_FN(cKEN_A02::WaitBeforeRoundhouseText));
}

void cKEN_A02::PunchesCanBePassed() {
    passAllowed = 1;
    if (hitCounter < kPunches) {
        SetState(MVK_SCRIPT_FN(cKEN_A02::CountPunches));
    } else {
        SetState(MVK_SCRIPT_FN(cKEN_A02::WaitBeforeRoundhouseText));
    }
}

void cKEN_A02::PlayerLeftPunching() {
    if (IsLingAttacked()) return;
    SendPlayerBack();
    SetState(MVK_SCRIPT_FN(cKEN_A02::GoBackToPunching));
}

void cKEN_A02::GoBackToPunching() {
    Player().OnNearPoint(kReturnPoint, kReturnRange, MakeCallback(MVK_SCRIPT_FN(cKEN_A02::PlayerBackPunching)));
}

// Reverses the marker swap of SendPlayerBack and goes through the help again, which starts the
// minimum time anew while hitCounter keeps its value.
void cKEN_A02::PlayerBackPunching() {
    if (!IsPlayerInside()) {
        SetState(MVK_SCRIPT_FN(cKEN_A02::GoBackToPunching));
        return;
    }
    ClearCallbacks();
    teacher.blip.Clear();
    dummy.ShowBlip();
    DummyOn();
    SetState(MVK_SCRIPT_FN(cKEN_A02::ShowPunchingHelp));
}

// --- roundhouse kicks --------------------------------------------------------------

void cKEN_A02::WaitBeforeRoundhouseText() {
    ClearTexts();
    // One counter serves punches, both kinds of kick and shots. Without the reset the punches
    // would count towards the roundhouse kicks.
    hitCounter = 0;
    WaitFrames(kStepPause, MakeCallback(MVK_SCRIPT_FN(cKEN_A02::ShowRoundhouseHelp)));
}

void cKEN_A02::ShowRoundhouseHelp() {
    ClearTexts();
    ShowStepHelp(kTextRoundhouseHelp, kAttackControl);
    // Puts passAllowed back to 0, which the punching step left at 1. Otherwise CountRoundhouse
    // would not arm the minimum time and the step could end as soon as the kicks were done.
    ClearStepTimers();
    SetState(MVK_SCRIPT_FN(cKEN_A02::CountRoundhouse));
}

void cKEN_A02::CountRoundhouse() {
    if (IsLingAttacked()) return;
    Player().OnRoundhouse(MakeCallback(MVK_SCRIPT_FN(cKEN_A02::PlayerDoneRoundhouse)));
    if (IsPlayerInside()) {
        Player().OnLeaveArea(trainingArea, MakeCallback(MVK_SCRIPT_FN(cKEN_A02::PlayerLeftRoundhouse)));
    }
    if (passAllowed == 0) WaitFrames(kStepMinimum, MakeCallback(MVK_SCRIPT_FN(cKEN_A02::RoundhouseCanBePassed)));
}

// A kick that fills the count before the minimum time is up is kept, and RoundhouseCanBePassed
// makes the move instead.
void cKEN_A02::PlayerDoneRoundhouse() {
    if (!IsMeleeHitByPlayer()) return;
    ++hitCounter;
    if (hitCounter >= kRoundhouses && passAllowed != 0) SetState(MVK_SCRIPT_FN(cKEN_A02::WaitBeforeFlyKickHelp));
}

void cKEN_A02::RoundhouseCanBePassed() {
    passAllowed = 1;
    if (hitCounter < kRoundhouses) {
        SetState(MVK_SCRIPT_FN(cKEN_A02::CountRoundhouse));
    } else {
        SetState(MVK_SCRIPT_FN(cKEN_A02::WaitBeforeFlyKickHelp));
    }
}

void cKEN_A02::PlayerLeftRoundhouse() {
    if (IsLingAttacked()) return;
    // Drops the kick hook and the minimum wait, so that neither can move the lesson on while he is
    // outside.
    ClearCallbacks();
    SendPlayerBack();
    SetState(MVK_SCRIPT_FN(cKEN_A02::GoBackToRoundhouse));
}

void cKEN_A02::GoBackToRoundhouse() {
    Player().OnNearPoint(kReturnPoint, kReturnRange, MakeCallback(MVK_SCRIPT_FN(cKEN_A02::PlayerBackRoundhousing)));
}

void cKEN_A02::PlayerBackRoundhousing() {
    if (!IsPlayerInside()) {
        SetState(MVK_SCRIPT_FN(cKEN_A02::GoBackToRoundhouse));
        return;
    }
    ClearCallbacks();
    ClearTexts();
    teacher.blip.Clear();
    dummy.ShowBlip();
    DummyOn();
    SetState(MVK_SCRIPT_FN(cKEN_A02::ShowRoundhouseHelp));
}

// --- flying kicks -------------------------------------------------------------------

void cKEN_A02::WaitBeforeFlyKickHelp() {
    ClearTexts();
    hitCounter = 0;
    WaitFrames(kStepPause, MakeCallback(MVK_SCRIPT_FN(cKEN_A02::ShowFlyKickHelp)));
}

void cKEN_A02::ShowFlyKickHelp() {
    ClearTexts();
    ShowStepHelp(kTextFlyKickHelp, kFlyKickControl);
    ClearStepTimers();
    SetState(MVK_SCRIPT_FN(cKEN_A02::CountFlyKicks));
}

// Each entry shows the picture for its 5 seconds, so it comes up again when FlyKicksCanBePassed
// returns here for missing kicks. An attack on Ling holds back only the kick hook; the other two
// are armed regardless.
void cKEN_A02::CountFlyKicks() {
    TouchControlLayer::ShowControllerHint(kFlyKickPicture, kFlyKickPictureSeconds);
    if (!IsLingAttacked()) Player().OnFlyKick(MakeCallback(MVK_SCRIPT_FN(cKEN_A02::PlayerDoneFlyingKick)));
    if (passAllowed == 0) WaitFrames(kStepMinimum, MakeCallback(MVK_SCRIPT_FN(cKEN_A02::FlyKicksCanBePassed)));
    Player().OnLeaveArea(trainingArea, MakeCallback(MVK_SCRIPT_FN(cKEN_A02::PlayerLeftFlykicks)));
}

void cKEN_A02::PlayerDoneFlyingKick() {
    if (!IsMeleeHitByPlayer()) return;
    ++hitCounter;
    if (hitCounter < kFlyKicks || passAllowed == 0 || IsLingAttacked()) return;
    ClearTexts();
    // Ling's animation plays only when a kick ends the step. If the minimum time ends it,
    // FlyKicksCanBePassed goes on without it.
    if (teacher.ling.IsValid()) teacher.ling.PlayAnimation(kLingNodAnimA, kLingNodAnimB, 0);
    dummy.blip.Clear();
    DummyOff();
    SetState(MVK_SCRIPT_FN(cKEN_A02::WaitStartPistolCutscene));
}

void cKEN_A02::FlyKicksCanBePassed() {
    passAllowed = 1;
    if (hitCounter < kFlyKicks) {
        SetState(MVK_SCRIPT_FN(cKEN_A02::CountFlyKicks));
        return;
    }
    if (IsLingAttacked()) return;
    ClearTexts();
    dummy.blip.Clear();
    DummyOff();
    SetState(MVK_SCRIPT_FN(cKEN_A02::WaitStartPistolCutscene));
}

// Also called directly by StartPistolCutscene, for a player who walked out during the wait before
// the scene.
void cKEN_A02::PlayerLeftFlykicks() {
    if (IsLingAttacked()) return;
    ClearCallbacks();
    SendPlayerBack();
    SetState(MVK_SCRIPT_FN(cKEN_A02::GoBackToFlykicks));
}

void cKEN_A02::GoBackToFlykicks() {
    Player().OnNearPoint(kReturnPoint, kReturnRange, MakeCallback(MVK_SCRIPT_FN(cKEN_A02::PlayerBackFlykicking)));
}

void cKEN_A02::PlayerBackFlykicking() {
    if (!IsPlayerInside()) {
        SetState(MVK_SCRIPT_FN(cKEN_A02::GoBackToFlykicks));
        return;
    }
    ClearTexts();
    teacher.blip.Clear();
    // He may have left after finishing the kicks but before the scene began. The kicks are not
    // asked for again, the dummy stays off and the wait for the scene restarts.
    if (hitCounter >= kFlyKicks && passAllowed != 0) {
        SetState(MVK_SCRIPT_FN(cKEN_A02::WaitStartPistolCutscene));
        return;
    }
    dummy.ShowBlip();
    DummyOn();
    SetState(MVK_SCRIPT_FN(cKEN_A02::ShowFlyKickHelp));
}

// --- the pistol ------------------------------------------------------------------------

void cKEN_A02::WaitStartPistolCutscene() {
    WaitFrames(kHelpMinimum, MakeCallback(MVK_SCRIPT_FN(cKEN_A02::StartPistolCutscene)));
}

void cKEN_A02::StartPistolCutscene() {
    if (!IsPlayerInside()) {
        PlayerLeftFlykicks();
        return;
    }
    if (IsLingAttacked()) return;
    dummy.blip.Clear();
    DummyOff();
    forceCam.zoomEnabled = false;
    // Paired with the (1, 1) call in SetUpPistolCollecting, which the scene reaches through
    // finishHandle. A scene that ended without that callback would leave this lock in force.
    Player().SetControlLock(0, 1);
    // MakePlayerFaceLing reads pistolSpot, which SetupScene sets, so the scene has to call
    // sceneHandle before turnHandle.
    flirt.finishHandle = MakeCallback(MVK_SCRIPT_FN(cKEN_A02::SetUpPistolCollecting));
    flirt.sceneHandle = MakeCallback(MVK_SCRIPT_FN(cKEN_A02::SetupScene));
    flirt.turnHandle = MakeCallback(MVK_SCRIPT_FN(cKEN_A02::MakePlayerFaceLing));
    flirt.gunHandle = MakeCallback(MVK_SCRIPT_FN(cKEN_A02::MakePistol));
    flirt.ling.Assign(teacher.ling);
    flirt.SetState(MVK_SCRIPT_FN(cFlirt::Begin));
}

void cKEN_A02::SetupScene() {
    if (dummy.prop.IsValid()) dummy.prop.SetCollisionMode(1);
    const int64_t range = kPistolSpotRange;
    // A player within range of the pistol's spot, its edge included, is walked to
    // kPistolWalkPoint, and pistolSpot records that he still has to turn to Ling. Farther off he
    // stays put and turns at once.
    if (DistanceSquared3D(Player().GetPosition(), kPistolSpot) <= range * range) {
        pistolSpot = 1;
        Player().GoToOnFoot(kPistolWalkPoint, 0);
    } else if (teacher.ling.IsValid()) {
        Player().TurnToFaceEntity(teacher.ling);
    }
}

// Turns just the player whom SetupScene sent walking; otherwise he was turned there already.
void cKEN_A02::MakePlayerFaceLing() {
    if (pistolSpot != 0 && teacher.ling.IsValid()) Player().TurnToFaceEntity(teacher.ling);
}

void cKEN_A02::MakePistol() { CreateTrainingPistol(); }

void cKEN_A02::SetUpPistolCollecting() {
    ShowCentred(kTextPistolLesson);
    if (dummy.prop.IsValid()) dummy.prop.SetCollisionMode(0);
    // Covers a scene that ended without leaving a valid pistol, since the step could not be taught
    // without one.
    if (!trainingPistol.IsValid()) CreateTrainingPistol();
    if (trainingPistol.IsValid()) pistolBlip = CreateMarkerOnEntity(trainingPistol, kBlipKind, kBlipPulse);
    Player().SetAutoEquipWeapons(true);
    Player().SetControlLock(1, 1);
    DummyOn();
    SetState(MVK_SCRIPT_FN(cKEN_A02::ShowCollectPistolHelp));
}

void cKEN_A02::ShowCollectPistolHelp() {
    ContextHelp().ShowHelp(kTextCollectPistol, true, 0, true);
    deadline = Now() + kHelpMinimum;
    ClearStepTimers();
    SetState(MVK_SCRIPT_FN(cKEN_A02::CollectPistol));
}

// Polls in two phases. Until the deadline it only notes the frame and clears the marker of a
// collected pistol; afterwards a pistol collected or gone ends the step. passAllowed is set in one
// poll and acted on in the next, because the second phase is the else branch.
void cKEN_A02::CollectPistol() {
    if (IsLingAttacked()) return;
    const ScriptPlayer& player = Player();
    if (passAllowed == 0) {
        frameStamp = Now();
        if (trainingPistol.IsValid() && trainingPistol.IsCollected()) pistolBlip.Clear();
        if (frameStamp > deadline) passAllowed = 1;
    } else if (!trainingPistol.IsValid() || trainingPistol.IsCollected()) {
        ClearCallbacks();
        ClearTexts();
        player.SetAutoEquipWeapons(true);
        pistolBlip.Clear();
        // Whatever the pickup gave, he goes on with unlimited rounds, so the shooting step cannot
        // run dry.
        if (player.GetWeaponAmmo(kPistolSlot) != kUnlimited) {
            player.RemoveWeapon(kPistolSlot);
            player.GiveWeapon(kPistol, kUnlimited, false);
        }
        SetState(MVK_SCRIPT_FN(cKEN_A02::WaitShowWeaponSwitchHelp));
        return;
    }
    // A pistol already full takes no more: one round less lets the
    // pickup be collected.
    const bool collected = !trainingPistol.IsValid() || trainingPistol.IsCollected();
    // Skipped once the pistol is collected, so that what he has just picked up is not swapped for
    // fewer rounds.
    if (!collected && player.GetWeaponAmmo(kPistolSlot) == kStockRounds) {
        player.RemoveWeapon(kPistolSlot);
        player.GiveWeapon(kPistol, kTrainingRounds, false);
    }
    WaitFrames(kPollFrames, MakeCallback(MVK_SCRIPT_FN(cKEN_A02::CollectPistol)));
}

void cKEN_A02::WaitShowWeaponSwitchHelp() {
    WaitFrames(kStepPause, MakeCallback(MVK_SCRIPT_FN(cKEN_A02::ShowWeaponSwitchHelp)));
}

void cKEN_A02::ShowWeaponSwitchHelp() {
    ClearTexts();
    if (IsLingAttacked()) return;
    if (!IsUsingFists()) {
        ContextHelp().ShowHelp(kTextSwitchWeapon, true, 0, true);
    } else {
        ShowStepHelp(kTextSwitchToFists, kWeaponControl);
    }
    deadline = Now() + kHelpMinimum;
    ClearStepTimers();
    SetState(MVK_SCRIPT_FN(cKEN_A02::WaitUntilPlayerSwitchedWeapons));
}

void cKEN_A02::WaitUntilPlayerSwitchedWeapons() {
    if (!IsPlayerInside()) {
        if (IsLingAttacked()) return;
        ClearCallbacks();
        SendPlayerBack();
        DummyOff();
        SetState(MVK_SCRIPT_FN(cKEN_A02::GetBackToWeaponSwitching));
        return;
    }
    StampHelpTime();
    // Holding the pistol early is not enough, as the help has its minimum time. The counter is
    // zeroed here and not in ShowShootingHelp, so a player who leaves the shooting and returns
    // keeps his hits.
    if (timerPassed != 0 && Player().GetCurrentWeaponSlot() == kPistolSlot) {
        ClearCallbacks();
        ClearTexts();
        hitCounter = 0;
        Player().SetAutoEquipWeapons(false);
        WaitFrames(kStepPause, MakeCallback(MVK_SCRIPT_FN(cKEN_A02::ShowShootingHelp)));
        return;
    }
    WaitFrames(kPollFrames, MakeCallback(MVK_SCRIPT_FN(cKEN_A02::WaitUntilPlayerSwitchedWeapons)));
}

void cKEN_A02::GetBackToWeaponSwitching() {
    Player().OnNearPoint(kReturnPoint, kReturnRange,
                         MakeCallback(MVK_SCRIPT_FN(cKEN_A02::PlayerBackWeaponSwitching)));
}

void cKEN_A02::PlayerBackWeaponSwitching() {
    if (IsPlayerInside()) {
        ClearCallbacks();
        teacher.blip.Clear();
        DummyOn();
        SetState(MVK_SCRIPT_FN(cKEN_A02::ShowWeaponSwitchHelp));
        return;
    }
    // Still outside: the watch is armed again, unless Ling was attacked, in which case this chain
    // of states ends here.
    if (!IsLingAttacked()) SetState(MVK_SCRIPT_FN(cKEN_A02::GetBackToWeaponSwitching));
}

// --- shooting ---------------------------------------------------------------------------

void cKEN_A02::ShowShootingHelp() {
    ClearTexts();
    ShowStepHelp(kTextShootingHelp, kAttackControl);
    ClearStepTimers();
    dummy.ShowBlip();
    DummyOn();
    if (dummy.prop.IsValid()) {
        dummy.prop.SetTargetable(true);
        // Has to follow DummyOn, which turns the seventh flag off; this set turns it on for the
        // shooting.
        dummy.prop.SetProofs(false, true, true, true, true, false, true, true, false);
    }
    SetState(MVK_SCRIPT_FN(cKEN_A02::CountShots));
}

void cKEN_A02::CountShots() {
    // The count hangs on damage to the dummy and not on a move of the player, and there is no
    // minimum time, so the last hit ends the step at once.
    if (dummy.prop.IsValid()) dummy.prop.OnDamaged(MakeCallback(MVK_SCRIPT_FN(cKEN_A02::PlayerShotDummy)));
    if (IsPlayerInside()) {
        Player().OnLeaveArea(trainingArea, MakeCallback(MVK_SCRIPT_FN(cKEN_A02::PlayerLeftShootingDummy)));
    }
}

void cKEN_A02::PlayerShotDummy() {
    const DynamicProp& prop = dummy.prop;
    // A hit by anything but a bullet is healed back to 127 and not counted, so blows in this step
    // do not wear the dummy down.
    if (prop.IsValid() && prop.GetLastDamageType() != kBulletDamage) {
        prop.SetHealth(kDummyFullHealth);
        return;
    }
    CountTargetHit();
    ++hitCounter;
    // Hits below kBreakingShot are only counted, the hit equal to it makes the prop breakable, and
    // the next one cleans up and starts the outro. The step therefore takes kBreakingShot + 1
    // hits.
    if (hitCounter > kBreakingShot) {
        ClearCallbacks();
        dummy.CleanUp();
        ClearTexts();
        SetState(MVK_SCRIPT_FN(cKEN_A02::DoWeaponOutro));
        return;
    }
    if (hitCounter != kBreakingShot || !prop.IsValid()) return;
    // The class first: taking a class gives the prop that class's health,
    // and the seventh bullet is to leave it at 1.
    prop.SetPropClass(kBreakableClass);
    prop.SetHealth(1);
    prop.SetStateTopFlag(true);
    prop.SetTargetable(true);
    prop.SetProofs(false, true, true, true, true, false, true, true, false);
    // The dummy's own monitor lets go of the prop and keepHealthy is dropped, so that they do not
    // work against the health of 1 set above.
    dummy.monitor.ClearCallbacks();
    dummy.monitor.prop.Reset();
    dummy.keepHealthy = false;
}

void cKEN_A02::PlayerLeftShootingDummy() {
    if (IsLingAttacked()) return;
    ClearCallbacks();
    SendPlayerBack();
    DummyOff();
    SetState(MVK_SCRIPT_FN(cKEN_A02::GoBackToShooting));
}

void cKEN_A02::GoBackToShooting() {
    Player().OnNearPoint(kReturnPoint, kReturnRange, MakeCallback(MVK_SCRIPT_FN(cKEN_A02::PlayerBackShooting)));
}

void cKEN_A02::PlayerBackShooting() {
    if (!IsPlayerInside()) {
        SetState(MVK_SCRIPT_FN(cKEN_A02::GoBackToShooting));
        return;
    }
    ClearCallbacks();
    ClearTexts();
    teacher.blip.Clear();
    SetState(MVK_SCRIPT_FN(cKEN_A02::ShowShootingHelp));
}

// --- the end of the lesson -----------------------------------------------------------------

void cKEN_A02::DoWeaponOutro() {
    // The teacher's process is parked before the outro is given Ling, so that the two do not
    // direct Ling at the same time.
    teacher.SetState(MVK_SCRIPT_FN(cTeacher::NoState));
    weaponOutro.finishHandle = MakeCallback(MVK_SCRIPT_FN(cKEN_A02::SetStateReleaseDojo));
    weaponOutro.setUpHandle = MakeCallback(MVK_SCRIPT_FN(cKEN_A02::SetupOutro));
    weaponOutro.ling.Assign(teacher.ling);
    weaponOutro.SetState(MVK_SCRIPT_FN(cWeaponOutro::Begin));
}

void cKEN_A02::SetupOutro() {
    // The forced camera loses its callbacks before the game camera is restored; otherwise one of
    // them could take the camera back.
    forceCam.ClearCallbacks();
    Player().SetCameraSwitchEnabled(true);
    RestoreGameCamera(GetPlayer(kFirstPlayer), 1, 0, 0, 1);
    forceCam.SetState(MVK_SCRIPT_FN(cForceCam::NoState));
}

void cKEN_A02::SetStateReleaseDojo() { SetState(MVK_SCRIPT_FN(cKEN_A02::ReleaseDojo)); }

void cKEN_A02::ReleaseDojo() {
    if (teacher.ling.IsValid()) teacher.ling.SetVisible(true);
    // Turns back on what SetUpCombatTutorial switched off. This comes before Release, because the
    // switches are set through the area.
    if (dojoInteriorArea.IsValid()) {
        dojoInteriorArea.SetSpawningOff(false);
        dojoInteriorArea.SetNodesOff(false);
        dojoInteriorArea.Release();
    }
    dummy.CleanUp();
    forceCam.ClearCallbacks();
    Player().SetCameraSwitchEnabled(true);
    if (forceCam.trainingArea.IsValid()) forceCam.trainingArea.Release();
    SetPlayerByteE(kFirstPlayer, kByteOn);
    Player().RemoveWeapon(kPistolSlot);
    dojoDoorArea.SetCentreRadius(kDojoDoorCentre, kDojoDoorRadius);
    dojoDoorArea.Clear(true, false, false, false, false);
    dumpsterArea.SetCentreRadius(kDumpster, kDumpsterRadius);
    dumpsterArea.Clear(false, false, true, false, false);
    streetArea.Clear(true, false, false, false, false);
    streetArea.SetNodesOff(true);
    releaseClearArea.SetCentreSize(kReleaseClearCentre, kReleaseClearHalfSizes);
    releaseClearArea.Clear(true, false, false, false, false);
    ShowCentred(kTextTrainingDone);
    ShowObjective(kTextFollowLing);
    Player().SetControlLock(1, 1);
    if (teacher.ling.IsValid()) teacher.ling.SetForceRun(true);
    teacher.ShowBlip();
    // Both fields are set before the state is entered, so that TeacherGetToDumpster starts from
    // waypoint 0 with the lesson marked as over.
    teacher.afterTraining = true;
    teacher.waypointCounter = 0;
    teacher.SetState(MVK_SCRIPT_FN(cTeacher::TeacherGetToDumpster));
    WaitFrames(kStepPause, MakeCallback(MVK_SCRIPT_FN(cKEN_A02::SetStateMakeDumpster)));
}

}  // namespace kena02
