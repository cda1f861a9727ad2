/*
 * Runs the getaway mission as a chain of states driven by callbacks. Once the car's model is
 * loaded the intro plays, and its end sets the wanted level. From then on, changes of wanted level
 * and of vehicle choose between reaching the car, losing the police and driving to the marker,
 * where the outro leads to the pass. Both scene objects keep a callback into the main process and
 * fire it as the last act of their end state, after player control is given back. The pass and
 * fail routines clean up before they report the end.
 */
#include "missions/kor_xin/XIN02.h"

#include "engine/renderer/TextTable.h"
#include "gui/minigames/touch/PlayerControl.h"
#include "missions/main/MainScript.h"
#include "script/runtime/CameraCommands.h"
#include "script/runtime/EntityCreation.h"
#include "script/runtime/GpsRouteCommands.h"
#include "script/runtime/HUDText.h"
#include "script/runtime/MarkerCommands.h"
#include "script/runtime/MissionControlCommands.h"
#include "script/runtime/MissionEnd.h"
#include "script/runtime/MissionFrame.h"
#include "script/runtime/Overlay.h"
#include "script/runtime/OverlayManager.h"
#include "script/runtime/PlayerIndexHandle.h"
#include "script/runtime/ScriptPlayer.h"

namespace xin02 {

namespace {

constexpr const char* kTextTable = "XIN_02";

constexpr uint16_t kStartText = 1327;
constexpr uint16_t kGetInCarText = 1328;
constexpr uint16_t kLoseWantedText = 1329;
constexpr uint16_t kDriveText = 1330;
constexpr int32_t kSceneHeading = 1331;
constexpr int32_t kSceneHeadingStyle = 7;
constexpr int32_t kTextFrames = 210;

constexpr int32_t kPlayedEnd = 27;
constexpr int32_t kSkippedEnd = 28;
constexpr uint8_t kLoadMode = 1;
constexpr int32_t kAudio = 29;
constexpr int32_t kBookendLimit = 300;
constexpr int32_t kPlayerHeadingInScene = 70;
constexpr int32_t kPlayerMarkHeading = 120;
constexpr int32_t kWalkSpeed = 30;
constexpr int32_t kFadeFrames = 15;

constexpr int32_t kStartWantedLevel = 4;
constexpr int32_t kDamagePercentInCar = 50;
constexpr int32_t kDamagePercentWaiting = 100;
constexpr int32_t kMarkerKind = 4;
constexpr int32_t kMarkerStyle = 9;
constexpr int32_t kPassWait = 10;

const ScriptPlayer& Player() { return GetScriptPlayer(0); }
// The validity test comes first, so an empty handle is never asked whether it is alive.
bool Up(const Entity& entity) { return entity.IsValid() && entity.IsAlive(); }

}  // namespace

// --- the intro -------------------------------------------------------------------

cIntro::~cIntro() { mBookend.Give(); }

// Only stages the scene. The bookend calls CarryOnStart when it is done, IntroSetupFinished then
// plays the sequence, and its end leads through Set_Over to Over, which fires the handle kept
// here.
void cIntro::Start(const sCallbackHandle& doneHandle) {
    done = doneHandle;
    // Set before anything is loaded, so that Abandon also works while the scene is still being
    // staged.
    mPlaying = 1;
    slot = LoadSequence(kIntroScene, kLoadMode);
    SetSequenceCallback(slot, 0, SeqMakeCallback(MVK_SCRIPT_FN(cIntro::TurnPlayer)));
    const sCallbackHandle over = SeqMakeCallback(MVK_SCRIPT_FN(cIntro::Set_Over));
    // The played and the skipped end share one handle, so Over gives everything back whichever way
    // the scene finishes.
    SetSequenceCallback(slot, kPlayedEnd, over);
    SetSequenceCallback(slot, kSkippedEnd, over);
    SetSequenceAudio(slot, kAudio);
    TakePlayerControl(1, 0);
    cCutsceneBookend& bookend = CutsceneBookend();
    mBookend.Take(bookend, *this, slot);
    bookend.SetCarPoint(kIntroDropPoint, kIntroDropHeading);
    // The bookend walks him on one unit beyond the mark, seen from where he
    // stands now.
    bookend.AddRecord(Player(), kIntroTarget, kPlayerMarkHeading, true, kWalkSpeed);
    bookend.AddBoxArea(kIntroClearCentre, kIntroClearHalf);
    bookend.Start(MakeCallback(MVK_SCRIPT_FN(cIntro::CarryOnStart)), kBookendLimit, true, -1, false, false, true);
}

void cIntro::TurnPlayer() {
    if (Player().IsValid()) Player().SetHeading(kPlayerHeadingInScene);
}

void cIntro::Set_Over() { SetState(MVK_SCRIPT_FN(cIntro::Over)); }

void cIntro::CarryOnStart() { SetState(MVK_SCRIPT_FN(cIntro::IntroSetupFinished)); }

void cIntro::IntroSetupFinished() {
    if (Player().IsValid()) {
        // The walk is ordered just before the sequence starts, so he is already on his way as it
        // opens.
        Player().GoToOnFoot(kIntroWalkTarget, 0);
        Player().SetForceRun(true);
    }
    PlaySequence(slot, kSceneHeading, kSceneHeadingStyle, true, false, true, true);
}

void cIntro::Over() {
    ClearCallbacks();
    // Cleared before the handle fires: an Abandon that comes later, as in the mission's clean-up,
    // then finds nothing to end.
    mPlaying = 0;
    mBookend.Give();
    RestorePlayerControl(0, 0);
    // Fires last, because the main process carries on from here and needs the bookend and the
    // player's control released by then.
    done.Fire();
}

void cIntro::Abandon() {
    // Zero means the intro was never started or is already over, which is what CleanUp meets after
    // a normal run.
    if (mPlaying == 0) return;
    StopSequence(slot);
    // The stop may have brought the scene's end already.
    if (mPlaying != 0) Over();
}

// --- the outro -------------------------------------------------------------------

void cOutro::Start(const sCallbackHandle& doneHandle) {
    done = doneHandle;
    slot = LoadSequence(kOutroScene, kLoadMode);
    const sCallbackHandle over = SeqMakeCallback(MVK_SCRIPT_FN(cOutro::Set_Over));
    SetSequenceCallback(slot, kPlayedEnd, over);
    SetSequenceCallback(slot, kSkippedEnd, over);
    SetSequenceAudio(slot, kAudio);
    TakePlayerControl(1, 0);
    // A fade level above 15 starts the scene at once. At 15 or less a fade-in is requested first,
    // and its callback starts the same sequence with the same arguments.
    if (GetFadeLevel(GetPlayer(0)) > kFadeFrames) {
        PlaySequence(slot, kSceneHeading, kSceneHeadingStyle, true, false, true, true);
        return;
    }
    FadeIn(GetPlayer(0), kFadeFrames, MakeCallback(MVK_SCRIPT_FN(cOutro::IntroSetupFinished)), false, true);
}

void cOutro::Set_Over() { SetState(MVK_SCRIPT_FN(cOutro::Over)); }

void cOutro::IntroSetupFinished() { PlaySequence(slot, kSceneHeading, kSceneHeadingStyle, true, false, true, true); }

void cOutro::Over() {
    ClearCallbacks();
    RestorePlayerControl(0, 0);
    done.Fire();
}

// --- the main process ------------------------------------------------------------

void cXIN_02::Init() {
    LoadMissionText(kTextTable);
    carModel.Request(kCarModel);
    // Both of the first two end paths lead to the same report without a text; the third is the
    // loss of the car, the fourth the pass.
    NameEndPaths(MVK_SCRIPT_FN(cXIN_02::Fail_DeadOrBusted), MVK_SCRIPT_FN(cXIN_02::Fail_DeadOrBusted),
                 MVK_SCRIPT_FN(cXIN_02::Fail_XinDead), MVK_SCRIPT_FN(cXIN_02::Passed));
    // The intro waits for the model because StartIntro creates the car before it starts the scene.
    OnModelsLoaded(MakeCallback(MVK_SCRIPT_FN(cXIN_02::StartIntro)));
}

// Arms the watchers that the states share, so a state body adds only what is its own. With no
// living player nothing is armed.
void cXIN_02::OnEnterState() {
    const ScriptPlayer& player = Player();
    if (!Up(player)) return;
    player.OnDeath(MakeCallback(MVK_SCRIPT_FN(cXIN_02::Fail_DeadOrBusted)));
    player.OnBusted(MakeCallback(MVK_SCRIPT_FN(cXIN_02::Fail_DeadOrBusted)));
    player.OnWantedLevelChanged(MakeCallback(MVK_SCRIPT_FN(cXIN_02::CheckWantedLevel)));
    // One vehicle watcher is enough: seated in the mission car only getting out matters, anywhere
    // else only getting in does.
    if (InCar()) {
        player.OnExitVehicle(MakeCallback(MVK_SCRIPT_FN(cXIN_02::Set_GetInCar)));
    } else {
        player.OnEnterVehicle(MakeCallback(MVK_SCRIPT_FN(cXIN_02::AmInCorrectVehicle)));
    }
    // A missing or wrecked car gets no watchers here. IntroOver makes a new one, and the next
    // state entered arms them for it.
    if (Up(car)) {
        car.OnDeath(MakeCallback(MVK_SCRIPT_FN(cXIN_02::Fail_XinDead)));
        player.OnFarFromEntity(car, kCarLeash, MakeCallback(MVK_SCRIPT_FN(cXIN_02::Fail_XinDead)));
    }
}

bool cXIN_02::InCar() const {
    const Vehicle seated = Player().GetVehicle();
    // The seat is tested for validity first, so a player on foot does not match an empty car
    // handle.
    return seated.IsValid() && seated.Equals(car);
}

void cXIN_02::CreateCar() {
    // Called before and after the intro: a car that is still alive is kept, and a wrecked or
    // missing one is replaced.
    if (Up(car)) return;
    car = creation::CreateVehicle(carModel, 0, 1, 0);
    if (!car.IsValid()) return;
    car.SetPosition(kCarPoint, 1, 0);
    car.SetHeading(kCarHeading);
}

void cXIN_02::CleanUp() {
    ClearCallbacks();
    intro.Abandon();
    if (destinationMarker.IsValid()) destinationMarker.Clear();
    ClearGpsRouteNow();
    if (car.IsValid()) {
        if (car.IsAlive()) car.SetDoorsLocked(true);
        car.Reset();
    }
}

// The hook's watchers arm from the intro's end on (a car wrecked in the
// intro is made anew then), but the player's death or arrest in it ends
// the mission: by the intro's end he would be back in play, respawned.
void cXIN_02::StartIntro() {
    ClearCallbacks();
    if (Up(Player())) {
        Player().OnDeath(MakeCallback(MVK_SCRIPT_FN(cXIN_02::Fail_DeadOrBusted)));
        Player().OnBusted(MakeCallback(MVK_SCRIPT_FN(cXIN_02::Fail_DeadOrBusted)));
    }
    CreateCar();
    intro.Start(MakeCallback(MVK_SCRIPT_FN(cXIN_02::Set_IntroOver)));
}

void cXIN_02::Set_IntroOver() { SetState(MVK_SCRIPT_FN(cXIN_02::IntroOver)); }

void cXIN_02::IntroOver() {
    CreateCar();
    PrintCentredText(kStartText, 0, kTextFrames, 1);
    // The wanted-level watcher armed by the hook hears this and sends the
    // player to the car.
    Player().SetWantedLevel(kStartWantedLevel, false, true, true);
}

// Picks the state from seat and wanted level, the seat first. On foot at four stars he is sent to
// the car; in the car at two stars he has to lose the police; in the car at zero he gets the
// destination.
void cXIN_02::CheckWantedLevel() {
    if (!InCar()) {
        SetState(MVK_SCRIPT_FN(cXIN_02::GetInCar));
        return;
    }
    if (Player().GetWantedLevel() != 0) {
        SetState(MVK_SCRIPT_FN(cXIN_02::LoseWantedLevel));
    } else {
        SetState(MVK_SCRIPT_FN(cXIN_02::DriveToKenzos));
    }
}

void cXIN_02::AmInCorrectVehicle() {
    // Getting into a vehicle allows the lose-the-police text once more; LoseWantedLevel clears the
    // flag when it prints.
    wantedMessagePending = 1;
    if (InCar()) {
        car.SetDamagePercent(kDamagePercentInCar);
        CheckWantedLevel();
        return;
    }
    SetState(MVK_SCRIPT_FN(cXIN_02::GetInCar));
}

void cXIN_02::Set_GetInCar() { SetState(MVK_SCRIPT_FN(cXIN_02::GetInCar)); }

void cXIN_02::GetInCar() {
    destinationMarker.Clear();
    ClearGpsRouteNow();
    // A wreck or an undrivable car gets neither marker nor objective, and the old marker is
    // already gone by then.
    if (!Up(car) || !car.IsDrivable()) return;
    destinationMarker = CreateMarkerOnEntity(car, kMarkerKind, 1);
    ConfigureMarker(destinationMarker, kMarkerStyle, 0, kFixedOne, 0);
    PrintObjective(kGetInCarText, kTextFrames, true, true);
    // Undoes the 50 percent that AmInCorrectVehicle sets while he sits in the car.
    car.SetDamagePercent(kDamagePercentWaiting);
}

void cXIN_02::LoseWantedLevel() {
    destinationMarker.Clear();
    ClearGpsRouteNow();
    // A drop from four stars to three and then to two enters this state again each time; the flag
    // keeps the text from being printed at every step.
    if (wantedMessagePending == 0) return;
    PrintObjective(kLoseWantedText, kTextFrames, true, true);
    wantedMessagePending = 0;
}

void cXIN_02::DriveToKenzos() {
    destinationMarker.Clear();
    ClearGpsRouteNow();
    destinationMarker = CreateMarkerAtPosition(kDestination, 1, 1);
    SetGpsRouteToLocationDefault(kDestination, false);
    // Armed here and not in the hook, so that arrival counts only after CheckWantedLevel has found
    // him in the car with no wanted level.
    Player().OnEnterArea(destinationMarker, MakeCallback(MVK_SCRIPT_FN(cXIN_02::Set_PlayOutro)));
    PrintObjective(kDriveText, kTextFrames, true, true);
}

void cXIN_02::Set_PlayOutro() { SetState(MVK_SCRIPT_FN(cXIN_02::PlayOutro)); }

void cXIN_02::PlayOutro() {
    destinationMarker.Clear();
    ClearGpsRouteNow();
    outro.Start(MakeCallback(MVK_SCRIPT_FN(cXIN_02::OutroOver)));
}

void cXIN_02::OutroOver() {
    ClearCallbacks();
    if (Player().GetVehicle().IsValid()) {
        Player().ExitVehicle(false, false, 1);
        Player().OnExitVehicle(MakeCallback(MVK_SCRIPT_FN(cXIN_02::Passed)));
        // Passed comes from whichever is first, the exit or the end of the 10-frame wait, so an
        // exit that never finishes cannot hold up the pass. Passed clears the callbacks, which
        // keeps the other from reporting again.
        WaitFrames(kPassWait, MakeCallback(MVK_SCRIPT_FN(cXIN_02::Passed)));
        return;
    }
    Passed();
}

// A player who died or was arrested while he got out has not passed: he
// takes the death path's report.
void cXIN_02::Passed() {
    ClearCallbacks();
    if (!cMissionFrame::IsPlayerInPlay()) {
        Fail_DeadOrBusted();
        return;
    }
    CleanUp();
    EndMission(true, 0, 0);
}

void cXIN_02::Fail_DeadOrBusted() {
    failWithText = 0;
    ClearCallbacks();
    CleanUp();
    EndMission(false, 0, 0);
}

// Runs when the car is destroyed and also when the player gets farther from it than the leash
// allows.
void cXIN_02::Fail_XinDead() {
    ClearCallbacks();
    failWithText = 1;
    CleanUp();
    // A player who is dead or under arrest at this moment gets the plain report, without the text
    // about the car.
    if (Player().IsWastedOrBusted()) {
        EndMission(false, 0, 0);
    } else {
        EndMission(false, 3, kFailText);
    }
}

// --- the module ------------------------------------------------------------------

namespace {

cScriptModule<cXIN_02, &cXIN_02::Init> gModule("CXIN_02");

}  // namespace

// The cast relies on the descriptor being registered for this class, as RegisterXin02Module does.
// A null process stays null through it.
cXIN_02* RunningMission() { return static_cast<cXIN_02*>(RunningMissionProcess(kDescriptor)); }

void RegisterXin02Module() { RegisterOverlayModule(kDescriptor, gModule); }

}  // namespace xin02
