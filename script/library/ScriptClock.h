#pragma once
// A deadline on the game clock: the clock counts from the next quarter
// hour after its set-up, shows its window on the PDA clock, gives up to two
// warnings (objective text and a callback each) when amounts of game time
// have passed, and calls the owner back when the time is up. A mission
// embeds one per deadline.
//
//   clock.Setup(20480);                    // five hours
//   clock.AddWarning(16384, 1364, MakeCallback(...));
//   clock.Start(MakeCallback(...));        // the time is up
//   ...
//   clock.Stop();                          // objective reached
//
// Times are game-clock values, 4096 an hour, 98304 a day.

#include <array>
#include <cstdint>

#include "script/runtime/HeldCallbackHandle.h"
#include "script/runtime/ScriptProcess.h"

class cScriptClock : public cScriptProcess<cScriptClock, 10> {
public:
    static constexpr int32_t kDay = 98304;
    static constexpr int32_t kQuarterHour = 1024;
    static constexpr int32_t kCheckFrames = 30;
    static constexpr int32_t kResprayPauseFrames = 180;
    static constexpr int32_t kWarningTextFrames = 210;
    static constexpr int32_t kWarningSlots = 2;

    cScriptClock() = default;
    // A clock that goes while it runs takes its window off the PDA clock.
    ~cScriptClock() override;
    cScriptClock(const cScriptClock&) = delete;
    cScriptClock& operator=(const cScriptClock&) = delete;

    int32_t duration = 0;
    int32_t setupTime = 0;
    int32_t start = 0;
    int32_t pdaWindowStart = 0;
    int32_t deadline = 0;
    std::array<int32_t, kWarningSlots> warningTimes{};
    std::array<int32_t, kWarningSlots> warningTexts{};
    std::array<uint8_t, kWarningSlots> warningArmed{};
    std::array<cHeldCallbackHandle, kWarningSlots> warningCallbacks{{cHeldCallbackHandle{*this}, cHeldCallbackHandle{*this}}};
    uint8_t messagesOn = 0;
    cHeldCallbackHandle expiry{*this};

    // Reads the game clock and lays out start, window and deadline; both
    // warnings are disarmed and the messages turned on.
    void Setup(int32_t allowed);
    // Into the first disarmed slot; false when both are armed.
    bool AddWarning(int32_t elapsed, int32_t textId, const sCallbackHandle& callback);
    // Shows the window on the PDA clock and starts counting.
    void Start(const sCallbackHandle& onExpiry);
    // Stops counting and clears the PDA clock window.
    void Stop();

    // --- states ---
    void State_KickOff();
    void State_Monitor();
    void HandleRespray();

private:
    // Start showed the window and no Stop has cleared it since.
    bool mWindowShown = false;
    // The clock as the wait for the start last read it: a reading below it
    // means the day turned over meanwhile.
    int32_t mLastReading = 0;
};
