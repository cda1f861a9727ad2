#pragma once
// The scene between the grid and the start of a street race: black while
// the race places the racers (Setup), a held view for the intro time, then
// a count down from three, a digit and a beep every 30 frames, and Done as
// the last digit goes.

#include <cstdint>

#include "script/runtime/HeldCallbackHandle.h"
#include "script/runtime/ScriptProcess.h"

namespace races {

class cRaceGridCutscene : public cScriptProcess<cRaceGridCutscene, 10u> {
public:
    static constexpr int32_t kFadeFrames = 15;
    static constexpr int32_t kSetupFrames = 3;
    static constexpr int32_t kDigitFrames = 30;
    static constexpr int16_t kCount = 3;

    cRaceGridCutscene() = default;
    cRaceGridCutscene(const cRaceGridCutscene&) = delete;
    cRaceGridCutscene& operator=(const cRaceGridCutscene&) = delete;

    // introFrames 0: no hold and no control hand-over before the count.
    void Start(const sCallbackHandle& setupHandle, const sCallbackHandle& doneHandle, int32_t controlRestore,
               int32_t introFrames);

    void Start_FadedOut();
    void Start_Wait();
    void Start_FadedIn();
    void Start_IntroDone();
    void COUNTDOWN();
    void COUNTDOWN_Loop();
    void FINISHED();

    int16_t countdown = 0;
    int32_t controlRestore = 0;
    int32_t introFrames = 0;
    cHeldCallbackHandle setup{*this};
    cHeldCallbackHandle done{*this};
};

}  // namespace races
