#pragma once
// The one game object. What exists of it so far is the state the rest of the
// engine reads every frame: whether the game is paused and the world-freeze
// state. The frame logic that drives both joins it later.

#include <cstdint>

class cGame {
public:
    // World-freeze states; the world is neither updated nor stepped while
    // frozen, and runs in kFreezeRunning.
    static constexpr int32_t kFreezeWithCamera = 0;
    static constexpr int32_t kFreezeInPlace = 1;
    static constexpr int32_t kFreezeFrozen = 2;
    static constexpr int32_t kFreezeEnding = 3;
    static constexpr int32_t kFreezeRunning = 4;

    bool IsPaused() const { return mPaused != 0; }
    // byUser changes nothing in the game core; callers pass it all the same.
    void SetPaused(bool paused, bool byUser);

    int32_t FreezeState() const { return mFreezeState; }
    bool IsWorldFrozen() const { return mFreezeState == kFreezeFrozen; }
    // Written by the freeze requests and the frame's freeze step.
    void SetFreezeState(int32_t state) { mFreezeState = state; }

    // The start-up's pool table, in its order; pools of subsystems not yet
    // in the game join it with them.
    static void CreatePools();

private:
    uint8_t mPaused = 0;
    int32_t mFreezeState = kFreezeRunning;
};

// The game object, a static that exists before the first frame.
cGame& Game();
