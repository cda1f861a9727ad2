#include "missions/main/MainScript.h"

#include "engine/core/SaveGameMgr.h"
#include "missions/ambient/GangMonitor.h"
#include "missions/ambient/TollBoothManager.h"
#include "missions/ambient/WHouseManager.h"
#include "missions/main/MissionDirector.h"
#include "platform/ios/ServicesBridge.h"

constinit CScriptMain gScriptMain;

bool CScriptMain::Start() {
    ++mCounts.starts;
    mNewGame = 1;
    // The world start: the director's tables, with the new-game flag as the
    // story start, and a loaded game's mission states over them.
    cMissionDirector& director = Director();
    director.SetupContacts(mNewGame != 0);
    if (SaveGameMgr().IsGameLoaded()) director.LoadMissionRecords();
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

cTollBoothManager& CScriptMain::TollBooths() {
    if (mTollBooths == nullptr) mTollBooths = new cTollBoothManager();
    return *mTollBooths;
}

cMissionDirector& MissionDirector() { return gScriptMain.Director(); }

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
