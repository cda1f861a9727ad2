// The rampage's companion processes that the run starts and stops: the
// health pickups and the buddies, which make nothing until their own parts
// are built.

#include "missions/rampages/Rampage.h"

namespace rampage {

void cRampageHPGen::State_WaitForGeneration() { ClearCallbacks(); }

void cRampageHPGen::Stop() { ClearCallbacks(); }

void cRampageBuddy::Cleanup() {
    ClearCallbacks();
    ped.Reset();
}

void cRampageBuddyHandler::State_CreateOnFoot() { ClearCallbacks(); }

void cRampageBuddyHandler::Stop() {
    ClearCallbacks();
    created = 0;
    for (cRampageBuddy& buddy : buddies) buddy.Cleanup();
}

}  // namespace rampage
