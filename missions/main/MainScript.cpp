#include "missions/main/MainScript.h"

#include "engine/core/SaveGameMgr.h"
#include "missions/main/MissionDirector.h"
#include "platform/ios/ServicesBridge.h"

constinit CScriptMain gScriptMain;

namespace {

constexpr uint32_t kFirstStoryMission = 945;

bool IsMissionModuleBuilt(const cMissionDirector& director, uint32_t missionId) {
    const MissionRecord* record = director.FindRecordOf(missionId);
    return record != nullptr && record->overlay != nullptr && record->overlay->module != nullptr &&
           !record->overlay->module->IsStandIn();
}

}  // namespace

bool CScriptMain::Start() {
    ++mCounts.starts;
    mNewGame = 1;
    // The world start: the director's tables, with the new-game flag as the
    // story start, and a loaded game's mission states over them. The story
    // start forces the first story mission; while that mission's module is
    // still a stand-in, which starts nothing and never ends, it would hold
    // the world in a mission for good, so the game roams free instead.
    cMissionDirector& director = Director();
    director.SetupContacts(false);
    director.SetupContacts(mNewGame != 0 && IsMissionModuleBuilt(director, kFirstStoryMission));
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

cMissionDirector& MissionDirector() { return gScriptMain.Director(); }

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
