#pragma once
// Two pictures in one place that fade into each other and back, over and
// over: the first shows as sin(phase)^2, the second as the rest, both times
// the two factors through which the owner fades the pair as a whole. The
// pair does not own its windows; either may be null. Game thread only.

namespace Gui {

class cWnd;

struct cCrossFadePair {
    // Once a frame while the pair is in use: the phase moves on 0.3 radians
    // and both sprites take their alphas.
    void Step();
    // Shows or hides the sprite of each window that is set.
    void SetVisible(bool visible) const;

    float phase = 0.0f;
    float factorA = 1.0f;
    float factorB = 1.0f;
    cWnd* first = nullptr;
    cWnd* second = nullptr;
};

}  // namespace Gui
