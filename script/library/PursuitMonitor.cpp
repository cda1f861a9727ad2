#include "script/library/PursuitMonitor.h"

#include "script/runtime/ScriptPlayer.h"

void cPursuitMonitor::WatchDeaths() {
    const sCallbackHandle death = MakeCallback(MVK_SCRIPT_FN(cPursuitMonitor::OnDeath));
    GetScriptPlayer(0).OnDeath(death);
    target.OnDeath(death);
}

void cPursuitMonitor::State_InRange() {
    WatchDeaths();
    target.OnFarFromEntity(GetScriptPlayer(0), RangeDistance(),
                           MakeCallback(MVK_SCRIPT_FN(cPursuitMonitor::SetOutOfRange)));
    onInRange.Fire();
}

void cPursuitMonitor::SetOutOfRange() { SetState(MVK_SCRIPT_FN(cPursuitMonitor::State_OutOfRange)); }

void cPursuitMonitor::State_OutOfRange() {
    WatchDeaths();
    target.OnNearEntity(GetScriptPlayer(0), RangeDistance(), MakeCallback(MVK_SCRIPT_FN(cPursuitMonitor::SetInRange)));
    WaitFrames(lostDelay, MakeCallback(MVK_SCRIPT_FN(cPursuitMonitor::FlagTargetLost)));
    onOutOfRange.Fire();
}

// Entering the state clears the pending lost timer with every other handle.
void cPursuitMonitor::SetInRange() { SetState(MVK_SCRIPT_FN(cPursuitMonitor::State_InRange)); }

// Finished first: the owner may let go of the monitor when it hears, or
// start it again on a new target.
void cPursuitMonitor::FlagTargetLost() {
    SetState(MVK_SCRIPT_FN(cPursuitMonitor::State_Finished));
    onTargetLost.Fire();
}

// The owner watches these deaths itself; the target handle is kept.
void cPursuitMonitor::OnDeath() { ClearCallbacks(); }

void cPursuitMonitor::State_Finished() {
    ClearCallbacks();
    if (target.IsValid()) target.Reset();
}
