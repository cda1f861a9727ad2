#pragma once
// The street race's quit prompt: while armed, the director's quit button
// is up, so the PDA offers quitting; the PDA's quit reaches Quit, which
// tells the race through its quit handle. Arming shows the quit help a
// little later; the race re-arms without the help after the countdown
// and after each recovery of the player's car.

#include <cstdint>

#include "script/runtime/HeldCallbackHandle.h"
#include "script/runtime/ScriptProcess.h"

namespace races {

class cAmbRaceQuit : public cScriptProcess<cAmbRaceQuit, 10u> {
public:
    static constexpr uint16_t kQuitHelp = 870;
    static constexpr int32_t kHelpDelay = 60;

    cAmbRaceQuit() = default;
    cAmbRaceQuit(const cAmbRaceQuit&) = delete;
    cAmbRaceQuit& operator=(const cAmbRaceQuit&) = delete;

    // The quit button up and the PDA's quit handler on Quit; with help,
    // the help follows after kHelpDelay frames.
    void Arm(bool withHelp);
    // The pending help and the stored quit handler die; the button goes.
    void Disarm();
    bool IsArmed() const { return mArmed != 0; }

    void DisplayQuitMessage();
    void Quit();

    // Set by the race to its quit state on every state change of the race.
    cHeldCallbackHandle quit{*this};

private:
    uint8_t mArmed = 0;
};

// The director's quit button (the side-activity quit flag), which the
// prompt and the race raise and lower.
void SetRaceQuitFlag(bool on);

}  // namespace races
