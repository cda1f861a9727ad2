#include "engine/core/MissionReplay.h"

namespace {

cReplayMgr gReplayMgr;

}  // namespace

cReplayMgr& ReplayMgr() { return gReplayMgr; }

bool IsReplayStarted() { return gReplayMgr.IsReplayStarted(); }
