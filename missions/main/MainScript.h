#pragma once
// The main script module (row 0 of the module table): loaded into manager
// slot 0 at every game reset and kept for as long as the game runs. Its
// world objects come with the mission flow; until then its start, updates
// and stop are counted.

#include <cstdint>

#include "script/runtime/Overlay.h"

class cGangMonitor;
class cCutsceneBookend;
class cMissionDirector;
class cTollBoothManager;
class cWHouseManager;

class CScriptMain final : public Script {
public:
    constexpr CScriptMain() : Script("CScriptMain") {}

    bool Start() override;
    bool Stop() override;
    void Update() override;

    struct sCounts {
        uint32_t starts = 0;
        uint32_t updates = 0;
        uint32_t stops = 0;
        uint32_t lionsCollected = 0;
    };
    const sCounts& Counts() const { return mCounts; }

    // The word that launch points, activity starters and missions hand to
    // each other: the variant or place of an activity (its activity index),
    // or 1 when the player could not pay a mission's price.
    int32_t LaunchParam() const { return mLaunchParam; }
    void SetLaunchParam(int32_t param) { mLaunchParam = param; }
    // Held, the director leaves the world suspended after a mission.
    bool IsHold() const { return mHold != 0; }
    void SetHold(bool hold) { mHold = hold ? 1 : 0; }
    // Set by every start; the mission director's tables are built with it as
    // their story-start flag.
    bool IsNewGame() const { return mNewGame != 0; }

    // The mission director, built by Start and destroyed by Stop. Reached
    // while no main script runs (a screen drawn before the first game, or a
    // test), it is built there and then and kept until the next Stop.
    cMissionDirector& Director();
    // The ambient world objects the mission-control commands reach: built
    // at their first use (they are script processes, which need the script
    // runtime's pools), destroyed by Stop. The Has forms do not build.
    cWHouseManager& WarehouseManager();
    bool HasWarehouseManager() const { return mWarehouse != nullptr; }
    cGangMonitor& GangMonitor();
    bool HasGangMonitor() const { return mGangMonitor != nullptr; }
    // The one cut-scene bookend of the game, which the missions configure
    // afresh for each run; built and released as the director is.
    cCutsceneBookend& CutsceneBookend();
    cTollBoothManager& TollBooths();

    // A lion pickup was collected after another one; the mission flow's
    // answer to it comes with the missions, so it is counted.
    void OnLionCollected() { ++mCounts.lionsCollected; }

    // The main script's face to the services library: its start-up step
    // asks for the start-up sign-in (IOS_ZentrikShowInitial) and waits for
    // it to complete before it goes on to running.
    static void OnInitialComplete();
    static bool IsInitialComplete();
    // Neither asked for nor complete, as at process start (tests).
    static void ResetStartupSignIn();

private:
    static inline bool sInitialComplete = false;
    static inline bool sInitialAsked = false;
    sCounts mCounts;
    int32_t mLaunchParam = 0;
    uint8_t mHold = 0;
    uint8_t mNewGame = 0;
    // Owned, but released by Stop only: the module's destructor leaves the
    // world objects alone, so none is destroyed after the script runtime at
    // program exit.
    cMissionDirector* mDirector = nullptr;
    cWHouseManager* mWarehouse = nullptr;
    cGangMonitor* mGangMonitor = nullptr;
    cCutsceneBookend* mCutsceneBookend = nullptr;
    cTollBoothManager* mTollBooths = nullptr;
};

// The module object of row 0.
extern CScriptMain gScriptMain;

// The world's word to the main script: a lion was collected when more than
// one has been.
void NotifyLionCollected();

// The main script's cut-scene bookend.
cCutsceneBookend& CutsceneBookend();

// The mission-control commands on the main script's words.
int32_t GetLaunchParam();
void SetLaunchParam(int32_t param);
bool IsMainScriptHold();
void SetMainScriptHold(bool hold);
