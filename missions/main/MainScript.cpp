#include "missions/main/MainScript.h"

#include "platform/ios/ServicesBridge.h"

constinit CScriptMain gScriptMain;

bool CScriptMain::Start() {
    ++mCounts.starts;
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
    return Script::Stop();
}

void CScriptMain::Update() { ++mCounts.updates; }

void NotifyLionCollected() { gScriptMain.OnLionCollected(); }

void CScriptMain::OnInitialComplete() { sInitialComplete = true; }

bool CScriptMain::IsInitialComplete() { return sInitialComplete; }

void CScriptMain::ResetStartupSignIn() {
    sInitialComplete = false;
    sInitialAsked = false;
}
