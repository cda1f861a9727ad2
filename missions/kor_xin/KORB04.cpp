/*
 * Runs the main line of the mission and its intro scene. Each stage of cKOR_B04 is a state
 * function, and a handle passed to the pickup, the intro, the headquarters or an area watch moves
 * the mission to the next. The intro goes through the shared cutscene bookend twice, before and
 * after the sequence, and then fires its done handle. Passing and failing both abandon the intro,
 * clean up the headquarters and stop the compound watcher before the mission is ended. The inside
 * flag held here is written by the watcher and read by the guards.
 */
#include "missions/kor_xin/KORB04.h"

#include "engine/renderer/TextTable.h"
#include "gui/minigames/touch/PlayerControl.h"
#include "missions/main/MainScript.h"
#include "script/runtime/EntityCreation.h"
#include "script/runtime/HUDText.h"
#include "script/runtime/MarkerCommands.h"
#include "script/runtime/MissionControlCommands.h"
#include "script/runtime/MissionEnd.h"
#include "script/runtime/MissionFrame.h"
#include "script/runtime/Overlay.h"
#include "script/runtime/OverlayManager.h"
#include "script/runtime/PdaScreenCommands.h"
#include "script/runtime/PickupCreation.h"
#include "script/runtime/ScriptPlayer.h"
#include "script/runtime/ScriptSwitches.h"

namespace korb04 {

namespace {

constexpr const char* kTextTable = "KOR_B04";
constexpr int32_t kTextFrames = 210;

constexpr uint16_t kIntroHeading = 1327;
constexpr uint16_t kBriefcaseCentred = 1328;
constexpr uint16_t kBriefcaseText = 1329;
constexpr uint16_t kInstructionsText = 1330;
constexpr uint16_t kAtGateText = 1331;
constexpr uint16_t kEscapeText = 1333;

constexpr int32_t kGang = 12;
constexpr int32_t kBriefcaseKind = 17;
constexpr int32_t kBriefcaseAmount = 0xffff;
constexpr int32_t kMarkerOnEntity = 4;
constexpr int32_t kMarkerAtPoint = 1;
constexpr int32_t kPassWait = 60;
constexpr uint8_t kFreeValue = 100;

constexpr int32_t kEndOfScene = 26;
constexpr uint8_t kLoadMode = 70;
constexpr int32_t kSceneStyle = 7;
constexpr int32_t kSceneAudio = 28;
constexpr int32_t kBookendLimit = 300;
constexpr int32_t kIntroCarColour = 3;
constexpr int32_t kDriverModel = 1;

// Written only by the compound watcher; it outlives the runs on purpose.
bool gPlayerInsideCompound = false;

const ScriptPlayer& Player() { return GetScriptPlayer(0); }

void ShowObjective(uint16_t textId) { PrintObjective(textId, kTextFrames, true, true); }
void ShowCentred(uint16_t textId) { PrintCentredText(textId, 0, kTextFrames, 1); }

// Markers may not exist when a state comes to clear them: GetBriefcase makes one only if the
// pickup was made, yet Instructions clears it either way.
void ClearIfValid(Marker& marker) {
    if (marker.IsValid()) marker.Clear();
}
void DeleteIfValid(Entity& entity) {
    if (entity.IsValid()) entity.Delete(0);
}

// A copy of another request: the model is requested again, the old one let
// go when it differs.
void CopyRequest(ModelRequest& copy, const ModelRequest& source) {
    if (copy.GetIndex() == source.GetIndex()) return;
    copy.Release();
    copy.Request(source.GetIndex());
}

// Writes the same 100 into both bytes as the compound watcher does for a player outside the walls;
// inside they are 0.
void FreePlayerValues() {
    SetPlayerByteE(0, kFreeValue);
    SetPlayerByteF(0, kFreeValue);
}

}  // namespace

bool IsPlayerInsideCompound() { return gPlayerInsideCompound; }
void SetPlayerInsideCompound(bool inside) { gPlayerInsideCompound = inside; }

// --- the intro -------------------------------------------------------------------------

cIntro::~cIntro() { mBookend.Give(); }

// Stages the scene but does not play it. The sequence plays from SceneIn_Finished, once the
// bookend has brought the player and the car to their marks. The slot must be loaded before
// SetupActors and the bookend hold, since both use it.
void cIntro::Start(const ModelRequest& request, const sCallbackHandle& doneHandle) {
    Player().SetCutsceneMode(true);
    Player().SetControlLock(0, 1);
    Player().SetControlState(true, true);
    SetPdaOptionByte(0);
    CopyRequest(carModel, request);
    done = doneHandle;
    // From here Abandon has something to undo; SceneOut_Finished takes the mark down again.
    mPlaying = 1;
    slot = LoadSequence(kIntroScene, kLoadMode);
    SetSequenceCallback(slot, kEndOfScene, SeqMakeCallback(MVK_SCRIPT_FN(cIntro::EndOfCutscene)));
    SetSequenceFlags(slot, false, false);
    SetupActors();
    cCutsceneBookend& bookend = CutsceneBookend();
    mBookend.Take(bookend, *this, slot);
    bookend.SetCarPoint(kIntroParking, kIntroParkingHeading);
    bookend.AddRecord(Player(), kIntroPlayerMark, 180, false);
    // The car may not have been made; the scene is then staged with the player alone.
    if (car.IsValid()) bookend.AddRecord(car, kIntroCarMark, 0, false);
    bookend.Start(MakeCallback(MVK_SCRIPT_FN(cIntro::SceneIn_Finished)), kBookendLimit, true, -1, false, false, true);
}

void cIntro::SetupActors() {
    TakePlayerControl(1, 0);
    // The street is cleared before the car is made because the car starts inside the box: it
    // reaches x 32.38 + 108.56 = 140.94, and the car stands at x 109.89.
    clearing.SetCentreSize(kIntroClearCentre, kIntroClearHalf);
    clearing.Clear(true, true, false, false, false);
    clearing.SetSpawningOff(true);
    clearing.SetNodesOff(true);
    car = creation::CreateVehicle(carModel, 0, 1, 0);
    if (car.IsValid()) {
        car.SetColour(kIntroCarColour);
        car.SetPosition(kIntroCarStart);
        // The turn follows the placing, as the heading depends on where the car stands.
        car.TurnToFacePoint(kIntroCarMark);
        driver = creation::CreatePedInVehicle(kDriverModel, car, creation::kFirstFreeSeat, 0, 0);
    }
    SetSequenceAudio(slot, kSceneAudio);
}

void cIntro::SceneIn_Finished() { PlaySequence(slot, kIntroHeading, kSceneStyle, true, false, true, true); }

void cIntro::EndOfCutscene() {
    ClearCallbacks();
    cCutsceneBookend& bookend = CutsceneBookend();
    // The bookend still served the way in, so it is reset before the car's leaving point is
    // recorded.
    bookend.Reset();
    if (car.IsValid()) bookend.AddRecord(car, kIntroCarLeave, 0, false);
    bookend.Start(MakeCallback(MVK_SCRIPT_FN(cIntro::SceneOut_Finished)), kBookendLimit, false, -1, false, false,
                  true);
}

// The common end of a scene that ran out and one that was abandoned. The done handle fires last,
// so the mission goes on only after the actors are gone and the player has his control back.
void cIntro::SceneOut_Finished() {
    mPlaying = 0;
    mBookend.Give();
    DeleteIfValid(driver);
    DeleteIfValid(car);
    RestorePlayerControl(0, 0);
    done.Fire();
}

void cIntro::Abandon() {
    if (mPlaying == 0) return;
    ClearCallbacks();
    StopSequence(slot);
    // Emptied before the shared ending runs; otherwise it would fire IntroSetup and start the
    // briefcase stage in a mission that is ending.
    done = sCallbackHandle{};
    SceneOut_Finished();
}

// --- the main process ------------------------------------------------------------------

void cKOR_B04::Init() {
    LoadMissionText(kTextTable);
    ReduceGangHate(kGang);
    introCarModel.Request(kIntroCarModel);
    NameEndPaths(MVK_SCRIPT_FN(cKOR_B04::PlayerDead), MVK_SCRIPT_FN(cKOR_B04::PlayerDead),
                 MVK_SCRIPT_FN(cKOR_B04::PlayerBusted), MVK_SCRIPT_FN(cKOR_B04::Failed),
                 MVK_SCRIPT_FN(cKOR_B04::Passed));
    OnModelsLoaded(MakeCallback(MVK_SCRIPT_FN(cKOR_B04::Set_LoadDone)));
}

// Puts the death, bust and headquarters handles in place for the state being entered, so the state
// functions set only their own watches.
void cKOR_B04::OnEnterState() {
    const ScriptPlayer& player = Player();
    if (player.IsValid()) {
        player.OnDeath(MakeCallback(MVK_SCRIPT_FN(cKOR_B04::PlayerDead)));
        player.OnBusted(MakeCallback(MVK_SCRIPT_FN(cKOR_B04::PlayerBusted)));
    }
    hq.arrived = MakeCallback(MVK_SCRIPT_FN(cKOR_B04::ArrivedAtHQ));
    hq.escape = MakeCallback(MVK_SCRIPT_FN(cKOR_B04::Set_HQ_Escape));
}

void cKOR_B04::Set_LoadDone() { SetState(MVK_SCRIPT_FN(cKOR_B04::DoIntro)); }

void cKOR_B04::DoIntro() {
    intro.Start(introCarModel, MakeCallback(MVK_SCRIPT_FN(cKOR_B04::IntroSetup)));
}

void cKOR_B04::IntroSetup() {
    if (Player().IsValid()) Player().SetPercentParam(3);
    briefcase = creation::CreateGenericPickup(kBriefcasePoint, kBriefcaseKind, kBriefcaseAmount, 0);
    SetState(MVK_SCRIPT_FN(cKOR_B04::GetBriefcase));
}

// A briefcase that could not be made is as good as collected: the mission
// goes on to the compound rather than wait for a pickup that is not there.
void cKOR_B04::GetBriefcase() {
    ShowCentred(kBriefcaseCentred);
    ShowObjective(kBriefcaseText);
    if (briefcase.IsValid()) briefcaseMarker = CreateMarkerOnEntity(briefcase, kMarkerOnEntity, 1);
    OnCollectedOrDone(briefcase, MakeCallback(MVK_SCRIPT_FN(cKOR_B04::Set_Instructions)));
}

void cKOR_B04::Set_Instructions() { SetState(MVK_SCRIPT_FN(cKOR_B04::Instructions)); }

void cKOR_B04::Instructions() {
    ClearIfValid(briefcaseMarker);
    ShowObjective(kInstructionsText);
    // The inside flag may still hold the last run's value, so the watcher writes it anew before
    // the headquarters sets up the guards who read it.
    insideCompound.Start();
    hq.Setup(MakeCallback(MVK_SCRIPT_FN(cKOR_B04::ArrivedAtHQ)), MakeCallback(MVK_SCRIPT_FN(cKOR_B04::Set_HQ_Escape)));
}

void cKOR_B04::ArrivedAtHQ() { ShowObjective(kAtGateText); }

void cKOR_B04::Set_HQ_Escape() {
    ShowObjective(kEscapeText);
    SetState(MVK_SCRIPT_FN(cKOR_B04::HQ_Escape));
}

// The watcher stops first, or a late entry could write the inside values over the freed ones. A
// second call changes nothing more, which matters because the escape and both endings come through
// here.
void cKOR_B04::LeaveCompound() {
    insideCompound.Stop();
    FreePlayerValues();
}

void cKOR_B04::HQ_Escape() {
    ClearIfValid(escapeMarker);
    escapeMarker = CreateMarkerAtPosition(kEscapeMarkerPoint, kMarkerAtPoint, 1);
    escapeMarker.SetRadius(Units(5.0));
    LeaveCompound();
    escapeArea.SetCentreSize(kEscapeAreaCentre, kEscapeAreaHalf);
    // The area, not the marker, completes the escape. It reaches y 1169.47 + 8.29 = 1177.76, so
    // the marker at y 1177.28 lies just within its edge.
    Player().OnEnterArea(escapeArea, MakeCallback(MVK_SCRIPT_FN(cKOR_B04::Set_Pause_BeforePassed)));
}

void cKOR_B04::Set_Pause_BeforePassed() { SetState(MVK_SCRIPT_FN(cKOR_B04::Pause_BeforePassed)); }

void cKOR_B04::Pause_BeforePassed() {
    ClearIfValid(escapeMarker);
    Player().SetControlState(true, true);
    // These proofs cover the wait before the pass; Passed then writes its own set.
    Player().SetProofs(true, true, true, true, true, false, true, false, false);
    WaitFrames(kPassWait, MakeCallback(MVK_SCRIPT_FN(cKOR_B04::Set_Passed)));
}

void cKOR_B04::Set_Passed() { SetState(MVK_SCRIPT_FN(cKOR_B04::Passed)); }

void cKOR_B04::Passed() {
    ClearCallbacks();
    Player().SetProofs(false, false, false, false, false, true, false, false, false);
    ClearCallbacks();
    intro.Abandon();
    hq.Cleanup();
    LeaveCompound();
    EndMission(true, 0, 0);
}

void cKOR_B04::PlayerDead() { SetState(MVK_SCRIPT_FN(cKOR_B04::Failed)); }
void cKOR_B04::PlayerBusted() { SetState(MVK_SCRIPT_FN(cKOR_B04::Failed)); }

void cKOR_B04::Failed() {
    ClearCallbacks();
    ClearCallbacks();
    intro.Abandon();
    hq.Cleanup();
    LeaveCompound();
    // Anything but the empty value in the bomb slot is taken away, so the mission's bombs do not
    // stay with the player after a failure.
    if (Player().IsValid() && Player().GetWeaponInSlot(kBombSlot) != kEmptyWeapon) Player().RemoveWeapon(kBombSlot);
    // The cleanup above is done in any case, but an outcome already reported must not be followed
    // by a second EndMission.
    if (MissionFrame().HasReported()) return;
    EndMission(false, 0, 0);
}

// --- the module ------------------------------------------------------------------------

namespace {

cScriptModule<cKOR_B04, &cKOR_B04::Init> gModule("CKOR_B04");

}  // namespace

// Null unless the descriptor's module is a script and also sits in the mission slot. The order of
// the tests matters: a missing row leaves script null, so row is not read in the second test.
cKOR_B04* RunningMission() {
    const OverlayDescriptor* row = GetOverlayDescriptor(kDescriptor);
    const auto* script = row != nullptr ? dynamic_cast<const Script*>(row->module) : nullptr;
    if (script == nullptr || GetOverlayManager().SlotModule(OverlayManager::kMissionSlot) != row->module) return nullptr;
    return static_cast<cKOR_B04*>(script->MainProcess());
}

void RegisterKorB04Module() { RegisterOverlayModule(kDescriptor, gModule); }

}  // namespace korb04
