/*
 * The rides run as one loop of states that begins and ends in Start. A press is polled, then
 * counted frame by frame until TryHail takes a taxi; EnterTaxi seats the player, the map gives a
 * destination, and the ride ends by arrival, warp, water or a map closed without a choice. These
 * endings meet in ExitTaxi, while a hail given up earlier goes straight to Cleanup. States that
 * wait on several events at once rely on the next state calling ClearCallbacks first, so the
 * events that lost the race cannot fire later. mPressCounter is shared by the hail and the ride's
 * touches, and mHailPose and mRideRunning tell End what has to be undone.
 */
#include "missions/ambient/TaxiTrip.h"

#include <array>

#include "engine/core/ProgressRecord.h"
#include "engine/peds/RoadQuery.h"
#include "missions/main/ContextHelp.h"
#include "missions/main/MissionDirector.h"
#include "missions/main/MissionRestarter.h"
#include "script/runtime/AudioCommands.h"
#include "script/runtime/CameraCommands.h"
#include "script/runtime/GpsRouteCommands.h"
#include "script/runtime/HUDText.h"
#include "script/runtime/HudLeftEdge.h"
#include "script/runtime/HudOverlayCommands.h"
#include "script/runtime/LocationSearches.h"
#include "script/runtime/MarkerCommands.h"
#include "script/runtime/MissionControlCommands.h"
#include "script/runtime/MissionEnd.h"
#include "script/runtime/PadCommands.h"
#include "script/runtime/PdaScreenCommands.h"
#include "script/runtime/PlayerIndexHandle.h"
#include "script/runtime/ScriptPlayer.h"
#include "script/runtime/SpawnPoints.h"

namespace {

constexpr int32_t kPlayer = 0;
constexpr int32_t kUnit = kFixedOne;
constexpr int32_t kRideSeat = 2;
constexpr int32_t kSecondPassengerSeat = 3;
constexpr int32_t kFirstCheckFrames = 2;
constexpr int32_t kPressPollFrames = 3;
constexpr int32_t kHailAnimA = 1;
constexpr int32_t kHailAnimB = 246;
constexpr int32_t kHailAnimCount = 1;
constexpr uint32_t kRefusalFleeFlags = 33;
// Serves both the taxi that flees a wanted player and the ride hurried on by a tap.
constexpr int32_t kFastDrive = 120;
constexpr int32_t kRideDrive = 15;
constexpr int32_t kWarpedDrive = 6;
constexpr int32_t kTaxiMarkerKind = 4;
constexpr int32_t kTaxiMarkerColour = 7;
constexpr int32_t kTaxiMarkerDisplay = 1;
constexpr int32_t kTaxiMarkerRadius = 4 * kUnit;
constexpr int32_t kDoorMarkerKind = 5;
constexpr uint8_t kDoorMarkerStyle = 2;
constexpr sFixedVector kDoorOffset{-3 * kUnit, -kUnit, 0};
constexpr int32_t kDoorTurn = 90;
constexpr int32_t kHailSound = 810;
constexpr int32_t kHailSoundVolume = 70;
constexpr int32_t kHailSoundRange = 400;
// The help line's progress flag: 64 marks none.
constexpr uint32_t kNoHelpFlag = 64;
constexpr int32_t kGetInFrames = 120;
constexpr int32_t kPauseFrames = 15;
constexpr int32_t kBlockedFrames = 30;
constexpr int32_t kInFadeFrames = 5;
constexpr int32_t kHelpDelayFrames = 15;
constexpr uint32_t kRideDriveFlags = 0x20020021u;
constexpr int32_t kRideRouteDistance = 40 * kUnit;
constexpr int32_t kRideCamera = 6;
constexpr int32_t kWarpFadeFrames = 15;
constexpr int32_t kWarpSettleFrames = 15;
constexpr int32_t kWarpFadeInFrames = 30;
constexpr int32_t kWaterFadeFrames = 15;
constexpr int32_t kEndFadeFrames = 15;
constexpr int32_t kExitFrames = 30;
constexpr uint32_t kWanderFlags = 33;
constexpr int32_t kWaterGame = 0;
constexpr int32_t kHelpFirstY = 720;
constexpr int32_t kHelpSecondY = 744;
constexpr int32_t kHelpFont = 0;
constexpr int32_t kHelpWidth = 1024;
constexpr int32_t kRidingMode = 2;
constexpr int32_t kTrafficMode = 1;

const ScriptPlayer& Player() { return GetScriptPlayer(kPlayer); }

bool IsWithin(const sFixedVector& a, const sFixedVector& b, int32_t distance) {
    const sFixedVector d = Sub(a, b);
    // Height is left out, so a taxi or a destination on another level counts by its distance on
    // the map.
    return Length({d.x, d.y, 0}) <= distance;
}

// A taxi's service flag marks it free where its model carries the flag;
// the traffic marks its free taxis by leaving every passenger seat empty,
// and a taxi model has no flag to set.
bool IsFreeTaxi(const Vehicle& taxi) {
    // The driver takes one seat, hence the minus one: a four-seater with just its driver has 3
    // free seats and passes, with one passenger it has 2 and fails.
    return taxi.IsSirenOn() || taxi.CountFreeSeats() == taxi.GetSeatCount() - 1;
}

// The rides want the player on his feet, out of water and in control.
bool CanRide(const ScriptPlayer& player) {
    return !player.GetVehicle().IsValid() && player.IsFreeOnFoot() && player.HasControl();
}

}  // namespace

eRideTouch ClassifyRideTouch(int32_t pressCount, bool fingerDown) {
    // Below 30 the finger decides: count 25 with the finger up is a tap, with the finger down it
    // waits. From 30 to 45 the answer is to wait, and 46 is the first count that warps.
    if (pressCount < cTaxiTrip::kTapBelowFrames) return fingerDown ? eRideTouch::kWait : eRideTouch::kTap;
    if (pressCount > cTaxiTrip::kWarpAfterFrames) return eRideTouch::kWarp;
    return eRideTouch::kWait;
}

cTaxiTrip::~cTaxiTrip() {
    // Lets go of the handles and markers alone; unlike End it gives the taxi and the player no
    // orders.
    mDriver.Reset();
    mTaxi.Reset();
    mDoorMarker.Clear();
    mTaxiMarker.Clear();
}

void cTaxiTrip::ResetForWorldStart() {
    mPressCounter = 0;
    // Tasks are cleared just for a hail pose, so a player busy with something else is not
    // interrupted.
    if (mHailPose != 0) {
        Player().ClearTasks();
        mHailPose = 0;
    }
}

void cTaxiTrip::Start() {
    ResetForWorldStart();
    // A rectangle set from outside through SetTouchRect lasts until the next Start. Start does not
    // let go of a taxi or its markers; End has done that before it comes here.
    mTouchRect = kHailRect;
    WaitFrames(kFirstCheckFrames, MakeCallback(MVK_SCRIPT_FN(cTaxiTrip::CheckPress)));
}

bool cTaxiTrip::IsHailInputHeld() const {
    if (IsGameControllerConnected() && IsPadActionHeld(GetPad(kPlayer), kHailPadAction)) return true;
    const sScreenRect rect = MakeScreenRect(mTouchRect.left, mTouchRect.top, mTouchRect.right, mTouchRect.bottom);
    return IsTouchInRect(rect.corner0, rect.corner1);
}

void cTaxiTrip::CheckPress() {
    // Polled by its own timer, without a state change: the probe still
    // sees the watch.
    EnterState(MVK_SCRIPT_FN(cTaxiTrip::CheckPress).name);
    if (Player().IsParam855Clear() && IsHailInputHeld()) {
        ClearCallbacks();
        StartCheckTimer();
        return;
    }
    WaitFrames(kPressPollFrames, MakeCallback(MVK_SCRIPT_FN(cTaxiTrip::CheckPress)));
}

void cTaxiTrip::StartCheckTimer() {
    // Also drops the CheckClearAnim timer of the frame before, so these timers do not pile up
    // during a long press.
    ClearCallbacks();
    const ScriptPlayer& player = Player();
    // Tested again on each counted frame, so a player who gets into a vehicle or loses control in
    // mid-press falls back to Start, which ends the pose and zeroes the count.
    if (!IsMissionComplete(kRidesMission) || !CanRide(player)) {
        SetState(MVK_SCRIPT_FN(cTaxiTrip::Start));
        return;
    }
    const bool padHeld = IsGameControllerConnected() && IsPadActionHeld(GetPad(kPlayer), kHailPadAction);
    // Any touch keeps the count going here, not just one in the hail rectangle, so a finger that
    // slides off the strip does not break the hail.
    if (!IsTouchActive() && !padHeld) {
        // A pose means the hail had begun, so its end goes through the full clean-up; a shorter
        // press has changed nothing but the counter, which Start clears.
        if (mHailPose != 0) {
            SetState(MVK_SCRIPT_FN(cTaxiTrip::Cleanup));
        } else {
            SetState(MVK_SCRIPT_FN(cTaxiTrip::Start));
        }
        return;
    }
    ++mPressCounter;
    // The count goes on until TryHail takes over. From then on the callbacks it armed lead
    // further, and a second count beside them would hail again.
    if (!TryHail()) WaitFrames(1, MakeCallback(MVK_SCRIPT_FN(cTaxiTrip::StartCheckTimer)));
    CheckClearAnim();
}

bool cTaxiTrip::FindFreeTaxi() {
    const ScriptPlayer& player = Player();
    const sFixedVector at = player.GetPosition();
    const Vehicle fareTaxi = GetAmbientTaxi();
    if (fareTaxi.IsValid() && IsWithin(fareTaxi.GetPosition(), at, kHailRadius)) EndAmbientTaxi();
    Area circle;
    circle.SetCentreRadius(at, kHailRadius);
    // Held while the search goes on, so each search yields another vehicle.
    std::array<Vehicle, kHailCandidates> held{};
    for (Vehicle& candidate : held) {
        candidate.Assign(search::FindVehicleInLocation(circle, false, false));
        // An empty result means the circle has no further vehicle to offer, so the search may end
        // before its seven tries.
        if (!candidate.IsValid()) break;
        // The first vehicle that passes is taken, which need not be the nearest one. It must have
        // a driver, since the ride is driven by him.
        if (candidate.GetModelIndex() == kTaxiModel && candidate.IsDriven() && IsFreeTaxi(candidate)) {
            mTaxi.Assign(candidate);
            mDriver.Assign(candidate.GetDriver(true));
            break;
        }
    }
    // Reached on both ways out of the loop, so the rejected vehicles are let go as well; mTaxi and
    // mDriver keep their own handles to the chosen pair.
    for (Vehicle& candidate : held) candidate.Reset();
    circle.Clear();
    return mTaxi.IsValid();
}

bool cTaxiTrip::TryHail() {
    // Counts 1 to 19 do nothing and the 20th is the first to hail.
    if (mPressCounter <= kHailAfterFrames) return false;
    const ScriptPlayer& player = Player();
    if (mHailPose == 0) {
        player.PlayAnimation(kHailAnimA, kHailAnimB, kHailAnimCount);
        mHailPose = 1;
    }
    // While the press lasts and no taxi turns up, the search is repeated on each count; the pose
    // started above is not started again.
    if (!mTaxi.IsValid() && !FindFreeTaxi()) return false;
    // A wanted level of 1 still gets a ride unless an offence is fresh. The refusal returns true
    // as well, so the count stops and Cleanup follows after 90 frames.
    if (player.GetWantedLevel() > 1 || player.HasFreshOffence()) {
        ClearCallbacks();
        mTaxi.FleeFromEntity(player, kRefusalFleeFlags);
        mTaxi.SetDriveSpeed(kFastDrive);
        WaitFrames(kRefusalFrames, MakeCallback(MVK_SCRIPT_FN(cTaxiTrip::Cleanup)));
        return true;
    }
    ClearCallbacks();
    // Stopped through its driver: a released taxi would lose the driver
    // the ride needs.
    mTaxi.BringToStop(false);
    mTaxiMarker = CreateMarkerOnEntity(mTaxi, kTaxiMarkerKind, 1);
    ConfigureMarker(mTaxiMarker, kTaxiMarkerColour, kTaxiMarkerDisplay, kUnit, 0);
    mTaxiMarker.SetRadius(kTaxiMarkerRadius);
    // Creates the door marker at once, which the test at the end of this method depends on.
    UpdateMarker();
    PlaySoundAtPosition(kHailSound, kHailSoundVolume, kHailSoundRange, player.GetPosition(), false);
    player.TurnToFaceEntity(mTaxi);
    ShowHelpOnce(kHailHelp, kNoHelpFlag, false, true);
    // One handle serves four ways to lose the taxi: the player strays 40 units away, the taxi is
    // damaged or destroyed, or 240 frames pass before he gets in. EnterTaxi drops the four
    // together.
    const sCallbackHandle cleanup = MakeCallback(MVK_SCRIPT_FN(cTaxiTrip::Cleanup));
    player.OnFarFromEntity(mTaxi, kLostTaxiDistance, cleanup);
    mTaxi.OnDamaged(cleanup);
    mTaxi.OnDeath(cleanup);
    WaitFrames(kWalkFrames, cleanup);
    // A player who already stands at the door gets in now; otherwise entering the wider taxi
    // marker, 4 units in radius, is enough.
    if (mDoorMarker.IsValid() && mDoorMarker.ContainsEntity(player.GetEntity(), kUnit)) {
        EnterTaxi();
    } else {
        player.OnEnterArea(mTaxiMarker, MakeCallback(MVK_SCRIPT_FN(cTaxiTrip::EnterTaxi)));
    }
    return true;
}

void cTaxiTrip::CheckClearAnim() {
    const bool held = IsGameControllerConnected() ? IsPadActionHeld(GetPad(kPlayer), kHailPadAction) : IsTouchActive();
    // Looks again each frame while the input is held, so after a successful hail the arm stays up
    // until the player lets go or EnterTaxi ends the pose.
    if (held) {
        WaitFrames(1, MakeCallback(MVK_SCRIPT_FN(cTaxiTrip::CheckClearAnim)));
        return;
    }
    if (mHailPose != 0) {
        Player().ClearTasks();
        mHailPose = 0;
    }
}

void cTaxiTrip::UpdateMarker() {
    // With no taxi the chain of timers ends here, as it does at a ClearCallbacks.
    if (!mTaxi.IsValid()) return;
    const sFixedVector door = mTaxi.GetOffsetPosition(kDoorOffset);
    if (!mDoorMarker.IsValid()) {
        mDoorMarker = CreateMarkerAtPosition(door, kDoorMarkerKind, 1);
        mDoorMarker.SetChevronFlag(kDoorMarkerStyle);
    }
    mDoorMarker.SetPosition(door);
    // Quarter turn against the taxi's heading, so the marker points at its side. Position and
    // heading are renewed each frame because the taxi may still be rolling to a stop.
    mDoorMarker.SetHeading(mTaxi.GetHeading() - kDoorTurn);
    WaitFrames(1, MakeCallback(MVK_SCRIPT_FN(cTaxiTrip::UpdateMarker)));
}

void cTaxiTrip::TakeSceneControl() const {
    const ScriptPlayer& player = Player();
    // End reverses these four settings when it is called with restore, so a setting added here
    // needs its opposite there.
    player.SetCutsceneMode(true);
    player.SetControlLock(0, 1);
    player.SetControlState(true, true);
    SetPdaOptionByte(0);
}

void cTaxiTrip::EnterTaxi() {
    // Has to come before the markers are cleared below: a pending UpdateMarker would find the door
    // marker gone and create it again.
    ClearCallbacks();
    const ScriptPlayer& player = Player();
    // The player had time to change his situation on the walk, so the conditions of the hail are
    // tested once more.
    if (!CanRide(player) || !mTaxi.IsValid()) {
        WaitFrames(kBlockedFrames, MakeCallback(MVK_SCRIPT_FN(cTaxiTrip::Cleanup)));
        return;
    }
    if (HasMissionRestarter()) MissionRestarter().Cancel();
    if (mHailPose != 0) {
        player.ClearTasks();
        mHailPose = 0;
    }
    mDoorMarker.Clear();
    mTaxiMarker.Clear();
    // Takes the taxi's free mark away for the ride; IsFreeTaxi reads the same flag, and End sets
    // it again.
    mTaxi.SetSiren(false);
    TakeSceneControl();
    const PlayerIndexHandle index = GetPlayer(kPlayer);
    SetPlayerInputLocked(index, true, 0);
    SetWidescreen(index, true, 0);
    FadeOutNow(index, kInFadeFrames, false, true);
    if (HasContextHelp()) ContextHelp().DismissHelp();
    // Empties the seat the player is about to take and the one beside it, but spares the player
    // himself.
    for (const int32_t seat : {kRideSeat, kSecondPassengerSeat}) {
        Ped passenger = mTaxi.GetPassenger(seat, false);
        if (passenger.IsValid() && !passenger.IsPlayer()) passenger.Delete(0);
    }
    player.EnterVehicle(mTaxi, kRideSeat, true, true, 1, 1);
    // Getting in and the timer race each other. If he is seated within 120 frames,
    // SelectDestinationPause clears the timer; if he is stuck on the way, SafetyWarpIn puts him in
    // the seat, and both ways go on from the same state.
    player.OnEnterVehicle(MakeCallback(MVK_SCRIPT_FN(cTaxiTrip::SelectDestinationPause)));
    WaitFrames(kGetInFrames, MakeCallback(MVK_SCRIPT_FN(cTaxiTrip::SafetyWarpIn)));
}

void cTaxiTrip::SafetyWarpIn() {
    Player().WarpIntoVehicle(mTaxi, kRideSeat, 0);
    SetState(MVK_SCRIPT_FN(cTaxiTrip::SelectDestinationPause));
}

void cTaxiTrip::SelectDestinationPause() {
    ClearCallbacks();
    WaitFrames(kPauseFrames, MakeCallback(MVK_SCRIPT_FN(cTaxiTrip::SelectDestination)));
}

void cTaxiTrip::SelectDestination() {
    ClearCallbacks();
    SetPdaWhiteFadeTransition(true);
    SelectDestinationOnMap(MakeCallback(MVK_SCRIPT_FN(cTaxiTrip::DoneGPSSelect)));
}

void cTaxiTrip::DoneGPSSelect() {
    // A confirmed destination calls back while the map's request is still
    // open; closing the map without one ends the request first.
    const bool chosen = IsSelectingDestination();
    // Taken again after the map, before the choice is looked at, so both outcomes go on with the
    // same control settings.
    TakeSceneControl();
    mDestination = GetSelectedDestination();
    // Set even when the map was closed without a choice.
    SetProgressFlag(kSeenFlag, true);
    if (!chosen || !mTaxi.IsValid()) {
        SetState(MVK_SCRIPT_FN(cTaxiTrip::ExitTaxi));
        return;
    }
    InitGpsRoute();
    ClearGpsRouteNow();
    SetCameraTypeOnEntity(GetPlayer(kPlayer), kRideCamera, mTaxi, 0);
    mTaxi.DriveToPosition(mDestination, true, true, kRideDriveFlags, kRideRouteDistance, kUnit);
    mTaxi.SetDriveSpeed(kRideDrive);
    mTaxi.SetProofs(true, true, true, true, false, true, false, false, false);
    // Set ahead of the short cut below, so that End also gives the camera back after a ride that
    // is over at once.
    mRideRunning = 1;
    SetPlayerTableByte(0);
    const ScriptPlayer& player = Player();
    // Within 15 units there is no drive, though JourneyComplete still takes the fare. Farther off,
    // the ride goes on until 10 units from the destination.
    if (IsWithin(player.GetPosition(), mDestination, kAlreadyThere)) {
        SetState(MVK_SCRIPT_FN(cTaxiTrip::JourneyComplete));
        return;
    }
    SetTollBoothsEnabled(false);
    SetTollBoothsEnabled(true);
    // The ride now waits on arrival, the warp button, a touch and water. The first to end it
    // clears the others.
    player.OnNearPoint(mDestination, kArriveDistance, MakeCallback(MVK_SCRIPT_FN(cTaxiTrip::JourneyComplete)));
    OnPadButton(GetPad(kPlayer), kWarpPadButton, MakeCallback(MVK_SCRIPT_FN(cTaxiTrip::StartWarp)));
    OnPadAction(GetPad(kPlayer), kRideTouchAction, MakeCallback(MVK_SCRIPT_FN(cTaxiTrip::CheckTouchActionType)));
    player.OnInWater(MakeCallback(MVK_SCRIPT_FN(cTaxiTrip::DoWaterCleanup)));
    mTapped = 0;
    WaitFrames(kHelpDelayFrames, MakeCallback(MVK_SCRIPT_FN(cTaxiTrip::DisplayHelp)));
}

void cTaxiTrip::CheckTouchActionType() {
    // The count goes on from the hail's: the first touch of a ride starts
    // at 20 or more.
    ++mPressCounter;
    switch (ClassifyRideTouch(mPressCounter, IsTouchActive())) {
        case eRideTouch::kTap:
            // Both lines go before mTapped is set and the help drawn anew, since DisplayHelp then
            // shows the first line alone, in the second one's place.
            ClearRideTexts();
            mTapped = 1;
            DisplayHelp();
            mTaxi.SetDriveSpeed(kFastDrive);
            mPressCounter = 0;
            // The tap ends this count without a timer, so the next press needs its own watch to
            // start counting from zero.
            OnPadAction(GetPad(kPlayer), kRideTouchAction,
                        MakeCallback(MVK_SCRIPT_FN(cTaxiTrip::CheckTouchActionType)));
            return;
        case eRideTouch::kWarp:
            StartWarp();
            return;
        case eRideTouch::kWait:
            WaitFrames(1, MakeCallback(MVK_SCRIPT_FN(cTaxiTrip::CheckTouchActionType)));
            return;
    }
}

void cTaxiTrip::ClearRideTexts() {
    ClearCentredText();
    RemoveScriptTextById(kRideHelpFirst);
    RemoveScriptTextById(kRideHelpSecond);
}

void cTaxiTrip::DisplayHelp() {
    const int32_t x = MissionHudLeftX();
    if (mTapped != 0) {
        ShowCountdownText(kRideHelpFirst, x, kHelpSecondY, kHelpFont, kHelpWidth);
        return;
    }
    ShowCountdownText(kRideHelpFirst, x, kHelpFirstY, kHelpFont, kHelpWidth);
    ShowCountdownText(kRideHelpSecond, x, kHelpSecondY, kHelpFont, kHelpWidth);
}

void cTaxiTrip::StartWarp() {
    // Drops the arrival watch, so the taxi cannot complete the journey during the fade and have it
    // completed again after the warp.
    ClearCallbacks();
    const PlayerIndexHandle index = GetPlayer(kPlayer);
    // A screen that is already dark needs no fade, and the warp runs at once.
    if (IsFadedOut(index, true, true)) {
        DoWarp();
        return;
    }
    FadeOut(index, kWarpFadeFrames, MakeCallback(MVK_SCRIPT_FN(cTaxiTrip::DoWarp)), true, true);
}

void cTaxiTrip::DoWarp() {
    ClearCallbacks();
    sFixedVector road{};
    int32_t heading = mTaxi.GetHeading();
    // The heading goes in as the taxi's own and comes back as the road's, together with the
    // position.
    FindRoadPositionNear(mDestination, heading, road, heading, 0, kPlayer, sRoadQuery::kLandOnly);
    mTaxi.SetPosition(road);
    mTaxi.SetHeading(heading);
    // Two units back along the road. The offset is worked out from the taxi's present place and
    // heading, so both must be set first.
    mTaxi.SetPosition(mTaxi.GetOffsetPosition({0, -2 * kUnit, 0}));
    mTaxi.SetByteSetting(kRidingMode);
    // Replaces the drive to the destination with slow wandering, so the taxi is already moving in
    // traffic when the picture returns.
    mTaxi.DriveWander(true, kWanderFlags, kUnit);
    mTaxi.SetDriveSpeed(kWarpedDrive);
    WaitFrames(kWarpSettleFrames, MakeCallback(MVK_SCRIPT_FN(cTaxiTrip::EndWarp)));
}

void cTaxiTrip::EndWarp() {
    ClearCallbacks();
    const PlayerIndexHandle index = GetPlayer(kPlayer);
    if (IsFadedOut(index, true, true)) {
        // The journey is completed when the fade is done, not at its start, so the player sees the
        // taxi before it stops.
        FadeIn(index, kWarpFadeInFrames, MakeCallback(MVK_SCRIPT_FN(cTaxiTrip::JourneyComplete)), true, true);
        return;
    }
    JourneyComplete();
}

void cTaxiTrip::JourneyComplete() {
    // Arrival by road and by warp both come through here, and clearing the watches first keeps the
    // fare from being taken twice.
    ClearCallbacks();
    // The map refuses a destination the player cannot pay for.
    Player().AddMoney(-GetDestinationFare());
    SetState(MVK_SCRIPT_FN(cTaxiTrip::ExitTaxi));
}

void cTaxiTrip::DoWaterCleanup() {
    ClearCallbacks();
    ClearRideTexts();
    // Goes to ExitTaxi without passing JourneyComplete, so a ride that ends in water costs
    // nothing.
    Player().StartMiniGameTask(kWaterGame, MakeCallback(MVK_SCRIPT_FN(cTaxiTrip::ExitTaxi)));
    WaitFrames(1, MakeCallback(MVK_SCRIPT_FN(cTaxiTrip::WaitToFadeIn)));
}

void cTaxiTrip::WaitToFadeIn() {
    for (const int32_t part : {0, 1, 2}) SetHudOverlayPartVisible(part, 0);
    const PlayerIndexHandle index = GetPlayer(kPlayer);
    // Runs once, a frame after the water's task has begun, and brings the picture back if a fade
    // had left it dark.
    if (IsFadedOut(index, true, true)) FadeInNow(index, kWaterFadeFrames, true, true);
}

void cTaxiTrip::ExitTaxi() {
    ClearCallbacks();
    ClearRideTexts();
    mTaxi.BringToStop(false);
    // Gives the taxi 30 frames to come to a halt before the player is told to leave it.
    WaitFrames(kExitFrames, MakeCallback(MVK_SCRIPT_FN(cTaxiTrip::GetOut)));
}

void cTaxiTrip::GetOut() {
    ClearCallbacks();
    const ScriptPlayer& player = Player();
    // A player already out (the water's task took him) has nothing to
    // leave: waiting for his exit would wait for good.
    if (!player.GetVehicle().IsValid() || !player.ExitVehicle(false, false, 1)) {
        SetState(MVK_SCRIPT_FN(cTaxiTrip::Cleanup));
        return;
    }
    player.OnExitVehicle(MakeCallback(MVK_SCRIPT_FN(cTaxiTrip::Cleanup)));
}

// Gives the timers and events a state without arguments to call.
void cTaxiTrip::Cleanup() { End(true); }

void cTaxiTrip::End(bool restore) {
    ClearCallbacks();
    const ScriptPlayer& player = Player();
    const PlayerIndexHandle index = GetPlayer(kPlayer);
    // Without restore the player's control and the screen stay as they are, but the taxi, the
    // markers and the ride's camera are still dealt with.
    if (restore) {
        player.SetCutsceneMode(false);
        player.SetControlLock(1, 1);
        player.SetControlState(false, false);
        SetPdaOptionByte(1);
        SetPlayerInputLocked(index, false, 0);
        SetWidescreen(index, false, 0);
        SetTollBoothsEnabled(false);
        SetTollBoothsEnabled(true);
        FadeInNow(index, kEndFadeFrames, true, true);
    }
    if (mHailPose != 0) {
        player.ClearTasks();
        mHailPose = 0;
    }
    if (mTaxi.IsValid()) {
        // The orders come before Reset, since the empty handle could no longer pass them on. The
        // flag makes the taxi count as free for the next hail.
        mTaxi.SetByteSetting(kTrafficMode);
        mTaxi.DriveWander(true, kWanderFlags, kUnit);
        mTaxi.SetSiren(true);
        mTaxi.Reset();
    }
    mDriver.Reset();
    mDoorMarker.Clear();
    mTaxiMarker.Clear();
    // A hail given up before the ride never moved the camera, so it is left alone then.
    if (mRideRunning != 0) {
        mRideRunning = 0;
        // The ride's camera was on the taxi.
        RestoreGameCamera(index, 0, 0, 0, 0);
        SetPlayerTableByte(1);
    }
    SetState(MVK_SCRIPT_FN(cTaxiTrip::Start));
}
