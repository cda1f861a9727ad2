#pragma once
// How the player is walked at a point on the four direction controls,
// whatever sends them (the shell's keys, the pad's buttons): which controls
// give a heading under the camera, and a walk's frame by frame choice of
// heading. He goes straight, and where something stops him (a post, a bin,
// a parked car) he stands a moment and steps aside, each time the other way
// and a little further, as a person walks round it.

#include <cstdint>
#include <optional>

#include "engine/foundation/FixedMath.h"

// The direction controls held for one frame.
struct sDirectionControls {
    bool up = false;
    bool right = false;
    bool down = false;
    bool left = false;
};

// The controls (eight ways, up the screen first, a quarter turn clockwise
// being right) nearest heading as the player's camera sees it; headings are
// 16-bit turns, 0 north, a quarter turn east.
sDirectionControls DirectionControlsFor(int32_t heading);

// The heading from one point to another.
int32_t HeadingBetween(const sFixedVector& from, const sFixedVector& to);

class cWalkAt {
public:
    // The heading to walk this frame from at towards point; none while he
    // stands still a moment before stepping aside.
    std::optional<int32_t> Step(const sFixedVector& at, const sFixedVector& point);

private:
    // Where the walk stood when its progress was last looked at, the
    // frames since, and the frames of a stop and of a step aside still to
    // go (the side changing with each).
    sFixedVector mLastLook{};
    int32_t mFramesSinceLook = 0;
    int32_t mStopFrames = 0;
    int32_t mAsideFrames = 0;
    int32_t mAsides = 0;
};
