#pragma once
// The unique stunt jump manager: the main script's world object that
// watches the city's stunt jumps. What exists so far is its set-up, which
// starts its watch, and the jumps' done flags that a new game clears; the
// jumps themselves come with the ambient scripts.

#include <array>
#include <cstdint>

#include "script/runtime/ScriptProcess.h"

class cUSJManager : public cScriptProcess<cUSJManager, 10> {
public:
    static constexpr int32_t kJumpCount = 30;

    cUSJManager() = default;
    cUSJManager(const cUSJManager&) = delete;
    cUSJManager& operator=(const cUSJManager&) = delete;

    // The world start: the jumps registered (none yet) and the watch begun.
    void Setup();
    // New game: every jump counts as not yet done.
    void ClearJumpFlags() { mJumpDone.fill(0); }
    bool IsJumpDone(int32_t jump) const;
    void SetJumpDone(int32_t jump, bool done);

    // --- states ---
    void Update();

private:
    // Kept here until the progress record's place for them comes with the
    // jumps.
    std::array<uint8_t, kJumpCount> mJumpDone{};
};
