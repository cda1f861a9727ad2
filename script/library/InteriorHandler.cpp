/*
 * Runs the sliding doors of an interior: they open as the player comes near on foot, object groups
 * and the clock are switched as he crosses between the sides, and everything is taken down once he
 * is far away. Setup makes the doors, Activate derives a front and a back area from each, and Arm
 * hangs the callbacks on them according to mInside. DoorToggle arms again when the door state
 * changes, SwapToggle each time it runs. Arm also sets AnimateDoors going, which moves the doors
 * frame by frame through mDoorState.
 */
#include "script/library/InteriorHandler.h"

#include <algorithm>
#include <cstdlib>

#include "script/runtime/MarkerCommands.h"
#include "script/runtime/MissionControlCommands.h"
#include "script/runtime/PropCreation.h"
#include "script/runtime/ScriptPlayer.h"
#include "script/runtime/TimeOfDay.h"
#include "script/runtime/VehicleHandle.h"

namespace {

constexpr int32_t kUnit = 4096;
constexpr int32_t kFrontOffset = 23347;
constexpr int32_t kFrontHalfSize = 22528;
constexpr int32_t kBackOffset = 22528;
// Along the door's y axis the back area runs from 11.7 units behind the door to 0.7 in front
// (-22528 - 25395 and -22528 + 25395), and the front area from 0.2 to 11.2 in front. They overlap
// by half a unit, so a player in the doorway is not between the two.
constexpr sFixedVector kBackHalfSizes{25395, 25395, 22528};
constexpr int32_t kMarkerOffset = 12288;
constexpr int32_t kMarkerKind = 5;
constexpr int32_t kMarkerColour = 7;
constexpr int32_t kMarkerVariant = 2;
// The marker is shown as CreateMarkerAtPosition leaves it (display mode 4
// changes no display flag), one unit across.
constexpr int32_t kMarkerDisplayMode = 4;
constexpr int32_t kMarkerScale = kUnit;
constexpr int32_t kInsideClockHour = 1;
constexpr int32_t kDoorPlayer = 0;

int32_t& Axis(sFixedVector& v, int32_t axis) { return axis == 0 ? v.x : axis == 1 ? v.y : v.z; }
int32_t Axis(const sFixedVector& v, int32_t axis) { return axis == 0 ? v.x : axis == 1 ? v.y : v.z; }

}  // namespace

void cInteriorHandler::Setup(int32_t objectGroup, const sInteriorRecord& record) {
    mObjectGroup = objectGroup;
    // At least one door, since the walk-away watch measures from door 0, and no more than the
    // arrays hold.
    mDoorCount = std::clamp(record.doorCount, 1, kMaxDoors);
    mDoorClasses = record.doorClasses;
    mDoorPositions = record.doorPositions;
    mDoorHeadings = record.doorHeadings;
    mDoorTravel = record.doorTravel;
    mOption = record.option;
    for (int32_t i = 0; i < kMaxDoors; ++i) mDoors[static_cast<size_t>(i)].Assign(record.doors[static_cast<size_t>(i)]);
    mDoorState = record.doorState;
    mGroupState = 1;
    // AnimateDoors changes mDoorPositions as the doors slide, so the closed positions are kept
    // apart as the fixed point that travel is measured from.
    mClosedPositions = mDoorPositions;
    CreateDoors(true);
    Activate();
    // The doors start closed, and closed doors show their markers; the
    // first close would be the first time otherwise.
    ShowDoorMarkers(true);
    // Arm watches for the walk away itself; without triggers nothing is
    // armed, so the set-up does.
    if (noTriggers != 0) WatchForCleanup();
}

void cInteriorHandler::CreateDoors(bool create) {
    for (int32_t i = 0; i < mDoorCount; ++i) {
        DynamicProp& door = mDoors[static_cast<size_t>(i)];
        if (!create) {
            if (door.IsValid()) door.Delete(0);
            continue;
        }
        const DynamicProp made = creation::CreateDynamicProp(mDoorClasses[static_cast<size_t>(i)], kDoorPlayer);
        if (made.IsValid()) {
            door.Assign(made);
        } else {
            // The empty handle marks a door that could not be made; the loops over the doors skip
            // it, and the other doors work on.
            door.Reset();
            continue;
        }
        door.SetPosition(mDoorPositions[static_cast<size_t>(i)], 0, 0);
        // Turned about the vertical axis: a turn about the door's y axis
        // would lay the door on its side.
        door.SetHeading(mDoorHeadings[static_cast<size_t>(i)]);
        door.SetTargetable(false);
        door.SetMass(0);
        door.SetImmovable(true);
    }
    if (!create) ClearDoorMarkers();
    // Replaces the state taken from the record: new doors stand at their closed positions, and
    // deleted ones count as closed.
    mDoorState = kClosed;
}

void cInteriorHandler::Activate() {
    mActive = 1;
    mInside = 0;
    if (noTriggers != 0) return;
    for (int32_t i = 0; i < mDoorCount; ++i) {
        const DynamicProp& door = mDoors[static_cast<size_t>(i)];
        if (!door.IsValid()) continue;
        // Worked out once, from the door in its closed place, so the areas stay where they are
        // while the door slides.
        mFrontAreas[static_cast<size_t>(i)].SetCentreSize(door.GetOffsetPosition({0, kFrontOffset, 0}),
                                                         {kFrontHalfSize, kFrontHalfSize, kFrontHalfSize});
        mBackAreas[static_cast<size_t>(i)].SetCentreSize(door.GetOffsetPosition({0, -kBackOffset, 0}),
                                                        kBackHalfSizes);
    }
    Arm();
}

void cInteriorHandler::Arm() {
    ClearCallbacks();
    if (noTriggers == 0) {
        const ScriptPlayer& player = GetScriptPlayer(0);
        for (int32_t i = 0; i < mDoorCount; ++i) {
            const Area& front = mFrontAreas[static_cast<size_t>(i)];
            const Area& back = mBackAreas[static_cast<size_t>(i)];
            if (!front.IsValid() || !back.IsValid()) continue;
            const sCallbackHandle toggle = MakeCallback(MVK_SCRIPT_FN(cInteriorHandler::DoorToggle));
            const sCallbackHandle swap = MakeCallback(MVK_SCRIPT_FN(cInteriorHandler::SwapToggle));
            player.OnEnterVehicle(toggle);
            // The side the player is on decides what each area does. Outside, the front area works
            // the doors and entering the back area swaps to the inside. Inside, the back area
            // works the doors and entering the front area swaps back. On the way in, the front
            // trigger opens the doors, the back one swaps, and walking on out of the back area
            // closes them behind him.
            if (mInside == 0) {
                player.OnEnterLocationDeep(front, toggle);
                player.OnLeaveLocationFar(front, toggle);
                player.OnEnterArea(back, swap);
            } else {
                player.OnEnterArea(back, toggle);
                player.OnLeaveLocationFar(back, toggle);
                player.OnEnterArea(front, swap);
            }
        }
    }
    // ClearCallbacks dropped this watch with the rest, so it is armed each time, with or without
    // triggers.
    WatchForCleanup();
    // The wait for the next slide frame was cleared too; without this call a door on the move
    // would stop halfway.
    AnimateDoors();
}

void cInteriorHandler::WatchForCleanup() {
    // Measured from the first door's closed position, so the distance does not shift as the door
    // slides.
    GetScriptPlayer(0).OnFarFromPoint(mClosedPositions[0], kCleanupDistance,
                                      MakeCallback(MVK_SCRIPT_FN(cInteriorHandler::Cleanup)));
}

bool cInteriorHandler::PlayerInVehicle() const { return GetScriptPlayer(0).GetVehicle().IsValid(); }

void cInteriorHandler::DoorToggle() {
    EnterState("cInteriorHandler::DoorToggle");
    const bool inVehicle = PlayerInVehicle();
    const int32_t before = mDoorState;
    // A player in a vehicle never opens the doors: closed ones stay closed, and open or moving
    // ones are told to close.
    if (!(inVehicle && mDoorState == kClosed)) {
        bool shouldOpen = false;
        if (!inVehicle) {
            const ScriptPlayer& player = GetScriptPlayer(0);
            for (int32_t i = 0; i < mDoorCount && !shouldOpen; ++i) {
                shouldOpen = mBackAreas[static_cast<size_t>(i)].ContainsEntity(player.GetEntity(), kUnit) ||
                             mFrontAreas[static_cast<size_t>(i)].ContainsEntity(player.GetEntity(), kUnit);
            }
        }
        if (shouldOpen) {
            // A closing door turns round from where it is, as AnimateDoors works from the current
            // position.
            if (mDoorState != kOpen) mDoorState = kOpening;
        } else if (mDoorState != kClosed) {
            mDoorState = kClosing;
        }
    }
    // A trigger that holds (the player stays far outside an area) tells
    // again every frame; re-arming then would kill the walk-away watch told
    // in the same frame, so the handler would never clean up. The triggers
    // stay armed while nothing changes.
    if (mDoorState != before) Arm();
}

void cInteriorHandler::SwapToggle() {
    ClearCallbacks();
    EnterState("cInteriorHandler::SwapToggle");
    // In a vehicle nothing is swapped, but Arm still has to follow, because the callbacks were
    // cleared on entry.
    if (!PlayerInVehicle()) {
        if (mInside != 0) {
            SetGroups(false);
            RestoreClockSpeed();
            mInside = 0;
        } else {
            SetGroups(true);
            LockClockToHour(kInsideClockHour);
            mInside = 1;
        }
    }
    Arm();
}

// Changes sides like SwapToggle, but without the vehicle test and without arming again: the
// triggers keep the roles of the former side until the next Arm.
void cInteriorHandler::SwitchInterior() {
    if (mInside != 0) {
        SetGroups(false);
        RestoreClockSpeed();
        mInside = 0;
    } else {
        SetGroups(true);
        LockClockToHour(kInsideClockHour);
        mInside = 1;
    }
}

void cInteriorHandler::SetGroups(bool inside) {
    SetObjectGroupState(mObjectGroup, inside ? mGroupState : 0);
    // Group 0 takes the companion group along, switched on and off together with it.
    if (mObjectGroup == 0) SetObjectGroupState(kCompanionGroup, inside ? 1 : 0);
}

void cInteriorHandler::OpenDoors() {
    if (mDoorState != kOpen) mDoorState = kOpening;
    AnimateDoors();
}

void cInteriorHandler::CloseDoors() {
    if (mDoorState != kClosed) mDoorState = kClosing;
    AnimateDoors();
}

void cInteriorHandler::AnimateDoors() {
    // Shut doors show their markers; open ones have nothing to do.
    if (mDoorState == kClosed) {
        ShowDoorMarkers(true);
        return;
    }
    if (mDoorState != kOpening && mDoorState != kClosing) return;
    EnterState("cInteriorHandler::AnimateDoors");
    // One state covers all the doors, so it changes only when no axis of a valid door has any way
    // left; a short door waits at its end for a long one.
    bool arrived = true;
    for (int32_t i = 0; i < mDoorCount; ++i) {
        const DynamicProp& door = mDoors[static_cast<size_t>(i)];
        if (!door.IsValid()) continue;
        sFixedVector& position = mDoorPositions[static_cast<size_t>(i)];
        const sFixedVector& closed = mClosedPositions[static_cast<size_t>(i)];
        const sFixedVector& travel = mDoorTravel[static_cast<size_t>(i)];
        for (int32_t axis = 0; axis < 3; ++axis) {
            const int32_t along = Axis(travel, axis);
            if (along == 0) continue;
            // A door slides the way its travel points.
            const int32_t step = along > 0 ? kDoorStep : -kDoorStep;
            int32_t& at = Axis(position, axis);
            const int32_t home = Axis(closed, axis);
            if (mDoorState == kOpening) {
                // Each door stops at its own travel: a short door beside a
                // long one would otherwise slide as far as the long one.
                if (std::abs(int64_t{at} - home) < std::abs(int64_t{along})) at += step;
                // Tested again after the step, so the frame that reaches the end also counts as
                // arrived. Travel is rounded up to whole steps: with a step of, say, 100 and a
                // travel of 250, the door goes to 100, 200 and 300 and stops there.
                if (std::abs(int64_t{at} - home) < std::abs(int64_t{along})) arrived = false;
            } else {
                // Never past the closed position, so that a travel that is
                // no whole number of steps still closes.
                at -= step;
                if ((step > 0 && at < home) || (step < 0 && at > home)) at = home;
                if (at != home) arrived = false;
            }
        }
        door.SetPosition(position, 0, 0);
    }
    if (mDoorState == kOpening) {
        // The markers go on the first opening frame and come back only when the doors are shut, so
        // a closing door shows none.
        ClearDoorMarkers();
        if (arrived) mDoorState = kOpen;
    } else if (arrived) {
        mDoorState = kClosed;
        ShowDoorMarkers(true);
    }
    // The state is read again after the arrival test above, so the last frame arms no further wait
    // and the slide ends by itself.
    if (mDoorState == kOpening || mDoorState == kClosing) {
        WaitFrames(1, MakeCallback(MVK_SCRIPT_FN(cInteriorHandler::AnimateDoors)));
    }
}

void cInteriorHandler::ShowDoorMarkers(bool show) {
    // Put up afresh: a marker already up is not left behind unheld.
    ClearDoorMarkers();
    if (!show || noTriggers != 0) return;
    for (int32_t i = 0; i < mDoorCount; ++i) {
        const DynamicProp& door = mDoors[static_cast<size_t>(i)];
        if (!door.IsValid()) continue;
        const int32_t heading = mDoorHeadings[static_cast<size_t>(i)];
        // The marker stands 3 units from the door on the player's side and faces the other way
        // when he is inside: a heading of 90 becomes -90.
        const sFixedVector at = door.GetOffsetPosition({0, mInside != 0 ? -kMarkerOffset : kMarkerOffset, 0});
        Marker& marker = mDoorMarkers[static_cast<size_t>(i)];
        marker = CreateMarkerAtPosition(at, kMarkerKind, 1);
        marker.SetHeading(mInside != 0 ? heading - 180 : heading);
        ConfigureMarker(marker, kMarkerColour, kMarkerDisplayMode, kMarkerScale, kMarkerVariant);
        marker.SetChevronFlag(0);
    }
}

void cInteriorHandler::ClearDoorMarkers() {
    for (Marker& marker : mDoorMarkers) {
        if (marker.IsValid()) marker.Clear();
    }
}

void cInteriorHandler::Cleanup() {
    // Nothing below arms a callback again, so the handler stays quiet until it is set up or
    // activated anew.
    ClearCallbacks();
    EnterState("cInteriorHandler::Cleanup");
    // Leaving from the inside has to undo the swap, or the clock would stay locked and the inside
    // groups switched on after the doors are gone.
    if (mInside != 0) {
        SetGroups(false);
        RestoreClockSpeed();
        mInside = 0;
    }
    // This takes the markers down too. mDoorPositions keeps the place the doors had slid to; Setup
    // loads the positions afresh from its record.
    CreateDoors(false);
    for (Area& area : mFrontAreas) area.Clear();
    for (Area& area : mBackAreas) area.Clear();
    mDoorState = kClosed;
    mActive = 0;
}
