#include "missions/main/MainScript.h"

namespace {

sMainScriptCounts gCounts;
bool gInitialComplete = false;

void Start() { ++gCounts.starts; }
void Update() { ++gCounts.updates; }
void Stop() { ++gCounts.stops; }

constexpr sOverlayDescriptor kMainScript{"CScriptMain", 0, Start, Update, Stop};

}  // namespace

const sOverlayDescriptor& MainScriptDescriptor() { return kMainScript; }

const sMainScriptCounts& MainScriptCounts() { return gCounts; }

void CScriptMain::OnInitialComplete() { gInitialComplete = true; }

bool CScriptMain::IsInitialComplete() { return gInitialComplete; }
