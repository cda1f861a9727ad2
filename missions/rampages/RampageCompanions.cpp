// The rampage's companion processes that the run starts and stops: the
// intro and outro scenes, the health pickups and the buddies. The scenes
// hand over on the next frame, and the pickups and buddies make nothing,
// until their own parts are built.

#include "missions/rampages/Rampage.h"

namespace rampage {

void cRampageIntro::Start(const sRampageDef* def, int32_t nameText, const sCallbackHandle& end) {
    ClearCallbacks();
    definition = def;
    weaponNameText = nameText;
    endHandle = end;
    WaitFrames(1, MakeCallback(MVK_SCRIPT_FN(rampage::cRampageIntro::Event_End)));
}

void cRampageIntro::Event_End() { SetState(MVK_SCRIPT_FN(rampage::cRampageIntro::State_End)); }

void cRampageIntro::State_End() {
    ClearCallbacks();
    endHandle.Fire();
}

void cRampageOutro::Start(const sRampageDef* def, const sRampageScore* run, const sCallbackHandle& end) {
    ClearCallbacks();
    definition = def;
    score = run;
    endHandle = end;
    WaitFrames(1, MakeCallback(MVK_SCRIPT_FN(rampage::cRampageOutro::Event_End)));
}

void cRampageOutro::Event_End() {
    ClearCallbacks();
    endHandle.Fire();
}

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
