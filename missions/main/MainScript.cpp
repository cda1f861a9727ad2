#include "missions/main/MainScript.h"

namespace {

sMainScriptCounts gCounts;

void Start() { ++gCounts.starts; }
void Update() { ++gCounts.updates; }
void Stop() { ++gCounts.stops; }

constexpr sOverlayDescriptor kMainScript{"CScriptMain", 0, Start, Update, Stop};

}  // namespace

const sOverlayDescriptor& MainScriptDescriptor() { return kMainScript; }

const sMainScriptCounts& MainScriptCounts() { return gCounts; }
