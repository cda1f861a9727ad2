#include "missions/main/MainScript.h"

#include "engine/core/SaveGameMgr.h"
#include "missions/ambient/GangMonitor.h"
#include "missions/ambient/TollBoothManager.h"
#include "missions/ambient/WHouseManager.h"
#include "missions/main/ContextHelp.h"
#include "missions/main/MissionDirector.h"
#include "missions/main/StartupTables.h"
#include "missions/main/ZoneSetup.h"
#include "script/library/CutsceneBookend.h"
#include "missions/main/MissionRecords.h"
#include "missions/main/MissionRestarter.h"
#include "missions/main/TripSkip.h"
#include "platform/ios/ServicesBridge.h"

constinit CScriptMain gScriptMain;

bool CScriptMain::Start() {
    ++mCounts.starts;
    mNewGame = 1;
    // The world start: the zone module's set-up builds the director's
    // tables, with the new-game flag as the story start, and gives the
    // city's zones their values; a loaded game's mission states go over
    // the tables.
    RunZoneSetupModule(*this);
    cMissionDirector& director = Director();
    if (SaveGameMgr().IsGameLoaded()) LoadMissionRecords(director);
    // The respawn lists are filled.
    RegisterRespawnPoints();
    // The start-up sign-in is asked for once; a reset before it completed
    // does not ask again.
    if (!sInitialComplete && !sInitialAsked) {
        sInitialAsked = true;
        IOS_ZentrikShowInitial();
    }
    return true;
}

bool CScriptMain::Stop() {
    ++mCounts.stops;
    // Any running mission ends with the main script, and the director with
    // it.
    if (mDirector != nullptr) {
        mDirector->OnMissionEnd(false, 0, 0);
        delete mDirector;
        mDirector = nullptr;
    }
    delete mWarehouse;
    mWarehouse = nullptr;
    delete mGangMonitor;
    mGangMonitor = nullptr;
    delete mCutsceneBookend;
    mCutsceneBookend = nullptr;
    // The director's partners go after it: it lets go of them on its way.
    ReleaseMissionRestarter();
    ReleaseTripSkip();
    DestroyContextHelp();
    delete mTollBooths;
    mTollBooths = nullptr;
    return Script::Stop();
}

void CScriptMain::Update() {
    ++mCounts.updates;
    MissionDirector().Update();
}

cMissionDirector& CScriptMain::Director() {
    if (mDirector == nullptr) mDirector = new cMissionDirector();
    return *mDirector;
}

cWHouseManager& CScriptMain::WarehouseManager() {
    if (mWarehouse == nullptr) mWarehouse = new cWHouseManager();
    return *mWarehouse;
}

cGangMonitor& CScriptMain::GangMonitor() {
    if (mGangMonitor == nullptr) mGangMonitor = new cGangMonitor();
    return *mGangMonitor;
}

cCutsceneBookend& CScriptMain::CutsceneBookend() {
    if (mCutsceneBookend == nullptr) mCutsceneBookend = new cCutsceneBookend();
    return *mCutsceneBookend;
}

cTollBoothManager& CScriptMain::TollBooths() {
    if (mTollBooths == nullptr) mTollBooths = new cTollBoothManager();
    return *mTollBooths;
}

cMissionDirector& MissionDirector() { return gScriptMain.Director(); }

cCutsceneBookend& CutsceneBookend() { return gScriptMain.CutsceneBookend(); }

int32_t GetLaunchParam() { return gScriptMain.LaunchParam(); }

void SetLaunchParam(int32_t param) { gScriptMain.SetLaunchParam(param); }

bool IsMainScriptHold() { return gScriptMain.IsHold(); }

void SetMainScriptHold(bool hold) {
    // The environment module is unloaded first; it stays unloaded while
    // the hold is on.
    if (hold) gScriptMain.Director().ToggleEnvironmentOverlay(false);
    gScriptMain.SetHold(hold);
}

void NotifyLionCollected() { gScriptMain.OnLionCollected(); }

void CScriptMain::OnInitialComplete() { sInitialComplete = true; }

bool CScriptMain::IsInitialComplete() { return sInitialComplete; }

void CScriptMain::ResetStartupSignIn() {
    sInitialComplete = false;
    sInitialAsked = false;
}
