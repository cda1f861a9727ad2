#pragma once
// The warehouse manager: the main script's world object that loads the
// warehouse raid module (descriptor 32) into the mission slot when the
// player comes to the warehouse district, once mission 951 is done, and
// unloads it when he has gone away while no mission or side activity
// runs. The raid itself decides when it starts and ends inside the
// district.

#include <cstdint>

#include "engine/foundation/FixedMath.h"
#include "script/runtime/OverlayManager.h"
#include "script/runtime/ScriptProcess.h"

class cWHouseManager : public cScriptProcess<cWHouseManager, 10> {
public:
    static constexpr int32_t kJobDescriptor = 32;
    static constexpr uint32_t kUnlockMission = 951;
    // The district's centre, and how near on both axes the player comes in
    // (139.99 units) and how far on either axis he goes out (146.99).
    static constexpr sFixedVector kCentre{-1863802, 4755292, 0};
    static constexpr int32_t kEnterRange = 573400;
    static constexpr int32_t kLeaveRange = 602070;
    static constexpr int32_t kLockedFrames = 60;
    static constexpr int32_t kStartFrames = 5;
    static constexpr int32_t kRetryFrames = 10;
    static constexpr int32_t kRestartFrames = 30;

    cWHouseManager() = default;
    cWHouseManager(const cWHouseManager&) = delete;
    cWHouseManager& operator=(const cWHouseManager&) = delete;
    ~cWHouseManager() override = default;

    // Within kEnterRange of the centre on both axes.
    static bool IsInDistrict(const sFixedVector& point);
    // Beyond kLeaveRange of the centre on either axis.
    static bool HasLeftDistrict(const sFixedVector& point);

    // --- states ---
    // Waits for mission 951 and for the player in the district with no
    // mission or side activity running; the environment module is asked
    // to make room.
    void Init();
    // Starts the raid once the mission slot is free, else asks the
    // environment module to go again and retries kRetryFrames later.
    void DelayedStart();
    // The raid is loaded: waits for the player to leave the district.
    void Update();
    // Ends a running raid, forgets it, ends the side activity's mark and
    // starts the watch again kRestartFrames later. A stop with nothing
    // running only restarts the watch.
    void StopJob();

    tOverlayHandle JobHandle() const { return mJob; }

    // The environment module was running when the raid made room for it
    // and is owed back once the raid has gone.
    bool OwesEnvironment() const { return mEnvironmentTaken; }

private:
    // Unloads the environment module, remembering whether it ran.
    void MakeRoom();
    // Reloads the environment module the raid took, once the mission slot
    // is free and no mission runs or waits to launch.
    void GiveBackEnvironment();

    tOverlayHandle mJob = nullptr;
    bool mEnvironmentTaken = false;
};
