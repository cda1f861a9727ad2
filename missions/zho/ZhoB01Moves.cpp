/*
 * Runs two small per-frame loops on script callbacks. The step marker is rebuilt on each Show
 * call, and for a spin move Update queues itself again a frame later to keep the arrow turning.
 * The camera's Update queues itself in the same way and runs until Reset clears it.
 */
#include "missions/zho/ZhoB01Moves.h"

#include "missions/zho/ZhoB01Dragon.h"
#include "script/runtime/CameraCommands.h"
#include "script/runtime/MarkerCommands.h"
#include "script/runtime/PlayerIndexHandle.h"
#include "script/runtime/PropCreation.h"

namespace zhob01 {

namespace {

constexpr int32_t kFullTurn = 360;
constexpr int32_t kMarkerKind = 1;
constexpr int32_t kRingColour = 5;
constexpr int32_t kRingDisplay = 2;
constexpr int32_t kRingScale = 4096;

}  // namespace

void cMoveBlip::Show(const sFixedVector& target, int32_t dance) {
    if (marker.IsValid()) marker.Clear();
    if (arrow.IsValid()) arrow.Delete(0);
    move = dance;
    spinAngle = kStartAngle;
    if (move >= kMoveHalfSpinRight && move <= kMoveFullSpinLeft) {
        arrow.Assign(creation::CreateDynamicProp(kArrowClass, 0));
        if (arrow.IsValid()) {
            arrow.SetCollisionMode(1);
            arrow.SetPosition({target.x, target.y, target.z + kArrowRise});
            arrow.SetMoverBit0Inverse(0);
            if (move <= kMoveFullSpinRight) arrow.SetRotation(180, 0, 0);
        }
        // Starts or restarts the loop; Update first drops a callback left from the last arrow, so
        // a repeated Show does not turn the new one twice a frame.
        Update();
        return;
    }
    marker = CreateMarkerAtPosition(target, kMarkerKind, 1);
    if (!marker.IsValid()) return;
    marker.SetRadius(kRadius);
    if (move == kMoveSway) ConfigureMarker(marker, kRingColour, kRingDisplay, kRingScale, 0);
}

void cMoveBlip::Clear() {
    ClearCallbacks();
    if (marker.IsValid()) marker.Clear();
    if (arrow.IsValid()) arrow.Delete(0);
}

void cMoveBlip::Update() {
    ClearCallbacks();
    if (move == kMoveHalfSpinRight || move == kMoveFullSpinRight) {
        spinAngle += kSpinStep;
        // From 180 the right spin goes 188, 196 and on to 356, then 364 becomes 4; a full turn
        // takes 45 frames.
        if (spinAngle >= kFullTurn) spinAngle -= kFullTurn;
        if (arrow.IsValid()) {
            arrow.SetRotation(180, 0, 0);
            arrow.SetHeading(spinAngle);
        }
    } else if (move == kMoveHalfSpinLeft || move == kMoveFullSpinLeft) {
        spinAngle -= kSpinStep;
        if (spinAngle <= 0) spinAngle += kFullTurn;
        if (arrow.IsValid()) arrow.SetHeading(spinAngle);
    } else {
        // A spin loop still pending when Show switches to a ring ends here, since nothing is
        // queued again.
        return;
    }
    WaitFrames(1, MakeCallback(MVK_SCRIPT_FN(cMoveBlip::Update)));
}

void cMoveCam::Reset() {
    ClearCallbacks();
    angle = kStartAngle;
}

void cMoveCam::Update() {
    if (angle > kLowestAngle) angle -= kStep;
    // The angle holds 4096 to a degree, so the first frame after Reset passes 29 and the tenth and
    // later ones pass 20.
    SetCameraAngle(GetPlayer(0), angle / kStep);
    WaitFrames(1, MakeCallback(MVK_SCRIPT_FN(cMoveCam::Update)));
}

}  // namespace zhob01
