#pragma once
// Watches the distance between the player and one entity the player chases
// or escorts, and tells the owner when the entity gets away, comes back into
// range, or stays away long enough to count as lost. The owner fills the
// settings and handles, then starts State_InRange (the target is taken to
// be in range at the start) and stops the watch with State_Finished.

#include <cstdint>

#include "script/runtime/EntityHandle.h"
#include "script/runtime/HeldCallbackHandle.h"
#include "script/runtime/ScriptProcess.h"

class cPursuitMonitor : public cScriptProcess<cPursuitMonitor, 10u> {
public:
    cPursuitMonitor() = default;
    ~cPursuitMonitor() override = default;
    cPursuitMonitor(const cPursuitMonitor&) = delete;
    cPursuitMonitor& operator=(const cPursuitMonitor&) = delete;

    // Notified when the target stayed out of range for lostDelay frames.
    cHeldCallbackHandle onTargetLost{*this};
    // Notified at every entry into the out-of-range state.
    cHeldCallbackHandle onOutOfRange{*this};
    // Notified at every entry into the in-range state.
    cHeldCallbackHandle onInRange{*this};
    SimpleMover target;
    // Frames the target may stay out of range before it is lost (at least
    // one: a wait lasts a frame).
    int32_t lostDelay = 0;
    // Whole world units.
    int32_t range = 0;

    void State_InRange();
    void State_OutOfRange();
    void State_Finished();

    void SetOutOfRange();
    void SetInRange();
    void FlagTargetLost();
    void OnDeath();

private:
    // The player's and the target's deaths end the watch silently.
    void WatchDeaths();
    int32_t RangeDistance() const { return range * 4096; }
};
