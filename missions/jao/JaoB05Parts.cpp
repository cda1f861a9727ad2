/*
 * Runs the moving parts of the contract as callback-driven state machines: each state gives a ped
 * an order, registers what should end it and returns. The mark hands the walks that may cross the
 * square to the fountain router, which fires a done handle on arrival, and walks the later points
 * of his fixed routes himself. Shots, death and flight reach him as events, and he reports death
 * or escape to his owner through handles. The crowd handler refills a fixed set of ped slots that
 * free themselves, while the kill timer polls the game clock and reads the mark's escaping flag.
 */
#include "missions/jao/JaoB05Parts.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/core/FrameCounters.h"
#include "engine/core/RandomInt.h"
#include "gui/controls/TouchLayer.h"
#include "missions/main/ContextHelp.h"
#include "script/runtime/CameraCommands.h"
#include "script/runtime/EntityCreation.h"
#include "script/runtime/HUDText.h"
#include "script/runtime/MarkerCommands.h"
#include "script/runtime/PdaScreenCommands.h"
#include "script/runtime/PickupCreation.h"
#include "script/runtime/PlayerIndexHandle.h"
#include "script/runtime/ScriptPlayer.h"
#include "script/runtime/SpawnPoints.h"
#include "script/runtime/TimeOfDay.h"

namespace jaob05 {

namespace {

constexpr int32_t kTolerance = kFixedOne;
// Arrival distance for router legs, fixed routes and the flight alike.
constexpr int32_t kNear = Fx(3.0);
constexpr uint32_t kWalkFlags = 0x3000000;
constexpr uint32_t kAlarmedRunFlags = 0x23000000;
constexpr int32_t kHelpFrames = 240;
constexpr int32_t kObjectiveFrames = 210;
constexpr int32_t kMarkerKind = 4;
constexpr int32_t kMarkMarkerType = 5;
constexpr int32_t kMarkDisplay = 3;
constexpr int32_t kMarkSprites = 52;
constexpr int32_t kMarkSpeedClass = 4;
constexpr int32_t kBerthClear = Fx(20.0);
constexpr int32_t kFlightClear = Fx(15.0);
constexpr int32_t kBoatCruise = 120;
constexpr int32_t kBoatDriveFlags = 33;
constexpr int32_t kBoatDriveSpeed = Fx(40.0);
constexpr int32_t kBoatDriveValue = Fx(1.0);
// Counts picks of a wander point, the last of which is given up for a fixed route; see
// State_Wandering.
constexpr int32_t kWanderLegs = 2;
constexpr int32_t kWanderRetryFrames = 5;
constexpr int32_t kWanderDelayFrames = 3;
constexpr int32_t kTimerFrames = 5;
constexpr int32_t kCrowdNear = Fx(5.0);
constexpr int32_t kCrowdFar = Fx(36.0);

const ScriptPlayer& Player() { return GetScriptPlayer(0); }

int32_t Frame() { return static_cast<int32_t>(ScriptFrameCounter()); }

void ShowHelpNow(uint16_t text) { ContextHelp().ShowHelp(text, true, kHelpFrames, true); }

}  // namespace

// Works in doubles because squared fixed-point differences soon pass 32 bits: 20.0 is 81920, and
// its square is about 6.7 billion. The result is in the same fixed units, truncated: offsets of
// 3.0 and 4.0 (12288 and 16384) give 20480, which is 5.0.
int32_t FixedDistance(const sFixedVector& a, const sFixedVector& b) {
    const double dx = static_cast<double>(a.x) - b.x;
    const double dy = static_cast<double>(a.y) - b.y;
    const double dz = static_cast<double>(a.z) - b.z;
    return static_cast<int32_t>(std::sqrt(dx * dx + dy * dy + dz * dz));
}

// On equal distances the later point wins, because the test is <=. An empty span also gives 0, so
// a caller that indexes with the result must pass at least one point.
int32_t NearestIndex(std::span<const sFixedVector> points, const sFixedVector& to) {
    int32_t best = 0;
    int32_t bestDistance = 0;
    for (size_t i = 0; i < points.size(); ++i) {
        const int32_t distance = FixedDistance(points[i], to);
        if (i == 0 || distance <= bestDistance) {
            best = static_cast<int32_t>(i);
            bestDistance = distance;
        }
    }
    return best;
}

// Compares the bounding box of the walk with the square, not the line itself, so a diagonal that
// only passes a corner can still count as crossing. Height is ignored. Touching the low edge
// counts, touching the high edge does not.
bool CrossesSquare(const sFixedVector& start, const sFixedVector& destination) {
    const int32_t x0 = std::min(start.x, destination.x);
    const int32_t x1 = std::max(start.x, destination.x);
    const int32_t y0 = std::min(start.y, destination.y);
    const int32_t y1 = std::max(start.y, destination.y);
    return x1 >= kCrossingX0 && x0 < kCrossingX1 && y1 >= kCrossingY0 && y0 < kCrossingY1;
}

// The direction comes from start and target, not from current, so it stays the same for the whole
// walk and the ped can't turn back halfway. Up to four steps go upward, more go down: from 6 to 1,
// d is -5 + 8 = 3, giving 7, 0, 1; from 1 to 6, d is 5, giving 0, 7, 6.
int32_t NextRingIndex(int32_t start, int32_t target, int32_t current) {
    int32_t d = target - start;
    if (d < 0) d += 8;
    const int32_t next = current + (d < 5 ? 1 : -1);
    if (next < 0) return 7;
    if (next > 7) return 0;
    return next;
}

// --- the scripted ped ------------------------------------------------------------

bool cSimplePedBase::Create(int32_t pedType, const sFixedVector& position, int32_t heading) {
    ped.Assign(creation::CreatePedDefault(pedType, 0));
    if (!ped.IsValid()) return false;
    ped.SetAltAnimations(true);
    ped.SetPosition(position, 1);
    ped.SetHeading(heading);
    marker = CreateMarkerOnEntity(ped, kMarkerKind, 1);
    return true;
}

// --- the fountain router ----------------------------------------------------------

int32_t cFountainRouter::NearestExit(const sFixedVector& point) { return NearestIndex(kExits, point); }

// Starts a new walk and drops whatever walk was under way, without firing the old done handle. The
// owner may therefore call it at any time, even from inside that handle.
void cFountainRouter::Route(const Ped& who, const sFixedVector& from, const sFixedVector& to,
                            const sCallbackHandle& doneHandle) {
    ClearCallbacks();
    walker.Reset();
    walker.Assign(who);
    start = from;
    destination = to;
    done = doneHandle;
    fountainBox.SetCentreSize(kFountainBox.centre, kFountainBox.half);
    destinationInside = fountainBox.IsPointInside(destination, kTolerance) ? 1 : 0;
    // The first pause is drawn afresh for each route, so a short walk may end without one.
    nextIdleTime = Frame() + RandomInt(90, 180);
    SetState(MVK_SCRIPT_FN(cFountainRouter::State_Start));
}

// If the walker dies, the route ends through Cleanup and done is not fired; an owner that must
// know of the death has to watch for it itself.
void cFountainRouter::OnEnterState() {
    if (walker.IsValid() && walker.IsAlive()) walker.OnDeath(MakeCallback(MVK_SCRIPT_FN(cFountainRouter::Cleanup)));
}

void cFountainRouter::Cleanup() {
    ClearCallbacks();
    walker.Reset();
}

void cFountainRouter::State_Start() {
    if (!CrossesSquare(start, destination)) {
        SetState(MVK_SCRIPT_FN(cFountainRouter::State_DirectRoute));
        return;
    }
    startRing = NearestIndex(kRing, start);
    // A destination inside the fountain box is approached from the ring point nearest to it. Any
    // other is left for through the exit nearest to it, so the ring walk ends at the point closest
    // to that exit.
    if (destinationInside != 0) {
        targetRing = NearestIndex(kRing, destination);
    } else {
        exitIndex = NearestExit(destination);
        targetRing = NearestIndex(kRing, kExits[static_cast<size_t>(exitIndex)]);
    }
    // The walk begins at the ring point nearest the start, so even when startRing equals
    // targetRing that one point is visited first.
    currentRing = startRing;
    SetState(MVK_SCRIPT_FN(cFountainRouter::State_RingUpdate));
}

// True means the ped already stands within 3.0 of the point: no callback is registered and the
// caller must take the next step itself. After false the caller must do nothing more, since Update
// may already have switched to State_Idle.
bool cFountainRouter::WalkTo(const sFixedVector& point, const sScriptFn<cFountainRouter>& arrived) {
    walker.AbortTasks();
    walker.GoToOnFoot(point, kWalkFlags);
    if (walker.IsValid() && FixedDistance(walker.GetPosition(), point) <= kNear) return true;
    walker.OnNearPoint(point, kNear, MakeCallback(arrived));
    Update();
    return false;
}

void cFountainRouter::State_RingUpdate() {
    // Set before WalkTo, which can go idle at once and then needs to know which state to come back
    // to.
    resumeMode = kResumeRing;
    if (WalkTo(kRing[static_cast<size_t>(currentRing)], MVK_SCRIPT_FN(cFountainRouter::Event_RingUpdateDone))) {
        RingStep();
    }
}

void cFountainRouter::Event_RingUpdateDone() { RingStep(); }

// Reached both from the arrival callback and directly from State_RingUpdate when the ped is
// already at the point.
void cFountainRouter::RingStep() {
    if (currentRing == targetRing) {
        if (destinationInside != 0) {
            SetState(MVK_SCRIPT_FN(cFountainRouter::State_DirectRoute));
        } else {
            SetState(MVK_SCRIPT_FN(cFountainRouter::State_RingExit));
        }
        return;
    }
    currentRing = NextRingIndex(startRing, targetRing, currentRing);
    SetState(MVK_SCRIPT_FN(cFountainRouter::State_RingUpdate));
}

void cFountainRouter::State_RingExit() {
    resumeMode = kResumeExit;
    if (WalkTo(kExits[static_cast<size_t>(exitIndex)], MVK_SCRIPT_FN(cFountainRouter::Event_DirectRoute))) {
        Event_DirectRoute();
    }
}

void cFountainRouter::Event_DirectRoute() { SetState(MVK_SCRIPT_FN(cFountainRouter::State_DirectRoute)); }

void cFountainRouter::State_DirectRoute() {
    resumeMode = kResumeDirect;
    if (WalkTo(destination, MVK_SCRIPT_FN(cFountainRouter::Event_RouteDone))) Event_RouteDone();
}

void cFountainRouter::Event_RouteDone() { SetState(MVK_SCRIPT_FN(cFountainRouter::State_Cleanup)); }

// Runs each frame beside the arrival callback, only to break the walk with a pause when its time
// has come. The flag behind noIdle is read anew every time, so raising it in the middle of a route
// stops further pauses.
void cFountainRouter::Update() {
    const bool fleeing = noIdle != nullptr && *noIdle != 0;
    if (Frame() > nextIdleTime && !fleeing) {
        SetState(MVK_SCRIPT_FN(cFountainRouter::State_Idle));
        return;
    }
    WaitFrames(1, MakeCallback(MVK_SCRIPT_FN(cFountainRouter::Update)));
}

void cFountainRouter::State_Idle() {
    const int32_t frames = RandomInt(30, 75);
    // The walk order is dropped here, which is why resuming has to enter the walking state again
    // to issue a new one.
    walker.AbortTasks();
    const int32_t kind = RandomInt(0, 5);
    if (kind == 2) {
        walker.IdleFor(1, frames);
    } else if (kind == 1) {
        walker.IdleFor(0, frames);
    } else {
        walker.LookAround(frames, 0, 0);
    }
    // The wait is as long as the idle task, so the walk resumes as the pose ends.
    WaitFrames(frames, MakeCallback(MVK_SCRIPT_FN(cFountainRouter::Event_IdleComplete)));
}

void cFountainRouter::Event_IdleComplete() {
    // Must be moved on before the walk resumes: WalkTo calls Update, and with the old time already
    // past the ped would go idle again immediately.
    nextIdleTime = Frame() + RandomInt(90, 180);
    // The ring and exit indices are untouched by a pause, so the ped heads again for the point he
    // was walking to.
    if (resumeMode == kResumeRing) {
        SetState(MVK_SCRIPT_FN(cFountainRouter::State_RingUpdate));
    } else if (resumeMode == kResumeExit) {
        SetState(MVK_SCRIPT_FN(cFountainRouter::State_RingExit));
    } else {
        SetState(MVK_SCRIPT_FN(cFountainRouter::State_DirectRoute));
    }
}

void cFountainRouter::State_Cleanup() {
    // The owner may route the walker again from its done handle: the walk
    // is over only if it did not.
    if (!done.FireAndCheckHolder()) return;
    ClearCallbacks();
    walker.Reset();
}

// --- the mark ----------------------------------------------------------------------

void cMarkPed::Setup(const ModelRequest& boatModel) {
    wanderArea.SetCentreSize(kWanderBox.centre, kWanderBox.half);
    ped.SetCashDrop(0);
    ped.SetForceRun(false);
    ped.SetForceWalk(true);
    ped.SetSpeedClass(kMarkSpeedClass);
    ped.SetSpriteSet(kMarkSprites, kMarkSprites);
    if (marker.IsValid() && ped.IsValid()) ConfigureMarker(marker, kMarkMarkerType, kMarkDisplay, kFixedOne, 0);
    // The berth and the first flight point are cleared before the boat is created, so the mark's
    // own boat is not there to be cleared away with the rest.
    for (const auto& [centre, radius] : {std::pair{kBoatBerth, kBerthClear}, std::pair{kFlightPoints[0], kFlightClear}}) {
        Area around;
        around.SetCentreRadius(centre, radius);
        around.Clear(true, true, true, false, false);
    }
    boat.Assign(creation::CreateVehicle(boatModel, 0, 1, 0));
    if (boat.IsValid()) {
        boat.SetPosition(kBoatBerth, 0, 0);
        boat.SetHeading(kBoatHeading);
        boat.SetDamagedBy(2);
    }
    // Both flags are reset before the first state is entered, because OnEnterState reads escaping
    // to decide whether to watch for shots.
    alarmed = 0;
    escaping = 0;
    SetState(MVK_SCRIPT_FN(cMarkPed::State_WalkIn));
}

void cMarkPed::State_WalkIn() {
    ped.GoToOnFoot(kWalkInTarget, kWalkFlags);
    ped.OnEnterArea(wanderArea, MakeCallback(MVK_SCRIPT_FN(cMarkPed::Event_StateWandering)));
    // Covers a ped that already stands in the area and so might never cross into it.
    if (ped.IsValid() && wanderArea.ContainsEntity(ped.GetEntity(), kTolerance)) {
        SetState(MVK_SCRIPT_FN(cMarkPed::State_Wandering));
    }
}

void cMarkPed::OnEnterState() {
    if (ped.IsValid() && ped.IsAlive()) ped.OnDeath(MakeCallback(MVK_SCRIPT_FN(cMarkPed::Event_Dead)));
    // Any shot by the player counts, not only one at the mark. Once he is escaping the watch is
    // not set again, since another shot would lead back to State_Escape and restart the flight
    // from its first point.
    if (escaping == 0) Player().OnFiredWeapon(MakeCallback(MVK_SCRIPT_FN(cMarkPed::Event_PlayerHasShotAtMe)));
}

// The router has callbacks and a ped handle of its own, so it must be cleared as well or it would
// go on steering the ped.
void cMarkPed::Cleanup() {
    ClearCallbacks();
    router.ClearCallbacks();
    router.walker.Reset();
    if (marker.IsValid()) marker.Clear();
    ped.Reset();
    boat.Reset();
}

void cMarkPed::Event_StateWandering() { SetState(MVK_SCRIPT_FN(cMarkPed::State_Wandering)); }

void cMarkPed::State_Wandering() {
    const int32_t n = RandomInt(0, 16);
    const sFixedVector& point = kWanderPoints[static_cast<size_t>(n)];
    // A point outside the area is not counted as a leg; another is drawn five frames later.
    if (!wanderArea.IsPointInside(point, kTolerance)) {
        WaitFrames(kWanderRetryFrames, MakeCallback(MVK_SCRIPT_FN(cMarkPed::Event_StateWandering)));
        return;
    }
    // With a limit of 2, the first valid pick raises the counter to 1 and is walked. The second
    // raises it to 2, so that point is dropped, the counter returns to 0 and a fixed route begins.
    // Wander legs and fixed routes thus alternate.
    if (++wanderCounter >= kWanderLegs) {
        wanderCounter = 0;
        SetState(MVK_SCRIPT_FN(cMarkPed::State_SelectTask));
        return;
    }
    router.Route(ped, ped.GetPosition(), point, MakeCallback(MVK_SCRIPT_FN(cMarkPed::Event_WanderingComplete)));
}

void cMarkPed::Event_WanderingComplete() { SetState(MVK_SCRIPT_FN(cMarkPed::State_WanderingDelay)); }

void cMarkPed::State_WanderingDelay() {
    WaitFrames(kWanderDelayFrames, MakeCallback(MVK_SCRIPT_FN(cMarkPed::Event_StateWandering)));
}

void cMarkPed::State_SelectTask() {
    const int32_t k = RandomInt(1, 4);
    if (k == 1) {
        SetState(MVK_SCRIPT_FN(cMarkPed::State_StartTreeRouteA));
    } else if (k == 2) {
        SetState(MVK_SCRIPT_FN(cMarkPed::State_StartTreeRouteB));
    } else {
        SetState(MVK_SCRIPT_FN(cMarkPed::State_StartWallRouteA));
    }
}

// The router brings him to point 0, since he may be across the fountain from it. On arrival the
// event adds routeStep, so the first point RoutePoint handles is index 1. The other two routes
// start the same way.
void cMarkPed::State_StartTreeRouteA() {
    routeIndex = 0;
    routeStep = 1;
    router.Route(ped, ped.GetPosition(), kTreeRouteA[0], MakeCallback(MVK_SCRIPT_FN(cMarkPed::Event_TreeRouteANextPoint)));
}

void cMarkPed::State_StartTreeRouteB() {
    routeIndex = 0;
    routeStep = 1;
    router.Route(ped, ped.GetPosition(), kTreeRouteB[0], MakeCallback(MVK_SCRIPT_FN(cMarkPed::Event_TreeRouteBNextPoint)));
}

void cMarkPed::State_StartWallRouteA() {
    routeIndex = 0;
    routeStep = 1;
    router.Route(ped, ped.GetPosition(), kWallRouteA[0], MakeCallback(MVK_SCRIPT_FN(cMarkPed::Event_WallRouteANextPoint)));
}

void cMarkPed::Event_TreeRouteANextPoint() {
    routeIndex += routeStep;
    SetState(MVK_SCRIPT_FN(cMarkPed::State_TreeRouteA));
}

void cMarkPed::Event_TreeRouteBNextPoint() {
    routeIndex += routeStep;
    SetState(MVK_SCRIPT_FN(cMarkPed::State_TreeRouteB));
}

void cMarkPed::Event_WallRouteANextPoint() {
    routeIndex += routeStep;
    SetState(MVK_SCRIPT_FN(cMarkPed::State_WallRouteA));
}

// Walks one leg straight to the point, without the router's ring or pauses. The index is checked
// before the table is read, and running past the last point sends him back to wandering.
void cMarkPed::RoutePoint(const sFixedVector* points, int32_t count, const sScriptFn<cMarkPed>& next) {
    if (routeIndex >= count) {
        SetState(MVK_SCRIPT_FN(cMarkPed::State_Wandering));
        return;
    }
    const sFixedVector& point = points[routeIndex];
    ped.AbortTasks();
    ped.GoToOnFoot(point, kWalkFlags);
    ped.OnNearPoint(point, kNear, MakeCallback(next));
}

void cMarkPed::State_TreeRouteA() {
    RoutePoint(kTreeRouteA.data(), static_cast<int32_t>(kTreeRouteA.size()),
               MVK_SCRIPT_FN(cMarkPed::Event_TreeRouteANextPoint));
}

void cMarkPed::State_TreeRouteB() {
    RoutePoint(kTreeRouteB.data(), static_cast<int32_t>(kTreeRouteB.size()),
               MVK_SCRIPT_FN(cMarkPed::Event_TreeRouteBNextPoint));
}

void cMarkPed::State_WallRouteA() {
    RoutePoint(kWallRouteA.data(), static_cast<int32_t>(kWallRouteA.size()),
               MVK_SCRIPT_FN(cMarkPed::Event_WallRouteANextPoint));
}

void cMarkPed::Event_PlayerHasShotAtMe() {
    // Set before the early returns, so the mark counts as alarmed even when the shot does not send
    // him running.
    alarmed = 1;
    if (!IsLive()) return;
    const Entity damager = ped.GetLastDamager();
    // With the player as his last damager he does not run; a kill is handled by Event_Dead.
    if (damager.IsValid() && damager.Equals(Player())) return;
    SetState(MVK_SCRIPT_FN(cMarkPed::State_Escape));
}

void cMarkPed::Event_Dead() {
    // The position is saved first because Cleanup lets go of the ped. The report goes out before
    // Cleanup, so the owner's handler still finds the ped and boat handles in place.
    lastPosition = ped.GetPosition();
    alarmed = 1;
    ClearCallbacks();
    deadReport.Fire();
    Cleanup();
}

// The flight has two forms. If a shot alarmed him he runs from the start; if not, he walks to the
// first flight point.
void cMarkPed::State_Escape() {
    escaping = 1;
    ped.ClearTaskLocation();
    ShowHelpNow(alarmed != 0 ? kEscapingAlarmedText : kEscapingCalmText);
    ped.SetForceRun(alarmed != 0);
    ped.SetForceWalk(alarmed == 0);
    SetState(MVK_SCRIPT_FN(cMarkPed::State_FleeToBoatA));
}

void cMarkPed::State_FleeToBoatA() {
    routeIndex = 0;
    escaping = 1;
    // The first leg goes through the router because he may be anywhere round the fountain. This
    // also replaces any wander walk the router still had in progress.
    router.Route(ped, ped.GetPosition(), kFlightPoints[0], MakeCallback(MVK_SCRIPT_FN(cMarkPed::Event_HitFleeACheckPoint)));
}

void cMarkPed::Event_HitFleeACheckPoint() { SetState(MVK_SCRIPT_FN(cMarkPed::State_ContinueFleeA)); }

void cMarkPed::State_ContinueFleeA() {
    // Point 0 was the router's, so this handles points 1 and 2; at 3 he boards.
    ++routeIndex;
    if (routeIndex > 2) {
        SetState(MVK_SCRIPT_FN(cMarkPed::State_GetInBoat));
        return;
    }
    const sFixedVector& point = kFlightPoints[static_cast<size_t>(routeIndex)];
    ped.AbortTasks();
    ped.GoToOnFoot(point, alarmed != 0 ? kAlarmedRunFlags : kWalkFlags);
    ped.SetForceWalk(false);
    // From here on even a mark who set off calmly runs.
    ped.SetForceRun(true);
    ped.OnNearPoint(point, kNear, MakeCallback(MVK_SCRIPT_FN(cMarkPed::Event_HitFleeACheckPoint)));
}

void cMarkPed::State_GetInBoat() {
    // He boards in the ordinary way if he or the boat can be seen. Otherwise he is put straight
    // into the boat, which the player can't notice.
    if (boat.IsOnScreen() || ped.IsOnScreen()) {
        ped.EnterVehicle(boat, -1, true, false, 1, 1);
        ped.OnEnterVehicle(MakeCallback(MVK_SCRIPT_FN(cMarkPed::Event_InBoat)));
        return;
    }
    ped.WarpIntoVehicle(boat, 0, 0);
    SetState(MVK_SCRIPT_FN(cMarkPed::State_BoatFlee));
}

void cMarkPed::Event_InBoat() { SetState(MVK_SCRIPT_FN(cMarkPed::State_BoatFlee)); }

void cMarkPed::State_BoatFlee() {
    // Taken before the boat is given its drive order, so the escape distance is measured from
    // where the trip begins; the berth stands in if the boat is gone.
    escapeOrigin = boat.IsValid() ? boat.GetPosition() : kBoatBerth;
    boat.SetDriveSpeed(kBoatCruise);
    boat.DriveToPosition(kBoatDestination, false, true, kBoatDriveFlags, kBoatDriveSpeed, kBoatDriveValue);
    ped.OnFarFromPoint(escapeOrigin, kEscapeDistance, MakeCallback(MVK_SCRIPT_FN(cMarkPed::Event_Escaped)));
}

void cMarkPed::Event_Escaped() {
    ClearCallbacks();
    escapedReport.Fire();
    Cleanup();
}

// --- the crowd ------------------------------------------------------------------------

bool cCrowdPed::Spawn(const sFixedVector& position, int32_t heading) {
    pedType = RandomInt(0, 100) > 69 ? kCrowdAltType : kCrowdType;
    if (!Create(pedType, position, heading)) return false;
    if (marker.IsValid()) marker.Clear();
    ped.SetUpdateThinning(true);
    ped.SetCashDrop(0);
    ped.Wander(0);
    free = 0;
    if (ped.IsOnScreen()) {
        SetState(MVK_SCRIPT_FN(cCrowdPed::State_OnScreen));
    } else {
        SetState(MVK_SCRIPT_FN(cCrowdPed::State_OffScreen));
    }
    return true;
}

void cCrowdPed::OnEnterState() {
    // A dead crowd ped gives up its slot at once, so the handler can fill it again.
    if (ped.IsValid() && ped.IsAlive()) ped.OnDeath(MakeCallback(MVK_SCRIPT_FN(cCrowdPed::Cleanup)));
}

void cCrowdPed::State_OnScreen() {
    offScreenSince = -1;
    ped.OnOffScreen(MakeCallback(MVK_SCRIPT_FN(cCrowdPed::Event_OffScreen)));
}

void cCrowdPed::Event_OffScreen() { SetState(MVK_SCRIPT_FN(cCrowdPed::State_OffScreen)); }

void cCrowdPed::State_OffScreen() {
    // Each departure from view restarts the count, so only an unbroken spell out of sight longer
    // than kReleaseAfter frames releases the ped.
    offScreenSince = Frame();
    ped.OnVisible(MakeCallback(MVK_SCRIPT_FN(cCrowdPed::Event_OnScreen)));
    Update_StateOffScreen();
}

void cCrowdPed::Event_OnScreen() { SetState(MVK_SCRIPT_FN(cCrowdPed::State_OnScreen)); }

void cCrowdPed::Update_StateOffScreen() {
    if (Frame() - offScreenSince > kReleaseAfter) {
        Cleanup();
        return;
    }
    WaitFrames(2, MakeCallback(MVK_SCRIPT_FN(cCrowdPed::Update_StateOffScreen)));
}

// Setting free hands the slot back to the handler. The handler's own Cleanup also calls this on
// slots that are already free.
void cCrowdPed::Cleanup() {
    ClearCallbacks();
    if (marker.IsValid()) marker.Clear();
    ped.Reset();
    free = 1;
}

// Picks a random direction and a distance between 5.0 and 36.0 from the camera's ground position,
// then moves the result to a nearby navigable place. The output may have been written even when
// this returns false, so only the return value tells whether to use it.
bool cCrowdHandler::FindSpawnPoint(sFixedVector& point) {
    if (!Player().IsValid() || !Player().IsAlive()) return false;
    int32_t nearest = kCrowdNear;
    int32_t farthest = kCrowdFar;
    const int32_t degrees = RandomInt(0, 360);
    const int32_t reach = RandomIntSorted(nearest, farthest);
    sFixedVector offset{};
    RotatePointAroundZ({0, reach, 0}, degrees * kFixedOne, offset);
    const sFixedVector camera = GetCameraPosition(GetPlayer(0));
    const sFixedVector ground{camera.x, camera.y, 0};
    const sFixedVector around{ground.x + offset.x, ground.y + offset.y, 0};
    if (!FindNavPositionNear(around, point, 0)) return false;
    // Checked again after the move to a navigable place, which may have brought the point closer
    // to the camera than the distance drawn.
    return FixedDistance(point, ground) >= kNearestSpawn;
}

// Fills at most one slot per run. It waits four frames after a spawn, which spreads out the
// creation of peds, and tries again on the next frame if no slot was free or no place was found.
void cCrowdHandler::Update() {
    cCrowdPed* slot = nullptr;
    for (cCrowdPed& crowdPed : peds) {
        if (crowdPed.free != 0) {
            slot = &crowdPed;
            break;
        }
    }
    bool spawned = false;
    sFixedVector point{};
    if (slot != nullptr && FindSpawnPoint(point)) spawned = slot->Spawn(point, RandomInt(0, 360));
    WaitFrames(spawned ? 4 : 1, MakeCallback(MVK_SCRIPT_FN(cCrowdHandler::Update)));
}

void cCrowdHandler::Cleanup() {
    // The refill loop has to stop first, or it would put new peds into the slots being emptied.
    ClearCallbacks();
    for (cCrowdPed& crowdPed : peds) crowdPed.Cleanup();
}

// --- the kill timer ------------------------------------------------------------------

void cKillTimer::Setup(int32_t startTime, const sCallbackHandle& reportHandle) {
    int32_t time = startTime;
    SetTimeOfDay(time);
    SetPdaAlarm(0, 0, sCallbackHandle{});
    warningTime = startTime + kWarningAfter;
    deadline = startTime + kDeadlineAfter;
    lastWarningTime = startTime + kLastWarningAfter;
    deadlineHour = deadline / kFixedOne;
    // Clock times hold 4096 to the hour, and the low 12 bits are read as a signed part of an hour,
    // from -2048 to 2047. Adding 122880, which is 30.0 minutes, then wraps correctly past the
    // hour. A start at 12:00 gives 0 + 30 = 30, digits 3 and 0; at 12:45 the part is -1024, or -15
    // minutes, giving 15, digits 1 and 5.
    const int32_t fraction = static_cast<int32_t>(static_cast<int16_t>(static_cast<uint16_t>(startTime & 0xfff) << 4)) >> 4;
    const int32_t minutes = fraction * 60 + 122880;
    deadlineTens = minutes / 40960;
    deadlineUnits = (minutes / kFixedOne) % 10;
    report = reportHandle;
    stage = 0;
    SetState(MVK_SCRIPT_FN(cKillTimer::State_Start));
}

// Before the last warning an unforced call just sets the alarm window that ends shortly after the
// deadline. A forced or later call sets a window relative to the present time instead.
void cKillTimer::ShowClock(bool forced) {
    SetPdaAlarm(0, 0, sCallbackHandle{});
    const int32_t now = GetTimeOfDay();
    if (!forced && now < lastWarningTime) {
        SetPdaAlarm(lastWarningTime, deadline + kAlertTail, sCallbackHandle{});
        return;
    }
    SetPdaAlarm(now + kAlertLead, now + kAlertTail, sCallbackHandle{});
}

void cKillTimer::Stop() {
    ClearCallbacks();
    SetPdaAlarm(0, 0, sCallbackHandle{});
}

void cKillTimer::State_Start() {
    SetPdaAlarm(lastWarningTime, deadline + kAlertTail, sCallbackHandle{});
    Update();
}

// The stages are tested one after another rather than as alternatives, so a clock that jumps ahead
// can pass through several in one call and still reach the deadline.
void cKillTimer::Update() {
    const int32_t now = GetTimeOfDay();
    if (stage == 0 && now > warningTime) {
        // No warning is shown once the mark is already fleeing, but the stage advances all the
        // same so that the deadline still works.
        if (mark == nullptr || mark->escaping == 0) {
            if (helpMode != 0) {
                ShowHelpNow(kWarningText);
            } else {
                PrintObjective(kWarningText, kObjectiveFrames, true, true);
            }
        }
        stage = 1;
    }
    if (stage == 1 && now > lastWarningTime) stage = 2;
    if (stage == 2 && now >= deadline) {
        // No further wait is set after this, so the deadline is reported once per Setup.
        ClearCallbacks();
        report.Fire();
        return;
    }
    WaitFrames(kTimerFrames, MakeCallback(MVK_SCRIPT_FN(cKillTimer::Update)));
}

// --- the cash and the help ------------------------------------------------------------

void cMoneyPickup::Create(const sFixedVector& position) {
    ClearCallbacks();
    if (pickup.IsValid()) pickup.Remove();
    pickup = creation::CreatePickup(kCashType, position, kCash, -1, 0);
    if (!pickup.IsValid()) return;
    pickup.OnCollected(MakeCallback(MVK_SCRIPT_FN(cMoneyPickup::Event_Collected)));
    Player().OnFarFromEntity(pickup, kGoneBeyond, MakeCallback(MVK_SCRIPT_FN(cMoneyPickup::Cleanup)));
}

// Removed a frame later, outside the pickup's own collect event, which a
// removal from inside would free under it.
void cMoneyPickup::Event_Collected() {
    ClearCallbacks();
    WaitFrames(1, MakeCallback(MVK_SCRIPT_FN(cMoneyPickup::Cleanup)));
}

void cMoneyPickup::Cleanup() {
    ClearCallbacks();
    if (pickup.IsValid()) pickup.Remove();
}

// Arming again replaces a help that is still waiting, so the delay starts over and the text
// appears once.
void cSniperHelp::Arm(int32_t frames) {
    ClearCallbacks();
    WaitFrames(frames, MakeCallback(MVK_SCRIPT_FN(cSniperHelp::SetupDisplaySniperHelp)));
}

void cSniperHelp::SetupDisplaySniperHelp() { DisplaySniperHelp(); }

void cSniperHelp::DisplaySniperHelp() {
    ShowHelpNow(kSniperControlHelp);
    TouchControlLayer::StartControlTimer(kTouchControl, kTouchSeconds);
}

}  // namespace jaob05
