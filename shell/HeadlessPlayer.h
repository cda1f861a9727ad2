#pragma once
// The player of a run with nobody at the screen, for the game's own
// screens (the services library's start-up screens have their own player,
// cServicesHooks::StepHeadlessPlayer): it answers the auto-save slot
// picker the first world start opens, the way a person at a keyboard
// declines it, with the back key through the window's key events. The
// game then goes on with the HUD. Main thread only, once a frame.

#include <cstdint>

class iHostEventTarget;

class cHeadlessPlayer {
public:
    // The key the game's key table gives the back key.
    static constexpr int32_t kBackKey = 0;

    // Presses the back key once the picker is up and settled; releases it
    // at the next step. Every other screen is left alone.
    void Step(iHostEventTarget& target);

    bool IsKeyHeld() const { return mBackHeld; }

private:
    bool mBackHeld = false;
};
