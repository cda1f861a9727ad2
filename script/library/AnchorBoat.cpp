/*
 * Start records where the boat is, and a callback that schedules itself again for the next frame
 * keeps putting it back until the boat is gone or dead.
 */
#include "script/library/AnchorBoat.h"

void cAnchorBoat::Start(const Vehicle& boat) {
    // Ends the loop of an earlier Start, so two never run together.
    ClearCallbacks();
    if (!boat.IsValid()) return;
    mBoat.Assign(boat);
    if (!mBoat.IsAlive()) {
        mBoat.Reset();
        return;
    }
    mAnchorPosition = mBoat.GetPosition();
    mAnchorHeading = mBoat.GetHeading();
    WaitFrames(1, MakeCallback(MVK_SCRIPT_FN(cAnchorBoat::Callback_RepositionBoat)));
}

void cAnchorBoat::Callback_RepositionBoat() {
    if (!mBoat.IsValid() || !mBoat.IsAlive()) {
        ClearCallbacks();
        return;
    }
    const sFixedVector now = mBoat.GetPosition();
    mBoat.SetPosition({mAnchorPosition.x, mAnchorPosition.y, now.z}, 0, 0);
    mBoat.SetHeading(mAnchorHeading);
    WaitFrames(1, MakeCallback(MVK_SCRIPT_FN(cAnchorBoat::Callback_RepositionBoat)));
}
