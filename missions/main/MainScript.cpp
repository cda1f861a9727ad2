#include "missions/main/MainScript.h"

constinit CScriptMain gScriptMain;

bool CScriptMain::Start() {
    ++mCounts.starts;
    return true;
}

bool CScriptMain::Stop() {
    ++mCounts.stops;
    return Script::Stop();
}

void CScriptMain::Update() { ++mCounts.updates; }

void CScriptMain::OnInitialComplete() { sInitialComplete = true; }

bool CScriptMain::IsInitialComplete() { return sInitialComplete; }
