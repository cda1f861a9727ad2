#pragma once
// The two watchers that start odd jobs and side activities: one when the
// player gets into a suitable vehicle, one when he walks up to an activity
// place. What exists so far is their switch, which the mission director
// and the world refresh throw; the watching comes with the starters.

#include <cstdint>

class cAmbientCarMission {
public:
    void Start() { mRunning = 1; }
    void Stop() { mRunning = 0; }
    bool IsRunning() const { return mRunning != 0; }

private:
    uint8_t mRunning = 0;
};

class cAmbientFootMission {
public:
    void Start() { mRunning = 1; }
    void Stop() { mRunning = 0; }
    bool IsRunning() const { return mRunning != 0; }
    // The parameter the director forwards to the foot watcher.
    void SetParam(int32_t param) { mParam = param; }
    int32_t Param() const { return mParam; }

private:
    uint8_t mRunning = 0;
    int32_t mParam = 0;
};
