#pragma once
// The warehouse manager: the main script's world object that runs the
// warehouse job module (descriptor 32) in the mission slot when the player
// comes to the warehouse. What exists so far is its module handle, its
// start, its delayed start and its stop; the watch on the warehouse comes
// with the warehouse's own data.

#include <cstdint>

#include "script/runtime/OverlayManager.h"
#include "script/runtime/ScriptProcess.h"

class cWHouseManager : public cScriptProcess<cWHouseManager, 10> {
public:
    static constexpr int32_t kJobDescriptor = 32;
    static constexpr int32_t kRetryFrames = 10;
    static constexpr int32_t kRestartFrames = 30;

    cWHouseManager() = default;
    cWHouseManager(const cWHouseManager&) = delete;
    cWHouseManager& operator=(const cWHouseManager&) = delete;

    // --- states ---
    // The manager's start: waits for the player at the warehouse.
    void Init();
    // Starts the job module when the mission slot is free, else asks again
    // kRetryFrames later.
    void DelayedStart();
    // The job module runs.
    void Update();

    // Ends a running job module, forgets it and starts the watch again
    // kRestartFrames later. A stop with nothing running only restarts the
    // watch.
    void StopJob();

    tOverlayHandle JobHandle() const { return mJob; }

private:
    tOverlayHandle mJob = nullptr;
};
