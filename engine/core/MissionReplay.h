#pragma once
// The mission replay manager: plays a story mission again against the clock
// without changing the real game. What exists so far is the byte that tells
// the rest of the game a replay has prepared its world.

#include <cstdint>

class cReplayMgr {
public:
    // Set when the replay prepares the world; the save manager's world start
    // skips loading while it is set.
    bool IsReplayStarted() const { return mReplayStarted != 0; }
    void SetReplayStarted(bool started) { mReplayStarted = started ? 1 : 0; }

private:
    uint8_t mReplayStarted = 0;
};

// The one replay manager.
cReplayMgr& ReplayMgr();

// The replay manager's replay-started byte.
bool IsReplayStarted();
