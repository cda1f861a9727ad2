/*
 * Runs the actors of the hotel escort as small state machines: the opening scene, the friend's car
 * and passenger, the walks to the entrance, the escort riders with the suspicion meter, and the
 * bikers of the waves. Each one arms watches and timers, and their callbacks move it to its next
 * state. Results go up through handles the owner sets beforehand, such as done, arrival, full,
 * dead and inHotel, so these must be in place before a process starts. The monitor refills its
 * rider slots through their active flag, and a biker wraps a rider who in turn hands his fighting
 * to an AI ped.
 */
#include "missions/bik_b/bikb03parts.h"

#include <algorithm>

#include "engine/core/FrameCounters.h"
#include "engine/core/Game.h"
#include "engine/core/RandomInt.h"
#include "engine/peds/RoadQuery.h"
#include "gui/minigames/touch/PlayerControl.h"
#include "missions/main/MainScript.h"
#include "platform/base/EnginePlatform.h"
#include "script/library/CutsceneBookend.h"
#include "script/runtime/CameraCommands.h"
#include "script/runtime/EntityCreation.h"
#include "script/runtime/HUDText.h"
#include "script/runtime/HudLeftEdge.h"
#include "script/runtime/LocationSearches.h"
#include "script/runtime/MarkerCommands.h"
#include "script/runtime/MissionFrame.h"
#include "script/runtime/PlayerIndexHandle.h"
#include "script/runtime/ScriptPlayer.h"
#include "script/runtime/ScriptSwitches.h"
#include "script/runtime/SpawnPoints.h"
#include "script/runtime/WorldProbes.h"

namespace bikb03 {

namespace {

constexpr int32_t kFirstPlayer = 0;
constexpr int32_t kBlipKind = 4;
constexpr int32_t kBlipPulse = 1;
constexpr int32_t kFriendBlipColour = 9;

// The intro's scene.
constexpr int32_t kAudio = 25;
constexpr int32_t kPlayStyle = 7;
// Callback slots of the scene: two cues while it plays, then two ends, played and skipped, which
// share one handler.
constexpr int32_t kDriveOnCue = 0;
constexpr int32_t kGetInCue = 1;
constexpr int32_t kPlayedEnd = 27;
constexpr int32_t kSkippedEnd = 28;
// Above this the first fader shows the game.
constexpr int32_t kFadedLevel = 15;
constexpr int32_t kFadeFrames = 15;
constexpr int32_t kBookendLimit = 300;
constexpr int32_t kPlayerStartHeading = -45;
constexpr int32_t kCarRelocationHeading = 275;
constexpr sFixedVector kBookendArea1Centre = Point(940.03, -269.12, 0);
constexpr sFixedVector kBookendArea1Half = Point(14.97, 4.88, 0);
constexpr sFixedVector kBookendArea2Centre = Point(945.50, -278.57, 0);
constexpr sFixedVector kBookendArea2Half = Point(9.50, 4.57, 0);
constexpr int32_t kLebrunVariant = 7;
constexpr uint32_t kLebrunDriveFlags = 33;
constexpr int32_t kLebrunDriveSpeed = 40 * kFixedOne;
constexpr int32_t kLebrunCruise = 10;
constexpr int32_t kLebrunStopRange = kFixedOne;
constexpr int32_t kLebrunNearPlayer = 3 * kFixedOne;
constexpr int32_t kLebrunReverse = 8;
constexpr int32_t kLebrunReverseValue = 90;
constexpr int32_t kLebrunReverseCruise = 20;

// The friend's drive.
constexpr int32_t kFriendVariant = 7;
// Both legs of the route use this cruise; the route flag of a point picks which of the two speeds
// below goes into the drive order.
constexpr int32_t kRouteCruise = 20;
constexpr uint32_t kRouteDriveFlags = 0x20000021;
constexpr int32_t kRouteSpeed = kFixedOne / 2;
constexpr int32_t kCloseRouteSpeed = 40 * kFixedOne;
constexpr int32_t kGirlfriendPalette = 34;

// The escort riders.
constexpr int32_t kEscortDriveOffset = 6;
constexpr int32_t kDamagedByPlayerOnly = 1;
constexpr int32_t kEscortSlowCruise = 20;
constexpr int32_t kEscortFastCruise = 60;
constexpr int32_t kEscortCrashCruise = 40;
constexpr int32_t kEscortFleeCruise = 120;
constexpr uint32_t kEscortDriveFlags = 0x20010021;
constexpr int32_t kEscortDriveSpeed = 40 * kFixedOne;
constexpr int32_t kEscortPalette = 20;
constexpr int32_t kEscortWeaponBonus = 57344;
// Must stay above kSlowDownRange. Between the two ranges the bike keeps the speed it last got, so
// it does not flip between fast and slow at a single border.
constexpr int32_t kSpeedUpRange = 25 * kFixedOne;
constexpr int32_t kSlowDownRange = 15 * kFixedOne;
constexpr int32_t kLostRange = 150 * kFixedOne;
// The same kind of gap as for the speeds: below this range the rider may fall off, beyond
// kStayOnRange he may not, and between them the last setting stands.
constexpr int32_t kFallOffRange = 10 * kFixedOne;
constexpr int32_t kStayOnRange = 15 * kFixedOne;
constexpr int32_t kFleeGoneRange = 100 * kFixedOne;
constexpr int32_t kSpawnClearRange = 10 * kFixedOne;
constexpr int32_t kSpawnHiddenRange = 10 * kFixedOne;
constexpr int32_t kCreateRetryFrames = 15;
// Together with kEjectFrames this sets how long a crashed rider keeps his slot: 20 frames of
// crashing and 30 of ejecting, so 50 before State_Dead frees it.
constexpr int32_t kCrashFrames = 20;
constexpr int32_t kEjectFrames = 30;
constexpr uint32_t kWanderMode = 33;
// Target priority: ahead of every other candidate, and the normal rating.
constexpr int32_t kTargetFirst = 0;
constexpr int32_t kTargetNormal = 2;

// The bikers of the waves.
constexpr uint32_t kBikerDriveFlags = 0x20000021;
constexpr int32_t kBikerDriveSpeed = 30 * kFixedOne;
constexpr int32_t kBikerCruise = 30;
constexpr int32_t kBikerStopReverse = 15;
constexpr int32_t kJackedReverse = 30;
constexpr int32_t kRiderAIFlag = 13;
constexpr int32_t kRiderDisplayFlag = 17;

// The bar's place and colours.
constexpr int32_t kBarY = 200;
constexpr int32_t kBarColour = 15;
constexpr int32_t kBarStyle = 14;

const ScriptPlayer& Player() { return GetScriptPlayer(kFirstPlayer); }
// A dead ped or wreck still has a valid handle. Orders to act ask IsUp, while deletes and handle
// resets ask IsValid alone, so that bodies are removed as well.
bool IsUp(const Entity& entity) { return entity.IsValid() && entity.IsAlive(); }
bool PlayerUp() { return IsUp(Player()); }

bool PlayerSitsIn(const Vehicle& vehicle) {
    return vehicle.IsValid() && Player().GetVehicle().Equals(vehicle);
}

}  // namespace

// --- cNewIntro ----------------------------------------------------------------

void cNewIntro::Begin() {
    TakePlayerControl(1, 0);
    slot = LoadSequence(kScene, 0);
    // The cues and both ends are hooked up before the scene can start. The two ends share one
    // handle, so a skipped scene is tidied up in the same way as one played through.
    SetSequenceCallback(slot, kDriveOnCue, SeqMakeCallback(MVK_SCRIPT_FN(cNewIntro::LebrunDriveOn)));
    SetSequenceCallback(slot, kGetInCue, SeqMakeCallback(MVK_SCRIPT_FN(cNewIntro::LebrunGetInCar)));
    const sCallbackHandle end = SeqMakeCallback(MVK_SCRIPT_FN(cNewIntro::SequenceEnd));
    SetSequenceCallback(slot, kPlayedEnd, end);
    SetSequenceCallback(slot, kSkippedEnd, end);
    SetSequenceAudio(slot, kAudio);
    SetSequenceFlags(slot, false, false);
    SetPlayerByteE(kFirstPlayer, 0);
    // While the game is still on show the player is left where he stands, as moving him now would
    // be seen. Otherwise he is put on his mark and turned before the scene is made ready.
    if (GetFadeLevel(GetPlayer(kFirstPlayer)) > kFadedLevel) {
        ReadyToPlaySequence();
        return;
    }
    if (PlayerUp()) {
        Player().SetPosition(kPlayerStart, 1);
        Player().SetHeading(kPlayerStartHeading);
        QueuePlayerCameraMode(GetPlayer(kFirstPlayer), 0);
    }
    ReadyToPlaySequence();
}

// Takes hold of the shared bookend and starts it; the bookend then calls PlaySequenceNow. The hold
// is given back in SequenceEnd or in Abandon, and one of them has to run before others can count
// on the bookend.
void cNewIntro::ReadyToPlaySequence() {
    cCutsceneBookend& bookend = CutsceneBookend();
    bookendHold.Take(bookend, *this, slot);
    bookend.SetCarPoint(kCarRelocation, kCarRelocationHeading);
    bookend.AddBoxArea(kBookendArea1Centre, kBookendArea1Half);
    bookend.AddBoxArea(kBookendArea2Centre, kBookendArea2Half);
    bookend.Start(MakeCallback(MVK_SCRIPT_FN(cNewIntro::PlaySequenceNow)), kBookendLimit, true, -1, false, false, true);
}

void cNewIntro::PlaySequenceNow() {
    PlaySequence(slot, kTextIntroHeading, kPlayStyle, true, false, true, true);
    if (!CutsceneBookend().IsFaded()) FadeInNow(GetPlayer(kFirstPlayer), kFadeFrames, false, true);
    // The player walks to his mark at a forced walk. That setting outlives the scene unless it is
    // undone, which both SequenceEnd and Abandon do.
    if (PlayerUp()) {
        Player().SetForceWalk(true);
        Player().GoToOnFoot(kPlayerWalkTarget, 0);
    }
}

// Brings the second man in by car on the scene's first cue. With no model or no car it gives up
// quietly: the scene runs on without him, since the later steps test the car and the ped before
// using them.
void cNewIntro::LebrunDriveOn() {
    if (carModel == nullptr) return;
    car = creation::CreateVehicle(*carModel, kFirstPlayer, 0, 0);
    if (!car.IsValid()) return;
    car.SetPosition(kCarStart);
    // The heading is worked out from where the car stands, so the position has to be set first.
    car.TurnToFacePoint(kCarStop);
    car.SetColour(kCarColour);
    car.SetLightPart(false);
    lebrun = creation::CreatePedInVehicle(kLebrunType, car, 0, kFirstPlayer, kLebrunVariant);
    car.DriveToPosition(kCarStop, false, true, kLebrunDriveFlags, kLebrunDriveSpeed, kFixedOne);
    car.SetDriveSpeed(kLebrunCruise);
    car.OnNearPoint(kCarStop, kLebrunStopRange, MakeCallback(MVK_SCRIPT_FN(cNewIntro::Callback_LebrunArrived)));
}

// Second step of the arrival: the car stops and he walks up to the player. Clearing first ends the
// near-point watch, which would otherwise post again while the car stands in range and restart his
// walk.
void cNewIntro::Callback_LebrunArrived() {
    ClearCallbacks();
    if (IsUp(car)) car.BringToStop(true);
    if (IsUp(lebrun)) {
        lebrun.SetForceWalk(true);
        lebrun.GoToOnFoot(kLebrunWalkTarget, 0);
        lebrun.OnNearEntity(Player(), kLebrunNearPlayer,
                            MakeCallback(MVK_SCRIPT_FN(cNewIntro::Callback_TurnTowardPlayer)));
    }
    if (PlayerUp()) Player().TurnToFacePoint(kLebrunWalkTarget);
}

void cNewIntro::Callback_TurnTowardPlayer() {
    ClearCallbacks();
    if (IsUp(lebrun)) {
        // The walk order is still running when he comes near, so it is dropped before he is turned
        // to face the player's mark.
        lebrun.AbortTasks();
        lebrun.TurnToFacePoint(kPlayerWalkTarget);
    }
}

void cNewIntro::LebrunGetInCar() {
    // The cue comes at the scene's own time, whether or not he has finished walking up. Dropping
    // the watches here keeps a late arrival or turn from breaking off his way back to the car.
    ClearCallbacks();
    if (IsUp(lebrun) && IsUp(car)) {
        lebrun.AbortTasks();
        lebrun.EnterVehicle(car, 0, false, false, 1, 1);
        lebrun.SetForceWalk(true);
        // The car backs off only once he is seated, so the driving away hangs on this watch and
        // not on a timer.
        lebrun.OnEnterVehicle(MakeCallback(MVK_SCRIPT_FN(cNewIntro::Callback_LebrunDriveOff)));
    }
    if (PlayerUp()) Player().TurnToFacePoint(kCarStop);
}

void cNewIntro::Callback_LebrunDriveOff() {
    ClearCallbacks();
    if (IsUp(car)) {
        car.Reverse(kLebrunReverse, kLebrunReverseValue);
        car.SetDriveSpeed(kLebrunReverseCruise);
    }
}

// The common end of a played and a skipped scene. Either may come before the car was made, so each
// actor is tested before it is deleted.
void cNewIntro::SequenceEnd() {
    bookendHold.Give();
    ClearCallbacks();
    SetPlayerByteE(kFirstPlayer, 100);
    if (lebrun.IsValid()) lebrun.Delete(0);
    if (car.IsValid()) car.Delete(0);
    // The walk of the scene is over: the player walks as he likes again.
    if (Player().IsValid()) Player().SetForceWalk(false);
    done.Fire();
    RestorePlayerControl(0, 0);
}

// Breaks the scene off from outside. It differs from SequenceEnd in that it neither fires done nor
// gives the player his control back.
void cNewIntro::Abandon() {
    ClearCallbacks();
    const bool gaveBookend = bookendHold.Give();
    // With no hold given back and no actors there is nothing to undo, and the player's walk
    // setting is left untouched. This makes the call harmless when the scene never began.
    if (!gaveBookend && !lebrun.IsValid() && !car.IsValid()) return;
    if (lebrun.IsValid()) lebrun.Delete(0);
    if (car.IsValid()) car.Delete(0);
    if (Player().IsValid()) Player().SetForceWalk(false);
}

// --- cFriend ------------------------------------------------------------------

void cFriend::Setup() {
    // The owner must have set the car first. Each step depends on the one before: no car means no
    // friend, and no friend means no girlfriend, so the single test of the girlfriend further down
    // covers all three.
    if (car.IsValid()) friendPed = creation::CreatePedInVehicle(kFriendType, car, 0, kFirstPlayer, kFriendVariant);
    if (friendPed.IsValid()) {
        girlfriend = creation::CreatePedDefault(kGirlfriendType, kFirstPlayer);
        if (girlfriend.IsValid()) girlfriend.SetPosition(kGirlfriendPlace);
    }
    if (!girlfriend.IsValid()) return;
    friendPed.SetCashDrop(0);
    friendPed.SetFlag840Bit3(false);
    friendPed.SetTargetable(false);
    friendPed.SetProofs(false, false, false, false, false, true, false, false, false);
    girlfriend.SetCashDrop(0);
    girlfriend.SetFlag840Bit3(false);
    girlfriend.SetAltAnimations(false);
    girlfriend.SetPalettes(kGirlfriendPalette, kGirlfriendPalette);
    girlfriend.SetTargetable(false);
    girlfriend.SetProofs(false, false, false, false, false, true, false, false, false);
}

void cFriend::MarkGirlfriend() {
    if (!IsUp(girlfriend)) return;
    girlfriendMarker = CreateMarkerOnEntity(girlfriend, kBlipKind, kBlipPulse);
    ConfigureMarker(girlfriendMarker, kFriendBlipColour, 0, kFixedOne, 0);
}

void cFriend::Cleanup() {
    // The watches go before the peds do, so that deleting the two cannot be heard by this process
    // as a death or as her leaving the car.
    ClearCallbacks();
    friendMarker.Clear();
    girlfriendMarker.Clear();
    if (friendPed.IsValid()) friendPed.Delete(0);
    if (girlfriend.IsValid()) girlfriend.Delete(0);
    // The car is moved away and let go, not deleted. If the player sits in it, it stays where it
    // is, as moving it would carry him off too.
    if (car.IsValid() && !PlayerSitsIn(car)) car.SetPosition(kOutOfTheWay);
    car.Reset();
}

// Two things lead to the same callback: her sitting down, and the time limit. If she is dead or
// the car is gone only the limit is armed, and the process still moves on to the drive.
void cFriend::State_GetInCar() {
    boardingDeadline = ScriptFrameCounter() + kBoardingFrames;
    const sCallbackHandle seated = MakeCallback(MVK_SCRIPT_FN(cFriend::Callback_GirlfriendInCar));
    if (IsUp(girlfriend) && car.IsValid()) {
        girlfriend.EnterVehicle(car, -1, true, false, 0, 1);
        girlfriend.SetForceRun(true);
        girlfriend.OnEnterVehicle(seated);
    }
    WaitFrames(kBoardingFrames, seated);
}

void cFriend::Callback_GirlfriendInCar() {
    // Reached through the time limit with her still outside: she is put straight into the seat so
    // that the drive can begin.
    if (girlfriend.IsValid() && !girlfriend.GetVehicle().IsValid() && car.IsValid()) {
        // Her walk to the car is over: seated, she stays.
        girlfriend.AbortTasks();
        girlfriend.WarpIntoVehicle(car, 1, 0);
    }
    doorsLocked = car.IsValid() && car.SetDoorsLocked(true);
    // Her boarding is heard as it begins, and the lock is refused while she
    // is still getting in: a car that drove off then would leave her
    // behind. The drive waits for her to sit, up to the boarding's limit,
    // after which she is seated directly.
    if (!doorsLocked && IsUp(girlfriend) && car.IsValid()) {
        // Asked again one frame at a time until the doors lock or the deadline set in
        // State_GetInCar has passed. After that she is seated by force and the lock is tried once
        // more.
        if (ScriptFrameCounter() <= boardingDeadline) {
            WaitFrames(1, MakeCallback(MVK_SCRIPT_FN(cFriend::Callback_GirlfriendInCar)));
            return;
        }
        // Out of the seat she holds first: the boarding's end would leave
        // that seat held for nobody.
        if (girlfriend.GetVehicle().IsValid()) girlfriend.WarpOutOfVehicleTo(girlfriend.GetPosition(), 1, 0);
        girlfriend.AbortTasks();
        girlfriend.WarpIntoVehicle(car, 1, 0);
        doorsLocked = car.SetDoorsLocked(true);
    }
    if (girlfriend.IsValid()) girlfriend.SetForceRun(false);
    // She is in: her leaving the car on the way is the owner's to hear.
    if (IsUp(girlfriend) && girlfriend.GetVehicle().IsValid() && leftCar.IsLive()) {
        girlfriend.OnExitVehicle(leftCar.Handle());
    }
    SetState(MVK_SCRIPT_FN(cFriend::State_DriveRoute));
}

// Drives one leg and is entered again for each point. The owner supplies the route, its flags and
// its count; without a car, a route or flags no order is given and no watch is armed, so the drive
// does not progress.
void cFriend::State_DriveRoute() {
    if (!car.IsValid() || route == nullptr || routeFlags == nullptr) return;
    const sFixedVector& point = route[routeIndex];
    const int32_t flag = routeFlags[routeIndex];
    // The lock is refused while she is still getting in: it is tried again
    // at each point until it holds, or the doors would stay open all the
    // way.
    if (!doorsLocked) doorsLocked = car.SetDoorsLocked(true);
    car.SetDriveSpeed(kRouteCruise);
    // A flag of 0 gives a speed of half a unit and any other flag gives 40 units. The same flag
    // also picks the radius in which the point counts as reached, so the two change together.
    car.DriveToPosition(point, true, true, kRouteDriveFlags, flag == 0 ? kRouteSpeed : kCloseRouteSpeed, kFixedOne);
    waypoint.SetCentreRadius(point, WaypointRadius(flag));
    car.OnEnterArea(waypoint, MakeCallback(MVK_SCRIPT_FN(cFriend::Callback_FollowRouteInCar_NextWaypoint)));
}

// Steps to the next point. With three points the index goes 0, 1, 2 and each entry starts a leg;
// at 3 the car is stopped instead. State_DriveRoute does not test the index itself, so this check
// is what keeps it inside the route.
void cFriend::Callback_FollowRouteInCar_NextWaypoint() {
    ++routeIndex;
    if (routeIndex < routeCount) {
        SetState(MVK_SCRIPT_FN(cFriend::State_DriveRoute));
        return;
    }
    ClearCallbacks();
    if (car.IsValid()) car.BringToStop(false);
    // Arrival is not told at the last point but after the car has had time to stand, so that
    // nobody is sent out of a moving car.
    WaitFrames(kStopFrames, MakeCallback(MVK_SCRIPT_FN(cFriend::Callback_CarStopped)));
}

void cFriend::Callback_CarStopped() {
    ClearCallbacks();
    arrival.Fire();
}

// --- cEnterLocation -----------------------------------------------------------

void cEnterLocation::OnEnterState() {
    // A ped killed on his way ends the walk through Callback_Cleanup, which fires nothing: the
    // owner hears of an arrival but must watch for the death itself.
    if (ped.IsValid()) ped.OnDeath(MakeCallback(MVK_SCRIPT_FN(cEnterLocation::Callback_Cleanup)));
}

// First of two stages towards one target. He walks normally up to firstDistance, then with the
// collision mode changed up to secondDistance. The second has to be the shorter, or the last stage
// would be over the moment it began.
void cEnterLocation::State_Goto() {
    if (!ped.IsValid()) return;
    ped.GoToOnFoot(target, kWalkFlags);
    ped.OnNearPoint(target, firstDistance, MakeCallback(MVK_SCRIPT_FN(cEnterLocation::Callback_Goto_Done)));
}

void cEnterLocation::Callback_Goto_Done() { SetState(MVK_SCRIPT_FN(cEnterLocation::State_CollisionOff)); }

void cEnterLocation::State_CollisionOff() {
    if (!ped.IsValid()) return;
    ped.SetCollisionMode(1);
    ped.OnNearPoint(target, secondDistance, MakeCallback(MVK_SCRIPT_FN(cEnterLocation::Callback_Arrived)));
}

void cEnterLocation::Callback_Arrived() {
    arrival.Fire();
    ClearCallbacks();
    // Only the handle is let go here. The ped stays in the world, and what becomes of him is up to
    // the owner, who was told just before.
    if (ped.IsValid()) ped.Reset();
}

void cEnterLocation::Callback_Cleanup() {
    ClearCallbacks();
    ped.Reset();
}

// --- cEnemy -------------------------------------------------------------------

bool cEnemy::FindSpawnPoint(sFixedVector& spawn) const {
    // Looks for a place to bring a rider in: a spot around a point set off from the car, moved
    // onto a road, with no vehicle near and out of the player's sight. One failed test gives false
    // and leaves spawn unchanged; the caller tries again later with new draws.
    if (!IsUp(target) || !PlayerUp()) return false;
    const auto draw = []() {
        int32_t low = 0;
        int32_t high = kSpawnSpread;
        int32_t value = RandomIntSorted(low, high);
        // The draw covers 0 to kSpawnSpread and about half the results change sign, so the spot
        // spreads to both sides of the middle on each axis.
        if (RandomInt(0, 100) < 50) value = -value;
        return value;
    };
    const int32_t dx = draw();
    const int32_t dy = draw();
    const sFixedVector behind = target.GetOffsetPosition(kSpawnBehind);
    const sFixedVector candidate{behind.x + dx, behind.y + dy, behind.z};
    sFixedVector road{};
    int32_t heading = 0;
    if (!FindRoadPositionNear(candidate, 0, road, heading, 0, kFirstPlayer, sRoadQuery::kLandOnly)) return false;
    // A road point equal to the candidate on all three axes counts as no road found, even though
    // the query reported success.
    if (road.x == candidate.x && road.y == candidate.y && road.z == candidate.z) return false;
    Area clear;
    clear.SetCentreRadius(candidate, kSpawnClearRange);
    if (search::FindVehicleInLocation(clear, true, true).IsValid()) return false;
    // Sight is tested at the road point and not at the candidate, because that is where the bike
    // will appear.
    if (IsPointVisible(road, kSpawnHiddenRange, kFirstPlayer)) return false;
    spawn = road;
    return true;
}

// Lets go of both without deleting them: a wreck or a fallen rider stays in the world while the
// slot is used again.
void cEnemy::DropHandles() {
    if (bike.IsValid()) bike.Reset();
    if (rider.IsValid()) rider.Reset();
}

// Tries every 15 frames until there is a model, a spawn point and a bike. The slot stays active
// all that time, so the monitor does not start it a second time.
void cEnemy::State_CreateEnemy() {
    sFixedVector spawn{};
    if (bikeModel == nullptr || !FindSpawnPoint(spawn)) {
        WaitFrames(kCreateRetryFrames, MakeCallback(MVK_SCRIPT_FN(cEnemy::Callback_CreateEnemy_Wait)));
        return;
    }
    bike = creation::CreateVehicle(*bikeModel, kFirstPlayer, 0, 0);
    if (!bike.IsValid()) {
        WaitFrames(kCreateRetryFrames, MakeCallback(MVK_SCRIPT_FN(cEnemy::Callback_CreateEnemy_Wait)));
        return;
    }
    bike.SetPosition(spawn);
    bike.SetDriveOffset(kEscortDriveOffset);
    bike.SetHandling(kHandling);
    bike.TurnToFaceEntity(target);
    bike.SetDriveSpeed(kEscortSlowCruise);
    bike.SetDamagedBy(kDamagedByPlayerOnly);
    rider = creation::CreatePedInVehicle(kRiderType, bike, 0, kFirstPlayer, 0);
    // A missing rider does not stop the bike from going into the attack; only his gear, his marker
    // and later the watch on his leaving are skipped.
    if (rider.IsValid()) {
        rider.SetPalettes(kEscortPalette, kEscortPalette);
        rider.GiveWeapon(kRiderWeapon, -1, false);
        rider.SetDropsWeapon(true);
        rider.SetCashDrop(0);
        rider.SetWeaponSkill(kEscortWeaponBonus);
        rider.SetDamagedBy(kDamagedByPlayerOnly);
        rider.SetScriptByte(kTargetFirst);
        riderMarker = CreateMarkerOnEntity(rider, kBlipKind, kBlipPulse);
    }
    fresh = 0;
    SetState(MVK_SCRIPT_FN(cEnemy::State_Attack));
}

void cEnemy::Callback_CreateEnemy_Wait() { SetState(MVK_SCRIPT_FN(cEnemy::State_CreateEnemy)); }

void cEnemy::State_Attack() {
    if (!IsUp(bike)) {
        SetState(MVK_SCRIPT_FN(cEnemy::State_Dead));
        return;
    }
    bike.OnDeath(MakeCallback(MVK_SCRIPT_FN(cEnemy::Halt)));
    if (target.IsValid()) {
        // Each rider heads for his own offset from the car, given by his slot in the monitor's
        // formation, so the riders do not all aim at one spot.
        bike.DriveToEntityOffset(target, offset, true, true, kEscortDriveFlags, kEscortDriveSpeed, kFixedOne);
    }
    bike.SetDriveSpeed(kEscortFastCruise);
    bike.OnDamaged(MakeCallback(MVK_SCRIPT_FN(cEnemy::Callback_Attack_Damaged)));
    if (target.IsValid()) {
        // A worked case: at 30 units the bike cruises at 60; closing to 20 it still does; at 14 it
        // drops to 20 and holds that until it falls back beyond 25. Past 150 it may be given up
        // altogether.
        bike.OnFarFromEntity(target, kSpeedUpRange, MakeCallback(MVK_SCRIPT_FN(cEnemy::Callback_Attack_Speedup)));
        bike.OnNearEntity(target, kSlowDownRange, MakeCallback(MVK_SCRIPT_FN(cEnemy::Callback_Attack_Slowdown)));
        bike.OnFarFromEntity(target, kLostRange, MakeCallback(MVK_SCRIPT_FN(cEnemy::Callback_Attack_Lost)));
    }
    bike.OnDeath(MakeCallback(MVK_SCRIPT_FN(cEnemy::Callback_CarDead)));
    bike.OnNearEntity(Player(), kFallOffRange, MakeCallback(MVK_SCRIPT_FN(cEnemy::Callback_CanFallOff)));
    bike.OnFarFromEntity(Player(), kStayOnRange, MakeCallback(MVK_SCRIPT_FN(cEnemy::Callback_StayOn)));
    if (IsUp(rider)) rider.OnExitVehicle(MakeCallback(MVK_SCRIPT_FN(cEnemy::Callback_DriverExitsVehicle)));
}

void cEnemy::Halt() { SetState(MVK_SCRIPT_FN(cEnemy::State_Dead)); }
void cEnemy::Callback_CarDead() { SetState(MVK_SCRIPT_FN(cEnemy::State_Dead)); }

// The distance watches post every frame their side of the range holds, so
// each is armed once, in the attack's state: armed again at every post,
// they would pile up a record a frame until the world's pool ran dry.
void cEnemy::Callback_Attack_Speedup() {
    if (!IsUp(bike) || !target.IsValid()) return;
    bike.SetDriveSpeed(kEscortFastCruise);
}

void cEnemy::Callback_Attack_Slowdown() {
    if (!IsUp(bike) || !target.IsValid()) return;
    bike.SetDriveSpeed(kEscortSlowCruise);
}

// Lost only off screen; on screen the next post asks again.
void cEnemy::Callback_Attack_Lost() {
    if (bike.IsValid() && bike.IsOnScreen()) return;
    SetState(MVK_SCRIPT_FN(cEnemy::State_Dead));
}

void cEnemy::Callback_CanFallOff() {
    if (!bike.IsValid()) return;
    bike.SetBikeRiderFallsOff(true);
}

void cEnemy::Callback_StayOn() {
    if (!bike.IsValid()) return;
    bike.SetBikeRiderFallsOff(false);
}

// A rider off his bike for whatever reason skips the crash and goes straight to the eject state,
// which sends him running and then frees the slot.
void cEnemy::Callback_DriverExitsVehicle() { SetState(MVK_SCRIPT_FN(cEnemy::State_Eject)); }

void cEnemy::Callback_Attack_Damaged() {
    if (!IsUp(bike)) return;
    // Above kCrashHealth the hit only arms the watch again. At or below it the watch is left off,
    // so further hits cannot start the crash twice.
    if (bike.GetHealth() > kCrashHealth) {
        bike.OnDamaged(MakeCallback(MVK_SCRIPT_FN(cEnemy::Callback_Attack_Damaged)));
        return;
    }
    int32_t h = Player().GetHeading();
    if (h > 0) h = 360 - h;
    const sFixedVector playerAt = Player().GetPosition();
    const sFixedVector bikeAt = bike.GetPosition();
    const int32_t across = playerAt.x - bikeAt.x;
    const int32_t along = bikeAt.y - playerAt.y;
    // Turns a 16-bit angle into whole degrees, as 65536 / 360 is about 182: an angle of 16384
    // gives 90.
    const int32_t a = static_cast<int32_t>(static_cast<uint16_t>(FixedAtan2(across, along))) / 182;
    // The difference between the two angles picks the way the bike swerves. A heading of 90
    // becomes 270; with a bearing of 200 that leaves 70 and mode 1, with a bearing of 90 it leaves
    // 180 and mode 2. A bearing of 300 gives -30, which wraps to 330 and mode 2.
    int32_t d = h - a;
    if (d < 0) d += 360;
    bike.SetForcedSmoke(true);
    bike.SetDriveSpeed(kEscortCrashCruise);
    bike.Reverse(d >= 180 ? 2 : 1, 30);
    SetState(MVK_SCRIPT_FN(cEnemy::State_Crashing));
}

void cEnemy::State_Crashing() {
    // The marker goes as the crash begins, well before the slot is free, so a beaten rider is no
    // longer shown as a target.
    riderMarker.Clear();
    if (IsUp(rider)) rider.ClearEnemies();
    WaitFrames(kCrashFrames, MakeCallback(MVK_SCRIPT_FN(cEnemy::Callback_Crashed)));
}

void cEnemy::Callback_Crashed() {
    if (bike.IsValid()) bike.BringToStop(false);
    SetState(MVK_SCRIPT_FN(cEnemy::State_Eject));
}

void cEnemy::State_Eject() {
    if (IsUp(rider) && IsUp(bike)) {
        // He is out of the fight now, so the player's aim should no longer prefer him to other
        // candidates.
        rider.SetScriptByte(kTargetNormal);
        rider.FleeFrom(bike, 0);
    }
    WaitFrames(kEjectFrames, MakeCallback(MVK_SCRIPT_FN(cEnemy::Callback_Ejected)));
}

void cEnemy::Callback_Ejected() { SetState(MVK_SCRIPT_FN(cEnemy::State_Dead)); }

// Frees the slot. Setting active to 0 is the signal State_SpawnCars looks for on its next pass, so
// the handles and the marker must be dropped as well before a new rider takes the place.
void cEnemy::State_Dead() {
    ClearCallbacks();
    riderMarker.Clear();
    DropHandles();
    active = 0;
    fresh = 0;
}

// Used when the chase is called off. A slot without a bike only loses its marker; the others drive
// off at cruise 120 until they are 100 units from the player or wrecked, and then end in
// State_Dead.
void cEnemy::State_Flee() {
    riderMarker.Clear();
    if (!bike.IsValid()) return;
    if (!bike.IsAlive()) {
        SetState(MVK_SCRIPT_FN(cEnemy::State_Dead));
        return;
    }
    bike.DriveWander(true, kWanderMode, kFixedOne);
    bike.SetDriveSpeed(kEscortFleeCruise);
    bike.OnFarFromEntity(Player(), kFleeGoneRange, MakeCallback(MVK_SCRIPT_FN(cEnemy::Callback_CarDead)));
    bike.OnDeath(MakeCallback(MVK_SCRIPT_FN(cEnemy::Callback_CarDead)));
}

void cEnemy::Cleanup() {
    ClearCallbacks();
    riderMarker.Clear();
    rider.Reset();
    if (bike.IsValid()) {
        // The bike is deleted unless the player is riding it; then only the handle goes and he
        // keeps the bike.
        if (PlayerSitsIn(bike)) {
            bike.Reset();
        } else {
            bike.Delete(0);
        }
    }
    target.Reset();
    active = 0;
}

// --- cEnemyMonitor ------------------------------------------------------------

void cEnemyMonitor::AddSuspicion(int32_t change) {
    // The one place where the meter moves. The clamp means a fall at 0 stays at 0 and a large rise
    // stops at kFull. The count goes on even when the bar could not be made.
    suspicion = std::clamp(suspicion + change, 0, kFull);
    if (bar.IsValid()) bar.SetValue(suspicion, false);
}

void cEnemyMonitor::CreateBar() {
    if (bar.IsValid()) return;
    if (!bar.Create(MissionHudLeftX(), kBarY, kBarColour, kBarStyle, kFull, kTextBarLabel)) return;
    bar.SetValue(0, false);
}

// Keeps a pointer to the model request, so the owner has to keep that object alive as long as the
// monitor can spawn. The count is cut to the number of slots.
void cEnemyMonitor::Start(const ModelRequest& model, const Vehicle& watched, int32_t count, int32_t delay) {
    enemyCount = std::clamp(count, 0, kMaxEnemies);
    bikeModel = &model;
    vehicle = watched;
    suspicion = 0;
    stopped = 0;
    healthNow = vehicle.IsValid() ? vehicle.GetHealth() : 0;
    // The two start equal, so that the first hit is measured against the car's real health and not
    // against 0.
    healthBefore = healthNow;
    shootingShown = 0;
    nearShown = 0;
    seenShown = 0;
    formation = kFormation;
    CreateBar();
    ArmWatches();
    // The meter's tick starts now and renews itself, while the riders wait for the delay.
    // Suspicion can therefore already rise from damage or shots before the first of them appears.
    Callback_SusMonitor();
    WaitFrames(delay, MakeCallback(MVK_SCRIPT_FN(cEnemyMonitor::Callback_StartMonitor)));
}

void cEnemyMonitor::ArmWatches() {
    if (IsUp(vehicle)) vehicle.OnDamaged(MakeCallback(MVK_SCRIPT_FN(cEnemyMonitor::Callback_Damaged)));
    if (Player().IsValid()) Player().OnFiredWeapon(MakeCallback(MVK_SCRIPT_FN(cEnemyMonitor::Callback_Shooting)));
}

void cEnemyMonitor::Callback_StartMonitor() { SetState(MVK_SCRIPT_FN(cEnemyMonitor::State_SpawnCars)); }

void cEnemyMonitor::HideBar() {
    CreateBar();
    bar.SetVisible(false);
}

// Sends the riders away and then goes idle, which stops the respawning, the tick and the watches:
// from here on the meter stands still.
void cEnemyMonitor::Flee() {
    for (int32_t i = 0; i < enemyCount; ++i) enemies[static_cast<size_t>(i)].SetState(MVK_SCRIPT_FN(cEnemy::State_Flee));
    SetState(MVK_SCRIPT_FN(cEnemyMonitor::State_Idle));
}

void cEnemyMonitor::State_Idle() {
    ClearCallbacks();
    stopped = 1;
}

// Runs again every kRespawnFrames and fills only the slots whose active flag is 0, so riders still
// attacking or still looking for a spawn point are left alone.
void cEnemyMonitor::State_SpawnCars() {
    for (int32_t i = 0; i < enemyCount; ++i) {
        cEnemy& enemy = enemies[static_cast<size_t>(i)];
        if (enemy.active != 0) continue;
        if (enemy.riderMarker.IsValid()) enemy.riderMarker.Clear();
        enemy.DropHandles();
        enemy.bikeModel = bikeModel;
        enemy.target.Reset();
        enemy.target.Assign(vehicle);
        enemy.offset = formation[static_cast<size_t>(i)];
        enemy.active = 1;
        enemy.SetState(MVK_SCRIPT_FN(cEnemy::State_CreateEnemy));
    }
    WaitFrames(kRespawnFrames, MakeCallback(MVK_SCRIPT_FN(cEnemyMonitor::Callback_SpawnCars_Again)));
    ArmWatches();
    // Called directly, so each pass counts one tick at once and sets the next one going.
    Callback_SusMonitor();
}

void cEnemyMonitor::Callback_SpawnCars_Again() { SetState(MVK_SCRIPT_FN(cEnemyMonitor::State_SpawnCars)); }

// One tick of the meter. It falls unless some rider is near the car; several near riders raise it
// no faster than one, as the change is set and not summed.
void cEnemyMonitor::Callback_SusMonitor() {
    tickChange = kFall;
    // Squared in 64 bits, because the square of a fixed-point range can be too large for 32. A
    // bike at exactly the range does not count as near.
    const int64_t near = static_cast<int64_t>(kNearRange) * kNearRange;
    for (int32_t i = 0; i < enemyCount; ++i) {
        const cEnemy& enemy = enemies[static_cast<size_t>(i)];
        // A slot still waiting for its spawn point is active but has no bike, so both are asked.
        if (!enemy.bike.IsValid() || enemy.active == 0) continue;
        if (seenShown == 0) {
            seenShown = 1;
            ShowObjective(kTextEnemySeen);
        }
        if (vehicle.IsValid() && DistanceSquared(enemy.bike.GetPosition(), vehicle.GetPosition()) < near) {
            if (nearShown == 0) {
                nearShown = 1;
                ShowObjective(kTextEnemyNear);
            }
            tickChange = kRise;
        }
    }
    AddSuspicion(tickChange);
    // The tick renews itself only below full. At full it calls the owner and sets no further tick.
    if (suspicion < kFull) {
        WaitFrames(kTickFrames, MakeCallback(MVK_SCRIPT_FN(cEnemyMonitor::Callback_SusMonitor)));
        return;
    }
    full.Fire();
}

void cEnemyMonitor::Callback_Damaged() {
    if (!vehicle.IsValid()) return;
    healthNow = vehicle.GetHealth();
    const int32_t before = healthBefore;
    // Stored before the kind of damage is looked at, so a ram moves the mark too. Going from 100
    // to 90 adds kHurt; a following hit that leaves it at 90 adds kKnock.
    healthBefore = healthNow;
    if (vehicle.GetLastDamageType() == kRamDamageType) {
        const Vehicle inside = Player().GetVehicle();
        const Entity damager = vehicle.GetLastDamager();
        // A ram counts only when the car that hit is the one the player sits in; rams by others
        // leave the meter as it is.
        if (inside.IsValid() && damager.IsValid() && damager.Equals(inside)) AddSuspicion(kRamming);
    } else {
        AddSuspicion(healthNow < before ? kHurt : kKnock);
    }
    // The damage watch is one-shot: armed again for the next hit.
    if (IsUp(vehicle)) vehicle.OnDamaged(MakeCallback(MVK_SCRIPT_FN(cEnemyMonitor::Callback_Damaged)));
    // The meter holds whole numbers up to kFull, so this is true only when it is full. Damage
    // reports that at once and does not wait for the tick.
    if (suspicion > kFull - 1) full.Fire();
}

void cEnemyMonitor::Callback_Shooting() {
    const ScriptPlayer& player = Player();
    // Armed again ahead of the tests below, since their early returns would otherwise end the
    // watch with the first shot fired far from the car.
    if (player.IsValid()) player.OnFiredWeapon(MakeCallback(MVK_SCRIPT_FN(cEnemyMonitor::Callback_Shooting)));
    if (!player.TestFlagBit11() || !vehicle.IsValid()) return;
    if (!IsWithinDistance(player.GetPosition(), vehicle.GetPosition(), kNearRange)) return;
    if (shootingShown == 0) {
        shootingShown = 1;
        ShowObjective(kTextShooting);
    }
    // The full handle is the next tick's to call.
    AddSuspicion(kShot);
}

// --- cEnemyPed ----------------------------------------------------------------

bool cEnemyPed::Setup(const Vehicle& bike, int32_t weapon) {
    // The rider object serves again in later waves, so the mark that his death was told has to be
    // cleared, or the next death would go unheard.
    reported = false;
    // On failure nothing else is set up and no death watch is armed; the biker who owns him has to
    // report the loss in his place.
    if (!ai.CreateInVehicle(kRiderType, bike, -1, 0)) return false;
    const Ped& ped = RiderPed();
    ped.SetPalettes(20, 20);
    ai.Reset(true);
    ai.actor.blip = CreateMarkerOnEntity(ped, kBlipKind, kBlipPulse);
    ai.actor.blip.SetDisplayOption(1);
    ai.blipFlash = kRiderDisplayFlag;
    ai.flags &= ~cSuperAIPed::kUsesCars;
    ai.actor.restockWeapon = weapon;
    ped.GiveWeapon(weapon, -1, false);
    ai.flags |= cSuperAIPed::kRestocks;
    ped.SetDropsWeapon(true);
    ai.flags |= cSuperAIPed::kDriveBy;
    ped.SetScriptByte(kTargetFirst);
    ped.SetAIFlag(kRiderAIFlag);
    // Heard from here on, not only from the activation: a rider killed on
    // his way in counts towards his wave.
    OnDeathOrDone(ped, MakeCallback(MVK_SCRIPT_FN(cEnemyPed::Callback_Dead)));
    return true;
}

// Keeps the chosen action and waits 5 to 20 frames, so that riders set going together do not all
// move in the same frame. It arms the death watch by hand, as no state is entered yet.
void cEnemyPed::Activate(int32_t what) {
    action = what;
    OnEnterState();
    WaitFrames(RandomInt(5, 20), MakeCallback(MVK_SCRIPT_FN(cEnemyPed::Callback_Activate)));
}

void cEnemyPed::OnEnterState() {
    if (IsUp(RiderPed())) RiderPed().OnDeath(MakeCallback(MVK_SCRIPT_FN(cEnemyPed::Callback_Dead)));
}

// A death can arrive through several watches and through Callback_Activate. The flag lets the
// first one pass and swallows the rest, so that the wave counts each rider once.
void cEnemyPed::ReportDead() {
    if (reported) return;
    reported = true;
    dead.Fire();
}

void cEnemyPed::Callback_Activate() {
    const Ped& ped = RiderPed();
    // He may have died during the wait; he is then reported here and is not given a state to act
    // in.
    if (!IsUp(ped)) {
        ClearCallbacks();
        ReportDead();
        return;
    }
    ped.SetMoverBit0Inverse(1);
    if (action == kWalkIn) {
        SetState(MVK_SCRIPT_FN(cEnemyPed::State_EnterHotel));
    } else {
        SetState(MVK_SCRIPT_FN(cEnemyPed::State_Attack));
    }
}

// Walks to the hotel in two stages, as cEnterLocation does: at kCollisionOff the collision mode
// changes, at kInside he counts as in.
void cEnemyPed::State_EnterHotel() {
    const Ped& ped = RiderPed();
    if (!ped.IsValid()) return;
    ped.SetForceWalk(true);
    ped.GoToOnFoot(kHotelPoint, kWalkFlags);
    ped.OnNearPoint(kHotelPoint, kCollisionOff, MakeCallback(MVK_SCRIPT_FN(cEnemyPed::Callback_TurnOffCollision)));
}

void cEnemyPed::Callback_TurnOffCollision() {
    // This ends the near watch, which would otherwise post again on each frame, but it takes the
    // death watch with it; that one is armed again by hand.
    ClearCallbacks();
    const Ped& ped = RiderPed();
    if (!ped.IsValid()) return;
    // His death still counts on the last steps.
    if (ped.IsAlive()) ped.OnDeath(MakeCallback(MVK_SCRIPT_FN(cEnemyPed::Callback_Dead)));
    ped.SetCollisionMode(1);
    ped.SetProofs(true, true, true, true, true, false, true, true, false);
    ped.OnNearPoint(kHotelPoint, kInside, MakeCallback(MVK_SCRIPT_FN(cEnemyPed::Callback_EnterHotel)));
}

void cEnemyPed::Callback_EnterHotel() {
    // Both sets of callbacks go before the ped is deleted. His removal is then not taken for a
    // kill, and the owner hears inHotel alone.
    ClearCallbacks();
    ai.ClearCallbacks();
    if (ai.actor.ped.IsValid()) ai.actor.ped.Delete(0);
    ai.DeleteEntities();
    if (ai.actor.blip.IsValid()) ai.actor.blip.Clear();
    inHotel.Fire();
}

// Gives the rider over to the AI with the player as his target. From here the AI's own states
// steer him, and this process is left to report his death.
void cEnemyPed::State_Attack() {
    ai.Reset(false);
    ai.actor.target.Reset();
    ai.actor.target.Assign(Player());
    ai.ClearCallbacks();
    ai.actor.target.Reset();
    ai.actor.target.Assign(Player());
    ai.SetState(MVK_SCRIPT_FN(cSuperAIPed::Attack));
}

void cEnemyPed::Callback_Dead() { SetState(MVK_SCRIPT_FN(cEnemyPed::State_Dead)); }

void cEnemyPed::State_Dead() {
    ClearCallbacks();
    ReportDead();
}

// --- cBikerEnemy --------------------------------------------------------------

void cBikerEnemy::Setup(const ModelRequest& model, int32_t waveIndex, int32_t bikerKind, int32_t spawn,
                        const Vehicle& leaderBike) {
    // Fills one biker for a wave and sends him off. The object is used again from wave to wave, so
    // the old leader and bike are let go first. The model is kept by pointer and must outlive him.
    wave = waveIndex;
    bikeModel = &model;
    leader.Reset();
    leader.Assign(leaderBike);
    kind = bikerKind;
    // An index outside the table is pulled to its nearest end, so the lookup that follows stays in
    // range.
    spawnIndex = std::clamp(spawn, 0, kSpawnPointCount - 1);
    const sSpawnPoint& from = kBikerSpawns[static_cast<size_t>(spawnIndex)];
    bike.Reset();
    bike = creation::CreateVehicle(model, kFirstPlayer, 0, 0);
    if (bike.IsValid()) {
        // With a leader he starts at a fixed offset from the leader's bike and ignores the spawn
        // point, yet he still takes that point's heading.
        bike.SetPosition(leader.IsValid() ? leader.GetOffsetPosition(kFollowOffset) : from.point);
        bike.SetHeading(from.heading);
        bike.SetBikeRiderFallsOff(false);
        bike.SetDriveOffset(6);
    }
    stop = kBikerStopPoint;
    if (!bike.IsValid() || !rider.Setup(bike, kRiderWeapon)) {
        // Nothing to ride in: the wave hears of him as a dead one in the
        // next frame, as it would never hear of him otherwise.
        ClearCallbacks();
        OnDeathOrDone(Entity(), MakeCallback(MVK_SCRIPT_FN(cBikerEnemy::Callback_NotMade)));
        return;
    }
    rider.RiderPed().SetScriptByte(0);
    SetState(MVK_SCRIPT_FN(cBikerEnemy::State_Approach));
}

// Called in each state that drives the rider, and before Activate, because a rider found dead
// reports through these handles and his owner would not hear it if they were unset.
void cBikerEnemy::HandRiderHandles() {
    rider.dead = MakeCallback(MVK_SCRIPT_FN(cBikerEnemy::Callback_PedDead));
    rider.inHotel = MakeCallback(MVK_SCRIPT_FN(cBikerEnemy::Callback_PedInHotel));
}

void cBikerEnemy::State_Approach() {
    stopping = 0;
    if (IsUp(bike)) {
        bike.DriveToPosition(stop, false, true, kBikerDriveFlags, kBikerDriveSpeed, kFixedOne);
        bike.SetDriveSpeed(kBikerCruise);
        bike.OnNearPoint(stop, kStopRange, MakeCallback(MVK_SCRIPT_FN(cBikerEnemy::Callback_Approach_Done)));
    }
    HandRiderHandles();
    if (IsUp(rider.RiderPed())) {
        // Off the bike before the stop is reached, he attacks the player on foot, even if he was
        // one of those meant to walk in.
        rider.RiderPed().OnExitVehicle(MakeCallback(MVK_SCRIPT_FN(cBikerEnemy::Callback_Jacked)));
    }
}

// The near watch posts every frame he stays at the stop: the first post
// alone draws the wait, or the frame timers would fill.
void cBikerEnemy::Callback_Approach_Done() {
    if (stopping != 0) return;
    stopping = 1;
    // The random wait of 1 to 30 frames lets bikers who arrive together stop one after another.
    WaitFrames(RandomInt(1, 30), MakeCallback(MVK_SCRIPT_FN(cBikerEnemy::Callback_StopBike)));
}

void cBikerEnemy::Callback_StopBike() { SetState(MVK_SCRIPT_FN(cBikerEnemy::State_BikeStops)); }

void cBikerEnemy::State_BikeStops() {
    if (IsUp(bike)) {
        bike.BringToStop(false);
        const int32_t r = RandomInt(0, 3);
        // A draw of 0 gives mode 2, a draw of 1 gives mode 1, and anything above gives mode 0, so
        // the bikes do not all come to rest in the same way.
        const uint32_t mode = r == 0 ? 2u : r == 1 ? 1u : 0u;
        bike.Reverse(mode, kBikerStopReverse);
    }
    HandRiderHandles();
    SetState(MVK_SCRIPT_FN(cBikerEnemy::State_Attack));
}

void cBikerEnemy::State_Attack() {
    if (IsUp(bike)) {
        bike.BringToStop(true);
        bike.SetMoverBit0Inverse(1);
    }
    HandRiderHandles();
    // The kind settles his task: kFirstKind walks for the hotel and can lose the mission, any
    // other kind goes for the player.
    rider.Activate(kind == kFirstKind ? cEnemyPed::kWalkIn : cEnemyPed::kAttack);
}

void cBikerEnemy::Callback_Jacked() { SetState(MVK_SCRIPT_FN(cBikerEnemy::State_PedAttacks)); }

void cBikerEnemy::State_PedAttacks() {
    if (IsUp(bike)) {
        bike.BringToStop(false);
        bike.Reverse(0, kJackedReverse);
    }
    HandRiderHandles();
    rider.Activate(cEnemyPed::kAttack);
}

void cBikerEnemy::Callback_PedDead() {
    // The approach watches end before the owner is told, so a wave that sets this biker up again
    // starts without old ones. The bike is let go and stays in the world.
    ClearCallbacks();
    bike.Reset();
    dead.Fire();
}

void cBikerEnemy::Callback_NotMade() {
    ClearCallbacks();
    bike.Reset();
    dead.Fire();
}

void cBikerEnemy::Callback_PedInHotel() { inHotel.Fire(); }

void cBikerEnemy::Cleanup() {
    // The biker, the rider and the AI each hold callbacks of their own. All three are cleared
    // before the ped is deleted, so that clearing up does not count as a death in the wave.
    ClearCallbacks();
    rider.ClearCallbacks();
    rider.ai.ClearCallbacks();
    if (rider.ai.actor.ped.IsValid()) rider.ai.actor.ped.Delete(0);
    rider.ai.DeleteEntities();
    if (rider.ai.actor.blip.IsValid()) rider.ai.actor.blip.Clear();
}

}  // namespace bikb03
