#include "missions/main/MainScript.h"

#include "engine/core/SaveGameMgr.h"
#include "missions/main/MissionDirector.h"
#include "platform/ios/ServicesBridge.h"

constinit CScriptMain gScriptMain;

bool CScriptMain::Start() {
    ++mCounts.starts;
    mNewGame = 1;
    // The world start: the director's tables, with the new-game flag as the
    // story start, and a loaded game's mission states over them.
    cMissionDirector& director = MissionDirector();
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
    // Any running mission ends with the main script.
    MissionDirector().OnMissionEnd(false, 0, 0);
    return Script::Stop();
}

void CScriptMain::Update() {
    ++mCounts.updates;
    MissionDirector().Update();
}

namespace {

// Built at first use and never destroyed: its script processes may still be
// reached while the program exits.
union uPermanentDirector {
    uPermanentDirector() : director() {}
    ~uPermanentDirector() {}
    cMissionDirector director;
};

}  // namespace

cMissionDirector& MissionDirector() {
    static uPermanentDirector permanent;
    return permanent.director;
}

int32_t GetLaunchParam() { return gScriptMain.LaunchParam(); }

void SetLaunchParam(int32_t param) { gScriptMain.SetLaunchParam(param); }

bool IsMainScriptHold() { return gScriptMain.IsHold(); }

void SetMainScriptHold(bool hold) { gScriptMain.SetHold(hold); }

void NotifyLionCollected() { gScriptMain.OnLionCollected(); }

void CScriptMain::OnInitialComplete() { sInitialComplete = true; }

bool CScriptMain::IsInitialComplete() { return sInitialComplete; }

void CScriptMain::ResetStartupSignIn() {
    sInitialComplete = false;
    sInitialAsked = false;
}
