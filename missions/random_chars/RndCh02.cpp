/*
 * Runs a two-encounter mission as a chain of states and callbacks. Init sets up the world and the
 * character, the intro sequence plays, and DoMission then branches on the encounter number: one
 * branch is a position-and-heading puzzle beside a parked car that ends in the bug mini-game, the
 * other hands over to the escort helper. Both meet again in DoOutro, which lends its handles to
 * the outro object and gets control back through the callback handles deleteGiorgio and finished.
 * The mission ends in Passed or Failed, and both run Cleanup before they report. The failure
 * reason is shared state: it picks the closing text and also stops further damage watches from
 * being set.
 */
#include "missions/random_chars/RndCh02.h"

#include <cstdlib>

#include "engine/renderer/TextTable.h"
#include "gui/minigames/touch/PlayerControl.h"
#include "missions/main/MainScript.h"
#include "script/library/FadeOutAndFadeIn.h"
#include "script/library/ScriptFunctions.h"
#include "script/runtime/CameraCommands.h"
#include "script/runtime/EntityCreation.h"
#include "script/runtime/GpsRouteCommands.h"
#include "script/runtime/HelpText.h"
#include "script/runtime/HUDText.h"
#include "script/runtime/MarkerCommands.h"
#include "script/runtime/MissionControlCommands.h"
#include "script/runtime/MissionEnd.h"
#include "script/runtime/Overlay.h"
#include "script/runtime/OverlayManager.h"
#include "script/runtime/PdaScreenCommands.h"
#include "script/runtime/PlayerIndexHandle.h"
#include "script/runtime/ScriptPlayer.h"
#include "script/runtime/ScriptSwitches.h"
#include "script/runtime/WorldStateCommands.h"

namespace rndch02 {

namespace {

// One whole unit in fixed point with twelve fraction bits. The radii below are multiples of it:
// 122880 is 30 units, 8192 is 2, 16384 is 4 and 245760 is 60.
constexpr int32_t kUnit = 4096;
constexpr uint8_t kLoadMode = 0;
constexpr uint8_t kSkipEndMode = 70;
constexpr int32_t kStartDelay = 5;
constexpr int32_t kTitleFrames = 210;
constexpr int32_t kObjectiveFrames = 210;
constexpr int32_t kClearUnits = 10;
constexpr int32_t kNearCarRadius = 122880;
constexpr int32_t kSpotRadius = 8192;
constexpr int32_t kGetOutRadius = 16384;
// One step short of a whole unit. It is compared inclusively, so standing exactly 4096 away does
// not count as on the spot.
constexpr int32_t kOnSpot = 4095;
constexpr int32_t kCarMoved = kUnit;
constexpr int32_t kReasonWait = 30;
constexpr int32_t kGameOverWait = 10;
constexpr int32_t kStartAreaRadius = 245760;
constexpr int32_t kAreaTolerance = 4096;
constexpr int32_t kCarColour = 5;
constexpr int32_t kFadeFrames = 15;
constexpr uint8_t kLevelsInScene = 0;
constexpr uint8_t kLevelsAfter = 100;

constexpr sFixedVector kCameraPoint{-770932, -5095198, 73728};
constexpr sFixedVector kCameraLookAt{-771305, -5095182, 69648};
constexpr int32_t kCameraBlend = 30;

// Encounter 1's outro.
constexpr sFixedVector kBookendPoint{-838287, -5166899, 0};
constexpr std::array<sFixedVector, 3> kBookendBoxes{{{-845148, -5084795, 0}, {-814223, -5122007, 0}, {-748626, -5093786, 0}}};
constexpr std::array<sFixedVector, 3> kBookendHalves{{{17264, 17715, 0}, {25661, 19210, 0}, {39034, 11878, 0}}};
constexpr int32_t kBookendLimit = 300;
constexpr sFixedVector kWalkPoint1{-828252, -5108121, 0};
constexpr sFixedVector kWalkPoint2{-827228, -5132943, 0};
constexpr sFixedVector kWifePoint{-713687, -5092474, 0};
constexpr int32_t kWifeHeading = 270;
constexpr sFixedVector kDrivePoint1{-845946, -5083217, 0};
constexpr sFixedVector kDrivePoint2{-871096, -4933263, 0};
constexpr int32_t kCruiseSpeed = 15;
constexpr uint32_t kDriveStyle = 33;
constexpr int32_t kNearDrivePoint = 3 * kUnit;

// Encounter 2's outro.
constexpr sFixedVector kSceneClearCentre{1617469, -2779053, 0};
constexpr sFixedVector kSceneClearHalf{136683, 177274, 0};
constexpr int32_t kScenePlayerHeading = 65;
constexpr sFixedVector kSceneGiorgioPoint{1557504, -2763489, 0};
constexpr sFixedVector kSceneCarPoint{1629347, -2769469, 0};
constexpr int32_t kSceneCarHeading = 100;
constexpr std::array<sFixedVector, 4> kPunterPoints{
    {{1629020, -2751160, 0}, {1630986, -2742640, 0}, {1633689, -2733629, 0}, {1590599, -2698895, 0}}};
constexpr sFixedVector kGiorgioWalkTo{1595760, -2758615, 0};
constexpr sFixedVector kPunterWalkTo{1630494, -2723471, 0};
constexpr sFixedVector kDriverRunTo{1696399, -2809282, 0};
constexpr int32_t kPunterType = 1;
// Index 0 of the actors serves as wife in one scene and as driver in the other. They can share it
// because an outro plays a single encounter. The four punters take indices 1 to 4.
constexpr size_t kWife = 0;
constexpr size_t kDriver = 0;
constexpr size_t kFirstPunter = 1;

const ScriptPlayer& Player() { return GetScriptPlayer(0); }
// A handle can be valid while its entity is already dead or wrecked, so orders are given only when
// both tests hold.
bool Up(const Entity& entity) { return entity.IsValid() && entity.IsAlive(); }

void FaceEachOther(const Ped& other) {
    if (!Up(other) || !Player().IsValid()) return;
    Player().TurnToFaceEntity(other);
    other.TurnToFaceEntity(Player());
}

// Both bytes go to 0 when a scene starts and to 100 when it ends. A path that leaves a scene
// without the second call would leave the player at 0.
void SetPlayerLevels(uint8_t value) {
    SetPlayerByteE(0, value);
    SetPlayerByteF(0, value);
}

bool IsBugGameOpen() { return IsPdaAppOpen(kBugApp); }

// Where he is: his vehicle's place while he sits in one.
sFixedVector PlayerPlace() {
    // Callers use this to test the spot, so a player who drives onto it counts as having arrived
    // and can then be told to get out.
    const Vehicle vehicle = Player().GetVehicle();
    return vehicle.IsValid() ? vehicle.GetPosition() : Player().GetPosition();
}

void ShowObjective(uint16_t text) { PrintObjective(text, kObjectiveFrames, true, true); }

}  // namespace

// --- the intro -------------------------------------------------------------------------------

void cIntro::Begin(const sCallbackHandle& doneHandle, const Ped& who, int32_t encounterNumber) {
    done = doneHandle;
    // The handle is emptied before it takes the new ped, the same pairing used wherever a handle
    // is refilled here.
    giorgio.Reset();
    giorgio.Assign(who);
    encounter = encounterNumber;
    TakePlayerControl(1, 0);
    slot = LoadSequence(rndchar::SceneName(kModule, encounter, "INTRO"), kLoadMode);
    // An encounter number above 1 still plays its intro, without a subtitle. DoMission rejects it
    // afterwards.
    subtitle = encounter == 0 ? kIntroSubtitle1 : encounter == 1 ? kIntroSubtitle2 : rndchar::kNoSubtitle;
    const sCallbackHandle end = SeqMakeCallback(MVK_SCRIPT_FN(cIntro::SetStateToEndSequence));
    // The played and the skipped end share one handler, so the mission goes on the same way
    // whether or not the player watched. The handlers are set before PlaySequence starts the
    // scene.
    SetSequenceCallback(slot, rndchar::kPlayedEnd, end);
    SetSequenceCallback(slot, rndchar::kSkippedEnd, end);
    SetSequenceFlags(slot, false, false);
    FaceEachOther(giorgio);
    SetPlayerLevels(kLevelsInScene);
    PlaySequence(slot, subtitle, rndchar::kSceneHeadingStyle, true, false, true, true);
}

void cIntro::SetStateToEndSequence() { SetState(MVK_SCRIPT_FN(cIntro::EndSequence)); }

// Undoes what Begin changed: levels, the ped handle and player control. The done handle fires
// last, because it runs DoMission, which moves the mission on to its next state and expects the
// player to be free.
void cIntro::EndSequence() {
    ClearCallbacks();
    SetPlayerLevels(kLevelsAfter);
    giorgio.Reset();
    RestorePlayerControl(0, 0);
    done.Fire();
}

// --- the outro -------------------------------------------------------------------------------

cOutro::~cOutro() {
    // TidyUp already gives the bookend back at a normal end. This covers an outro destroyed before
    // it got that far. Deleting the fades is fine even if they were never started, since both
    // pointers begin as null.
    mBookend.Give();
    delete mFade;
    delete mSkipFade;
}

void cOutro::ReleaseHold() { mBookend.Give(); }

// Prepares the sequence, then starts it by one of two routes that both end in PlaySequenceNow. The
// encounter field counts from zero while the section headings count from one, so the test for 1
// selects the scene at the corner, which is built behind a fade, and the other branch goes through
// the cutscene bookend.
void cOutro::Begin() {
    if (encounter == 1) {
        rndchar::HoldPlayerForScene();
        slot = LoadSequence(rndchar::SceneName(kModule, encounter, "OUTRO"), kLoadMode);
        subtitle = kOutroSubtitle2;
        // Numbers 0 to 3 are cue points in the sequence. Each one triggers a step of the staged
        // action, so the actors follow the timing of the scene and not a timer of their own.
        SetSequenceCallback(slot, 0, SeqMakeCallback(MVK_SCRIPT_FN(cOutro::Mission1_GiorgioWalkIn)));
        SetSequenceCallback(slot, 1, SeqMakeCallback(MVK_SCRIPT_FN(cOutro::Mission1_AnotherPunter)));
        SetSequenceCallback(slot, 2, SeqMakeCallback(MVK_SCRIPT_FN(cOutro::Mission1_GiorgioInCar)));
        SetSequenceCallback(slot, 3, SeqMakeCallback(MVK_SCRIPT_FN(cOutro::Mission1_StartCarRocking)));
    } else {
        TakePlayerControl(1, 0);
        slot = LoadSequence(rndchar::SceneName(kModule, encounter, "OUTRO"), kLoadMode);
        subtitle = rndchar::kNoSubtitle;
        SetSequenceCallback(slot, 0, SeqMakeCallback(MVK_SCRIPT_FN(cOutro::Mission0_MoveVivir)));
    }
    const sCallbackHandle end = SeqMakeCallback(MVK_SCRIPT_FN(cOutro::SetStateToEndSequence));
    SetSequenceCallback(slot, rndchar::kPlayedEnd, end);
    SetSequenceCallback(slot, rndchar::kSkippedEnd, end);
    // The held end does not go to EndSequence like the other two. SkippedEnd first has to move
    // everyone to where the scene would have left them, behind a fade.
    SetSequenceCallback(slot, rndchar::kHeldEnd, SeqMakeCallback(MVK_SCRIPT_FN(cOutro::SkippedEnd)));
    SetSequenceFlags(slot, false, false);
    SetPlayerLevels(kLevelsInScene);
    if (encounter == 1) {
        // The scene is built in the callback for the dark point, so the player doesn't see cars
        // and people appear. The done handle is attached afterwards because it needs the fade
        // object that this call puts in mFade.
        StartFadeOutAndFadeIn(mFade, MakeCallback(MVK_SCRIPT_FN(cOutro::CreateCarScene)), sCallbackHandle{}, 0, 1,
                              kFadeFrames);
        SetFadeOutAndFadeInDoneHandle(mFade, MakeCallback(MVK_SCRIPT_FN(cOutro::PlaySequenceNow)));
        return;
    }
    cCutsceneBookend& bookend = CutsceneBookend();
    // The hold is taken before the bookend is configured and started, and stays with this outro
    // until TidyUp or the destructor gives it back.
    mBookend.Take(bookend, *this, slot);
    bookend.SetCarPoint(kBookendPoint, 0);
    for (size_t i = 0; i < kBookendBoxes.size(); ++i) bookend.AddBoxArea(kBookendBoxes[i], kBookendHalves[i]);
    bookend.Start(MakeCallback(MVK_SCRIPT_FN(cOutro::PlaySequenceNow)), kBookendLimit, true, -1, false, false, true);
}

void cOutro::PlaySequenceNow() {
    PlaySequence(slot, subtitle, rndchar::kSceneHeadingStyle, true, false, true, true);
    // Fades in only if the screen is still dark at this point. When the picture is already
    // visible, a second fade would be pointless. The sequence is started first, so the fade opens
    // on a scene that is already running.
    if (GetFadeLevel(GetPlayer(0)) <= FadeOutAndFadeIn::kVisibleAbove) {
        FadeIn(GetPlayer(0), kFadeFrames, sCallbackHandle{}, false, true);
    }
}

// --- encounter 1's scene: the wife drives the car away ---

void cOutro::Mission0_MoveVivir() {
    if (!Up(Player())) return;
    Player().GoToOnFoot(kWalkPoint1, 0);
    Player().OnNearPoint(kWalkPoint1, kUnit, MakeCallback(MVK_SCRIPT_FN(cOutro::Mission0_NextPoint)));
}

void cOutro::Mission0_NextPoint() {
    if (!Up(Player())) return;
    Player().GoToOnFoot(kWalkPoint2, 0);
    Player().OnNearPoint(kWalkPoint2, kUnit, MakeCallback(MVK_SCRIPT_FN(cOutro::Mission0_CreateWife)));
}

void cOutro::Mission0_CreateWife() {
    if (!Up(car)) return;
    Player().TurnToFaceEntity(car);
    // StartMission0 locked the doors to keep the player out. They have to be open before the wife
    // is told to get in.
    car.SetDoorsLocked(false);
    Ped& wife = actors[kWife];
    wife.Reset();
    wife.Assign(creation::CreatePed(kPunterType, 0, 0));
    if (!wife.IsValid()) return;
    wife.SetAltAnimations(false);
    wife.SetPalettes(30, 30);
    wife.SetPosition(kWifePoint, 1);
    wife.SetHeading(kWifeHeading);
    wife.EnterVehicle(car, 0, false, false, 0, 0);
    // Driving starts only once she is seated, since the car needs someone at the wheel to follow a
    // route.
    wife.OnEnterVehicle(MakeCallback(MVK_SCRIPT_FN(cOutro::Mission0_DriveAway)));
}

void cOutro::Mission0_DriveAway() {
    if (!Up(car)) return;
    car.SetDriveSpeed(kCruiseSpeed);
    car.DriveToPosition(kDrivePoint1, false, true, kDriveStyle, 40 * kUnit, kFixedOne);
    // The next leg is ordered within 3 units of the first point, 12288 in fixed point, so the car
    // need not hit the point exactly and can roll on without stopping.
    car.OnNearPoint(kDrivePoint1, kNearDrivePoint, MakeCallback(MVK_SCRIPT_FN(cOutro::Mission0_DriveEnd)));
}

void cOutro::Mission0_DriveEnd() {
    if (Up(car)) car.DriveToPosition(kDrivePoint2, false, true, kDriveStyle, 40 * kUnit, kFixedOne);
}

// --- encounter 2's scene: Giorgio back at work ---

// The control is taken at the dark point, as the outros' scenes take it
// before they play.
void cOutro::CreateCarScene() {
    TakePlayerControl(1, 0);
    // Fires back into the mission, which deletes the Giorgio who rode along. That must happen
    // before a new one is made below, or there would be two of him. The outro's own handle pointed
    // at the same ped, hence its Reset further down.
    deleteGiorgio.Fire();
    Area box;
    box.SetCentreSize(kSceneClearCentre, kSceneClearHalf);
    // The area is emptied before the scene's car and people are placed. Done later, it could sweep
    // them away too.
    box.Clear(true, true, false, false, false);
    const ScriptPlayer& player = Player();
    const Vehicle vehicle = player.GetVehicle();
    giorgio.Reset();
    if (vehicle.IsValid()) {
        vehicle.SetPosition(kDestination, 0, 1);
        vehicle.SetHeading(kScenePlayerHeading);
        // Seat 1 is freed before Giorgio is created in it, in case someone else is sitting there
        // after the old Giorgio was deleted.
        Ped passenger = vehicle.GetPassenger(1, false);
        if (passenger.IsValid()) passenger.Delete(0);
        giorgio.Assign(creation::CreatePedInVehicle(kModule.pedType, vehicle, 1, 0, kVariant));
    } else {
        // A player who arrived on foot is placed at the destination himself, and Giorgio stands at
        // a point of his own instead of starting in a passenger seat.
        player.SetPosition(kDestination, 1);
        player.SetHeading(kScenePlayerHeading);
        giorgio.Assign(creation::CreatePed(kModule.pedType, kVariant, 0));
        if (giorgio.IsValid()) {
            giorgio.SetPosition(kSceneGiorgioPoint, 1);
            giorgio.SetHeading(0);
            giorgio.SetAltAnimations(true);
            giorgio.SetPalettes(64, 64);
        }
    }
    car.Reset();
    // Without a model or a free vehicle the handle stays empty. The later steps test the car
    // first, so the scene then plays without it.
    if (model != nullptr) car.Assign(creation::CreateVehicle(*model, 0, -1, 0));
    if (car.IsValid()) {
        car.SetPosition(kSceneCarPoint, 0, 1);
        car.SetHeading(kSceneCarHeading);
        car.SetColour(kCarColour);
    }
    for (size_t i = 0; i < kPunterPoints.size(); ++i) {
        Ped& punter = actors[kFirstPunter + i];
        punter.Reset();
        punter.Assign(creation::CreatePed(kPunterType, 0, 0));
        // A punter who could not be created leaves his entry empty and the others are still
        // placed. Later steps test the entry before using it.
        if (!punter.IsValid()) continue;
        punter.SetPosition(kPunterPoints[i], 1);
        punter.TurnToFacePoint(kSceneCarPoint);
    }
}

// The driver is created here and not in CreateCarScene. He goes into seat 3 and Giorgio later gets
// in at seat 2, so the two never compete for a place.
void cOutro::Mission1_GiorgioWalkIn() {
    if (Up(car)) {
        actors[kDriver].Reset();
        actors[kDriver].Assign(creation::CreatePedInVehicle(kPunterType, car, 3, 0, 0));
        car.SetRocking(true);
    }
    if (Up(giorgio)) giorgio.GoToOnFoot(kGiorgioWalkTo, 0);
}

void cOutro::Mission1_AnotherPunter() {
    // Index 1 + 3 = 4, the last punter, who was placed at the fourth punter point.
    Ped& punter = actors[kFirstPunter + 3];
    if (Up(punter)) punter.GoToOnFoot(kPunterWalkTo, 0);
}

void cOutro::Mission1_GiorgioInCar() {
    if (!Up(giorgio) || !Up(car)) return;
    giorgio.EnterVehicle(car, 2, false, false, 0, 0);
    // PunterOut waits for Giorgio to be seated rather than for a cue, so the man inside leaves
    // only after Giorgio has got in.
    giorgio.OnEnterVehicle(MakeCallback(MVK_SCRIPT_FN(cOutro::Mission1_PunterOut)));
}

// PunterOut turns the rocking off, so this cue can turn it on again within the scene. If the cue
// does not come, TidyUp leaves the car rocking anyway.
void cOutro::Mission1_StartCarRocking() {
    if (Up(car)) car.SetRocking(true);
}

void cOutro::Mission1_PunterOut() {
    Ped& driver = actors[kDriver];
    if (Up(driver)) {
        // The order matters: he gets out, is set to run, and only then receives his goal.
        driver.ExitVehicle(false, false, 1);
        driver.SetForceRun(true);
        driver.GoToOnFoot(kDriverRunTo, 0);
    }
    if (Up(car)) car.SetRocking(false);
    Ped& first = actors[kFirstPunter];
    if (Up(first)) first.TurnToFacePoint(kSceneCarPoint);
}

// --- the ends ---

void cOutro::TidyUp() {
    SetPlayerLevels(kLevelsAfter);
    for (Ped& actor : actors) actor.Reset();
    if (Up(car)) {
        if (encounter == 1) {
            car.SetRocking(true);
            car.SetDoorsLocked(true);
        } else {
            car.DriveWander(false, kDriveStyle, 40 * kUnit);
        }
    }
    car.Reset();
    giorgio.Reset();
    ReleaseHold();
}

void cOutro::SetStateToEndSequence() { SetState(MVK_SCRIPT_FN(cOutro::EndSequence)); }

// The callbacks are cleared first so that no late step of the scene acts on handles TidyUp has
// emptied. The finished handle fires last because the mission then starts its wait towards Passed.
void cOutro::EndSequence() {
    ClearCallbacks();
    TidyUp();
    RestorePlayerControl(0, 0);
    finished.Fire();
}

void cOutro::SkippedEnd() {
    // Drops the remaining steps of the scene. It must come before the fade's callbacks are made,
    // or they would be cleared as well.
    ClearCallbacks();
    SetSequenceEndMode(slot, kSkipEndMode);
    StartFadeOutAndFadeIn(mSkipFade, MakeCallback(MVK_SCRIPT_FN(cOutro::SkippedSetup)),
                          MakeCallback(MVK_SCRIPT_FN(cOutro::SkippedFinish)), 1, 0, kFadeFrames);
}

// Runs while the screen is dark and puts the world into the state the full scene would have
// reached, so that skipping and watching lead to the same situation.
void cOutro::SkippedSetup() {
    if (encounter == 1) {
        // CreateCarScene may have fired this already. A second call does no harm, because
        // DeleteGiorgio finds an empty handle and does nothing. The next line removes the copy
        // made for the scene.
        deleteGiorgio.Fire();
        if (giorgio.IsValid()) giorgio.Delete(0);
    } else {
        if (Up(Player())) {
            Player().SetPosition(kWalkPoint2, 1);
            Player().SetHeading(0);
        }
        if (Up(car)) {
            car.SetPosition(kDrivePoint2, 0, 1);
            car.SetHeading(0);
            // The skip may come before or after the wife was created. She is made only if missing,
            // then put straight into seat 0, so the car has a driver when TidyUp sends it
            // wandering.
            if (!actors[kWife].IsValid()) actors[kWife].Assign(creation::CreatePed(kPunterType, 0, 0));
            if (Up(actors[kWife])) actors[kWife].WarpIntoVehicle(car, 0, 0);
        }
    }
    TidyUp();
}

// Called once the skip's fade is done, so the player gets control back only when he can see. The
// gameplay camera is queued here because the sequence did not end in the usual way.
void cOutro::SkippedFinish() {
    RestorePlayerControl(0, 1);
    QueuePlayerCameraMode(GetPlayer(0), 0);
    finished.Fire();
}

// --- the main process ------------------------------------------------------------------------

void cRND_CH02::Init() {
    encounter = GetLaunchParam();
    LoadMissionText(kModule.textTable);
    // Both named end paths lead to Failed, so a mission ended from outside still passes through
    // Cleanup.
    NameEndPaths(MVK_SCRIPT_FN(cRND_CH02::Failed), MVK_SCRIPT_FN(cRND_CH02::Failed));
    // Read before the calls below switch the taxis off. Cleanup needs the earlier settings, and
    // they could not be recovered afterwards.
    mServices = GetAmbientTaxisEnabled();
    SetAmbientAccidentsEnabled(false);
    SetAmbientTrucksEnabled(false);
    SetAmbientCriminalsEnabled(false);
    SetAmbientTaxisEnabled(false, false, false, false);
    const sFixedVector start = rndchar::EncounterStart(kModule, encounter);
    giorgio = rndchar::AdoptCharacter(kModule, encounter);
    if (!giorgio.IsValid()) {
        giorgio.Assign(creation::CreatePed(kModule.pedType, kVariant, 0));
        if (giorgio.IsValid()) {
            giorgio.SetAltAnimations(true);
            giorgio.SetPalettes(64, 64);
            giorgio.SetPosition(start, 1);
            giorgio.TurnToFaceEntity(Player());
        }
    }
    ClearAreaAroundPoint(start, kClearUnits);
    carModel.Request(kCarModel);
    WaitFrames(kStartDelay, MakeCallback(MVK_SCRIPT_FN(cRND_CH02::DelayedStart)));
}

// While the player is wasted or busted the mission frame's death path has
// his loss in hand: the hook fails only a player gone otherwise.
void cRND_CH02::OnEnterState() {
    const ScriptPlayer& player = Player();
    if (Up(player)) {
        player.OnBusted(MakeCallback(MVK_SCRIPT_FN(cRND_CH02::SetStateToFailed)));
        player.OnDeath(MakeCallback(MVK_SCRIPT_FN(cRND_CH02::SetStateToFailed)));
        // Set on each state entry so that single states need not do it. A hit on Giorgio calls
        // KillGiorgio, and his death then leads to the failure. Once a reason is recorded, or in
        // the other encounter, these watches are left out.
        if (failureReason == kNoReason && encounter == 0 && Up(giorgio)) {
            giorgio.OnDeath(MakeCallback(MVK_SCRIPT_FN(cRND_CH02::SetStateToWaitBeforeGiorgioDead)));
            giorgio.OnDamaged(MakeCallback(MVK_SCRIPT_FN(cRND_CH02::KillGiorgio)));
        }
        return;
    }
    // The test for Failed stops this hook from asking for that state again while it is being
    // entered.
    if (!player.IsWastedOrBusted() && !IsEntering(MVK_SCRIPT_FN(cRND_CH02::Failed))) {
        SetState(MVK_SCRIPT_FN(cRND_CH02::Failed));
    }
}

// The wait for the models starts a few frames after the request in Init. The intro begins only
// when they are in memory, so StartMission0 can create the car at once.
void cRND_CH02::DelayedStart() {
    ClearCallbacks();
    OnModelsLoaded(MakeCallback(MVK_SCRIPT_FN(cRND_CH02::ResourcesLoaded)));
}

void cRND_CH02::ResourcesLoaded() {
    ClearCallbacks();
    intro.Begin(MakeCallback(MVK_SCRIPT_FN(cRND_CH02::DoMission)), giorgio, encounter);
}

// An encounter Giorgio lacks has nothing to play: a plain failure, his
// progress kept.
void cRND_CH02::DoMission() {
    switch (encounter) {
        case 0:
            PrintCentredText(kTitle1, 0, kTitleFrames, 1);
            SetState(MVK_SCRIPT_FN(cRND_CH02::StartMission0));
            break;
        case 1:
            PrintCentredText(kTitle2, 0, kTitleFrames, 1);
            SetState(MVK_SCRIPT_FN(cRND_CH02::StartMission1));
            break;
        default: SetState(MVK_SCRIPT_FN(cRND_CH02::Failed)); break;
    }
}

// Sets three watches on the parked car: wrecked, damaged, or moved more than one unit from its
// place. Being pushed counts as damage: a car shoved from x -804659 to -800000 has moved 4659,
// more than 4096, and the mission fails. States that need the watch call this again themselves.
void cRND_CH02::CarWatch() {
    if (failureReason != kNoReason || encounter != 0 || !Up(car)) return;
    car.OnDeath(MakeCallback(MVK_SCRIPT_FN(cRND_CH02::SetStateToWaitBeforeHookerCarDead)));
    car.OnDamaged(MakeCallback(MVK_SCRIPT_FN(cRND_CH02::SetStateToWaitBeforeHookerCarDamaged)));
    car.OnFarFromPoint(kCarPoint, kCarMoved, MakeCallback(MVK_SCRIPT_FN(cRND_CH02::SetStateToWaitBeforeHookerCarDamaged)));
}

// --- encounter 1: the bug ------------------------------------------------------------------

void cRND_CH02::StartMission0() {
    if (!carMarker.IsValid()) {
        carMarker = CreateMarkerAtPosition(kCarPoint, 1, 0);
        ConfigureMarker(carMarker, 7, 1, kFixedOne, 0);
        SetGpsRouteToMarker(kCarPoint, carMarker, kCarRouteText);
    }
    ShowObjective(kGoToCarText);
    Area nearCar;
    nearCar.SetCentreRadius(kCarPoint, kNearCarRadius);
    workArea = nearCar;
    // Reaching the 30-unit circle round the car moves on to the next state, which asks for the
    // exact spot beside it.
    Player().OnEnterArea(workArea, MakeCallback(MVK_SCRIPT_FN(cRND_CH02::SetStateToNearCarMission0)));
    // The car is created only once, even if this state is entered again. CarWatch comes last
    // because it does nothing until the car exists.
    if (!car.IsValid()) {
        car = creation::CreateVehicle(carModel, 0, -1, 0);
        if (car.IsValid()) {
            car.SetPosition(kCarPoint, 0, 1);
            car.SetColour(kCarColour);
            car.SetHeading(kCarHeading);
            car.SetDoorsLocked(true);
            car.SetMoverBit0Inverse(1);
        }
    }
    CarWatch();
}

// Entry point for the last steps, and the place other states return to when the player strays. It
// sorts him by where he is: on the spot in a vehicle, on the spot on foot, or not there yet, in
// which case the marker and the objective are shown.
void cRND_CH02::NearCarMission0() {
    carMarker.Clear();
    ClearGpsRouteNow();
    workArea.SetCentreRadius(kSpot, kSpotRadius);
    const ScriptPlayer& player = Player();
    if (workArea.IsPointInside(PlayerPlace(), kFixedOne)) {
        if (player.GetVehicle().IsValid()) {
            SetState(MVK_SCRIPT_FN(cRND_CH02::ExitVehicleMission0));
        } else {
            SetState(MVK_SCRIPT_FN(cRND_CH02::CheckMission0Heading));
        }
        return;
    }
    player.OnEnterArea(workArea, MakeCallback(MVK_SCRIPT_FN(cRND_CH02::PlayerReachedCarMission0)));
    // ExitVehicleMission0 clears this marker, so it may have to be made again. The validity test
    // avoids a second one when it is still there.
    if (!spotMarker.IsValid()) CreateMarker3DAt(spotMarker, kSpot, kSpotHeading, 2, 7, 0);
    ShowObjective(kTakePositionText);
    CarWatch();
}

// Off the spot again (he walked away while it checked his heading), he is
// sent back to it.
void cRND_CH02::PlayerReachedCarMission0() {
    Area spot;
    spot.SetCentreRadius(kSpot, kSpotRadius);
    if (!spot.IsPointInside(PlayerPlace(), kFixedOne)) {
        SetState(MVK_SCRIPT_FN(cRND_CH02::NearCarMission0));
        return;
    }
    if (Player().GetVehicle().IsValid()) {
        SetState(MVK_SCRIPT_FN(cRND_CH02::ExitVehicleMission0));
    } else {
        SetState(MVK_SCRIPT_FN(cRND_CH02::CheckMission0Heading));
    }
}

void cRND_CH02::ExitVehicleMission0() {
    spotMarker.Clear();
    ShowObjective(kGetOutText);
    // Leaving is judged at 4 units, twice the 2 that count as arriving. A car rolling slightly off
    // the spot therefore does not flip the objective back and forth. Both watches lead to
    // NearCarMission0, which works out what comes next.
    workArea.SetCentreRadius(kSpot, kGetOutRadius);
    Player().OnLeaveArea(workArea, MakeCallback(MVK_SCRIPT_FN(cRND_CH02::SetStateToNearCarMission0)));
    Player().OnExitVehicle(MakeCallback(MVK_SCRIPT_FN(cRND_CH02::SetStateToNearCarMission0)));
    CarWatch();
}

// Polls while the player is on the spot on foot. If position or heading is wrong, it waits one
// frame and goes back through PlayerReachedCarMission0, which also notices when he has walked away
// or got into a vehicle.
void cRND_CH02::CheckMission0Heading() {
    const ScriptPlayer& player = Player();
    const int64_t d2 = DistanceSquared(player.GetPosition(), kSpot);
    // Brings any heading into 0 to 359, as the remainder of a negative number is negative in C++.
    // For example, -85 gives -85 + 360 = 275.
    const int32_t heading = ((player.GetHeading() % 360) + 360) % 360;
    // Tighter than the 2-unit circle: 6000 away he is inside the circle but must still step
    // closer. Headings 216 to 334 pass and 215 fails, since its difference of 60 is not below the
    // tolerance. The plain difference works because this range does not cross 0; a spot heading
    // near 0 would need one that wraps round.
    if (d2 <= int64_t{kOnSpot} * kOnSpot && std::abs(heading - kSpotHeading) < kHeadingTolerance) {
        SetState(MVK_SCRIPT_FN(cRND_CH02::StartBugMiniGame));
        return;
    }
    WaitFrames(1, MakeCallback(MVK_SCRIPT_FN(cRND_CH02::PlayerReachedCarMission0)));
}

void cRND_CH02::StartBugMiniGame() {
    const ScriptPlayer& player = Player();
    player.SetControlLock(0, 1);
    player.TurnToFacePoint(kCarPoint);
    player.CrouchOrStand(true);
    spotMarker.Clear();
    ClearAllObjectives();
    ClearObjective();
    // The car stays watched during the mini-game, so damage to it can still end the game and fail
    // the mission.
    CarWatch();
    SetStaticCamera(GetPlayer(0), kCameraPoint, kCameraLookAt, kCameraBlend, 0);
    player.StartBugPlantingGame(MakeCallback(MVK_SCRIPT_FN(cRND_CH02::SetStateToBugMiniGameCompleted)));
}

void cRND_CH02::BugMiniGameCompleted() {
    SetPdaWhiteFadeTransition(true);
    Player().CrouchOrStand(false);
    ClearHelp();
    // The mini-game may have closed its screen by itself, so it is ended only if still open. The
    // outro follows 10 frames later.
    if (IsBugGameOpen()) EndPdaMiniGame();
    WaitFrames(kGameOverWait, MakeCallback(MVK_SCRIPT_FN(cRND_CH02::DoOutro)));
}

// --- encounter 1's failures, each after a wait ---

void cRND_CH02::ClearCarObjectives() {
    carMarker.Clear();
    ClearGpsRouteNow();
    spotMarker.Clear();
    ClearAllObjectives();
}

void cRND_CH02::LeaveBugGame() {
    // Does nothing unless the mini-game is open, which lets Cleanup call it at every end of the
    // mission. When it is open, this reverses the crouch and the control lock set by
    // StartBugMiniGame.
    if (!IsBugGameOpen()) return;
    Player().CrouchOrStand(false);
    Player().SetControlLock(1, 1);
    ClearHelp();
    EndPdaMiniGame();
}

void cRND_CH02::WaitBeforeGiorgioDead() {
    ClearCarObjectives();
    // The reason is recorded only after 30 frames, giving the player time to see what happened
    // before the mission ends.
    WaitFrames(kReasonWait, MakeCallback(MVK_SCRIPT_FN(cRND_CH02::GiorgioDead)));
}

void cRND_CH02::WaitBeforeHookerCarDead() {
    ClearCarObjectives();
    LeaveBugGame();
    WaitFrames(kReasonWait, MakeCallback(MVK_SCRIPT_FN(cRND_CH02::HookerCarDead)));
}

void cRND_CH02::WaitBeforeHookerCarDamaged() {
    ClearCarObjectives();
    LeaveBugGame();
    WaitFrames(kReasonWait, MakeCallback(MVK_SCRIPT_FN(cRND_CH02::HookerCarDamaged)));
}

// The first reason set stays; a wasted or busted player's loss is the
// mission frame's death path.
void cRND_CH02::FailAfterWait(int32_t reason) {
    if (Player().IsWastedOrBusted() || failureReason != kNoReason) return;
    // Stored before the state change, since OnEnterState and Failed both read it.
    failureReason = reason;
    SetState(MVK_SCRIPT_FN(cRND_CH02::Failed));
}

void cRND_CH02::GiorgioDead() { FailAfterWait(kGiorgioDead); }
void cRND_CH02::HookerCarDead() { FailAfterWait(kCarDestroyed); }
void cRND_CH02::HookerCarDamaged() { FailAfterWait(kCarDamaged); }

// Makes any damage fatal: setting his health to 0 triggers the death watch set in OnEnterState, so
// one path handles both cases.
void cRND_CH02::KillGiorgio() {
    if (Up(giorgio)) giorgio.SetHealth(0);
}

// --- encounter 2: the ride ------------------------------------------------------------------

void cRND_CH02::StartMission1() {
    escort.takeText = kTakeText;
    escort.leftBehindText = kLeftBehindText;
    escort.routeText = kRouteText;
    // From here the escort helper runs the ride. It reports arrival to DoOutro and failure to
    // Failed, which reads the helper's failKind to find out why. The texts are filled in before it
    // starts.
    escort.Start(giorgio, kDestination, MakeCallback(MVK_SCRIPT_FN(cRND_CH02::DoOutro)),
                 MakeCallback(MVK_SCRIPT_FN(cRND_CH02::SetStateToFailed)), Vehicle(), -1);
    escort.arrivalRadius = kArrivalRadius;
}

// --- the outro and the ends -------------------------------------------------------------------

void cRND_CH02::DoOutro() {
    ClearCallbacks();
    if (encounter == 1) {
        const Vehicle vehicle = Player().GetVehicle();
        if (vehicle.IsValid()) vehicle.BringToStop(false);
    } else {
        outro.car.Reset();
        outro.car.Assign(car);
    }
    outro.model = &carModel;
    outro.encounter = encounter;
    outro.giorgio.Reset();
    outro.giorgio.Assign(giorgio);
    outro.deleteGiorgio = MakeCallback(MVK_SCRIPT_FN(cRND_CH02::DeleteGiorgio));
    outro.finished = MakeCallback(MVK_SCRIPT_FN(cRND_CH02::OutroFinished));
    outro.Begin();
}

void cRND_CH02::DeleteGiorgio() {
    if (giorgio.IsValid()) giorgio.Delete(0);
    // With the handle emptied, a repeated call and the later Cleanup both find nothing left to act
    // on.
    giorgio.Reset();
}

void cRND_CH02::OutroFinished() { WaitFrames(rndchar::kPassWait, MakeCallback(MVK_SCRIPT_FN(cRND_CH02::SetStateToPassed))); }

// Entered while the player is wasted or busted, the mission frame sends
// this down the death path instead: no pass, no progress.
void cRND_CH02::Passed() {
    Cleanup();
    rndchar::ReportPass(kModule);
}

void cRND_CH02::Failed() {
    // A dead Giorgio takes precedence over a lost one during the ride. If he is alive but the
    // escort gave up because he was left behind, the reason becomes kGiorgioLost and its text is
    // shown.
    if (encounter == 1 && giorgio.IsValid() && !giorgio.IsAlive()) {
        failureReason = kGiorgioDead;
    } else if (failureReason == kNoReason && escort.failKind == cEscort::kBuddyLost) {
        failureReason = kGiorgioLost;
    }
    if (failureReason == kGiorgioDead && giorgio.IsValid()) {
        Area start;
        start.SetCentreRadius(rndchar::EncounterStart(kModule, encounter), kStartAreaRadius);
        // Removes his body if it lies within 60 units of the encounter's start. This has to come
        // before Cleanup, which empties the handle.
        if (start.ContainsEntity(giorgio.GetEntity(), kAreaTolerance)) giorgio.Delete(0);
    }
    Cleanup();
    switch (failureReason) {
        case kGiorgioDead: EndMission(false, 3, kGiorgioDeadText); break;
        case kCarDestroyed: EndMission(false, 3, kCarDestroyedText); break;
        case kCarDamaged: EndMission(false, 3, kCarDamagedText); break;
        case kGiorgioLost: EndMission(false, 3, kGiorgioLostText); break;
        // No recorded reason, as when the player himself was lost or the encounter is unknown: the
        // mission ends without a text.
        default: EndMission(false, 0, 0); break;
    }
}

// Shared by Passed and Failed, and written so that it works from any state: handles may be empty
// and the mini-game closed. A living Giorgio is sent wandering before his handle is let go.
// Accidents, trucks and criminals are switched on outright, whereas the taxis return to the
// settings saved in Init.
void cRND_CH02::Cleanup() {
    StopClearingArea();
    ClearCallbacks();
    if (Up(giorgio)) giorgio.Wander(0);
    giorgio.Reset();
    carMarker.Clear();
    ClearGpsRouteNow();
    spotMarker.Clear();
    LeaveBugGame();
    car.Reset();
    SetAmbientAccidentsEnabled(true);
    SetAmbientTrucksEnabled(true);
    SetAmbientCriminalsEnabled(true);
    SetAmbientTaxisEnabled(mServices);
}

// These small functions are what the watches call. They only change the state, so the work itself
// runs as a state of its own and OnEnterState gets its turn.
void cRND_CH02::SetStateToFailed() { SetState(MVK_SCRIPT_FN(cRND_CH02::Failed)); }
void cRND_CH02::SetStateToPassed() { SetState(MVK_SCRIPT_FN(cRND_CH02::Passed)); }
void cRND_CH02::SetStateToNearCarMission0() { SetState(MVK_SCRIPT_FN(cRND_CH02::NearCarMission0)); }
void cRND_CH02::SetStateToBugMiniGameCompleted() { SetState(MVK_SCRIPT_FN(cRND_CH02::BugMiniGameCompleted)); }
void cRND_CH02::SetStateToWaitBeforeGiorgioDead() { SetState(MVK_SCRIPT_FN(cRND_CH02::WaitBeforeGiorgioDead)); }
void cRND_CH02::SetStateToWaitBeforeHookerCarDead() { SetState(MVK_SCRIPT_FN(cRND_CH02::WaitBeforeHookerCarDead)); }
void cRND_CH02::SetStateToWaitBeforeHookerCarDamaged() {
    SetState(MVK_SCRIPT_FN(cRND_CH02::WaitBeforeHookerCarDamaged));
}

// --- the module ------------------------------------------------------------------------------

namespace {

cScriptModule<cRND_CH02, &cRND_CH02::Init> gModule(kModule.name);

}  // namespace

// The cast holds because the process is looked up by this mission's own descriptor, under which
// gModule is registered below.
cRND_CH02* RunningMission() { return static_cast<cRND_CH02*>(RunningMissionProcess(kModule.descriptor)); }

void RegisterRndCh02Module() { RegisterOverlayModule(kModule.descriptor, gModule); }

}  // namespace rndch02
