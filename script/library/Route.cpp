#include "script/library/Route.h"

#include "engine/core/FrameCounters.h"
#include "script/runtime/MarkerCommands.h"

namespace {

constexpr int32_t kUnit = 4096;
constexpr int32_t kArrivalTolerance = kUnit;
constexpr int32_t kDriveValue = 4096;
constexpr int32_t kMarkerKind = 1;
constexpr int32_t kMarkerPulse = 1;
constexpr int32_t kNextMarkerType = 8;
constexpr int32_t kCurrentMarkerType = 7;
constexpr int32_t kMarkerSize = 4096;
constexpr int32_t kSmallMarkerSize = 2048;
// Shown in the world, with the blip and its edge pointer.
constexpr int32_t kMarkerDisplayMode = 0;

}  // namespace

void cRoute::Update() {
    if (ended != 0) return;
    // The handles of the last point (its arrival, a stuck report) must not
    // reach this one.
    ClearCallbacks();
    EnterState(MVK_SCRIPT_FN(cRoute::Update).name);
    if (points == nullptr || currentPoint < 0 || currentPoint >= pointCount) {
        End();
        return;
    }
    const sFixedVector& point = points[currentPoint];
    arrivalArea.SetCentreRadius(point, arrivalRadius);
    arrivalArea.SetDisplayFlag(areaDisplay);
    if (onFoot != 0) {
        if (!ped.IsValid() || !ped.IsAlive()) {
            End();
            return;
        }
        if (giveOrders != 0) {
            ped.GoToOnFoot(point, onFootTaskFlags);
            ped.SetForceWalk(run == 0);
            ped.SetForceRun(run != 0);
        }
    } else {
        if (!vehicle.IsValid() || !vehicle.IsAlive()) {
            End();
            return;
        }
        if (giveOrders != 0) {
            if (driveSpeed >= 0) vehicle.SetDriveSpeed(driveSpeed);
            vehicle.DriveToPosition(point, false, driveOption != 0, driveFlags, driveDistance, kDriveValue);
            if (watchStuck != 0) vehicle.OnStuck(MakeCallback(MVK_SCRIPT_FN(cRoute::VehicleStuck)));
        }
    }
    // Markers and the death watch first: an arrival at once may run the
    // route on to its end, which must find nothing more to undo.
    if (showMarkers != 0) ShowMarkers();
    const Entity& mover = Mover();
    mover.OnDeath(MakeCallback(MVK_SCRIPT_FN(cRoute::End)));
    if (!arrivalArea.ContainsEntity(mover.GetEntity(), kArrivalTolerance)) {
        mover.OnEnterArea(arrivalArea, MakeCallback(MVK_SCRIPT_FN(cRoute::NextPt)));
        return;
    }
    if (mArrived && mArrivalFrame == ScriptFrameCounter()) {
        WaitFrames(1, MakeCallback(MVK_SCRIPT_FN(cRoute::NextPt)));
        return;
    }
    NextPt();
}

void cRoute::NextPt() {
    if (ended != 0) return;
    EnterState(MVK_SCRIPT_FN(cRoute::NextPt).name);
    mArrived = true;
    mArrivalFrame = ScriptFrameCounter();
    // The owner may let go of the route, end it or send it elsewhere when
    // it hears of the point: then this arrival is over.
    if (!onPoint.FireAndCheckHolder()) return;
    int32_t frames = 0;
    if (waitAtPoints != 0 && waitTable != nullptr && currentPoint >= 0 && currentPoint < pointCount) {
        frames = waitTable[currentPoint];
    }
    if (frames < 1) {
        SetNextPt();
        return;
    }
    if (onFoot != 0 && lookAround != 0 && ped.IsValid()) ped.LookAround(frames, 0, 0);
    WaitFrames(frames, MakeCallback(MVK_SCRIPT_FN(cRoute::SetNextPt)));
}

void cRoute::SetNextPt() {
    previousPoint = currentPoint;
    if (ended != 0) return;
    EnterState(MVK_SCRIPT_FN(cRoute::SetNextPt).name);
    if (pointCount < 2) {
        Finish();
        return;
    }
    // A direction never set would send the route to the same point for
    // good.
    if (direction == 0) direction = 1;
    const int32_t next = currentPoint + direction;
    if (next >= 0 && next < pointCount) {
        currentPoint = next;
        Update();
        return;
    }
    if (turnBack != 0 && (loop != 0 || turnedBack == 0)) {
        TurnBack();
        return;
    }
    if (loop != 0) {
        currentPoint = next >= pointCount ? 0 : pointCount - 1;
        Update();
        return;
    }
    Finish();
}

void cRoute::End() {
    if (ended != 0) return;
    ClearCallbacks();
    EnterState(MVK_SCRIPT_FN(cRoute::End).name);
    if (onFoot != 0) {
        ped.Reset();
    } else {
        vehicle.Reset();
    }
    currentMarker.Clear();
    nextMarker.Clear();
    arrivalArea.Clear();
    ended = 1;
    running = 0;
}

void cRoute::VehicleStuck() {
    if (ended != 0) return;
    ClearCallbacks();
    EnterState(MVK_SCRIPT_FN(cRoute::VehicleStuck).name);
    // The route's own speed: the drive order given again after the
    // manoeuvre, and at every point after it, keeps the car slow.
    driveSpeed = kUnstickSpeed;
    uint32_t manoeuvre = kManoeuvreBack;
    if (simpleUnsticking != 0) {
        unstickCounter = 0;
    } else {
        unstickCounter = unstickCounter >= 0 && unstickCounter <= 2 ? (unstickCounter + 1) % 3 : 2;
        manoeuvre = unstickCounter == 1 ? kManoeuvreLeft : unstickCounter == 2 ? kManoeuvreRight : kManoeuvreBack;
    }
    vehicle.Reverse(manoeuvre, static_cast<uint32_t>(unstickFrames));
    WaitFrames(unstickFrames, MakeCallback(MVK_SCRIPT_FN(cRoute::VehicleStuckDone)));
}

void cRoute::VehicleStuckDone() {
    if (ended != 0) return;
    EnterState(MVK_SCRIPT_FN(cRoute::VehicleStuckDone).name);
    vehicle.BringToStop(true);
    Update();
}

const Entity& cRoute::Mover() const {
    if (onFoot != 0) return ped;
    return vehicle;
}

void cRoute::ShowMarkers() {
    currentMarker.Clear();
    nextMarker.Clear();
    const sFixedVector& point = points[currentPoint];
    if (showNext != 0 && currentPoint + 1 < pointCount) {
        nextMarker = CreateMarkerAtPosition(points[currentPoint + 1], kMarkerKind, kMarkerPulse);
        ConfigureMarker(nextMarker, kNextMarkerType, kMarkerDisplayMode,
                        smallNextMarker != 0 ? kSmallMarkerSize : kMarkerSize, 0);
        currentMarker = CreateRaceMarkerAttached(point, nextMarker);
        ConfigureMarker(currentMarker, kCurrentMarkerType, kMarkerDisplayMode, kMarkerSize, 0);
        currentMarker.SetOptionFlag(true);
        currentMarker.SetRadius(markerRadius);
        return;
    }
    currentMarker = CreateMarkerAtPosition(point, kMarkerKind, kMarkerPulse);
}

void cRoute::Finish() {
    End();
    // Last: the owner may let go of the route or start it again.
    onEnd.Fire();
}

void cRoute::TurnBack() {
    turnedBack = 1;
    direction = direction == 1 ? -1 : 1;
    // The same point again: its callback fires and its wait repeats.
    NextPt();
}
