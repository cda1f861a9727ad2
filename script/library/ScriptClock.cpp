#include "script/library/ScriptClock.h"

#include "script/runtime/CameraCommands.h"
#include "script/runtime/HUDText.h"
#include "script/runtime/PdaScreenCommands.h"
#include "script/runtime/ScriptPlayer.h"
#include "script/runtime/TimeOfDay.h"

namespace {

constexpr int32_t kFirstPlayer = 0;

// A clock counted from midnight with less than a quarter hour to run
// opens its window before midnight, the evening before.
int32_t WrapIntoDay(int32_t time) {
    if (time >= cScriptClock::kDay) return time - cScriptClock::kDay;
    if (time < 0) return time + cScriptClock::kDay;
    return time;
}

}  // namespace

cScriptClock::~cScriptClock() {
    if (mWindowShown) SetPdaAlarm(0, 0, sCallbackHandle());
}

void cScriptClock::Setup(int32_t allowed) {
    duration = allowed;
    setupTime = GetTimeOfDay();
    mLastReading = setupTime;
    start = (setupTime / kQuarterHour + 1) * kQuarterHour;
    // A set-up in the last quarter hour counts from midnight: the clock
    // never reads 24:00, so a start there would never be passed.
    if (start >= kDay) start = 0;
    deadline = WrapIntoDay(start + duration);
    pdaWindowStart = WrapIntoDay(start + duration - kQuarterHour);
    for (int32_t slot = 0; slot < kWarningSlots; ++slot) {
        warningTimes[slot] = duration;
        warningTexts[slot] = 0;
        warningArmed[slot] = 0;
        warningCallbacks[slot].Clear();
    }
    messagesOn = 1;
}

bool cScriptClock::AddWarning(int32_t elapsed, int32_t textId, const sCallbackHandle& callback) {
    for (int32_t slot = 0; slot < kWarningSlots; ++slot) {
        if (warningArmed[slot] != 0) continue;
        warningTimes[slot] = elapsed;
        warningTexts[slot] = textId;
        warningCallbacks[slot] = callback;
        warningArmed[slot] = 1;
        return true;
    }
    return false;
}

void cScriptClock::Start(const sCallbackHandle& onExpiry) {
    SetPdaAlarm(pdaWindowStart, deadline, sCallbackHandle());
    mWindowShown = true;
    expiry = onExpiry;
    ClearCallbacks();
    State_KickOff();
}

void cScriptClock::Stop() {
    ClearCallbacks();
    SetPdaAlarm(0, 0, sCallbackHandle());
    mWindowShown = false;
}

void cScriptClock::State_KickOff() {
    EnterState(MVK_SCRIPT_FN(cScriptClock::State_KickOff).name);
    const int32_t now = GetTimeOfDay();
    // A jump of the clock past midnight (a respawn, a trip skip) carries it
    // past the start, however the hour it lands on compares with it.
    const bool dayTurned = now < mLastReading;
    mLastReading = now;
    bool waiting = false;
    if (dayTurned) {
        waiting = false;
    } else if (start >= setupTime) {
        waiting = now <= start;
    } else {
        // The start lies past midnight: wait out the rest of the day.
        waiting = now >= 1 && now >= setupTime;
    }
    if (waiting) {
        WaitFrames(kCheckFrames, MakeCallback(MVK_SCRIPT_FN(cScriptClock::State_KickOff)));
        return;
    }
    State_Monitor();
}

void cScriptClock::State_Monitor() {
    ClearCallbacks();
    EnterState(MVK_SCRIPT_FN(cScriptClock::State_Monitor).name);
    int32_t now = GetTimeOfDay();
    if (now < start) now += kDay;
    const int32_t elapsed = now - start;
    if (elapsed >= duration) {
        // Stopped first, so an owner that sets the clock up and starts it
        // again from the expiry callback keeps it running; last, so an
        // owner may let go of it.
        Stop();
        expiry.Fire();
        return;
    }
    const bool locked = IsPlayerInputLocked(GetPlayer(kFirstPlayer));
    for (int32_t slot = 0; slot < kWarningSlots; ++slot) {
        if (warningArmed[slot] == 0 || elapsed < warningTimes[slot]) continue;
        if (!locked && messagesOn != 0) {
            // Added to the queue and to the message log.
            PrintObjective(static_cast<uint16_t>(warningTexts[slot]), kWarningTextFrames, false, true);
        }
        warningArmed[slot] = 0;
        // A warning callback that let go of the clock, stopped or restarted
        // it decides: the check has nothing more to do.
        if (!warningCallbacks[slot].FireAndCheckHolder()) return;
    }
    WaitFrames(kCheckFrames, MakeCallback(MVK_SCRIPT_FN(cScriptClock::State_Monitor)));
    GetScriptPlayer(kFirstPlayer).OnResprayed(MakeCallback(MVK_SCRIPT_FN(cScriptClock::HandleRespray)));
}

void cScriptClock::HandleRespray() {
    ClearCallbacks();
    EnterState(MVK_SCRIPT_FN(cScriptClock::HandleRespray).name);
    WaitFrames(kResprayPauseFrames, MakeCallback(MVK_SCRIPT_FN(cScriptClock::State_Monitor)));
}
