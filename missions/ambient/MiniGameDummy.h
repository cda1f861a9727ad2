#pragma once
// A module for trying the touch mini-games: once a mini-game screen (PDA
// app 60 to 88) is open, it closes it and starts the same game again
// through the player's mini-game task, as a mission would, with random
// values where a mission would give its own. One start serves one game.
// It runs in slot 2 beside the main script and a mission, started and
// stopped by the debug command below.

#include <cstdint>

#include "script/runtime/Overlay.h"
#include "script/runtime/ScriptProcess.h"

namespace minigamedummy {

inline constexpr int32_t kDescriptor = 105;
inline constexpr int32_t kFirstApp = 60;
inline constexpr int32_t kLastApp = 88;
inline constexpr int32_t kHotwireApp = 62;
inline constexpr int32_t kPdaModeApp = 63;
inline constexpr int32_t kCloseFrames = 5;

class cMiniGameDummy : public cScriptProcess<cMiniGameDummy, 10> {
public:
    cMiniGameDummy() = default;
    cMiniGameDummy(const cMiniGameDummy&) = delete;
    cMiniGameDummy& operator=(const cMiniGameDummy&) = delete;

    // --- states ---
    void Init();
    void Cleanup();
    void Start();
    void FinishedCall();

    uint8_t appId = 0;
};

Script& MiniGameDummyModule();

// The debug command: 1 loads the module into its slot, 0 asks it to stop.
// False when the table's row cannot be started or stopped.
bool ToggleMiniGameDummy(bool load);

}  // namespace minigamedummy

void RegisterMiniGameDummyModule();
