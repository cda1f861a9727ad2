#pragma once
// The input steps the game's start, frame and end drive, in the order the
// game calls them: the touch picture, the on-screen controls and pad 0. The
// controls above the engine carry them out; unwired, every step does
// nothing.

#include "engine/foundation/Seam.h"

class iFrameInput {
public:
    virtual ~iFrameInput() = default;

    // Game start: the touch picture's full reset; then, once the world is
    // loaded, pad 0 forgets what was held through the start-up and the
    // on-screen controls start.
    virtual void ResetTouch() {}
    virtual void ForgetHeldButtons() {}
    virtual void InitTouchControls() {}
    // Game end: the on-screen controls give back their pictures.
    virtual void ShutdownTouchControls() {}

    // The frame: the touch picture moves on, later the on-screen controls
    // turn it into pad input, then pad 0 takes it in.
    virtual void UpdateTouch() {}
    virtual void UpdateTouchControls() {}
    virtual void UpdatePad() {}
    virtual void DrawTouchControls() {}
};

inline iFrameInput& FrameInput() { return cSeam<iFrameInput>::Get(); }
