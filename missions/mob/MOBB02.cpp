/*
 * Runs a steal-and-return mission: the player reaches a guarded compound, gets into a particular
 * car, hot-wires it and drives it to a drop-off point, where a scene closes the mission. The main
 * process moves from state to state, and a state arms the callbacks that lead to the next one. Its
 * members (the scenes, the cars, the guards and the police force) are processes too and report
 * back through handles it gives them, which later states renew. phase remembers where to resume
 * when the player gets out of the car and back in. Failures meet in Failed, which undoes the world
 * changes before ending the mission.
 */
#include "missions/mob/MOBB02.h"

#include "engine/renderer/TextTable.h"
#include "gui/minigames/touch/PlayerControl.h"
#include "missions/ambient/GateManager.h"
#include "missions/main/MainScript.h"
#include "missions/main/TripSkip.h"
#include "script/library/CutsceneBookend.h"
#include "script/library/FadeOutAndFadeIn.h"
#include "script/runtime/CameraCommands.h"
#include "script/runtime/CreationCommands.h"
#include "script/runtime/EntityCreation.h"
#include "script/runtime/GpsRouteCommands.h"
#include "script/runtime/HUDText.h"
#include "script/runtime/MarkerCommands.h"
#include "script/runtime/MissionControlCommands.h"
#include "script/runtime/MissionEnd.h"
#include "script/runtime/Overlay.h"
#include "script/runtime/OverlayManager.h"
#include "script/runtime/PdaScreenCommands.h"
#include "script/runtime/PdaScriptCommands.h"
#include "script/runtime/PickupCreation.h"
#include "script/runtime/PlayerIndexHandle.h"
#include "script/runtime/ScriptPlayer.h"
#include "script/runtime/ScriptSwitches.h"

namespace mobb02 {

namespace {

constexpr const char* kTextTable = "MOB_B02";

constexpr uint16_t kTextGoCentred = 1329;
constexpr uint16_t kTextHotWiredCentred = 1330;
constexpr int32_t kGpsToCompound = 1331;
constexpr int32_t kGpsToDropOff = 1332;
constexpr uint16_t kTextGoToCompound = 1333;
constexpr uint16_t kTextInCompound = 1334;
constexpr uint16_t kTextGetCar = 1335;
constexpr uint16_t kTextReturnCarAgain = 1337;
constexpr uint16_t kTextReturnCarFirst = 1338;
constexpr uint16_t kTextBackToCar = 1339;
constexpr int32_t kIntroHeading = 1327;
constexpr int32_t kOutroHeading = 1328;
constexpr int32_t kSceneHeadingStyle = 7;
constexpr int32_t kTextFrames = 210;

constexpr int32_t kWalkOutEvent = 0;
constexpr int32_t kPlayedEnd = 27;
constexpr int32_t kSkippedEnd = 28;
constexpr int32_t kRoccoEvent = 0;
constexpr int32_t kFadeCheckEvent = 26;
constexpr uint8_t kLoadMode = 0;
constexpr int32_t kAudio = 30;
constexpr int32_t kFadeFrames = 15;
constexpr int32_t kIntroHeadingVisible = 90;
constexpr int32_t kIntroHeadingFaded = -90;
constexpr uint32_t kWalkFlags = 0xc00000;
constexpr int32_t kNearWalkTarget = kFixedOne;
// The offsets are taken in the car's own frame through GetOffsetPosition, so the two walk targets
// turn with the car.
constexpr sFixedVector kWalkOffsetLeft{-3 * kFixedOne, 5 * kFixedOne, 0};
constexpr sFixedVector kWalkOffsetRight{3 * kFixedOne, 5 * kFixedOne, 0};
constexpr int32_t kClearingRadius = 100 * kFixedOne;
constexpr int32_t kRespraySweepRadius = 60 * kFixedOne;
constexpr int32_t kBookendLimit = 300;
constexpr int32_t kBookendDriveSpeed = 30;
constexpr int32_t kRoccoType = 6;
constexpr int32_t kRoccoVariant = 10;

constexpr int32_t kTripSkipIndex = 0;
constexpr int32_t kTripSkipWait = 60;
constexpr int32_t kPassWait = 60;
constexpr int32_t kCopSettingsOfficer = 11;
constexpr int32_t kCopCars = 2;
constexpr int32_t kCopLevel = 3;
constexpr uint8_t kCopRoofProp = 0;
constexpr int32_t kCopRespawnDelay = 180;
constexpr uint8_t kCopOutside = 0;
constexpr int32_t kCopRestartDelay = 90;
constexpr int32_t kChaseWantedLevel = 2;
constexpr int32_t kGangA = 8;
constexpr int32_t kGangB = 12;
constexpr int32_t kPercentParam = 25;
constexpr int32_t kExplosionKind = 7;
constexpr int32_t kMarkerKind = 4;
constexpr int32_t kMarkerStyle = 9;
constexpr int32_t kGpsColour = 7;
constexpr int32_t kHotWiringApp = 62;

constexpr int32_t kGateCarColour = 14;
constexpr int32_t kGateCarSpeed = 120;
constexpr int32_t kGateCarDriverType = 1;
constexpr int32_t kGateStartRange = 30 * kFixedOne;
constexpr int32_t kGateOpenRange = 10 * kFixedOne;
constexpr int32_t kGateCloseRange = 20 * kFixedOne;
constexpr int32_t kRouteArrival = 5 * kFixedOne;
constexpr uint32_t kWanderMode = 33;

const ScriptPlayer& Player() { return GetScriptPlayer(0); }
// Validity is asked first, so IsAlive is not called on an empty handle.
bool Up(const Entity& entity) { return entity.IsValid() && entity.IsAlive(); }

void ShowObjective(uint16_t textId) { PrintObjective(textId, kTextFrames, true, true); }
void ShowCentred(uint16_t textId) { PrintCentredText(textId, 0, kTextFrames, 1); }

// Both handles must be valid before they are compared. On foot the player's vehicle is empty, and
// without the checks an empty target could pass as a match for it.
bool PlayerIn(const Vehicle& vehicle) {
    if (!vehicle.IsValid()) return false;
    const Vehicle seated = Player().GetVehicle();
    return seated.IsValid() && seated.Equals(vehicle);
}

// Lifts the level to 2 from 0 or 1 and leaves a higher one alone, so a player already at 3 is not
// brought down.
void RaiseWantedToChaseLevel() {
    const ScriptPlayer& player = Player();
    if (Up(player) && player.GetWantedLevel() <= 1) player.SetWantedLevel(kChaseWantedLevel, false, true, true);
}

bool IsScreenFadedOut() { return IsFadedOut(GetPlayer(0), true, false); }

// Headings reported as -180..180 or 0..360 alike, in whole degrees 0..359.
int32_t WholeHeading(const SimpleMover& entity) {
    // In C++ the remainder keeps the sign of the dividend, so -80 stays -80 here and the next line
    // makes it 280. 360 becomes 0.
    int32_t heading = entity.GetHeading() % 360;
    if (heading < 0) heading += 360;
    return heading;
}

// Expects a heading already brought into 0..359 by WholeHeading. Both ends count: 136 and 224 are
// south, 135 and 225 are not, and a raw -180 would be missed.
bool FacesSouth(int32_t heading) { return heading >= 136 && heading <= 224; }

}  // namespace

// Removal is a separate call on the gate manager, while other requests are passed on as the gate's
// mode. Without a gate manager nothing happens and the result is false; the callers here do not
// look at it.
bool RequestCompoundGate(int32_t request) {
    if (!gScriptMain.HasGateManager()) return false;
    cGateManager& gates = gScriptMain.GateManager();
    if (request == kGateRemove) return gates.TakeOutGateAt(kGatePoint);
    return gates.SetGateModeAt(kGatePoint, request);
}

// --- the intro ------------------------------------------------------------------

void cIntro::Begin() {
    // Set before the sequence is loaded, so that Abandon will act on the scene from its first step
    // on.
    mPlaying = 1;
    TakePlayerControl(1, 0);
    slot = LoadSequence(kIntroScene, kLoadMode);
    SetSequenceCallback(slot, kWalkOutEvent, SeqMakeCallback(MVK_SCRIPT_FN(cIntro::WalkOut)));
    // One handle serves both ways the sequence can finish, so a scene that is skipped and one that
    // plays out go through the same clean-up in End.
    const sCallbackHandle end = SeqMakeCallback(MVK_SCRIPT_FN(cIntro::SequenceEnd));
    SetSequenceCallback(slot, kPlayedEnd, end);
    SetSequenceCallback(slot, kSkippedEnd, end);
    SetSequenceAudio(slot, kAudio);
    SetSequenceFlags(slot, false, false);
    const ScriptPlayer& player = Player();
    const bool live = Up(player);
    if (live) {
        player.AbortTasks();
        player.SetPosition(kBehindDoorPoint, 1);
    }
    // A fade level of 16 or more counts as a visible screen: the player is turned to 90 and the
    // scene starts at once. At 15 or less he is turned to -90 and the scene waits for the fade-in
    // to call ReadyToPlaySequence.
    if (GetFadeLevel(GetPlayer(0)) > kFadeFrames) {
        if (live) player.SetHeading(kIntroHeadingVisible);
        ReadyToPlaySequence();
        return;
    }
    if (live) player.SetHeading(kIntroHeadingFaded);
    QueuePlayerCameraMode(GetPlayer(0), 0);
    FadeIn(GetPlayer(0), kFadeFrames, MakeCallback(MVK_SCRIPT_FN(cIntro::ReadyToPlaySequence)), false, true);
}

void cIntro::ReadyToPlaySequence() {
    PlaySequence(slot, kIntroHeading, kSceneHeadingStyle, true, false, true, true);
}

void cIntro::WalkOut() {
    door.Create(kDoorPoint, kDoorHeading);
    // An empty handle means the walk tells nobody when it is over. The sequence's own end events
    // move the intro on, and End stops the walk.
    door.finished = sCallbackHandle{};
    door.ped.Assign(Player());
    door.StartWalkThrough(cDoorHandler::kLeave, true);
}

void cIntro::SequenceEnd() { SetState(MVK_SCRIPT_FN(cIntro::End)); }

// A scene tapped or held away ends while the player's walk out of the door
// is under way: the walk ends with it, or it would carry him on through
// the door after he is back in play.
void cIntro::End() {
    // Callbacks go first, so a late event of the sequence cannot bring the scene here again. done
    // fires last, when the player has control and mPlaying is 0, because it takes the main process
    // on to State_Setup.
    ClearCallbacks();
    door.Stop();
    mPlaying = 0;
    RestorePlayerControl(0, 0);
    done.Fire();
}

// done is emptied before the sequence is stopped, because stopping can bring the end event, and
// End would then report a finished intro to a mission that is failing. The second test of mPlaying
// runs End by hand when the stop has not already done so.
void cIntro::Abandon() {
    if (mPlaying == 0) return;
    done = sCallbackHandle{};
    StopSequence(slot);
    door.Stop();
    if (mPlaying != 0) End();
}

// --- the outro ------------------------------------------------------------------

cOutro::~cOutro() {
    // The shared bookend is handed back before the fade object, which this scene owns, is deleted.
    mBookend.Give();
    delete mFade;
}

// Answers true when the player is not in the car, or when the car stands across the street. Up to
// 45 degrees either side of 0 or 180 counts as along it: 200 and 330 need no fade, 90 and 314 do.
bool cOutro::NeedsFade(const Vehicle& car) {
    if (!car.IsValid() || !PlayerIn(car)) return true;
    const int32_t heading = WholeHeading(car);
    const bool alongTheStreet = heading <= 45 || (heading >= 135 && heading <= 225) || heading >= 315;
    return !alongTheStreet;
}

void cOutro::Begin() {
    mPlaying = 1;
    SetPlayerByteF(0, 0);
    slot = LoadSequence(kOutroScene, kLoadMode);
    SetSequenceCallback(slot, kRoccoEvent, SeqMakeCallback(MVK_SCRIPT_FN(cOutro::RoccoEnterCar)));
    SetSequenceCallback(slot, kFadeCheckEvent, SeqMakeCallback(MVK_SCRIPT_FN(cOutro::DoFadeCheck)));
    SetSequenceFlags(slot, false, false);
    SetSequenceAudio(slot, kAudio);
    // Two routes lead to the same two steps. With a fade, OutroSetup and OutroSetupFinished are
    // the fade's callbacks, and OutroSetup takes the player's control; without one, control is
    // taken here and both are called directly, in the same order.
    if (needsFade != 0) {
        const ScriptPlayer& player = Player();
        player.SetCutsceneMode(true);
        player.SetControlLock(0, 1);
        player.SetControlState(true, true);
        SetPdaOptionByte(0);
        StartFadeOutAndFadeIn(mFade, MakeCallback(MVK_SCRIPT_FN(cOutro::OutroSetup)),
                              MakeCallback(MVK_SCRIPT_FN(cOutro::OutroSetupFinished)), 0, 1, kFadeFrames);
        return;
    }
    TakePlayerControl(1, 0);
    OutroSetup();
    OutroSetupFinished();
}

void cOutro::OutroSetup() {
    // Without a fade the car stays where it stopped, since moving it would be seen. The rest of
    // this method rearranges the street and belongs behind the fade.
    if (needsFade == 0) return;
    TakePlayerControl(1, 0);
    if (Up(car)) {
        car.SetPosition(kDropOffPoint, 0, 0);
        car.SetHeading(0);
        if (!PlayerIn(car)) Player().WarpIntoVehicle(car, 0, 0);
    }
    clearingArea.SetCentreRadius(kDropOffPoint, kClearingRadius);
    clearingArea.Clear(true, true, false, false, false);
}

void cOutro::OutroSetupFinished() {
    PlaySequence(slot, kOutroHeading, kSceneHeadingStyle, true, false, true, true);
    const ScriptPlayer& player = Player();
    if (Up(player) && player.GetVehicle().IsValid() && car.IsValid()) {
        // After a fade the player climbs out and then turns to Rocco. Otherwise he walks to a
        // point beside the car, and a car facing south adds a second leg past its other side:
        // heading 180 goes by GotoWaypoint1, heading 0 straight to FaceRocco. If he is not in a
        // vehicle there is no walk, but Rocco still comes out.
        if (needsFade != 0) {
            player.ExitVehicle(true, false, 1);
            player.OnExitVehicle(MakeCallback(MVK_SCRIPT_FN(cOutro::FaceRocco)));
        } else {
            walkTarget = car.GetOffsetPosition(kWalkOffsetLeft);
            player.GoToOnFoot(walkTarget, kWalkFlags);
            const sCallbackHandle next = FacesSouth(WholeHeading(car))
                                             ? MakeCallback(MVK_SCRIPT_FN(cOutro::GotoWaypoint1))
                                             : MakeCallback(MVK_SCRIPT_FN(cOutro::FaceRocco));
            player.OnNearPoint(walkTarget, kNearWalkTarget, next);
        }
    }
    rocco = creation::CreatePed(kRoccoType, kRoccoVariant, 0);
    if (rocco.IsValid()) {
        rocco.SetAltAnimations(true);
        rocco.SetPosition(kBehindDoorPoint, 1);
        rocco.SetHeading(kDoorHeading);
    }
    door.Create(kDoorPoint, kDoorHeading);
    door.finished = sCallbackHandle{};
    door.ped.Assign(rocco);
    door.StartWalkThrough(cDoorHandler::kLeave, true);
}

// The walk's steps leave the scene's other handles alone: the walk may end
// after the car has gone to the bookend, whose done handle must outlive it.
void cOutro::GotoWaypoint1() {
    const ScriptPlayer& player = Player();
    if (!Up(player) || !car.IsValid()) return;
    walkTarget = car.GetOffsetPosition(kWalkOffsetRight);
    player.GoToOnFoot(walkTarget, kWalkFlags);
    player.OnNearPoint(walkTarget, kNearWalkTarget, MakeCallback(MVK_SCRIPT_FN(cOutro::FaceRocco)));
}

// Called when the player's walk or exit is over, and does nothing unless both are still alive. Old
// tasks are dropped first, so that a walking order does not compete with the turn.
void cOutro::FaceRocco() {
    const ScriptPlayer& player = Player();
    if (!Up(player) || !Up(rocco)) return;
    player.AbortTasks();
    player.TurnToFacePoint(rocco.GetPosition());
    rocco.AbortTasks();
    rocco.TurnToFacePoint(player.GetPosition());
}

void cOutro::RoccoEnterCar() {
    if (Up(rocco) && car.IsValid()) rocco.EnterVehicle(car, 0, true, false, 1, 1);
}

// Gives up this scene's hold and then resets the shared bookend. It runs before the scene takes
// the bookend as well as afterwards, so the car record added in DoFadeCheck goes into an empty
// one.
void cOutro::EmptyBookend() {
    cCutsceneBookend& bookend = CutsceneBookend();
    mBookend.Give();
    bookend.Reset();
}

void cOutro::DoFadeCheck() {
    // A scene stopped because the mission is over hands nothing to the
    // bookend.
    if (!Up(car) || mAbandoning != 0) {
        EmptyBookend();
        SetState(MVK_SCRIPT_FN(cOutro::Sequence_End));
        return;
    }
    // Rocco was told to get in by an earlier event and may still be on his way. He is put straight
    // into the car, or it would drive off without him.
    if (Up(rocco) && !rocco.GetVehicle().IsValid()) {
        rocco.AbortTasks();
        rocco.WarpIntoVehicle(car, 0, 0);
    }
    EmptyBookend();
    cCutsceneBookend& bookend = CutsceneBookend();
    mBookend.Take(bookend, *this, slot);
    bookend.SetCarPoint(kDropOffPoint, 0);
    // Picks the end of the street the car already faces: heading 180 drives to the south target,
    // heading 0, as after the fade's set-up, to the north one.
    const sFixedVector target = FacesSouth(WholeHeading(car)) ? kSouthTarget : kNorthTarget;
    // The bookend takes the first point one unit beyond the target, seen
    // from the car.
    bookend.AddRecord(car, target, 0, false, kBookendDriveSpeed);
    bookend.Start(MakeCallback(MVK_SCRIPT_FN(cOutro::FadeCheckDone)), kBookendLimit, false, -1, false, false, true);
}

void cOutro::FadeCheckDone() {
    EmptyBookend();
    SetState(MVK_SCRIPT_FN(cOutro::Sequence_End));
}

void cOutro::Sequence_End() {
    // Rocco is deleted because he was made for this scene. The car's handle is merely reset, as
    // the mission keeps its own and DoneOutro still moves the car through it. done comes last and
    // may be empty when the scene was abandoned.
    ClearCallbacks();
    mPlaying = 0;
    SetPlayerByteF(0, 100);
    if (rocco.IsValid()) rocco.Delete(0);
    if (car.IsValid()) car.Reset();
    RestorePlayerControl(0, 0);
    done.Fire();
}

// The mission fails while the scene is under way: the scene is stopped and
// ended without telling the mission, and what the fade's set-up took that
// the mission frame does not give back (the world's notice of the player,
// the PDA's option) is given back, as no end of the scene will.
void cOutro::Abandon() {
    if (mPlaying == 0) return;
    done = sCallbackHandle{};
    // Must be set before StopSequence: the stop can raise the event behind DoFadeCheck, which
    // reads this flag and then leaves the bookend empty.
    mAbandoning = 1;
    StopSequence(slot);
    door.Stop();
    if (mPlaying != 0) {
        EmptyBookend();
        Sequence_End();
    }
    if (needsFade != 0) {
        Player().SetControlState(false, false);
        SetPdaOptionByte(1);
    }
}

// --- the steal car --------------------------------------------------------------

void cStealCar::Create(const ModelRequest& model, const sFixedVector& position, int32_t heading) {
    car = creation::CreateVehicle(model, 0, 1, 0);
    if (!car.IsValid()) return;
    car.SetColour(kStealCarColour);
    car.SetPosition(position, 0, 1);
    car.SetHeading(heading);
    car.SetDamagedBy(1);
    car.SetTargetable(false);
    car.SetDamagePercent(50);
    car.SetAlarm(3);
    car.SetNoDamageEvent(true);
    car.SetSelfRighting(true);
    // Comes last because entering the state arms the events on the car, which must exist by then.
    // If the car could not be made, Create has returned earlier and no state is entered.
    SetState(MVK_SCRIPT_FN(cStealCar::State_Active));
}

void cStealCar::OnEnterState() {
    if (!Up(car)) return;
    car.OnDeath(MakeCallback(MVK_SCRIPT_FN(cStealCar::Event_Dead)));
    car.OnResprayed(MakeCallback(MVK_SCRIPT_FN(cStealCar::Event_Resprayed)));
    car.OnHeavyDamage(MakeCallback(MVK_SCRIPT_FN(cStealCar::Event_Wanted)));
}

void cStealCar::State_Active() {}

// died can lead the mission into Failed, whose clean-up resets this same car. That is why the
// handle is tested again after firing instead of being trusted from before.
void cStealCar::Event_Dead() {
    ClearCallbacks();
    died.Fire();
    ClearCallbacks();
    if (car.IsValid()) car.Reset();
}

// A respray changes the colour, so the mission's own is put back along with full health. After
// that the mission is told, and it answers by restarting the police.
void cStealCar::Event_Resprayed() {
    car.SetColour(kStealCarColour);
    car.SetHealth(kFullHealth);
    resprayed.Fire();
}

void cStealCar::Event_Wanted() { RaiseWantedToChaseLevel(); }

// --- the gate car ---------------------------------------------------------------

void cGateCar::Create(const ModelRequest& model, const sFixedVector& position, int32_t heading) {
    car = creation::CreateVehicle(model, 0, 1, 0);
    if (!car.IsValid()) return;
    car.SetColour(kGateCarColour);
    car.SetPosition(position, 0, 0);
    car.SetHeading(heading);
    car.SetDriveSpeed(kGateCarSpeed);
    car.SetDamagedBy(1);
    driver = creation::CreatePedDefault(kGateCarDriverType, 0);
    if (driver.IsValid()) driver.WarpIntoVehicle(car, 0, 0);
    // Until the player comes within 30 units of the gate, the car stands with its driver at the
    // wheel and gives no route orders.
    Player().OnNearPoint(kGatePoint, kGateStartRange, MakeCallback(MVK_SCRIPT_FN(cGateCar::Set_StartMoving)));
}

bool cGateCar::PlayerInCar() const { return PlayerIn(car); }

void cGateCar::OnEnterState() {
    if (!Up(car)) return;
    car.OnDamaged(MakeCallback(MVK_SCRIPT_FN(cGateCar::Event_Damaged)));
    car.OnDeath(MakeCallback(MVK_SCRIPT_FN(cGateCar::Cleanup)));
    Player().OnEnterVehicle(MakeCallback(MVK_SCRIPT_FN(cGateCar::Event_PlayerInCar)));
}

void cGateCar::Set_StartMoving() { SetState(MVK_SCRIPT_FN(cGateCar::State_StartMoving)); }

void cGateCar::State_StartMoving() {
    car.OnDamaged(MakeCallback(MVK_SCRIPT_FN(cGateCar::Event_Damaged)));
    car.SetDriveSpeed(kGateCarSpeed);
    RequestCompoundGate(kGateOpen);
    // The player may already have taken the car before the route began. It is then handed to him,
    // and no route is set up that would fight his steering.
    if (PlayerInCar()) {
        Event_PlayerInCar();
        return;
    }
    car.SetDriveSpeed(kGateCarSpeed);
    route.onFoot = 0;
    route.vehicle.Assign(car);
    route.points = kGateCarRoute.data();
    route.pointCount = static_cast<int32_t>(kGateCarRoute.size());
    // One pass from the first point to the last, with neither loop nor turning back. The route
    // therefore has an end, and onEnd then sends the car to State_Wandering.
    route.currentPoint = 0;
    route.direction = 1;
    route.loop = 0;
    route.turnBack = 0;
    route.waitTable = nullptr;
    route.waitAtPoints = 0;
    route.arrivalRadius = kRouteArrival;
    route.driveSpeed = kGateCarSpeed;
    route.giveOrders = 1;
    route.unstickCounter = -1;
    route.running = 1;
    route.ended = 0;
    route.watchStuck = 1;
    route.onPoint = MakeCallback(MVK_SCRIPT_FN(cGateCar::Event_RouteCheckPoint));
    route.SetState(MVK_SCRIPT_FN(cRoute::Update));
    route.onEnd = MakeCallback(MVK_SCRIPT_FN(cGateCar::Set_Wandering));
}

void cGateCar::Event_RouteCheckPoint() {
    // Closes the gate at the checkpoint that follows the route's first point, once the car is on
    // its way out. Later checkpoints have another previousPoint and leave the gate as it is.
    if (route.previousPoint == 0) RequestCompoundGate(kGateClose);
}

void cGateCar::Set_Wandering() { SetState(MVK_SCRIPT_FN(cGateCar::State_Wandering)); }

void cGateCar::State_Wandering() {
    if (!PlayerInCar() && Up(car)) car.DriveWander(true, kWanderMode, kFixedOne);
}

// The player's entry into some other vehicle raises this event as well, so the car is checked
// first. The route ends before the state changes, so that it stops ordering about a car the player
// now drives.
void cGateCar::Event_PlayerInCar() {
    if (!PlayerInCar()) return;
    if (Up(driver)) driver.FleeFrom(Player(), 0);
    route.End();
    SetState(MVK_SCRIPT_FN(cGateCar::State_PlayerInCar));
}

void cGateCar::State_PlayerInCar() {
    // The two ranges differ on purpose of effect: the gate opens within 10 units and closes beyond
    // 20, and in between it keeps its position. At 15 units it is still shut on the way in and
    // still open on the way out.
    car.OnNearPoint(kGatePoint, kGateOpenRange, MakeCallback(MVK_SCRIPT_FN(cGateCar::Event_OpenGate)));
    car.OnFarFromPoint(kGatePoint, kGateCloseRange, MakeCallback(MVK_SCRIPT_FN(cGateCar::Event_CloseGate)));
}

void cGateCar::Event_OpenGate() { RequestCompoundGate(kGateOpen); }

void cGateCar::Event_CloseGate() { RequestCompoundGate(kGateClose); }

void cGateCar::Event_Damaged() {
    if (PlayerInCar()) return;
    // Small hits change nothing. The driver gives up once health is at or below
    // kGateCarGiveUpHealth, and not at all while the player has the car.
    if (!car.IsValid() || car.GetHealth() > kGateCarGiveUpHealth) return;
    car.OrderOccupantsOut(true, false);
    if (Up(driver)) driver.FleeFrom(Player(), 0);
    // Replaces Set_Wandering as the route's end handler before the route is ended, so a car whose
    // driver has fled is not told to wander. State_Null, fired below, does nothing.
    route.onEnd = MakeCallback(MVK_SCRIPT_FN(cGateCar::State_Null));
    route.End();
    route.onEnd.Fire();
}

void cGateCar::State_Null() {}

void cGateCar::Cleanup() {
    ClearCallbacks();
    route.End();
    if (driver.IsValid()) driver.Reset();
    if (car.IsValid()) car.Reset();
}

// --- the main process -----------------------------------------------------------

void cMOB_B02::Init() {
    LoadMissionText(kTextTable);
    stealCarDestroyed = 0;
    firstReturnMessage = 1;
    alarmRaised = 0;
    chaseStarted = 0;
    // The skip refuses a point it already lists and a fourth one: a retry
    // finds its point first in the list.
    TripSkip().AddSkipPoint(kTripSkipPoint, kTripSkipHeading);
    // The order matters, because later code picks models by number: 0 is the steal car and also
    // goes to the guards, 1 the police car, 2 the gate car and the blockade cars, 3 the tanker.
    // Nothing is created from them until the callback at the end of Init.
    constexpr std::array<int32_t, 4> kModels{kStealCarModel, kCopCarModel, kGateCarModel, kTankerModel};
    for (size_t i = 0; i < kModels.size(); ++i) models[i].Request(kModels[i]);
    dropOffArea.SetCentreSize(kDropOffBox.centre, kDropOffBox.halfSize);
    NameEndPaths(MVK_SCRIPT_FN(cMOB_B02::Failed), MVK_SCRIPT_FN(cMOB_B02::Failed),
                 MVK_SCRIPT_FN(cMOB_B02::Passed));
    OnModelsLoaded(MakeCallback(MVK_SCRIPT_FN(cMOB_B02::DoneLoadResources)));
}

void cMOB_B02::ArmPlayerWatch() {
    const ScriptPlayer& player = Player();
    if (!Up(player)) return;
    player.OnDeath(MakeCallback(MVK_SCRIPT_FN(cMOB_B02::Event_PlayerDead)));
    player.OnBusted(MakeCallback(MVK_SCRIPT_FN(cMOB_B02::Event_PlayerBusted)));
}

// Renews the watch on the player's death and arrest, and on the steal car's destruction, at each
// state entry, so these can fail the mission whatever state it is in. Before State_SetupCompound
// there is no steal car and the check passes it by.
void cMOB_B02::OnEnterState() {
    ArmPlayerWatch();
    if (Up(stealCar.car)) stealCar.car.OnDeath(MakeCallback(MVK_SCRIPT_FN(cMOB_B02::Event_StealCarDead)));
}

bool cMOB_B02::PlayerInStealCar() const { return PlayerIn(stealCar.car); }

// Gives the tanker, the steal car, the area monitor and the guards new handles to this process.
// Two states call it on entry; later ones renew just the handles they need themselves.
void cMOB_B02::RearmMembers() {
    bombTanker.died = MakeCallback(MVK_SCRIPT_FN(cMOB_B02::Event_TankerDead));
    stealCar.died = MakeCallback(MVK_SCRIPT_FN(cMOB_B02::Event_StealCarDead));
    grenadeAreaMonitor.alarm = MakeCallback(MVK_SCRIPT_FN(cMOB_B02::Event_AlarmTriggered));
    compoundGuards.alarm = MakeCallback(MVK_SCRIPT_FN(cMOB_B02::Event_AlarmTriggered));
}

void cMOB_B02::ClearMarker() {
    if (objectiveMarker.IsValid()) objectiveMarker.Clear();
}

// The old route and marker go even when there is no car, so a lost car leaves nothing marked.
// objectiveMarker holds one handle, and overwriting it without clearing would leave a marker that
// nothing here could remove.
void cMOB_B02::MarkStealCar() {
    ClearGpsRoute(true);
    ClearMarker();
    if (!stealCar.car.IsValid()) return;
    objectiveMarker = CreateMarkerOnEntity(stealCar.car, kMarkerKind, 1);
    ConfigureMarker(objectiveMarker, kMarkerStyle, 0, kFixedOne, 0);
}

void cMOB_B02::MarkPoint(const sFixedVector& point, int32_t gpsText) {
    ClearGpsRoute(true);
    ClearMarker();
    objectiveMarker = CreateMarkerAtPosition(point, 1, 1);
    SetGpsRouteToLocation(point, false, gpsText, kGpsColour, objectiveMarker);
}

void cMOB_B02::AlertGuards() {
    compoundGuards.AlertAll();
    compoundGuards.StartSpawner();
}

// Can run more than once in a mission, when the chase starts and again for the outro or a failure,
// so the handles are tested before use. The gate car's route is ended before the car is let go,
// because the route drives that car.
void cMOB_B02::RemoveCompound() {
    compoundGuards.Stop();
    for (Pickup& pickup : pickups) {
        if (pickup.IsValid()) pickup.Remove();
    }
    for (cBlockadeCar& blockade : blockadeCars) blockade.Release();
    bombTanker.ClearCallbacks();
    if (bombTanker.tanker.IsValid()) bombTanker.tanker.Reset();
    gateCar.ClearCallbacks();
    gateCar.route.End();
    if (gateCar.driver.IsValid()) gateCar.driver.Reset();
    if (gateCar.car.IsValid()) gateCar.car.Reset();
}

void cMOB_B02::CloseHotWiringScreen() {
    if (IsPdaAppOpen(kHotWiringApp)) EndPdaMiniGame();
}

// The hot-wiring screen the steal car asked for goes with the mission: a
// failure or the outro reached while it is up leaves no screen over play.
void cMOB_B02::CleanUp() {
    // The scenes are ended first, so the control they took is back before the rest is undone.
    // Abandon returns at once for a scene that is not playing.
    intro.Abandon();
    outro.Abandon();
    CloseHotWiringScreen();
    // A failure after the car's delivery took his control gives it back.
    if (controlLocked != 0) {
        Player().SetControlLock(1, 1);
        controlLocked = 0;
    }
    RemoveCompound();
    grenadePickupMonitor.ClearCallbacks();
    if (grenadePickupMonitor.target.IsValid()) grenadePickupMonitor.target.Reset();
    if (grenadePickupMonitor.pickup.IsValid()) grenadePickupMonitor.pickup.Remove();
    copForce.Disband();
    RequestCompoundGate(kGateOpen);
    // Puts back the world switches set in State_Setup, State_SetupCompound and
    // Event_EnterCompoundComplete. A failure can come before some of them were made, so they are
    // put back without asking whether they were set.
    closedRoadArea.SetNodesOff(false);
    noSpawnArea.SetSpawningOff(false);
    dropOffArea.SetNodesOff(false);
    SetHotwireSkipCheck(false);
    ClearMarker();
    ClearGpsRoute(true);
    stealCar.ClearCallbacks();
    if (stealCar.car.IsValid()) stealCar.car.Reset();
}

// Clears the field for the outro but, unlike CleanUp, keeps the steal car's handle, which
// SetupOutro and DoneOutro still use.
void cMOB_B02::CleanUpForOutro() {
    CloseHotWiringScreen();
    RemoveCompound();
    grenadePickupMonitor.ClearCallbacks();
    if (grenadePickupMonitor.target.IsValid()) grenadePickupMonitor.target.Reset();
    if (grenadePickupMonitor.pickup.IsValid()) grenadePickupMonitor.pickup.Remove();
    copForce.Disband();
    const Vehicle seated = Player().GetVehicle();
    if (seated.IsValid()) seated.BringToStop(true);
    closedRoadArea.SetNodesOff(false);
    SetHotwireSkipCheck(false);
    noSpawnArea.SetSpawningOff(false);
    ClearMarker();
    ClearGpsRoute(true);
}

void cMOB_B02::DoneLoadResources() { SetState(MVK_SCRIPT_FN(cMOB_B02::PlayIntro)); }

// The intro runs with the main process's callbacks cleared; the player's
// death or arrest in it still ends the mission, on the mission's own fail
// path.
void cMOB_B02::PlayIntro() {
    ClearCallbacks();
    ArmPlayerWatch();
    intro.done = MakeCallback(MVK_SCRIPT_FN(cMOB_B02::DoneIntro));
    intro.SetState(MVK_SCRIPT_FN(cIntro::Begin));
}

void cMOB_B02::DoneIntro() { SetState(MVK_SCRIPT_FN(cMOB_B02::State_Setup)); }

void cMOB_B02::State_Setup() {
    grenadeAreaMonitor.area.SetCentreSize(kCompoundBox.centre, kCompoundBox.halfSize);
    closedRoadArea.SetCentreSize(kClosedRoadBox.centre, kClosedRoadBox.halfSize);
    noSpawnArea.SetCentreSize(kNoSpawnBox.centre, kNoSpawnBox.halfSize);
    noSpawnArea.SetSpawningOff(true);
    ReduceGangHate(kGangA);
    ReduceGangHate(kGangB);
    Player().SetPercentParam(kPercentParam);
    // Event_SetupComplete is entered as a state here, not armed as a handler. It clears the
    // objective text and goes straight on.
    SetState(MVK_SCRIPT_FN(cMOB_B02::Event_SetupComplete));
}

void cMOB_B02::Event_SetupComplete() {
    ClearObjective();
    SetState(MVK_SCRIPT_FN(cMOB_B02::State_GotoCompound));
}

void cMOB_B02::State_GotoCompound() {
    phase = kToCompound;
    ShowCentred(kTextGoCentred);
    ShowObjective(kTextGoToCompound);
    MarkPoint(kEntryPoint, kGpsToCompound);
    // There are two ways on from here, coming near the compound or taking the trip skip, and both
    // lead to State_SetupCompound. The skip is offered only when the trip skip reports it as
    // available.
    if (TripSkip().IsSkipAvailable()) {
        TripSkip().SetSkipCallback(MakeCallback(MVK_SCRIPT_FN(cMOB_B02::Event_TripSkipStart)));
    }
    Player().OnNearPoint(kNearCompoundPoint, kNearCompoundRange,
                         MakeCallback(MVK_SCRIPT_FN(cMOB_B02::Event_GotoNearCompoundComplete)));
}

void cMOB_B02::Event_GotoNearCompoundComplete() { SetState(MVK_SCRIPT_FN(cMOB_B02::State_SetupCompound)); }

void cMOB_B02::Event_TripSkipStart() {
    // The warp must happen behind a black screen. If the screen is black already, there is no fade
    // to wait for and the next step is called directly.
    if (IsScreenFadedOut()) {
        Event_TripSkipFadeStart();
        return;
    }
    FadeOut(GetPlayer(0), kFadeFrames, MakeCallback(MVK_SCRIPT_FN(cMOB_B02::Event_TripSkipFadeStart)), true, true);
}

void cMOB_B02::Event_TripSkipFadeStart() {
    TripSkip().WarpPlayer();
    SetState(MVK_SCRIPT_FN(cMOB_B02::State_TripSkipActive));
}

void cMOB_B02::State_TripSkipActive() {
    // The wanted level is cleared after the warp, so the police do not carry over to the compound,
    // and a wait of 60 frames follows before the picture comes back.
    Player().SetWantedLevel(0, false, true, true);
    WaitFrames(kTripSkipWait, MakeCallback(MVK_SCRIPT_FN(cMOB_B02::Event_TripSkipDone)));
}

void cMOB_B02::Event_TripSkipDone() {
    if (IsScreenFadedOut()) {
        FadeIn(GetPlayer(0), kFadeFrames, MakeCallback(MVK_SCRIPT_FN(cMOB_B02::Event_TripSkipFinished)), true, true);
        return;
    }
    Event_TripSkipFinished();
}

// Shows the same messages and marker as State_GotoCompound but goes on to State_SetupCompound,
// since entering the earlier state again would arm the approach and the skip a second time.
void cMOB_B02::Event_TripSkipFinished() {
    phase = kToCompound;
    ShowCentred(kTextGoCentred);
    ShowObjective(kTextGoToCompound);
    MarkPoint(kEntryPoint, kGpsToCompound);
    SetState(MVK_SCRIPT_FN(cMOB_B02::State_SetupCompound));
}

void cMOB_B02::State_SetupCompound() {
    closedRoadArea.SetNodesOff(true);
    grenadeAreaMonitor.area.SetCentreSize(kCompoundBox.centre, kCompoundBox.halfSize);
    grenadeAreaMonitor.alarm = MakeCallback(MVK_SCRIPT_FN(cMOB_B02::Event_AlarmTriggered));
    grenadeAreaMonitor.armed = 1;
    grenadeAreaMonitor.SetState(MVK_SCRIPT_FN(cGrenadeAreaMonitor::State_Null));
    RequestCompoundGate(kGateClose);
    gateCar.Create(models[2], kGateCarStart, kGateCarHeading);
    // The handle is set before the tanker is made, and likewise for the steal car below, so a
    // vehicle lost at once still has someone to tell.
    bombTanker.died = MakeCallback(MVK_SCRIPT_FN(cMOB_B02::Event_TankerDead));
    bombTanker.Create(models[3], kTankerPoint, kTankerHeading);
    stealCar.died = MakeCallback(MVK_SCRIPT_FN(cMOB_B02::Event_StealCarDead));
    stealCar.Create(models[0], kStealCarStart, kStealCarHeading);
    if (Up(bombTanker.tanker)) {
        grenadePickupMonitor.target.Assign(bombTanker.tanker);
        grenadePickupMonitor.SetState(MVK_SCRIPT_FN(cGrenadePickupMonitor::State_GeneratePickup));
    }
    // D, B, C, A: the order the pickups go down in.
    for (size_t index : {size_t{3}, size_t{1}, size_t{2}, size_t{0}}) {
        const sPickupPlace& place = kPickupPlaces[index];
        pickups[index] = creation::CreatePickup(place.type, place.position, place.amount, -1, 0);
    }
    if (pickups[3].IsValid()) pickups[3].CreateContainer(0);
    if (pickups[1].IsValid()) pickups[1].CreateContainer(180);
    compoundGuards.Setup(models[0]);
    compoundGuards.alarm = MakeCallback(MVK_SCRIPT_FN(cMOB_B02::Event_AlarmTriggered));
    compoundGuards.SpawnInitialPeds();
    compoundArea.SetCentreSize(kCompoundBox.centre, kCompoundBox.halfSize);
    // Both ways of arriving are armed. Reaching the entry point leads to State_EnterCompound; a
    // player who gets into the compound's box without passing that point goes directly to
    // State_GetCar.
    Player().OnEnterArea(compoundArea, MakeCallback(MVK_SCRIPT_FN(cMOB_B02::Event_EnterCompoundComplete)));
    Player().OnNearPoint(kEntryPoint, kDropOffRange,
                         MakeCallback(MVK_SCRIPT_FN(cMOB_B02::Event_SetupCompoundComplete)));
}

void cMOB_B02::Event_SetupCompoundComplete() { SetState(MVK_SCRIPT_FN(cMOB_B02::State_EnterCompound)); }

void cMOB_B02::State_EnterCompound() {
    RearmMembers();
    ClearGpsRoute(true);
    ShowObjective(kTextInCompound);
    MarkStealCar();
    TripSkip().SetSkipState(kTripSkipIndex);
    // Standing at the entry point is not yet being inside, so the compound's box is watched again
    // in this state. The car is watched too: getting into it from here skips State_GetCar.
    compoundArea.SetCentreSize(kCompoundBox.centre, kCompoundBox.halfSize);
    Player().OnEnterArea(compoundArea, MakeCallback(MVK_SCRIPT_FN(cMOB_B02::Event_EnterCompoundComplete)));
    Player().OnEnterVehicle(MakeCallback(MVK_SCRIPT_FN(cMOB_B02::Event_GetCarComplete)));
}

// Entering the compound is itself enough to raise the alarm, except for a player sitting in the
// gate car, whom Event_AlarmTriggered lets through unnoticed.
void cMOB_B02::Event_EnterCompoundComplete() {
    Event_AlarmTriggered();
    ClearGpsRoute(true);
    dropOffArea.SetNodesOff(true);
    SetState(MVK_SCRIPT_FN(cMOB_B02::State_GetCar));
}

void cMOB_B02::State_GetCar() {
    ClearObjective();
    ShowObjective(kTextGetCar);
    ClearGpsRoute(true);
    TripSkip().SetSkipState(kTripSkipIndex);
    MarkStealCar();
    RearmMembers();
    Player().OnEnterVehicle(MakeCallback(MVK_SCRIPT_FN(cMOB_B02::Event_GetCarComplete)));
}

// The event comes for any vehicle the player gets into, and those other than the steal car are
// ignored.
void cMOB_B02::Event_GetCarComplete() {
    if (PlayerInStealCar()) SetState(MVK_SCRIPT_FN(cMOB_B02::State_HotWiring));
}

void cMOB_B02::State_HotWiring() {
    phase = kHotWiring;
    ClearObjective();
    ClearAllObjectives();
    stealCar.car.SetDamagedBy(0);
    ClearMarker();
    const ScriptPlayer& player = Player();
    player.OnHotwireSucceeded(MakeCallback(MVK_SCRIPT_FN(cMOB_B02::Event_HotWiringComplete)));
    player.OnHotwireFailed(MakeCallback(MVK_SCRIPT_FN(cMOB_B02::Event_HotWiringFailed)));
    // Getting out in the middle of hot-wiring is treated the same as failing it.
    player.OnExitVehicle(MakeCallback(MVK_SCRIPT_FN(cMOB_B02::Event_HotWiringFailed)));
    bombTanker.died = MakeCallback(MVK_SCRIPT_FN(cMOB_B02::Event_TankerDead));
}

void cMOB_B02::Event_HotWiringComplete() {
    ShowCentred(kTextHotWiredCentred);
    SetHotwireSkipCheck(false);
    SetState(MVK_SCRIPT_FN(cMOB_B02::State_ExitCompound));
}

// With phase at kHotWiringFailed, getting back in leads through State_ExitCompound to the drive,
// so the player is not asked to hot-wire the car twice. The guards are alerted directly and not
// through Event_AlarmTriggered, so this works even after the alarm has gone off.
void cMOB_B02::Event_HotWiringFailed() {
    RaiseWantedToChaseLevel();
    AlertGuards();
    phase = kHotWiringFailed;
    SetState(MVK_SCRIPT_FN(cMOB_B02::State_ReturnToCar));
}

void cMOB_B02::State_ExitCompound() { SetState(MVK_SCRIPT_FN(cMOB_B02::State_ReturnCar)); }

void cMOB_B02::State_ReturnCar() {
    phase = kDrivingBack;
    if (firstReturnMessage != 0) {
        firstReturnMessage = 0;
        ShowObjective(kTextReturnCarFirst);
    } else {
        ShowObjective(kTextReturnCarAgain);
    }
    MarkPoint(kDropOffPoint, kGpsToDropOff);
    const ScriptPlayer& player = Player();
    // This state is entered again each time the player gets back into the car. The range watch is
    // armed only until the chase has begun, so the police force is not started a second time.
    if (chaseStarted == 0) {
        player.OnFarFromPoint(kNearCompoundPoint, kChaseStartRange,
                              MakeCallback(MVK_SCRIPT_FN(cMOB_B02::Event_StartChase)));
    }
    player.OnExitVehicle(MakeCallback(MVK_SCRIPT_FN(cMOB_B02::Event_PlayerExitStealCar)));
    grenadeAreaMonitor.alarm = MakeCallback(MVK_SCRIPT_FN(cMOB_B02::Event_AlarmTriggered));
    bombTanker.died = MakeCallback(MVK_SCRIPT_FN(cMOB_B02::Event_TankerDead));
    stealCar.resprayed = MakeCallback(MVK_SCRIPT_FN(cMOB_B02::Event_ReturnRespray));
    // The car's own distance is watched, not the player's, so reaching the drop-off on foot does
    // not complete the delivery.
    if (stealCar.car.IsValid()) {
        stealCar.car.OnNearPoint(kDropOffPoint, kDropOffRange,
                                 MakeCallback(MVK_SCRIPT_FN(cMOB_B02::Event_ReturnCarComplete)));
    }
}

// Both calls pass the same settings; the delayed one adds a wait of 90 frames in front. The
// stand-down rules are not part of it, and the two callers set them after the start.
void cMOB_B02::StartCopForce(bool delayed) {
    const int32_t model = models[1].GetIndex();
    if (delayed) {
        copForce.StartDelayed(kCopRestartDelay, model, kCopSettingsOfficer, kCopCars, kCopLevel, kCopRoofProp,
                              kCopRespawnDelay, kCopOutside);
    } else {
        copForce.Start(model, kCopSettingsOfficer, kCopCars, kCopLevel, kCopRoofProp, kCopRespawnDelay,
                       kCopOutside);
    }
}

void cMOB_B02::Event_StartChase() {
    if (chaseStarted != 0) return;
    // The player has left the compound's range, so its guards, pickups and vehicles are let go
    // before the police are brought in. The flag set at the end stops a repeat and lets
    // Event_ReturnRespray act.
    RemoveCompound();
    StartCopForce(false);
    copForce.SetStandDownRadius(kChaseStopRange);
    copForce.SetStandDownPoint(kDropOffPoint);
    copForce.SetStandDownAtGarage(true);
    copForce.SetStandDownAtPoint(true);
    chaseStarted = 1;
}

void cMOB_B02::Event_ReturnRespray() {
    if (chaseStarted == 0) return;
    // The present force is disbanded and the 60 units around the player are swept before a new
    // force is started with a delay. The order matters: a sweep after the start could catch the
    // new cars. This time the force does not stand down at the garage. Before the chase, a respray
    // changes nothing.
    copForce.Disband();
    Area sweep;
    sweep.SetCentreRadius(Player().GetPosition(), kRespraySweepRadius);
    sweep.Clear(true, true, false, false, false);
    StartCopForce(true);
    copForce.SetStandDownAtGarage(false);
    copForce.SetStandDownAtPoint(true);
    copForce.SetStandDownRadius(kChaseStopRange);
    copForce.SetStandDownPoint(kDropOffPoint);
}

void cMOB_B02::Event_PlayerExitStealCar() {
    if (phase == kNotUnderWay) return;
    // A player who leaves a burning car is not sent back to it; if it is then destroyed,
    // Event_StealCarDead ends the mission.
    if (stealCar.car.IsValid() && stealCar.car.IsOnFire()) return;
    SetState(MVK_SCRIPT_FN(cMOB_B02::State_ReturnToCar));
}

void cMOB_B02::State_ReturnToCar() {
    MarkStealCar();
    ClearGpsRoute(true);
    ShowObjective(kTextBackToCar);
    bombTanker.died = MakeCallback(MVK_SCRIPT_FN(cMOB_B02::Event_TankerDead));
    Player().OnEnterVehicle(MakeCallback(MVK_SCRIPT_FN(cMOB_B02::Event_ReturnToCarComplete)));
}

void cMOB_B02::Event_ReturnToCarComplete() {
    // Getting into the wrong vehicle enters the same state again, which arms the watch anew and
    // repeats the objective.
    if (!PlayerInStealCar()) {
        SetState(MVK_SCRIPT_FN(cMOB_B02::State_ReturnToCar));
        return;
    }
    // Resumes the step the player left. Out of the car on the drive back, phase is kDrivingBack,
    // so State_ReturnCar marks the drop-off again, this time with the repeat message. A phase
    // before the car was reached leads nowhere.
    switch (phase) {
        case kHotWiring: SetState(MVK_SCRIPT_FN(cMOB_B02::State_HotWiring)); break;
        case kHotWiringFailed: SetState(MVK_SCRIPT_FN(cMOB_B02::State_ExitCompound)); break;
        case kDrivingBack: SetState(MVK_SCRIPT_FN(cMOB_B02::State_ReturnCar)); break;
        default: break;
    }
}

void cMOB_B02::Event_ReturnCarComplete() {
    ClearMarker();
    if (stealCar.car.IsValid()) stealCar.car.BringToStop(true);
    Player().SetControlLock(0, 1);
    // Records the lock made on the line above, so that CleanUp gives control back if the mission
    // fails from here on.
    controlLocked = 1;
    SetState(MVK_SCRIPT_FN(cMOB_B02::PlayOutro));
}

// Drops the driving state's handlers. The outro takes the player out of the car, and that must not
// be answered with State_ReturnToCar.
void cMOB_B02::PlayOutro() {
    ClearCallbacks();
    SetState(MVK_SCRIPT_FN(cMOB_B02::SetupOutro));
}

void cMOB_B02::SetupOutro() {
    CleanUpForOutro();
    outro.car.Assign(stealCar.car);
    // Decided once, from the place and heading in which the car came to rest, because the outro
    // moves the car afterwards. The scene's later steps and its Abandon read this value, so it
    // must be set before Begin.
    outro.needsFade = cOutro::NeedsFade(stealCar.car) ? 1 : 0;
    outro.done = MakeCallback(MVK_SCRIPT_FN(cMOB_B02::DoneOutro));
    outro.SetState(MVK_SCRIPT_FN(cOutro::Begin));
}

void cMOB_B02::DoneOutro() {
    // The scene has let go of its own handle by now, but the mission's still names the car, which
    // is put at its parking place before the mission passes 60 frames later.
    if (stealCar.car.IsValid()) stealCar.car.SetPosition(kCarParkedAfter, 0, 0);
    WaitFrames(kPassWait, MakeCallback(MVK_SCRIPT_FN(cMOB_B02::Passed)));
}

void cMOB_B02::Passed() {
    ClearCallbacks();
    EndMission(true, 0, 0);
}

void cMOB_B02::Event_PlayerDead() { SetState(MVK_SCRIPT_FN(cMOB_B02::Failed)); }

void cMOB_B02::Event_PlayerBusted() { SetState(MVK_SCRIPT_FN(cMOB_B02::Failed)); }

void cMOB_B02::Event_StealCarDead() {
    // Set before the state change, because Failed reads it to choose the ending with the car's
    // message.
    stealCarDestroyed = 1;
    SetState(MVK_SCRIPT_FN(cMOB_B02::Failed));
}

// The shared end of the failure paths. Callbacks are cleared first, so that nothing CleanUp stops
// or releases can start another state on this process.
void cMOB_B02::Failed() {
    ClearCallbacks();
    CleanUp();
    if (stealCarDestroyed == 1) {
        ClearObjective();
        EndMission(false, 3, kFailText);
        return;
    }
    EndMission(false, 0, 0);
}

void cMOB_B02::Event_AlarmTriggered() {
    // Returns without setting alarmRaised, so a trigger ignored while the player sits in the gate
    // car does not use up the alarm. The next one after he gets out still works.
    if (PlayerIn(gateCar.car)) return;
    if (alarmRaised != 0) return;
    AlertGuards();
    alarmRaised = 1;
}

// The gate car and its route go before the gate does, so no later checkpoint asks to close a gate
// that has been taken out.
void cMOB_B02::Event_TankerDead() {
    gateCar.ClearCallbacks();
    gateCar.route.End();
    if (gateCar.driver.IsValid()) gateCar.driver.Reset();
    if (gateCar.car.IsValid()) gateCar.car.Reset();
    RequestCompoundGate(kGateRemove);
    creation::TriggerExplosion(kGatePoint, kExplosionKind, kFixedOne, false, 0);
    const std::array<sFixedVector, 2> starts{kBlockadeStart1, kBlockadeStart2};
    const std::array<int32_t, 2> headings{0, 180};
    const std::array<sFixedVector, 2> targets{kBlockadeTarget1, kBlockadeTarget2};
    // Car 0 takes the first start, heading 0 and the first target; car 1 the second ones and
    // heading 180. The three tables have two entries, so more blockade cars would need more rows.
    for (size_t i = 0; i < blockadeCars.size(); ++i) {
        cBlockadeCar& blockade = blockadeCars[i];
        // The blockade car keeps a pointer, not a request of its own, so models must stay in place
        // for as long as the blockade cars may use it.
        blockade.model = &models[2];
        blockade.start = starts[i];
        blockade.heading = headings[i];
        blockade.destination = targets[i];
        blockade.SetState(MVK_SCRIPT_FN(cBlockadeCar::State_AutoCreate));
    }
    // Runs after the gate car's handle was reset above. PlayerIn then answers false for it, so the
    // explosion raises the alarm even if the player was sitting in that car.
    Event_AlarmTriggered();
    compoundGuards.ReleaseFromArea();
}

// --- the module ------------------------------------------------------------------

namespace {

// Has static storage because registration is given this object itself. The module starts the
// mission process through Init.
cScriptModule<cMOB_B02, &cMOB_B02::Init> gModule("CMOB_B02");

}  // namespace

// The cast is unchecked and relies on kDescriptor belonging to this mission's process. A null
// result stays null, so callers must test it.
cMOB_B02* RunningMission() { return static_cast<cMOB_B02*>(RunningMissionProcess(kDescriptor)); }

void RegisterMobB02Module() { RegisterOverlayModule(kDescriptor, gModule); }

}  // namespace mobb02
