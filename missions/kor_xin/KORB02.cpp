/*
 * Runs one mission as a chain of script states: a van is shown in an intro, driven to a crate and
 * a warehouse, a bomb is planted, four waves of attackers are held off, and the van is brought
 * back to a garage under pursuit before an outro. cKOR_B02 steers the flow and lends stages to
 * helper objects, which report back through callback handles that set its next state. Leaving the
 * van leads back to GetInVan, and CheckVehicle then picks the state to resume from progress flags,
 * so a state must set its flag before it hands over. CleanUp serves both the passed and the failed
 * end and has to cope with a mission stopped at an early stage.
 */
#include "missions/kor_xin/KORB02.h"

#include "engine/core/RandomInt.h"
#include "engine/renderer/TextTable.h"
#include "gui/minigames/touch/PlayerControl.h"
#include "missions/ambient/ScriptSwapManager.h"
#include "missions/main/ContextHelp.h"
#include "missions/main/MainScript.h"
#include "script/library/FadeOutAndFadeIn.h"
#include "script/runtime/AudioCommands.h"
#include "script/runtime/CameraCommands.h"
#include "script/runtime/CreationCommands.h"
#include "script/runtime/EntityCreation.h"
#include "script/runtime/GpsRouteCommands.h"
#include "script/runtime/HUDText.h"
#include "script/runtime/HelpText.h"
#include "script/runtime/HudOverlayCommands.h"
#include "script/runtime/MarkerCommands.h"
#include "script/runtime/MissionControlCommands.h"
#include "script/runtime/MissionEnd.h"
#include "script/runtime/MissionFrame.h"
#include "script/runtime/Overlay.h"
#include "script/runtime/OverlayManager.h"
#include "script/runtime/PdaScreenCommands.h"
#include "script/runtime/PickupCreation.h"
#include "script/runtime/PlayerIndexHandle.h"
#include "script/runtime/PropCreation.h"
#include "script/runtime/ScriptPlayer.h"
#include "script/runtime/ScriptSwitches.h"
#include "script/runtime/WorldProbes.h"

namespace korb02 {

namespace {

constexpr const char* kTextTable = "KOR_B02";
// Shared by ShowObjective and ShowCentred, so a change here moves the display time of both kinds
// of text.
constexpr int32_t kTextFrames = 210;

// Init loads kTextTable before it asks for the first state, so the table is requested ahead of the
// states that show these ids.
constexpr uint16_t kIntroHeading = 1327;
constexpr uint16_t kOutroHeading = 1328;
constexpr uint16_t kFirstVanText = 1329;
constexpr uint16_t kGetInVanText = 1332;
constexpr uint16_t kGoToWarehouseText = 1333;
constexpr uint16_t kPlantText = 1334;
constexpr uint16_t kGetBombsText = 1338;
constexpr uint16_t kPickUpText = 1339;
constexpr uint16_t kBackToVanText = 1340;
constexpr uint16_t kVanLostText = 1347;
constexpr uint16_t kCrateRouteText = 1348;
constexpr uint16_t kWarehouseRouteText = 1349;
constexpr uint16_t kManKilledText = 1351;
constexpr uint16_t kGuardText = 1330;
constexpr uint16_t kSafeInVanText = 1331;
constexpr uint16_t kParkText = 1335;
constexpr uint16_t kGetOutText = 1336;
constexpr uint16_t kBackToGarageText = 1337;
constexpr uint16_t kGateText = 1341;
constexpr uint16_t kAttackText = 1343;
constexpr uint16_t kChaseText = 1344;
constexpr uint16_t kIntoGarageText = 1345;
constexpr uint16_t kSafeToGarageText = 1346;
constexpr uint16_t kGarageRouteText = 1350;
constexpr int32_t kGarageRouteColour = 7;
// The forces the van is kept from while it stands on its spot.
constexpr uint32_t kVanForces = 31;
// Added to the van's present health in SafeLoaded, not set as a new total: a van at 350 goes to
// 450.
constexpr int32_t kSafeHealth = 100;
constexpr int32_t kAfterSafeFrames = 10;
// The garage's drive-in of a mission car, from its entry report to the stop
// inside, and a frame.
constexpr int32_t kGarageDriveInFrames = 61;
// IntroSetup puts the two men in seats 2 and 3, so the gunman's seat does not clash with theirs.
constexpr int32_t kGunmanSeat = 1;
constexpr int32_t kGunmanWeapon = 8;
constexpr int32_t kGunmanAmmo = 10000;
constexpr int32_t kGunmanAccuracy = 70;
constexpr int32_t kGunmanAIFlag = 12;

// These three share one number space with the scenes' own cues, which are 0 to 5 here, and are
// hooked through the same SetSequenceCallback. A new cue must not reuse 27 to 29.
constexpr int32_t kPlayedEnd = 27;
constexpr int32_t kOtherEnd = 28;
constexpr int32_t kSkipEvent = 29;
constexpr uint8_t kLoadMode = 1;
constexpr int32_t kSceneStyle = 7;
constexpr int32_t kSceneAudio = 28;
constexpr int32_t kBookendLimit = 300;
constexpr uint8_t kSkipEndMode = 70;
constexpr int32_t kFadeFrames = 15;

constexpr int32_t kVanColour = 9;
constexpr int32_t kVuzeManModel = 19;
constexpr int32_t kSecondManModel = 6;
constexpr int32_t kPropClass = 1;
constexpr int32_t kMarkerOnEntity = 4;
constexpr int32_t kVanMarkerStyle = 9;
constexpr int32_t kCrateMarkerStyle = 11;
constexpr int32_t kCrateRouteColour = 11;
constexpr int32_t kWarehouseRouteColour = 7;
constexpr int32_t kPickUpSound = 619;
// Frames between the clean-up in Passed and the EndMission call in PassedWait.
constexpr int32_t kPassWait = 30;
// DriveByPoliceHelp compares with >=. At wanted level 1 the model is taken off the gunman's
// enemies, at 2 it is added; SafeLoaded caps the level at 2, so the cap is where he begins to
// shoot at it.
constexpr int32_t kPoliceShootLevel = 2;
constexpr int32_t kDriveByModel = 10;

const ScriptPlayer& Player() { return GetScriptPlayer(0); }
// Validity is tested first and the && stops there, so IsAlive is not asked of an empty handle.
// Orders to peds and vehicles below are mostly guarded with this.
bool Up(const Entity& entity) { return entity.IsValid() && entity.IsAlive(); }
bool Seated(const Ped& ped) { return ped.IsValid() && ped.GetVehicle().IsValid(); }

// Tolerates a handle that was not filled or is already gone, which lets the end handlers name the
// same entity on several paths without tracking who deleted it first.
void DeleteIfValid(Entity& entity) {
    if (entity.IsValid()) entity.Delete(0);
}
void ClearIfValid(Marker& marker) {
    if (marker.IsValid()) marker.Clear();
}

void ShowObjective(uint16_t textId) { PrintObjective(textId, kTextFrames, true, true); }
void ShowCentred(uint16_t textId) { PrintCentredText(textId, 0, kTextFrames, 1); }

// A copy of another request: the model is requested again, the old one
// let go when it differs.
void CopyRequest(ModelRequest& copy, const ModelRequest& source) {
    // With the same model on both sides the copy keeps the request it has. Releasing first and
    // asking again would drop a model that is still wanted.
    if (copy.GetIndex() == source.GetIndex()) return;
    copy.Release();
    copy.Request(source.GetIndex());
}

void Shake() { ShakeCamera(GetPlayer(0), 8192, 2867); }

// A seated ped is first warped out to a point 50 units above his own position and then deleted, so
// the deletion acts on a man who is out of his seat. The position is read before the warp, as the
// target is derived from it.
void DeleteOutOfAnyVehicle(Ped& ped) {
    if (!ped.IsValid()) return;
    ped.SetActive(false);
    if (ped.GetVehicle().IsValid()) {
        const sFixedVector at = ped.GetPosition();
        ped.WarpOutOfVehicleTo({at.x, at.y, at.z + Units(50.0)}, 1, 1);
    }
    ped.Delete(0);
}

// The bookend's entries of an earlier run let go and counted out.
void ReleaseStaging() { CutsceneBookend().Reset(); }

}  // namespace

// Init sets state 0, so a new run starts from the unblasted set. Explosion1 sets 1 on its cue and
// ExplosionCut_Setup sets 1 again, which makes the end state independent of whether that cue came.
void SetBlastGroupState(uint32_t state) { gScriptMain.SwapManager().SetObjectGroupState(kBlastGroup, state); }

// --- the intro -------------------------------------------------------------------------

cIntroCutscene::~cIntroCutscene() {
    // Start took the shared bookend in this object's name, so it is handed back before the object
    // goes. The fade comes from the skip path and is owned here.
    mBookend.Give();
    delete fade;
}

// Prepares the scene without playing it: the sequence is loaded, its cues are hooked, the area is
// staged through the bookend, and SceneIn_StagingDone then plays it. The done handle fires at the
// end of a played scene and of a skipped one, while Abandon empties it first.
void cIntroCutscene::Start(const ModelRequest& request, const Vehicle& missionVan, const sCallbackHandle& doneHandle) {
    done = doneHandle;
    CopyRequest(vanModel, request);
    van = missionVan;
    if (van.IsValid()) {
        van.SetPosition(kIntroVanStart);
        van.SetHeading(kVanHeading);
    }
    TakePlayerControl(1, 0);
    ClearObjective();
    // From here Abandon has a scene to stop. A played scene clears the flag in NotSkipped, a
    // skipped one keeps it until the picture has faded back in.
    mPlaying = 1;
    slot = LoadSequence(kIntroScene, kLoadMode);
    SetSequenceCallback(slot, 0, SeqMakeCallback(MVK_SCRIPT_FN(cIntroCutscene::OpenGarage)));
    SetSequenceCallback(slot, 1, SeqMakeCallback(MVK_SCRIPT_FN(cIntroCutscene::GuyOfGarage)));
    SetSequenceCallback(slot, 4, SeqMakeCallback(MVK_SCRIPT_FN(cIntroCutscene::VanOfGarage)));
    SetSequenceCallback(slot, 2, SeqMakeCallback(MVK_SCRIPT_FN(cIntroCutscene::CloseGarage)));
    SetSequenceCallback(slot, 3, SeqMakeCallback(MVK_SCRIPT_FN(cIntroCutscene::GetInVan)));
    const sCallbackHandle over = SeqMakeCallback(MVK_SCRIPT_FN(cIntroCutscene::NotSkipped));
    SetSequenceCallback(slot, kPlayedEnd, over);
    SetSequenceCallback(slot, kOtherEnd, over);
    SetSequenceCallback(slot, kSkipEvent, SeqMakeCallback(MVK_SCRIPT_FN(cIntroCutscene::Skipped)));
    SetSequenceFlags(slot, false, false);
    SetSequenceAudio(slot, kSceneAudio);
    cCutsceneBookend& bookend = CutsceneBookend();
    mBookend.Take(bookend, *this, slot);
    bookend.AddBoxArea(kGarageClearCentre, kGarageClearHalf);
    bookend.AddRecord(Player(), kIntroPlayerStart, 90, false);
    bookend.SetCarPoint(kGarageCarSpot, kGarageCarHeading);
    bookend.Start(MakeCallback(MVK_SCRIPT_FN(cIntroCutscene::SceneIn_StagingDone)), kBookendLimit, true, -1, false,
                  false, true);
}

// The actors have to exist before PlaySequence, because the cue handlers send the van and the
// garage hand off and do nothing when these are missing.
void cIntroCutscene::SceneIn_StagingDone() {
    ReleaseStaging();
    player = Player();
    // Time has passed since Start while the area was staged. A van that was not there or has gone
    // is made now, and in either case it is put on its start spot again.
    if (!van.IsValid()) van = creation::CreateVehicle(vanModel, 0, 0, 0);
    if (van.IsValid()) {
        van.SetPosition(kIntroVanStart);
        van.SetHeading(kVanHeading);
        driver = creation::CreatePedInVehicle(kVuzeManModel, van, creation::kFirstFreeSeat, 0, 0);
    }
    if (Up(player)) {
        player.SetPosition(kIntroPlayerStart);
        player.TurnToFacePoint(kIntroPlayerFacing);
    }
    garageHand = creation::CreatePed(kSecondManModel, 2, 0);
    if (garageHand.IsValid()) {
        garageHand.SetPosition(kGarageHandStart);
        garageHand.TurnToFacePoint(kGarageHandTarget);
    }
    // Spawning stays off in this box while the scene runs. CleanUp turns it on again and clears
    // the box, so every way out of the scene has to pass through CleanUp.
    noSpawnBox.SetCentreSize(kIntroNoSpawnCentre, kIntroNoSpawnHalf);
    noSpawnBox.SetSpawningOff(true);
    PlaySequence(slot, kIntroHeading, kSceneStyle, true, false, true, true);
}

void cIntroCutscene::OpenGarage() { SetGarageDoorNear(kGaragePoint, true); }

void cIntroCutscene::GuyOfGarage() {
    if (!Up(garageHand)) return;
    garageHand.GoToOnFoot(kGarageHandTarget, 0);
    garageHand.SetForceWalk(true);
}

// The circle lies on the very point the van is sent to, with a radius of kFixedOne. Entering it
// brings on StopVan, so the halt hangs on the position reached and not on the drive order ending.
void cIntroCutscene::VanOfGarage() {
    if (!Up(van)) return;
    vanStopCircle.SetCentreRadius(kVanSpawn, kFixedOne);
    van.DriveToPosition(kVanSpawn, false, false, 0, Units(40.0), kFixedOne);
    van.OnEnterArea(vanStopCircle, MakeCallback(MVK_SCRIPT_FN(cIntroCutscene::StopVan)));
}

void cIntroCutscene::StopVan() {
    if (Up(van)) van.BringToStop(true);
}

// doorClosed records that the door cue has come but the cue for GetInVan has not. A skip between
// the two finds 1 and sends the garage hand to the van itself; after GetInVan the flag is 0 and he
// gets no second order.
void cIntroCutscene::CloseGarage() {
    SetGarageDoorNear(kGaragePoint, false);
    doorClosed = 1;
}

void cIntroCutscene::SendGarageHandIn() {
    if (Up(garageHand)) garageHand.EnterVehicle(van, 2, true, false, 1, 1);
}

void cIntroCutscene::GetInVan() {
    if (!Up(van)) return;
    doorClosed = 0;
    SendGarageHandIn();
}

// Shared by the played, the skipped and the abandoned end. The two peds made for the scene are
// deleted, while the van is let go with Reset, since the mission goes on with it. Player tasks are
// dropped so that nothing begun in the scene carries on after it.
void cIntroCutscene::CleanUp() {
    if (noSpawnBox.IsValid()) {
        noSpawnBox.SetSpawningOff(false);
        noSpawnBox.Clear();
    }
    player.Reset();
    DeleteOutOfAnyVehicle(driver);
    DeleteOutOfAnyVehicle(garageHand);
    van.Reset();
    vanStopCircle.Clear();
    ClearObjective();
    ClearAllObjectives();
    SetGarageDoorNear(kGaragePoint, false);
    if (Player().IsValid()) {
        Player().AbortTasks();
        Player().SetActive(true);
    }
}

// Callbacks go first so that no late cue acts on actors that CleanUp is about to delete. Control
// is back with the player before done fires, because done moves the mission to IntroSetup. Abandon
// also ends here, with an empty handle.
void cIntroCutscene::NotSkipped() {
    ClearCallbacks();
    mPlaying = 0;
    mBookend.Give();
    CleanUp();
    RestorePlayerControl(0, 0);
    done.Fire();
}

// A skip ends in three steps: this handler starts the fade, SceneOut_Setup puts things in place,
// and SceneOut_FadedBackIn reports. mPlaying stays 1 throughout, so a mission that fails during
// the fade can still abandon the scene.
void cIntroCutscene::Skipped() {
    ClearCallbacks();
    SetSequenceEndMode(slot, kSkipEndMode);
    if (doorClosed != 0 && Up(van)) {
        doorClosed = 0;
        SendGarageHandIn();
    }
    StartFadeOutAndFadeIn(fade, MakeCallback(MVK_SCRIPT_FN(cIntroCutscene::SceneOut_Setup)), sCallbackHandle{}, 1, 0,
                          kFadeFrames);
    SetFadeOutAndFadeInDoneHandle(fade, MakeCallback(MVK_SCRIPT_FN(cIntroCutscene::SceneOut_FadedBackIn)));
}

// Leaves the world as a played scene would: the van goes to kVanSpawn, the point VanOfGarage
// drives it to. The driver is made idle first, because his drive order may still be running when
// the van is moved.
void cIntroCutscene::SceneOut_Setup() {
    if (Up(Player())) {
        Player().SetPosition(kIntroPlayerStart);
        Player().TurnToFacePoint(kIntroPlayerFacing);
    }
    if (Up(van)) {
        van.SetDriverIdle();
        van.SetPosition(kVanSpawn);
        van.SetHeading(kVanHeading);
    }
    mBookend.Give();
    CleanUp();
    QueuePlayerCameraMode(GetPlayer(0), 0);
    RestorePlayerControl(0, 1);
    QueuePlayerCameraMode(GetPlayer(0), 0);
}

// Firing done here, not in SceneOut_Setup, keeps the mission from moving on until the fade has
// finished.
void cIntroCutscene::SceneOut_FadedBackIn() {
    mPlaying = 0;
    done.Fire();
}

// The mission's CleanUp calls this at whatever stage it ends, so it returns at once when no scene
// is on. The flag is tested again after StopSequence because stopping may itself run an end
// handler that has already finished the scene.
void cIntroCutscene::Abandon() {
    if (mPlaying == 0) return;
    StopSequence(slot);
    if (mPlaying == 0) return;
    // Its handle leads to the mission's states, which are over.
    done = sCallbackHandle{};
    NotSkipped();
}

// --- the midtro ------------------------------------------------------------------------

cMidtroCutscene::~cMidtroCutscene() { mBookend.Give(); }

// Takes two handles: setup fires while the player is still without control, end once he has it
// back. No skip event is hooked, so apart from Abandon the scene ends by kPlayedEnd.
void cMidtroCutscene::Start(const sCallbackHandle& setupHandle, const sCallbackHandle& endHandle) {
    ClearCallbacks();
    TakePlayerControl(1, 0);
    ClearObjective();
    setup = setupHandle;
    end = endHandle;
    mPlaying = 1;
    // Stands in the scene until Explosion1 deletes it. NotSkipped deletes it as well, for a scene
    // that stops before that cue.
    bombProp = creation::CreateDynamicProp(kPropClass, 0);
    if (bombProp.IsValid()) {
        bombProp.SetPosition(kBombProp);
        bombProp.SetHeading(90);
    }
    if (Up(Player())) Player().TurnToFacePoint(kMidtroPlayerMark);
    slot = LoadSequence(kMidtroScene, kLoadMode);
    SetSequenceCallback(slot, 4, SeqMakeCallback(MVK_SCRIPT_FN(cMidtroCutscene::Explosion1)));
    SetSequenceCallback(slot, 5, SeqMakeCallback(MVK_SCRIPT_FN(cMidtroCutscene::Explosion2)));
    SetSequenceCallback(slot, 1, SeqMakeCallback(MVK_SCRIPT_FN(cMidtroCutscene::Explosion3)));
    SetSequenceCallback(slot, 3, SeqMakeCallback(MVK_SCRIPT_FN(cMidtroCutscene::GuysRunIn)));
    SetSequenceCallback(slot, kPlayedEnd, SeqMakeCallback(MVK_SCRIPT_FN(cMidtroCutscene::NotSkipped)));
    SetSequenceFlags(slot, false, false);
    cCutsceneBookend& bookend = CutsceneBookend();
    mBookend.Take(bookend, *this, slot);
    bookend.AddBoxArea(kMidtroClearCentre, kMidtroClearHalf);
    bookend.AddRecord(Player(), kMidtroPlayerMark, 0, false);
    bookend.SetCarPoint(kMidtroCarSpot, kMidtroCarHeading);
    bookend.Start(MakeCallback(MVK_SCRIPT_FN(cMidtroCutscene::Start_PlayerIsClearOfBlast)), kBookendLimit, true, -1,
                  false, true, true);
}

// Passes -1 where the intro and the outro pass a text id, so no heading id goes with this scene.
void cMidtroCutscene::Start_PlayerIsClearOfBlast() {
    ReleaseStaging();
    PlaySequence(slot, -1, 3, true, false, true, true);
}

// The blast, the change of the object group and the shake share one cue. The player's tasks are
// dropped before he is put on his mark, as a task still running could walk him off it.
void cMidtroCutscene::Explosion1() {
    creation::TriggerExplosion(kFirstBlast, 6, kFixedOne, true, 300);
    SetBlastGroupState(1);
    Shake();
    if (Up(Player())) {
        Player().AbortTasks();
        Player().SetPosition(kMidtroPlayerMark);
        Player().SetHeading(215);
    }
    DeleteIfValid(bombProp);
}

void cMidtroCutscene::Explosion2() {
    creation::TriggerExplosion(kSecondBlast, 7, kFixedOne, true, 240);
    Shake();
}

void cMidtroCutscene::Explosion3() { Shake(); }

// The table holds pointers because both runners are members that NotSkipped deletes later; copies
// would leave those members unconfigured. A runner who could not be made is passed over, and the
// other still runs.
void cMidtroCutscene::GuysRunIn() {
    runner1 = creation::CreatePedDefault(kVuzeManModel, 0);
    runner2 = creation::CreatePed(kSecondManModel, 2, 0);
    const struct {
        Ped* runner;
        sFixedVector from;
        sFixedVector to;
    } runs[]{{&runner1, kRunner1From, kRunner1To}, {&runner2, kRunner2From, kRunner2To}};
    for (const auto& run : runs) {
        Ped& runner = *run.runner;
        if (!runner.IsValid()) continue;
        runner.SetPosition(run.from);
        runner.TurnToFacePoint(run.to);
        runner.SetCollisionMode(1);
        runner.SetProofs(true, true, true, true, true, true, false, false, false);
        runner.SetAltAnimations(true);
        runner.GoToOnFoot(run.to, 0);
    }
}

// The order matters: setup lets the mission change the area while the player has no control, then
// the bookend and control are given back, and end comes last because it leads through CheckVehicle
// to the next state.
void cMidtroCutscene::NotSkipped() {
    ClearCallbacks();
    mPlaying = 0;
    DeleteIfValid(bombProp);
    DeleteIfValid(runner1);
    DeleteIfValid(runner2);
    setup.Fire();
    mBookend.Give();
    RestorePlayerControl(0, 0);
    end.Fire();
}

void cMidtroCutscene::Abandon() {
    if (mPlaying == 0) return;
    StopSequence(slot);
    if (mPlaying == 0) return;
    // Both handles lead into mission states, so both are emptied before the common end handler
    // fires them.
    setup = sCallbackHandle{};
    end = sCallbackHandle{};
    NotSkipped();
}

// --- the outro -------------------------------------------------------------------------

cOutroCutscene::~cOutroCutscene() {
    // Same ownership as in the intro: the bookend was taken in this object's name and the fade
    // belongs to it.
    mBookend.Give();
    delete fade;
}

// Unlike the intro, the companion is made before the staging, because the bookend gets a record
// for him and needs the ped for it. Control is not taken here; InGarage has already done that, and
// the end handlers give it back.
void cOutroCutscene::Start(const sCallbackHandle& doneHandle) {
    done = doneHandle;
    mPlaying = 1;
    slot = LoadSequence(kOutroScene, kLoadMode);
    SetSequenceCallback(slot, 2, SeqMakeCallback(MVK_SCRIPT_FN(cOutroCutscene::CloseGarage)));
    SetSequenceCallback(slot, 3, SeqMakeCallback(MVK_SCRIPT_FN(cOutroCutscene::WalkIntoBuilding)));
    const sCallbackHandle over = SeqMakeCallback(MVK_SCRIPT_FN(cOutroCutscene::CutsceneOver));
    SetSequenceCallback(slot, kPlayedEnd, over);
    SetSequenceCallback(slot, kOtherEnd, over);
    SetSequenceCallback(slot, kSkipEvent, SeqMakeCallback(MVK_SCRIPT_FN(cOutroCutscene::CutsceneSkip)));
    SetSequenceFlags(slot, false, false);
    SetSequenceAudio(slot, kSceneAudio);
    if (Up(Player())) {
        Player().SetPosition(kOutroPlayerStart);
        Player().TurnToFacePoint(kOutroPlayerMark);
    }
    companion = creation::CreatePed(kSecondManModel, 2, 0);
    if (companion.IsValid()) {
        companion.SetPosition(kOutroCompanionStart);
        companion.TurnToFacePoint(kOutroCompanionMark);
    }
    SetGarageDoorNear(kGaragePoint, true);
    ReleaseStaging();
    cCutsceneBookend& bookend = CutsceneBookend();
    mBookend.Take(bookend, *this, slot);
    bookend.AddBoxArea(kGarageClearCentre, kGarageClearHalf);
    // Each of the two is turned towards the other's mark: the player's heading runs from his mark
    // to the companion's, the companion's the opposite way.
    bookend.AddRecord(Player(), kOutroPlayerMark, GetHeadingBetweenPoints(kOutroPlayerMark, kOutroCompanionMark),
                      false);
    if (companion.IsValid()) {
        bookend.AddRecord(companion, kOutroCompanionMark,
                          GetHeadingBetweenPoints(kOutroCompanionMark, kOutroPlayerMark), false);
    }
    bookend.SetCarPoint(kGarageCarSpot, kGarageCarHeading);
    bookend.Start(MakeCallback(MVK_SCRIPT_FN(cOutroCutscene::Start_StagingDone)), kBookendLimit, true, 10, false,
                  false, true);
}

void cOutroCutscene::Start_StagingDone() {
    ReleaseStaging();
    PlaySequence(slot, kOutroHeading, kSceneStyle, true, false, true, true);
}

void cOutroCutscene::CloseGarage() { SetGarageDoorNear(kGaragePoint, false); }

void cOutroCutscene::WalkIntoBuilding() {
    if (!Up(companion)) return;
    companion.GoToOnFoot(kOutroCompanionTarget, 0);
    companion.SetCollisionMode(1);
    companion.SetForceWalk(true);
}

// Closes the door again in case the scene ended before the cue for CloseGarage came.
void cOutroCutscene::CutsceneOver() {
    SetGarageDoorNear(kGaragePoint, false);
    RestorePlayerControl(0, 0);
    Cleanup();
}

// As in the intro, a skip runs through a fade: CleanupWhenFadeded moves the player and restores
// control, FadingIn hooks the fade's end, and Cleanup then reports. The mission therefore hears of
// the end after the fade.
void cOutroCutscene::CutsceneSkip() {
    ClearCallbacks();
    SetSequenceEndMode(slot, kSkipEndMode);
    StartFadeOutAndFadeIn(fade, MakeCallback(MVK_SCRIPT_FN(cOutroCutscene::CleanupWhenFadeded)),
                          MakeCallback(MVK_SCRIPT_FN(cOutroCutscene::FadingIn)), 1, 1, kFadeFrames);
}

void cOutroCutscene::CleanupWhenFadeded() {
    DeleteIfValid(companion);
    if (Up(Player())) {
        Player().SetPosition(kOutroPlayerMark);
        Player().SetHeading(kVanHeading);
    }
    ReleaseStaging();
    SetGarageDoorNear(kGaragePoint, false);
    QueuePlayerCameraMode(GetPlayer(0), 0);
    RestorePlayerControl(0, 1);
    QueuePlayerCameraMode(GetPlayer(0), 0);
}

void cOutroCutscene::FadingIn() {
    SetFadeOutAndFadeInDoneHandle(fade, MakeCallback(MVK_SCRIPT_FN(cOutroCutscene::Cleanup)));
}

// Last step of the played, the skipped and the abandoned end; deleting the companion twice does no
// harm, as the handle is tested. mPlaying is cleared before done fires, because done leads to
// Passed, whose CleanUp calls Abandon on this scene and must find nothing to stop.
void cOutroCutscene::Cleanup() {
    mPlaying = 0;
    mBookend.Give();
    DeleteIfValid(companion);
    if (area.IsValid()) {
        area.SetSpawningOff(false);
        area.Clear();
    }
    if (Player().IsValid()) Player().AbortTasks();
    done.Fire();
}

void cOutroCutscene::Abandon() {
    if (mPlaying == 0) return;
    StopSequence(slot);
    if (mPlaying == 0) return;
    done = sCallbackHandle{};
    Cleanup();
}

// --- the bomb site ---------------------------------------------------------------------

void cBombSite::Start(const sFixedVector& position, const sCallbackHandle& doneHandle) {
    // A marker from an earlier start is cleared before its handle is overwritten. The site then
    // runs as a loop: GetInside waits for the player, CanPlantBomb hands him the bomb, a throw
    // starts the game, and a game without success returns to GetInside.
    ClearIfValid(siteMarker);
    done = doneHandle;
    site = position;
    siteMarker = CreateMarkerAtPosition(site, 1, 1);
    siteMarker.SetRadius(Units(3.0));
    siteMarker.SetDisplayFlag(1);
    siteMarker.ShowOrHide(true);
    SetState(MVK_SCRIPT_FN(cBombSite::GetInside));
}

// The first pass leaves the objective alone, because PlantBombs puts up kPlantText as it starts
// the site and clearing here could wipe it. Later passes clear what is left on the screen.
void cBombSite::GetInside() {
    if (enteredOnce == 0) {
        enteredOnce = 1;
    } else {
        ClearObjective();
    }
    if (!siteMarker.IsValid()) return;
    // A player already standing in the marker is taken on at once; the entry watch below is for
    // one who still has to come.
    if (siteMarker.ContainsEntity(Player().GetEntity(), kFixedOne)) {
        Set_CanPlantBomb();
        return;
    }
    Player().OnEnterLocationDeep(siteMarker, MakeCallback(MVK_SCRIPT_FN(cBombSite::Set_CanPlantBomb)));
}

// The offer is for a player on foot. One in a vehicle is watched until he gets out and then goes
// through GetInside again, which tests his position anew, since the vehicle may have carried him
// out of the marker.
void cBombSite::Set_CanPlantBomb() {
    if (Player().GetVehicle().IsValid()) {
        Player().OnExitVehicle(MakeCallback(MVK_SCRIPT_FN(cBombSite::Set_GetInside)));
        return;
    }
    ContextHelp().ShowHelp(kHelpText, true, kHelpFrames, true);
    SetState(MVK_SCRIPT_FN(cBombSite::CanPlantBomb));
}

void cBombSite::Set_GetInside() { SetState(MVK_SCRIPT_FN(cBombSite::GetInside)); }

// Opens the offer: one bomb is given and armed lets a throw count. Getting into a vehicle and
// walking away from the marker share one handler, since both have to take the bomb back.
void cBombSite::CanPlantBomb() {
    if (siteMarker.IsValid()) siteMarker.SetDisplayFlag(0);
    Player().GiveWeapon(kBombWeapon, 1, true);
    armed = 1;
    const sCallbackHandle left = MakeCallback(MVK_SCRIPT_FN(cBombSite::LeftHalo));
    Player().OnEnterVehicle(left);
    Player().OnLeaveLocationFar(siteMarker, left);
}

// armed is set by CanPlantBomb and taken back by LeftHalo and by the start of the game, so a throw
// counts while the offer stands and a second throw does not start a second game.
void cBombSite::OnObjectThrown(const sObjectThrownReport& /*thrown*/) {
    if (armed != 0) SetState(MVK_SCRIPT_FN(cBombSite::StartPlantBombMiniGame));
}

// The bomb is taken away with the site's offer: a throw from outside starts
// nothing.
void cBombSite::LeftHalo() {
    armed = 0;
    ClearAllHelp();
    if (siteMarker.IsValid()) siteMarker.SetDisplayFlag(1);
    Player().RemoveWeapon(kBombSlot);
    SetState(MVK_SCRIPT_FN(cBombSite::GetInside));
}

void cBombSite::StartPlantBombMiniGame() {
    armed = 0;
    ClearObjective();
    Player().SetControlLock(0, 1);
    const sCallbackHandle ended = MakeCallback(MVK_SCRIPT_FN(cBombSite::EndPlantBombMiniGame));
    if (!Player().StartBombPlantingGame(ended, 1, 3, 30, 30)) {
        // A game the player's tasks refuse never reports: the controls
        // come back and the site is offered again.
        Player().SetControlLock(1, 1);
        SetState(MVK_SCRIPT_FN(cBombSite::GetInside));
    }
}

// The report carries no result, so IsBombPlanted is asked. Without a planted bomb the player gets
// his controls back and the site is offered again, as often as it takes.
void cBombSite::EndPlantBombMiniGame() {
    if (IsBombPlanted()) {
        SetState(MVK_SCRIPT_FN(cBombSite::BombPlanted));
        return;
    }
    EndPdaMiniGame();
    Player().SetControlLock(1, 1);
    SetState(MVK_SCRIPT_FN(cBombSite::GetInside));
}

// Callbacks go first, so that the vehicle and distance watches cannot put the site back into its
// loop. done comes last, with the weapon and the marker already gone.
void cBombSite::BombPlanted() {
    ClearCallbacks();
    ClearObjective();
    Player().RemoveWeapon(kBombSlot);
    ClearIfValid(siteMarker);
    done.Fire();
}

// --- the parking camera ----------------------------------------------------------------

sFixedVector cCamManager::CameraPointFor(const sFixedVector& player) {
    // The camera keeps kCameraBack from the player along x but does not go below kCameraMinX; y
    // and z are fixed. For illustration, with a distance of 10 and a minimum of 100, a player at x
    // 130 gives 120, and one at 105 gives 95, which is raised to 100.
    const int32_t x = player.x - kCameraBack;
    return {x < kCameraMinX ? kCameraMinX : x, kCameraY, kCameraZ};
}

// The first pass may have to make the box and then runs the state again. After that there are
// three cases: inside and driving starts the shot, inside on foot waits for a vehicle, and outside
// waits for the player to enter the box.
void cCamManager::MonitorGoingIn() {
    if (!parkingBox.IsValid()) {
        parkingBox.SetCentreSize(kParkingBoxCentre, kParkingBoxHalf);
        SetState(MVK_SCRIPT_FN(cCamManager::MonitorGoingIn));
        return;
    }
    if (parkingBox.ContainsEntity(Player().GetEntity(), kFixedOne)) {
        if (Player().GetVehicle().IsValid()) {
            SetState(MVK_SCRIPT_FN(cCamManager::MonitorGoingOut));
        } else {
            Player().OnEnterVehicle(MakeCallback(MVK_SCRIPT_FN(cCamManager::MonitorGoingIn)));
        }
        return;
    }
    Player().OnEnterArea(parkingBox, MakeCallback(MVK_SCRIPT_FN(cCamManager::InsideArea)));
}

void cCamManager::InsideArea() { SetState(MVK_SCRIPT_FN(cCamManager::MonitorGoingOut)); }

// shotActive has to be set before CheckForMovement is called, as that returns at once on 0.
// Leaving the box and leaving the vehicle both end the shot through the same handler.
void cCamManager::MonitorGoingOut() {
    if (!parkingBox.IsValid()) {
        parkingBox.SetCentreSize(kParkingBoxCentre, kParkingBoxHalf);
        SetState(MVK_SCRIPT_FN(cCamManager::MonitorGoingIn));
        return;
    }
    const sCallbackHandle out = MakeCallback(MVK_SCRIPT_FN(cCamManager::OutsideArea));
    Player().OnLeaveArea(parkingBox, out);
    shotActive = 1;
    refreshDelay = kFirstRefresh;
    CheckForMovement();
    Player().OnExitVehicle(out);
}

// Repeats itself by a timed callback for as long as the shot is on. One delay goes both to the
// camera call and to the wait, and it changes to kLaterRefresh after both have used it, so the
// first round alone runs with kFirstRefresh.
void cCamManager::CheckForMovement() {
    if (shotActive == 0) return;
    SetStaticCameraOnEntity(GetPlayer(0), CameraPointFor(Player().GetPosition()), Player(), refreshDelay, 0);
    WaitFrames(refreshDelay, MakeCallback(MVK_SCRIPT_FN(cCamManager::CheckForMovement)));
    refreshDelay = kLaterRefresh;
}

// Clearing the callbacks drops the pending refresh and whichever of the two exit watches did not
// fire. Without that a refresh could take the camera again after the shot has ended.
void cCamManager::OutsideArea() {
    ClearCallbacks();
    shotActive = 0;
    EndScriptCameraShot(GetPlayer(0), 1, 1);
    SetState(MVK_SCRIPT_FN(cCamManager::MonitorGoingIn));
}

// Reached from LockedVan and again from the mission's CleanUp, so the shot is ended only if one is
// on and the box cleared only if it exists.
void cCamManager::Stop() {
    ClearCallbacks();
    if (shotActive != 0) EndScriptCameraShot(GetPlayer(0), 1, 1);
    shotActive = 0;
    if (parkingBox.IsValid()) parkingBox.Clear();
}

// --- the attackers' cars ---------------------------------------------------------------

void cEnemyCar::Setup(const ModelRequest& model, const sEnemyCarEntry& entry) {
    // A car that already exists is left as it is. StartWaveA sets up car B ahead of time and WaveB
    // calls this again, which then makes the car only if the first attempt failed or the car has
    // gone since.
    if (car.IsValid()) return;
    // Spawn point and route are filled in before the car is made, so they hold even if that fails:
    // PlaceInCar places men without a car from them.
    spawnPoint = entry.spawn;
    route.points = kRoutePoints.data() + entry.routeStart;
    route.pointCount = entry.routeCount;
    route.currentPoint = 0;
    car = creation::CreateVehicle(model, 0, 0, 0);
    if (!car.IsValid()) return;
    car.SetPosition(spawnPoint);
    car.SetHeading(Heading());
}

// The car faces the first point of its route. An empty route has no such point and gives 0.
int32_t cEnemyCar::Heading() const {
    return route.points != nullptr && route.pointCount > 0 ? GetHeadingBetweenPoints(spawnPoint, route.points[0]) : 0;
}

// Starts the route from its first point, whatever an earlier run left. Waves A and B pass false
// for both options and simply stop at the end; C and D also stop when close to the player and back
// up at the route's end before the men get out.
void cEnemyCar::Drive(bool nearStop, bool reverse) {
    if (!Up(car)) return;
    car.SetDoorsLocked(true);
    route.End();
    route.onFoot = 0;
    route.vehicle = car;
    route.arrivalRadius = kArrival;
    route.currentPoint = 0;
    route.direction = 1;
    route.giveOrders = 1;
    route.waitAtPoints = 0;
    route.ended = 0;
    route.running = 1;
    route.onEnd = reverse ? MakeCallback(MVK_SCRIPT_FN(cEnemyCar::SlickStop))
                          : MakeCallback(MVK_SCRIPT_FN(cEnemyCar::StopCar));
    route.SetState(MVK_SCRIPT_FN(cRoute::Update));
    if (nearStop) car.OnNearEntity(Player(), kNearStop, MakeCallback(MVK_SCRIPT_FN(cEnemyCar::StopCar)));
}

// Ordering the men out is what starts their fight: PlaceInCar watches each seated man's exit, and
// that leads to GottenOutOfCar.
void cEnemyCar::StopCar() {
    route.End();
    if (!Up(car)) return;
    car.BringToStop(false);
    car.OrderOccupantsOut(true, false);
}

// Reverses for kReverseFrames and waits just as long before StopCar, so the men are ordered out
// when the manoeuvre is done.
void cEnemyCar::SlickStop() {
    route.End();
    if (!Up(car)) return;
    car.Reverse(2, kReverseFrames);
    WaitFrames(kReverseFrames, MakeCallback(MVK_SCRIPT_FN(cEnemyCar::StopCar)));
}

// Lets the car go with Reset and does not delete it. The route's own handle to the same car is
// dropped as well.
void cEnemyCar::Cleanup() {
    ClearCallbacks();
    route.End();
    route.vehicle.Reset();
    if (car.IsValid()) car.Reset();
}

// --- the attackers ---------------------------------------------------------------------

namespace {

// The combat ped's option word the men start from, before its behaviour
// bits are set.
constexpr uint32_t kManOptionWord = 256;
constexpr uint32_t kBehaviourBits = 0x1ffc00;  // bits 10 to 20
constexpr uint32_t kSecondWordBit = 1u << 26;
constexpr uint32_t kSecondWordTest = 1u << 21;
constexpr uint32_t kRouteBits = cCombatPed::kRoute | cCombatPed::kRouteOffScreenDeletes;

}  // namespace

// Gives a man the common defaults, with the pistol set as his weapon. Apply has to follow, since
// it overwrites weapon and flags from his table entry and needs the controller stored here.
void cMyFootPed::Setup(cFootManager& owner, const SimpleMover& target, int32_t pointCount, int32_t routeStart) {
    controller = &owner;
    combat.pedType = kAttackerModel;
    combat.weaponType = kPistolSet.type;
    combat.weaponAmmo = kPistolSet.ammo;
    combat.weaponSkill = kPistolSet.spread;
    combat.burstLength = kPistolSet.burst;
    combat.accuracy = kPistolSet.accuracy;
    combat.minRange = 13;
    combat.maxRange = 17;
    combat.route = nullptr;
    // The start word is 256, which is bit 8. Clearing bits 10 to 20 leaves it at 256, and
    // kDefaultFlags is added to that. Bit 21 is not set in it, so kSecondWordBit stays out and
    // killWord becomes 0x3040000.
    const uint32_t before = kManOptionWord;
    combat.flags = (before & ~kBehaviourBits) | cCombatPed::kDefaultFlags;
    combat.killWord = 0x3040000u | ((before & kSecondWordTest) != 0 ? kSecondWordBit : 0u);
    // Death and removal report to the same handler, so a man who vanishes counts as well. Dead
    // sees to it that the two together count once.
    combat.onDeath = MakeCallback(MVK_SCRIPT_FN(cMyFootPed::Dead));
    combat.onRemoved = MakeCallback(MVK_SCRIPT_FN(cMyFootPed::Dead));
    combat.target.Reset();
    combat.target = target;
    route.points = kRoutePoints.data() + routeStart;
    route.pointCount = pointCount;
    route.arrivalRadius = kArrival;
    route.currentPoint = 0;
}

// Lays the man's table entry over the defaults from Setup. The cover fields are written for
// entries marked for cover, and the cover point for those that have one.
void cMyFootPed::Apply(const sAttackerEntry& entry) {
    combat.weaponType = entry.weapons->type;
    combat.weaponAmmo = entry.weapons->ammo;
    combat.weaponSkill = entry.weapons->spread;
    combat.burstLength = entry.weapons->burst;
    combat.accuracy = entry.weapons->accuracy;
    if (entry.cover) {
        combat.routeAfterCover = entry.afterCoverRoute;
        combat.coverManager = controller != nullptr ? &controller->cover : nullptr;
        if (entry.hasCoverPoint) combat.coverPos = entry.coverPoint;
    }
    // Bits are cleared before others are set, so a bit named in both lists ends up set. With flags
    // 0110, clear 0010 and set 0001 the result is 0101.
    combat.flags = (combat.flags & ~entry.clearBits) | entry.setBits;
}

// Both route bits are cleared and kRoute alone is set again, so kRouteOffScreenDeletes is off
// afterwards, whatever the table entry asked for.
void cMyFootPed::TakeRoute() {
    combat.flags = (combat.flags & ~kRouteBits) | cCombatPed::kRoute;
    combat.route = &route;
}

// A man whose car is gone is made at the car's spawn, facing as it does,
// and fights at once: he has no car to leave that would wake him.
bool cMyFootPed::PlaceInCar(const cEnemyCar& car) {
    combat.spawnPos = car.spawnPoint;
    combat.spawnHeading = car.Heading();
    combat.active = 1;
    // Read before the man is made, because it tells whether there was a usable car to put him in.
    // The test below also asks whether he really ended up in a vehicle.
    const bool seated = Up(car.car);
    // A false result makes SetUpMen count the man as dead, which keeps the wave thresholds within
    // reach.
    if (!combat.CreateInVehicle(combat.target, car.car, sCallbackHandle{}, true, true, false)) return false;
    if (!seated || !combat.ped.GetVehicle().IsValid()) {
        TakeRoute();
        StartFighting();
    } else {
        combat.ped.OnExitVehicle(MakeCallback(MVK_SCRIPT_FN(cMyFootPed::GottenOutOfCar)));
    }
    if (combat.ped.IsValid()) combat.ped.SetDamagedBy(1);
    return true;
}

// The route is given before the man is made. He is not set to fight here; for waves C and D
// WakeFootMen does that once their car has been sent off.
bool cMyFootPed::PlaceOnFoot(const sFixedVector& point, int32_t heading) {
    TakeRoute();
    combat.spawnPos = point;
    combat.spawnHeading = heading;
    combat.active = 1;
    if (!combat.Create(combat.target, sCallbackHandle{}, true, true, true)) return false;
    combat.ped.SetDamagedBy(1);
    return true;
}

// A man who has already reacted, perhaps because he was hit while still in the car, is not put
// through ReactToDamage a second time.
void cMyFootPed::StartFighting() {
    if (!IsUp() || combat.Has(cCombatPed::kReacted)) return;
    combat.SetState(MVK_SCRIPT_FN(cCombatPed::ReactToDamage));
}

// The route goes with him before he reacts, so that he walks it from the
// car.
void cMyFootPed::GottenOutOfCar() {
    TakeRoute();
    StartFighting();
}

// The controller is copied and then cleared before the report. That makes a man count once even if
// both his death and his removal are reported, and it leaves him detached when FootPedDied goes on
// to advance the stage.
void cMyFootPed::Dead() {
    ClearCallbacks();
    route.End();
    cFootManager* owner = controller;
    controller = nullptr;
    if (owner != nullptr) owner->FootPedDied();
}

// Drops the controller without a report, so that a man who dies after the fight is over no longer
// counts.
void cMyFootPed::Cleanup() {
    ClearCallbacks();
    route.End();
    controller = nullptr;
}

// Puts wave A in the field and prepares wave B. Car B is made here but stays parked until WaveB
// drives it. The closing Advance deals with deaths that were counted while the wave was being set
// up.
void cFootManager::StartWaveA(const ModelRequest& model, const sCallbackHandle& doneHandle) {
    SetAmbientTaxisEnabled(false, false, false, true);
    done = doneHandle;
    CopyRequest(carModel, model);
    stageDeaths = kStageDeaths;
    // The cover points are in the manager before any man is made, since Apply hands the manager to
    // men who use cover.
    for (const sCoverPointEntry& point : kCoverPoints) {
        cover.AddCoverPoint(point.hide, point.stepOut, point.heading, point.kind, kCoverNear, kCoverFar);
    }
    cover.SetState(MVK_SCRIPT_FN(cCoverManager::State_Update));
    // Holds Advance back while a wave is half built: a man who cannot be made counts as dead at
    // once, and acting on that would start the next wave in the middle of this one. Each raise
    // must be matched by a lowering, or the fight stops advancing.
    ++mSettingUp;
    cars[kCarA].Setup(carModel, kEnemyCars[kCarA]);
    SetUpMen(0);
    triggerBox.SetCentreSize(kWaveBBoxCentre, kWaveBBoxHalf);
    Player().OnEnterArea(triggerBox, MakeCallback(MVK_SCRIPT_FN(cFootManager::SendInWaveB)));
    cars[kCarB].Setup(carModel, kEnemyCars[kCarB]);
    cars[kCarA].Drive(false, false);
    --mSettingUp;
    Advance();
}

// kWaveFirstMan gives the first man of a wave, and the next entry ends it. If the entries were 0,
// 4 and 9, wave 1 would be men 4 to 8. The table therefore needs one entry more than there are
// waves.
void cFootManager::SetUpMen(int32_t wave) {
    for (int32_t i = kWaveFirstMan[static_cast<size_t>(wave)]; i < kWaveFirstMan[static_cast<size_t>(wave) + 1]; ++i) {
        const sAttackerEntry& entry = kAttackerTable[static_cast<size_t>(i)];
        cMyFootPed& man = men[static_cast<size_t>(i)];
        const SimpleMover target = entry.attacksVan ? static_cast<const SimpleMover&>(van)
                                                   : static_cast<const SimpleMover&>(Player());
        man.Setup(*this, target, entry.routeCount, entry.routeStart);
        man.Apply(entry);
        // A car index of 0 or more seats the man in that car; a negative one puts him on foot at
        // the route point his entry names.
        const bool made = entry.car >= 0
                              ? man.PlaceInCar(cars[static_cast<size_t>(entry.car)])
                              : man.PlaceOnFoot(kRoutePoints[static_cast<size_t>(entry.footPoint)], entry.footHeading);
        if (!made) man.Dead();
    }
}

void cFootManager::SendInWaveB() { SetState(MVK_SCRIPT_FN(cFootManager::WaveB)); }

// Two things bring this wave on: the player entering the trigger box and the first death threshold
// in Advance. waveBSent lets the first of them through and makes the second do nothing.
void cFootManager::WaveB() {
    if (waveBSent != 0) return;
    triggerBox.Clear();
    waveBSent = 1;
    ++mSettingUp;
    cars[kCarB].Setup(carModel, kEnemyCars[kCarB]);
    SetUpMen(1);
    cars[kCarB].Drive(false, false);
    --mSettingUp;
    Advance();
}

// A cover point is found again by its hiding position, so this must be the same value with which
// StartWaveA added it.
void cFootManager::SwitchOffCoverPoint(int32_t index) {
    cover.RemoveCoverPoint(kCoverPoints[static_cast<size_t>(index)].hide, false);
}

// Men with a car are passed over here; they start to fight when they get out of it.
void cFootManager::WakeFootMen(int32_t wave) {
    for (int32_t i = kWaveFirstMan[static_cast<size_t>(wave)]; i < kWaveFirstMan[static_cast<size_t>(wave) + 1]; ++i) {
        if (kAttackerTable[static_cast<size_t>(i)].car < 0) men[static_cast<size_t>(i)].StartFighting();
    }
}

// Withdraws cover points 2 and 3, makes the wave and then sees to the cars of the first two waves.
// If the player is inside the return box they are moved when he leaves it; otherwise at once.
void cFootManager::WaveCSetup() {
    SwitchOffCoverPoint(2);
    SwitchOffCoverPoint(3);
    cars[kCarC].Setup(carModel, kEnemyCars[kCarC]);
    SetUpMen(2);
    triggerBox.Clear();
    triggerBox.SetCentreSize(kCarReturnBoxCentre, kCarReturnBoxHalf);
    if (triggerBox.ContainsEntity(Player().GetEntity(), kFixedOne)) {
        Player().OnLeaveArea(triggerBox, MakeCallback(MVK_SCRIPT_FN(cFootManager::Set_MoveCars)));
    } else {
        MoveTheCars();
    }
}

void cFootManager::WaveDSetup() {
    SwitchOffCoverPoint(0);
    SwitchOffCoverPoint(1);
    // The bounds run from the first man of wave 0 to the first man of wave 2, which takes in waves
    // A and B. Those still alive are told to leave cover, as points 0 and 1 have just been
    // withdrawn.
    for (int32_t i = kWaveFirstMan[0]; i < kWaveFirstMan[2]; ++i) {
        cMyFootPed& man = men[static_cast<size_t>(i)];
        if (man.IsUp()) man.combat.SetState(MVK_SCRIPT_FN(cCombatPed::MakeMeLeaveCoverSystem));
    }
    cars[kCarD].Setup(carModel, kEnemyCars[kCarD]);
    SetUpMen(3);
}

void cFootManager::FootPedDied() {
    ++deathCount;
    Advance();
}

// A loop, not one step a death: the deaths of men who could not be made
// come in a burst while their wave is set up.
void cFootManager::Advance() {
    // Passes as many stages as the deaths allow. If the thresholds were 3, 6 and 9, a count of 7
    // would take stages 0 and 1 in one call and stop at stage 2. After the third wave step the
    // count is measured against kDoneDeaths.
    while (mSettingUp == 0 && finished == 0) {
        if (stage >= 3) {
            if (deathCount >= kDoneDeaths) SetState(MVK_SCRIPT_FN(cFootManager::Finished));
            return;
        }
        if (deathCount < stageDeaths[static_cast<size_t>(stage)]) return;
        // The stage moves on before its wave is set up, so the loop's next round measures against
        // the following threshold. Deaths reported during the setup call Advance again, but that
        // call returns because mSettingUp is raised, and this loop picks them up.
        const int32_t reached = stage++;
        ++mSettingUp;
        if (reached == 0) {
            SetState(MVK_SCRIPT_FN(cFootManager::WaveB));
        } else if (reached == 1) {
            WaveCSetup();
            gate.Fire();
            cars[kCarC].Drive(true, true);
            WakeFootMen(2);
        } else {
            WaveDSetup();
            cars[kCarD].Drive(true, true);
            WakeFootMen(3);
        }
        --mSettingUp;
    }
}

void cFootManager::Set_MoveCars() { SetState(MVK_SCRIPT_FN(cFootManager::MoveTheCars)); }

// Runs once. A car on screen is left where it is, as it would be seen to jump, and so is the one
// the player is sitting in. The others go back to their spawn points.
void cFootManager::MoveTheCars() {
    if (carsReturned != 0) return;
    carsReturned = 1;
    triggerBox.Clear();
    const Vehicle driven = Player().GetVehicle();
    for (const eAttackerCar index : {kCarA, kCarB}) {
        const cEnemyCar& car = cars[index];
        if (!car.car.IsValid() || car.car.IsOnScreen()) continue;
        if (driven.IsValid() && driven.Equals(car.car)) continue;
        car.car.SetPosition(car.spawnPoint);
    }
}

// finished keeps Advance from doing more. The handles and watches of the men and cars are dropped
// after the mission has been told.
void cFootManager::Finished() {
    ClearCallbacks();
    finished = 1;
    done.Fire();
    Cleanup();
}

// Also called by the mission's CleanUp, whether or not the fight was started. It drops watches and
// handles and deletes neither men nor cars.
void cFootManager::Cleanup() {
    ClearCallbacks();
    if (triggerBox.IsValid()) triggerBox.Clear();
    van.Reset();
    for (cMyFootPed& man : men) man.Cleanup();
    for (cEnemyCar& car : cars) car.Cleanup();
}

// --- the chase cars --------------------------------------------------------------------

void cBadGuyCarManager::Start() {
    // started is set in BeginCarnage, once the model has loaded. Until then the chase is neither
    // started nor finished, and Cancel exists for that gap.
    if (started != 0 || finished != 0) return;
    carModel.Request(kCarModel);
    OnModelsLoaded(MakeCallback(MVK_SCRIPT_FN(cBadGuyCarManager::Set_BeginCarnage)));
}

void cBadGuyCarManager::Set_BeginCarnage() { SetState(MVK_SCRIPT_FN(cBadGuyCarManager::BeginCarnage)); }

void cBadGuyCarManager::BeginCarnage() {
    ShowObjective(kChaseText);
    started = 1;
    // The index serves both arrays, so kChaseCars needs an entry for each car. Accuracy and burst
    // length are drawn for each car from the bounds in its entry.
    for (size_t i = 0; i < cars.size(); ++i) {
        cPretendCopCar& car = cars[i];
        const sChaseCarEntry& entry = kChaseCars[i];
        car.StartAutoCreate(carModel.GetIndex(), kOfficerType, kPoliceLevel, 0, kRespawnDelay, 0);
        car.SetAccuracy(RandomInt(entry.accuracyLow, entry.accuracyEnd));
        car.SetWeapon(entry.weapon);
        car.SetBurstLength(RandomInt(entry.burstLow, entry.burstEnd));
    }
}

// For a chase that has not begun: the load callback is dropped, so BeginCarnage no longer comes,
// and finished makes a later Start return at once.
void cBadGuyCarManager::Cancel() {
    if (started != 0 || finished != 0) return;
    ClearCallbacks();
    finished = 1;
}

// For a chase that is running. CleanUp calls this and then Cancel without asking which applies:
// after a dismissal finished is 1 and Cancel returns, and without a running chase this one
// returns.
void cBadGuyCarManager::Dismiss() {
    if (started == 0 || finished != 0) return;
    ClearCallbacks();
    started = 0;
    finished = 1;
    for (cPretendCopCar& car : cars) {
        car.ClearCallbacks();
        // It no longer counts as a police car while it leaves.
        if (Up(car.vehicle)) car.vehicle.SetPoliceLevel(0);
        car.Dismiss();
    }
}

// --- the main process ------------------------------------------------------------------

void cKOR_B02::Init() {
    LoadMissionText(kTextTable);
    safeLoaded = 0;
    bombGoneOff = 0;
    missionArea.SetCentreSize(kMissionAreaCentre, kMissionAreaHalf);
    Player().SetMaxWantedLevel(2);
    SetBlastGroupState(0);
    // Both models are asked for up front and the first state waits for them, because the intro
    // needs the van and the attackers' cars reuse the second request later.
    vanModel.Request(kVanModel);
    carModel.Request(kCarModel);
    NameEndPaths(MVK_SCRIPT_FN(cKOR_B02::PlayerDead), MVK_SCRIPT_FN(cKOR_B02::PlayerDead),
                 MVK_SCRIPT_FN(cKOR_B02::PlayerBusted), MVK_SCRIPT_FN(cKOR_B02::VanDead),
                 MVK_SCRIPT_FN(cKOR_B02::KilledVuzeMen), MVK_SCRIPT_FN(cKOR_B02::Failed),
                 MVK_SCRIPT_FN(cKOR_B02::Passed), MVK_SCRIPT_FN(cKOR_B02::PassedWait));
    OnModelsLoaded(MakeCallback(MVK_SCRIPT_FN(cKOR_B02::Set_DoCutscene)));
}

// Sets the loss watches again as a state is entered. States may therefore clear their callbacks
// before moving on without losing the checks for the player's death or arrest and for the van.
void cKOR_B02::OnEnterState() {
    const ScriptPlayer& player = Player();
    if (player.IsValid()) {
        player.OnDeath(MakeCallback(MVK_SCRIPT_FN(cKOR_B02::PlayerDead)));
        player.OnBusted(MakeCallback(MVK_SCRIPT_FN(cKOR_B02::PlayerBusted)));
        player.OnWantedLevelChanged(MakeCallback(MVK_SCRIPT_FN(cKOR_B02::DriveByPoliceHelp)));
    }
    // OutroCutscene deletes the van, so from outroStarted on its loss must no longer fail the
    // mission.
    if (outroStarted != 0 || !van.IsValid()) return;
    const sCallbackHandle lost = MakeCallback(MVK_SCRIPT_FN(cKOR_B02::VanDead));
    if (!van.IsInWater()) van.OnInWater(lost);
    if (van.IsAlive()) van.OnDeath(lost);
}

// Sitting in some other vehicle is not enough: it has to be the mission's van. An empty handle on
// either side gives false.
bool cKOR_B02::InVan() const {
    const Vehicle seated = Player().GetVehicle();
    return seated.IsValid() && van.IsValid() && seated.Equals(van);
}

// Called before the intro and again after it, and does nothing while the van exists. The colour
// and the other settings are applied to a van made here.
void cKOR_B02::MakeSureOfVan() {
    if (van.IsValid()) return;
    van = creation::CreateVehicle(vanModel, 0, 0, 0);
    if (!van.IsValid()) return;
    van.SetPosition(kVanSpawn);
    van.SetHeading(kVanHeading);
    van.SetTargetable(false);
    van.SetColour(kVanColour);
}

void cKOR_B02::DisarmGunman() {
    gunman.ClearEnemies();
    gunman.SetDriveBy(false, false);
}

// Makes the gunman if there is none alive, dropping an old handle first, and then arms him.
// Without a van he cannot be made, and the second test ends the call before an order goes to an
// empty handle.
void cKOR_B02::ArmGunman() {
    if (!Up(gunman) && van.IsValid()) {
        gunman.Reset();
        gunman = creation::CreatePedInVehicle(kVuzeManModel, van, kGunmanSeat, 0, 0);
    }
    if (!Up(gunman)) return;
    gunman.SetFlag840Bit3(false);
    gunman.GiveWeapon(kGunmanWeapon, kGunmanAmmo, true);
    gunman.SetAccuracy(kGunmanAccuracy);
    gunman.SetBurstLength(1);
    gunman.SetAltAnimations(true);
    gunman.SetMoverBit0Inverse(1);
    gunman.SetAIFlag(kGunmanAIFlag);
    gunman.SetDriveBy(true, false);
}

// The van's own marker is not among these. CheckVehicle clears it separately, once it knows that
// the player is in the van.
void cKOR_B02::ClearDestinationMarkers() {
    ClearIfValid(warehouseMarker);
    ClearIfValid(parkingMarker);
    ClearIfValid(garageMarker);
    ClearIfValid(bombsMarker);
}

// Runs for a pass and for a failure, so it has to cope with stages that were not reached; the
// helpers' own flags and the validity tests make that work. The attackers go first, which detaches
// the men before anything else is torn down.
void cKOR_B02::CleanUp(bool passed) {
    attackers.Cleanup();
    intro.Abandon();
    midtro.Abandon();
    outro.Abandon();
    bombSite.ClearCallbacks();
    ClearIfValid(bombSite.siteMarker);
    camManager.Stop();
    for (Ped* man : {&vuzeMan1, &vuzeMan2}) {
        if (!man->IsValid()) continue;
        // A living man on foot in view is let go, so that he does not vanish before the player's
        // eyes. One who is dead, seated or off screen is deleted.
        if (man->IsAlive() && !man->GetVehicle().IsValid() && man->IsOnScreen()) {
            man->Reset();
        } else {
            man->Delete(0);
        }
    }
    DeleteIfValid(gunman);
    // After a pass the van is deleted if it is still there. After a failure it is only let go and
    // stays in the world.
    if (van.IsValid()) {
        if (passed) {
            van.Delete(0);
        } else {
            van.Reset();
        }
    }
    chaseCars.Dismiss();
    chaseCars.Cancel();
    SetMissionGarageLockedNear(kGaragePoint, true);
    DeleteIfValid(bombsCrate);
    if (warehousePickup1.IsValid()) warehousePickup1.Reset();
    if (warehousePickup2.IsValid()) warehousePickup2.Reset();
    // The district's roads and spawning come back with the mission's end.
    if (missionArea.IsValid()) {
        missionArea.SetNodesOff(false);
        missionArea.SetSpawningOff(false);
    }
    ClearGpsRoute(true);
    // Undoes what the mission has set: the wanted cap was 2 or 0 along the way, and GoToSafeHouse
    // lowered the two player bytes to 75.
    Player().SetMaxWantedLevel(6);
    SetPlayerByteE(0, 100);
    SetPlayerByteF(0, 100);
}

void cKOR_B02::Set_DoCutscene() { SetState(MVK_SCRIPT_FN(cKOR_B02::DoCutscene)); }

void cKOR_B02::DoCutscene() {
    MakeSureOfVan();
    intro.Start(vanModel, van, MakeCallback(MVK_SCRIPT_FN(cKOR_B02::Set_IntroSetup)));
}

void cKOR_B02::Set_IntroSetup() { SetState(MVK_SCRIPT_FN(cKOR_B02::IntroSetup)); }

// Fills the world after the intro has cleared its own actors away. The van is checked again first,
// since the two men are made in its seats 2 and 3.
void cKOR_B02::IntroSetup() {
    MakeSureOfVan();
    bombsCrate = creation::CreateDynamicProp(kPropClass, 0);
    if (bombsCrate.IsValid()) {
        bombsCrate.SetPosition(kBombsCrate);
        bombsCrate.SetHeading(90);
        bombsCrate.SetCollisionMode(1);
        bombsCrate.SetProofs(true, true, true, true, true, true, false, false, false);
    }
    Player().SetMaxWantedLevel(2);
    Player().SetPercentParam(1);
    roadsidePickup = creation::CreatePickup(10, kRoadsidePickup, 60, -1, 0);
    if (roadsidePickup.IsValid()) roadsidePickup.CreateContainer(100);
    if (van.IsValid()) {
        vuzeMan1 = creation::CreatePedInVehicle(kVuzeManModel, van, 2, 0, 0);
        vuzeMan2 = creation::CreatePedInVehicle(kSecondManModel, van, 3, 0, 2);
        for (Ped* man : {&vuzeMan1, &vuzeMan2}) {
            if (man->IsValid()) man->SetAltAnimations(true);
        }
    }
    SetState(MVK_SCRIPT_FN(cKOR_B02::GetInVan));
}

void cKOR_B02::SetGetVan() { SetState(MVK_SCRIPT_FN(cKOR_B02::GetInVan)); }

// Waits for the player to take the van, at the start and each time he has left it. Progress is not
// touched here; CheckVehicle reads it once he gets into something.
void cKOR_B02::GetInVan() {
    if (van.IsValid()) {
        ClearIfValid(vanMarker);
        if (van.IsDrivable()) {
            const sCallbackHandle again = MakeCallback(MVK_SCRIPT_FN(cKOR_B02::SetGetVan));
            // Water and fire run this state again, so that IsDrivable is asked anew. A van that
            // can no longer be driven then loses its marker and the objective.
            van.OnInWater(again);
            van.OnCatchFire(again);
            ClearGpsRouteNow();
            vanMarker = CreateMarkerOnEntity(van, kMarkerOnEntity, 1);
            ConfigureMarker(vanMarker, kVanMarkerStyle, 0, kFixedOne, 0);
            if (vanEnteredOnce == 0) {
                if (shownText1329 == 0) {
                    ShowCentred(kFirstVanText);
                    shownText1329 = 1;
                }
                ShowObjective(kGetInVanText);
                // Marks that the first prompt has been shown, not that the player has got in.
                // Later passes show kBackToVanText, except for one pass after SafeLoaded, which
                // has put up its own objective.
                vanEnteredOnce = 1;
            } else if (skipNextObjective != 0) {
                skipNextObjective = 0;
            } else {
                ShowObjective(kBackToVanText);
            }
        } else {
            ClearObjective();
        }
        van.SetDamagePercent(100);
    }
    SetMissionGarageLockedNear(kGaragePoint, true);
    Player().OnEnterVehicle(MakeCallback(MVK_SCRIPT_FN(cKOR_B02::CheckVehicle)));
}

// The junction of the mission: first it clears what the last state left on the map, then it picks
// the state from the progress flags. The order of the tests counts. After the blast
// bombsCollected, bombGoneOff and vanAtWarehouse are all 1 and safeLoaded is 0; bombGoneOff is
// tested before vanAtWarehouse, so ParkVan follows and not ParkTheVan.
void cKOR_B02::CheckVehicle() {
    ClearDestinationMarkers();
    RemoveGpsRouteTarget(kBombsCrate);
    if (Up(gunman)) DisarmGunman();
    if (!InVan()) {
        SetState(MVK_SCRIPT_FN(cKOR_B02::GetInVan));
        return;
    }
    ClearIfValid(vanMarker);
    if (safeLoaded != 0 && closeToGarage == 0) {
        SetState(MVK_SCRIPT_FN(cKOR_B02::GoToSafeHouse));
    } else if (safeLoaded != 0) {
        SetState(MVK_SCRIPT_FN(cKOR_B02::FarFromGarage));
    } else if (bombsCollected == 0) {
        SetState(MVK_SCRIPT_FN(cKOR_B02::GetBomb));
    } else if (bombGoneOff != 0) {
        SetState(MVK_SCRIPT_FN(cKOR_B02::ParkVan));
    } else if (vanAtWarehouse == 0) {
        SetState(MVK_SCRIPT_FN(cKOR_B02::GoToWarehouse));
    } else {
        SetState(MVK_SCRIPT_FN(cKOR_B02::ParkTheVan));
    }
}

// Getting out leads to CloseToBombs and not to CheckVehicle, because the crate is collected on
// foot and leaving the van here can be the right move.
void cKOR_B02::GetBomb() {
    ShowObjective(kGetBombsText);
    ClearIfValid(bombsMarker);
    bombsMarker = CreateMarkerOnEntity(bombsCrate, kMarkerOnEntity, 1);
    ConfigureMarker(bombsMarker, kCrateMarkerStyle, 0, kFixedOne, 0);
    SetGpsRouteToLocation(kBombsCrate, false, kCrateRouteText, kCrateRouteColour, bombsMarker);
    Player().OnExitVehicle(MakeCallback(MVK_SCRIPT_FN(cKOR_B02::CloseToBombs)));
}

// If the crate's surroundings fail the test, the exit is treated like any other and CheckVehicle
// sends the player back to the van. Otherwise he is led to the crate, and getting into a vehicle
// on the way also returns to CheckVehicle.
void cKOR_B02::CloseToBombs() {
    if (!IsPointVisible(kBombsCrate, Units(5.0), 0)) {
        CheckVehicle();
        return;
    }
    ShowObjective(kPickUpText);
    ClearIfValid(bombsMarker);
    bombsMarker = CreateMarkerOnEntity(bombsCrate, kMarkerOnEntity, 1);
    ConfigureMarker(bombsMarker, kCrateMarkerStyle, 0, kFixedOne, 0);
    // The circle follows the crate's real position, as the prop may have moved, and falls back on
    // the fixed point if the crate is gone.
    bombsCircle.SetCentreRadius(bombsCrate.IsValid() ? bombsCrate.GetPosition() : kBombsCrate, Units(5.0));
    if (bombsCircle.ContainsEntity(Player().GetEntity(), kFixedOne)) {
        BombsPickedUp();
        return;
    }
    Player().OnEnterLocationDeep(bombsCircle, MakeCallback(MVK_SCRIPT_FN(cKOR_B02::BombsPickedUp)));
    Player().OnEnterVehicle(MakeCallback(MVK_SCRIPT_FN(cKOR_B02::CheckVehicle)));
}

// bombsCollected is set before the player is sent back to the van, because CheckVehicle reads it
// there to choose the warehouse over the crate. The callbacks are cleared so that the vehicle
// watch does not cut in.
void cKOR_B02::BombsPickedUp() {
    ClearCallbacks();
    PlaySound(kPickUpSound, 127, 2, false, 0, 63);
    ClearIfValid(bombsMarker);
    if (bombsCrate.IsValid()) bombsCrate.FadeOut();
    bombsCircle.Clear();
    bombsCollected = 1;
    RemoveGpsRouteTarget(kBombsCrate);
    SetState(MVK_SCRIPT_FN(cKOR_B02::SetGetVan));
}

void cKOR_B02::GoToWarehouse() {
    ClearIfValid(warehouseMarker);
    // This state is entered again each time the player returns to the van, so the flag keeps a
    // second pair of pickups from being made.
    if (warehousePickupsMade == 0) {
        warehousePickup1 = creation::CreatePickup(1, kWarehousePickup1, 200, -1, 0);
        warehousePickup2 = creation::CreatePickup(2, kWarehousePickup2, 200, -1, 0);
        warehousePickupsMade = 1;
    }
    warehouseMarker = CreateMarkerAtPosition(kWarehouseMarker, 1, 1);
    warehouseMarker.SetRadius(Units(5.0));
    warehouseMarker.SetDisplayFlag(1);
    warehouseMarker.ShowOrHide(true);
    const sFixedVector from = Player().GetOffsetPosition(At(10.0, 0.0));
    SetGpsRoute(from, kWarehouseGpsTarget, false, kWarehouseRouteText, kWarehouseRouteColour, warehouseMarker);
    Player().OnEnterLocationDeep(warehouseMarker, MakeCallback(MVK_SCRIPT_FN(cKOR_B02::Set_ParkTheVan)));
    Player().OnExitVehicle(MakeCallback(MVK_SCRIPT_FN(cKOR_B02::CheckVehicle)));
    ShowObjective(kGoToWarehouseText);
}

void cKOR_B02::Set_ParkTheVan() { SetState(MVK_SCRIPT_FN(cKOR_B02::ParkTheVan)); }

// vanAtWarehouse is set before the van is emptied. If the player later returns to the van before
// the blast, CheckVehicle then comes back here and not to the drive.
void cKOR_B02::ParkTheVan() {
    ClearGpsRouteNow();
    ClearIfValid(warehouseMarker);
    vanAtWarehouse = 1;
    if (van.IsValid()) van.BringToStop(true);
    SetState(MVK_SCRIPT_FN(cKOR_B02::EveryOneOut));
}

// The count is of this stop's leavings: a man who is not seated (gone, or
// already out) counts at once, so that the stop never waits on a leaving
// that cannot come.
void cKOR_B02::EveryOneOut() {
    ClearIfValid(warehouseMarker);
    occupantsOut = 0;
    Player().SetControlLock(0, 1);
    const sCallbackHandle out = MakeCallback(MVK_SCRIPT_FN(cKOR_B02::OutOfTheVan));
    const struct {
        const Ped* ped;
        bool randomDelay;
    } leavers[]{{&Player(), false}, {&vuzeMan1, true}, {&vuzeMan2, false}};
    int32_t already = 0;
    // Example: with the first man dead and the others seated, already is 1. OutOfTheVan runs once
    // for him after the loop, and the two exits bring the count to 3.
    for (const auto& leaver : leavers) {
        if (!Up(*leaver.ped) || !Seated(*leaver.ped)) {
            ++already;
            continue;
        }
        leaver.ped->ExitVehicle(leaver.randomDelay, false, 1);
        leaver.ped->OnExitVehicle(out);
    }
    // Counted after the loop and not inside it, so that the state cannot change before the
    // remaining people have had their exit orders.
    for (int32_t i = 0; i < already; ++i) OutOfTheVan();
}

void cKOR_B02::OutOfTheVan() {
    ++occupantsOut;
    if (occupantsOut >= 3) SetState(MVK_SCRIPT_FN(cKOR_B02::Set_CanPlantBombs));
}

// Ends the control lock that EveryOneOut put on. The doors stay locked until ExplosionCut_End, so
// the van is not taken while the bomb is being planted.
void cKOR_B02::Set_CanPlantBombs() {
    if (van.IsValid()) van.SetDoorsLocked(true);
    Player().SetControlLock(1, 1);
    SetState(MVK_SCRIPT_FN(cKOR_B02::PlantBombs));
}

// From here the death of either man fails the mission. The site is started before the two are sent
// walking, and its report leads to ClearTheArea.
void cKOR_B02::PlantBombs() {
    ClearIfValid(warehouseMarker);
    bombSite.Start(kBombSite, MakeCallback(MVK_SCRIPT_FN(cKOR_B02::BombHasBeenPlanted)));
    const sCallbackHandle killed = MakeCallback(MVK_SCRIPT_FN(cKOR_B02::KilledVuzeMen));
    if (Up(vuzeMan1)) {
        vuzeMan1.OnDeath(killed);
        vuzeMan1.GoToOnFoot(kWalkOff1, 0);
    }
    if (Up(vuzeMan2)) {
        vuzeMan2.OnDeath(killed);
        vuzeMan2.GoToOnFoot(kWalkOff2, 0);
    }
    ShowObjective(kPlantText);
}

void cKOR_B02::BombHasBeenPlanted() { SetState(MVK_SCRIPT_FN(cKOR_B02::ClearTheArea)); }

void cKOR_B02::KilledVuzeMen() {
    failKind = 2;
    SetState(MVK_SCRIPT_FN(cKOR_B02::Failed));
}

// Empties the area for the explosion scene. Nodes and spawning stay off through the defence until
// GoToSafeHouse, or CleanUp on a failure, turns them on; the wanted cap stays at 0 until
// SafeLoaded raises it.
void cKOR_B02::ClearTheArea() {
    SetPlayerPercentPair(12, 0, 0, 0);
    missionArea.SetNodesOff(true);
    missionArea.SetDisplayFlag(0);
    missionArea.SetSpawningOff(true);
    missionArea.Clear(true, true, false, false, false);
    DeleteIfValid(vuzeMan1);
    DeleteIfValid(vuzeMan2);
    Player().SetWantedLevel(0, false, true, true);
    Player().SetMaxWantedLevel(0);
    midtro.Start(MakeCallback(MVK_SCRIPT_FN(cKOR_B02::ExplosionCut_Setup)),
                 MakeCallback(MVK_SCRIPT_FN(cKOR_B02::ExplosionCut_End)));
}

void cKOR_B02::ExplosionCut_Setup() {
    DeleteIfValid(vuzeMan1);
    DeleteIfValid(vuzeMan2);
    SetBlastGroupState(1);
}

// The flag has to be set before CheckVehicle, which would otherwise lead back to the planting once
// the player is in the van. The doors locked before the planting are opened here.
void cKOR_B02::ExplosionCut_End() {
    bombGoneOff = 1;
    if (van.IsValid()) van.SetDoorsLocked(false);
    CheckVehicle();
}

// Called on changes of the wanted level. Before the safe is loaded, or without a living gunman,
// there is nobody to instruct.
void cKOR_B02::DriveByPoliceHelp() {
    if (safeLoaded == 0 || !Up(gunman)) return;
    if (Player().GetWantedLevel() >= kPoliceShootLevel) {
        gunman.AddEnemyModel(kDriveByModel, 0);
    } else {
        gunman.RemoveEnemyModel(kDriveByModel, 0);
    }
}

// --- the defence and the way back --------------------------------------------------------

void cKOR_B02::ParkVan() {
    // The box is defined before the camera state is set, so MonitorGoingIn can skip making it and
    // test the player straight away.
    camManager.parkingBox.SetCentreSize(kParkingBoxCentre, kParkingBoxHalf);
    camManager.SetState(MVK_SCRIPT_FN(cCamManager::MonitorGoingIn));
    ClearIfValid(gateMarker);
    ClearIfValid(parkingMarker);
    parkingMarker = CreateMarkerAtPosition(kParkingMarker, 1, 1);
    parkingMarker.SetRadius(Units(3.0));
    parkingMarker.SetDisplayFlag(1);
    parkingMarker.ShowOrHide(true);
    Player().OnExitVehicle(MakeCallback(MVK_SCRIPT_FN(cKOR_B02::CheckVehicle)));
    if (!van.IsValid()) return;
    if (parkingMarker.ContainsEntity(Player().GetEntity(), kFixedOne)) {
        CheckParked();
        return;
    }
    van.OnEnterLocationDeep(parkingMarker, MakeCallback(MVK_SCRIPT_FN(cKOR_B02::CheckParked)));
    ShowObjective(kParkText);
}

bool IsParkedHeading(int32_t degrees) {
    // Brings the heading into 0 to 359 before the comparison, as % keeps the sign in C++: -90 %
    // 360 is -90, plus 360 is 270. 725 gives 5. The range does not wrap, so kParkedHeadingMin must
    // not be above kParkedHeadingMax.
    const int32_t heading = ((degrees % 360) + 360) % 360;
    return heading >= kParkedHeadingMin && heading <= kParkedHeadingMax;
}

// Being in the marker is not enough: the heading has to fit too. Otherwise the parking objective
// is shown again and the state stays as it is.
void cKOR_B02::CheckParked() {
    const Vehicle seated = Player().GetVehicle();
    if (seated.IsValid() && IsParkedHeading(seated.GetHeading())) {
        SetState(MVK_SCRIPT_FN(cKOR_B02::GuardGate));
        return;
    }
    ShowObjective(kParkText);
}

// The parking marker is hidden and not cleared, because the watches on the van leaving its spot
// still need it. Driving off before getting out leads back to ParkVan.
void cKOR_B02::GuardGate() {
    if (parkingMarker.IsValid()) {
        parkingMarker.SetDisplayFlag(0);
        parkingMarker.ShowOrHide(false);
    }
    ClearIfValid(gateMarker);
    gateMarker = CreateMarkerAtPosition(kGateMarker, 1, 1);
    gateMarker.SetRadius(Units(3.0));
    gateMarker.SetDisplayFlag(1);
    gateMarker.ShowOrHide(true);
    Player().OnExitVehicle(MakeCallback(MVK_SCRIPT_FN(cKOR_B02::Set_VanLocked)));
    if (van.IsValid()) van.OnLeaveLocationFar(parkingMarker, MakeCallback(MVK_SCRIPT_FN(cKOR_B02::Set_ParkVan)));
    if (shownText1330 == 0) {
        ShowCentred(kGuardText);
        shownText1330 = 1;
    }
    ShowObjective(kGetOutText);
}

void cKOR_B02::Set_ParkVan() { SetState(MVK_SCRIPT_FN(cKOR_B02::ParkVan)); }

void cKOR_B02::Set_VanLocked() { SetState(MVK_SCRIPT_FN(cKOR_B02::LockedVan)); }

// Pins the van once the player is out: forces are blocked, the doors locked, and RespotVan puts it
// back if it is moved away all the same. Reaching the gate marker then starts the attack.
void cKOR_B02::LockedVan() {
    camManager.Stop();
    if (van.IsValid()) {
        van.BlockForces(kVanForces);
        van.SetDoorsLocked(true);
        van.OnLeaveLocationFar(parkingMarker, MakeCallback(MVK_SCRIPT_FN(cKOR_B02::RespotVan)));
    }
    Player().OnEnterLocationDeep(gateMarker, MakeCallback(MVK_SCRIPT_FN(cKOR_B02::Set_GuardA)));
}

// The watch is armed again each time: it fires once per leaving.
void cKOR_B02::RespotVan() {
    if (!van.IsValid()) return;
    van.SetPosition(kParkingMarker);
    van.SetHeading(kVanHeading);
    van.BlockForces(kVanForces);
    van.OnLeaveLocationFar(parkingMarker, MakeCallback(MVK_SCRIPT_FN(cKOR_B02::RespotVan)));
}

// The van is set exactly on its spot before the attack, so that it stands in a known place for the
// men who target it.
void cKOR_B02::Set_GuardA() {
    if (van.IsValid()) {
        van.SetPosition(kParkingMarker);
        van.SetHeading(kVanHeading);
        van.BlockForces(kVanForces);
    }
    SetState(MVK_SCRIPT_FN(cKOR_B02::WaveA));
}

void cKOR_B02::WaveA() {
    if (parkingMarker.IsValid()) {
        parkingMarker.SetDisplayFlag(0);
        parkingMarker.ShowOrHide(false);
    }
    if (van.IsValid()) van.OnLeaveLocationFar(parkingMarker, MakeCallback(MVK_SCRIPT_FN(cKOR_B02::RespotVan)));
    ClearIfValid(gateMarker);
    // The van and the gate handle are stored before StartWaveA, which already picks targets for
    // its men and may advance to the wave that fires the gate.
    attackers.van = van;
    attackers.gate = MakeCallback(MVK_SCRIPT_FN(cKOR_B02::BreakGate));
    attackers.StartWaveA(carModel, MakeCallback(MVK_SCRIPT_FN(cKOR_B02::Set_SafeLoaded)));
    ShowObjective(kAttackText);
}

void cKOR_B02::BreakGate() { ShowObjective(kGateText); }

void cKOR_B02::Set_SafeLoaded() { SetState(MVK_SCRIPT_FN(cKOR_B02::SafeLoaded)); }

// Undoes the pinning from LockedVan, so the van can be driven again. safeLoaded is set before
// GetInVan, as CheckVehicle then takes the way back to the garage, and skipNextObjective keeps
// GetInVan from replacing the text shown here.
void cKOR_B02::SafeLoaded() {
    Player().SetMaxWantedLevel(2);
    safeLoaded = 1;
    if (van.IsValid()) {
        van.SetHealth(van.GetHealth() + kSafeHealth);
        van.SetDoorsLocked(false);
        van.AllowForces(kVanForces);
    }
    ShowCentred(kSafeInVanText);
    ShowObjective(kSafeToGarageText);
    skipNextObjective = 1;
    SetState(MVK_SCRIPT_FN(cKOR_B02::GetInVan));
}

void cKOR_B02::GarageRoute() {
    ClearIfValid(garageMarker);
    garageMarker = GetGarageMarkerNear(kGarageCentre);
    RemoveGpsRouteTarget(kGarageCentre);
    // The centre goes first so that each new route leaves one target.
    SetGpsRouteToLocation(kGarageCentre, false, kGarageRouteText, kGarageRouteColour, garageMarker);
}

// Entered again whenever the player returns to the van on the way back, so it asks how far the
// chase has got: over leads to GiveUp, running to StartCars, and not yet begun to StartCarChase.
// The van's damage percent is 50 while he drives; GetInVan sets it to 100.
void cKOR_B02::GoToSafeHouse() {
    ShowObjective(kBackToGarageText);
    GarageRoute();
    missionArea.SetNodesOff(false);
    missionArea.SetSpawningOff(false);
    SetPlayerByteE(0, 75);
    SetPlayerByteF(0, 75);
    garageCircle.SetCentreRadius(kGarageCentre, kGarageCircleRadius);
    garageCircle.SetDisplayFlag(0);
    chaseStartBox.SetCentreSize(kChaseStartCentre, kChaseStartHalf);
    if (van.IsValid()) van.SetDamagePercent(50);
    if (chaseCars.IsOver()) {
        SetState(MVK_SCRIPT_FN(cKOR_B02::GiveUp));
    } else if (chaseCars.IsRunning()) {
        SetState(MVK_SCRIPT_FN(cKOR_B02::StartCars));
    } else {
        SetState(MVK_SCRIPT_FN(cKOR_B02::StartCarChase));
    }
}

void cKOR_B02::StartCarChase() {
    Player().OnExitVehicle(MakeCallback(MVK_SCRIPT_FN(cKOR_B02::CheckVehicle)));
    // Already out of the box (the van pushed out before he got back in),
    // there is no leaving left to wait for.
    if (chaseCars.IsRunning() || !chaseStartBox.ContainsEntity(Player().GetEntity(), kFixedOne)) {
        SetState(MVK_SCRIPT_FN(cKOR_B02::StartCars));
        return;
    }
    Player().OnLeaveArea(chaseStartBox, MakeCallback(MVK_SCRIPT_FN(cKOR_B02::Set_StartCars)));
}

void cKOR_B02::Set_StartCars() { SetState(MVK_SCRIPT_FN(cKOR_B02::StartCars)); }

// Starts the chase and arms the gunman if neither a running nor a finished chase stands in the
// way. A player already within the garage circle goes straight to GiveUp, which calls the chase
// off.
void cKOR_B02::StartCars() {
    if (!chaseCars.IsRunning() && !chaseCars.IsOver()) {
        chaseCars.Start();
        ArmGunman();
    }
    Player().OnExitVehicle(MakeCallback(MVK_SCRIPT_FN(cKOR_B02::CheckVehicle)));
    if (chaseCars.IsOver() || garageCircle.ContainsEntity(Player().GetEntity(), kFixedOne)) {
        SetState(MVK_SCRIPT_FN(cKOR_B02::GiveUp));
        return;
    }
    Player().OnEnterArea(garageCircle, MakeCallback(MVK_SCRIPT_FN(cKOR_B02::Set_StopCarChase)));
}

void cKOR_B02::Set_StopCarChase() { SetState(MVK_SCRIPT_FN(cKOR_B02::GiveUp)); }

void cKOR_B02::GiveUp() {
    if (chaseCars.IsRunning()) {
        chaseCars.Dismiss();
    } else {
        // Cars still being asked for would begin the chase after it is
        // over.
        chaseCars.Cancel();
    }
    if (Seated(gunman)) DisarmGunman();
    Player().OnExitVehicle(MakeCallback(MVK_SCRIPT_FN(cKOR_B02::CheckVehicle)));
    // The box has to be defined before FarFromGarage, which tests it at once.
    garageBox.SetCentreSize(kGarageBoxCentre, kGarageBoxHalf);
    SetState(MVK_SCRIPT_FN(cKOR_B02::FarFromGarage));
}

// Unlocks the garage, which GetInVan locks whenever the player is out of the van. closeToGarage
// goes back to 0 here and is raised again by CloseToGarage.
void cKOR_B02::FarFromGarage() {
    SetMissionGarageLockedNear(kGaragePoint, false);
    closeToGarage = 0;
    GarageRoute();
    Player().SetControlState(false, false);
    if (garageBox.IsValid() && garageBox.ContainsEntity(Player().GetEntity(), kFixedOne)) {
        SetState(MVK_SCRIPT_FN(cKOR_B02::CloseToGarage));
        return;
    }
    Player().OnExitVehicle(MakeCallback(MVK_SCRIPT_FN(cKOR_B02::CheckVehicle)));
    Player().OnEnterArea(garageBox, MakeCallback(MVK_SCRIPT_FN(cKOR_B02::Set_CloseToGarage)));
}

void cKOR_B02::Set_CloseToGarage() { SetState(MVK_SCRIPT_FN(cKOR_B02::CloseToGarage)); }

// closeToGarage lets CheckVehicle bring a player who got out and in again back to the garage
// approach without passing through the chase states. Leaving the box undoes the input lock through
// LeftGarage.
void cKOR_B02::CloseToGarage() {
    closeToGarage = 1;
    ShowObjective(kIntoGarageText);
    WatchGarage(kGaragePoint, MakeCallback(MVK_SCRIPT_FN(cKOR_B02::Set_InGarage)), van,
                MakeCallback(MVK_SCRIPT_FN(cKOR_B02::TurnOffGarageChevron)));
    GarageRoute();
    Player().SetControlState(true, true);
    Player().OnExitVehicle(MakeCallback(MVK_SCRIPT_FN(cKOR_B02::CheckVehicle)));
    Player().OnLeaveArea(garageBox, MakeCallback(MVK_SCRIPT_FN(cKOR_B02::LeftGarage)));
    SetPlayerInputLocked(0, true, 0);
}

void cKOR_B02::LeftGarage() {
    SetPlayerInputLocked(0, false, 0);
    ShowObjective(kBackToGarageText);
    SetState(MVK_SCRIPT_FN(cKOR_B02::FarFromGarage));
}

// Loads the outro just long enough to take its first camera and unloads it again. The slot is then
// set to kRefusedSlot so that no number of an unloaded sequence is kept; the outro's Start loads
// its own.
void cKOR_B02::TurnOffGarageChevron() {
    TakePlayerControl(1, 0);
    outro.slot = outro.LoadSequence(kOutroScene, kLoadMode);
    outro.SetFirstCamera(outro.slot, 0);
    outro.UnloadSequence(outro.slot);
    outro.slot = cOutroCutscene::kRefusedSlot;
    if (garageMarker.IsValid()) {
        garageMarker.SetDisplayFlag(0);
        garageMarker.ShowOrHide(false);
        ClearGpsRouteNow();
    }
    ClearObjective();
}

void cKOR_B02::Set_InGarage() { SetState(MVK_SCRIPT_FN(cKOR_B02::InGarage)); }

// The garage is locked again once the van is inside. Control was already taken when the marker
// went off and is taken again here, as this state does not depend on that callback having come.
void cKOR_B02::InGarage() {
    TakePlayerControl(1, 0);
    SetPdaOptionByte(1);
    SetMissionGarageLockedNear(kGaragePoint, true);
    SetState(MVK_SCRIPT_FN(cKOR_B02::CrackSafe));
}

void cKOR_B02::CrackSafe() {
    ClearIfValid(garageMarker);
    ClearGpsRouteNow();
    Player().SetWantedLevel(0, false, true, true);
    // The garage reports the van inside as it starts its own drive-in, and
    // the stop that ends the drive-in takes the player's current task: a
    // game started before it would end at once. It starts once the
    // drive-in is over.
    WaitFrames(kGarageDriveInFrames, MakeCallback(MVK_SCRIPT_FN(cKOR_B02::StartSafeGame)));
}

void cKOR_B02::StartSafeGame() {
    // A game the player's tasks refuse never reports: the safe is taken as
    // cracked, as any result of the game would lead on.
    if (!Player().StartSafeCrackingGame(MakeCallback(MVK_SCRIPT_FN(cKOR_B02::EndMiniGame)))) EndMiniGame();
}

// Waits a few frames between closing the game's screen and the outro, and is called directly when
// the game is refused.
void cKOR_B02::EndMiniGame() {
    EndPdaMiniGame();
    WaitFrames(kAfterSafeFrames, MakeCallback(MVK_SCRIPT_FN(cKOR_B02::Set_Outro)));
}

// Must be set before the state changes: OnEnterState looks at it and would otherwise put the loss
// watches on a van that the next state deletes.
void cKOR_B02::Set_Outro() {
    outroStarted = 1;
    SetState(MVK_SCRIPT_FN(cKOR_B02::OutroCutscene));
}

void cKOR_B02::OutroCutscene() {
    ClearIfValid(garageMarker);
    ClearGpsRouteNow();
    DeleteIfValid(vuzeMan1);
    DeleteIfValid(vuzeMan2);
    DeleteIfValid(gunman);
    // The player is taken out at his own position before the van is deleted, so that it does not
    // go with him inside.
    if (Player().GetVehicle().IsValid()) Player().WarpOutOfVehicleTo(Player().GetPosition(), 1, 1);
    DeleteIfValid(van);
    outro.Start(MakeCallback(MVK_SCRIPT_FN(cKOR_B02::Passed)));
}

// CleanUp runs before the wait, so the mission's things are already gone when PassedWait reports
// the pass.
void cKOR_B02::Passed() {
    ClearCallbacks();
    CleanUp(true);
    WaitFrames(kPassWait, MakeCallback(MVK_SCRIPT_FN(cKOR_B02::PassedWait)));
}

void cKOR_B02::PassedWait() { EndMission(true, 0, 0); }

// failKind picks the ending in Failed: 0 ends without a message, 1 names the van, 2 the man
// killed. Death and arrest share 0, as neither needs a text.
void cKOR_B02::PlayerDead() {
    failKind = 0;
    SetState(MVK_SCRIPT_FN(cKOR_B02::Failed));
}

void cKOR_B02::PlayerBusted() {
    failKind = 0;
    SetState(MVK_SCRIPT_FN(cKOR_B02::Failed));
}

void cKOR_B02::VanDead() {
    failKind = 1;
    SetState(MVK_SCRIPT_FN(cKOR_B02::Failed));
}

void cKOR_B02::Failed() {
    ClearCallbacks();
    CleanUp(false);
    if (Player().IsValid() && Player().GetWeaponInSlot(kBombSlot) != kEmptyWeapon) Player().RemoveWeapon(kBombSlot);
    // Once an end has been reported, the clean-up above still runs but no second result is sent.
    if (MissionFrame().HasReported()) return;
    // The player's own death or arrest goes before failKind. If the van blows up with him in it,
    // failKind may be 1, yet the mission ends without the text about the van.
    if (Player().IsWastedOrBusted()) {
        EndMission(false, 0, 0);
        return;
    }
    switch (failKind) {
        case 2: EndMission(false, 3, kManKilledText); break;
        case 1: EndMission(false, 3, kVanLostText); break;
        default: EndMission(false, 0, 0); break;
    }
}

// --- the module ------------------------------------------------------------------------

namespace {

// Ties the mission class to its entry point: Init is the method the module starts it with.
cScriptModule<cKOR_B02, &cKOR_B02::Init> gModule("CKOR_B02");

}  // namespace

// Gives the mission while its module is the one in the mission slot, and null otherwise.
// dynamic_cast yields null for a null module or one that is no Script, and the slot comparison has
// to come before the static_cast, which checks nothing itself. The result may also be null, so
// callers must test it.
cKOR_B02* RunningMission() {
    const OverlayDescriptor* row = GetOverlayDescriptor(kDescriptor);
    const auto* script = row != nullptr ? dynamic_cast<const Script*>(row->module) : nullptr;
    if (script == nullptr || GetOverlayManager().SlotModule(OverlayManager::kMissionSlot) != row->module) return nullptr;
    return static_cast<cKOR_B02*>(script->MainProcess());
}

// Puts the module under kDescriptor, the same key by which RunningMission looks it up.
void RegisterKorB02Module() { RegisterOverlayModule(kDescriptor, gModule); }

}  // namespace korb02
