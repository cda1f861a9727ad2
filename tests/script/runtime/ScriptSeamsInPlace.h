#pragma once
// The script runtime's answers to what the engine asks, in place while it
// lives, as the shell wires them: for script tests that drive the engine
// without the whole game.

#include "engine/foundation/Seam.h"
#include "script/runtime/ScriptSeams.h"

class cScriptSeamsInPlace {
private:
    cScriptBroadcaster mBroadcaster;
    cScriptHost mHost;
    cScriptHelpBox mHelpBox;
    cScriptScreenMessages mScreenMessages;
    cScriptMissionControl mMissionControl;
    cSeamRegistration<iWorldReports> mReports{mBroadcaster};
    cSeamRegistration<iScriptHost> mHostRegistration{mHost};
    cSeamRegistration<iHelpBox> mHelpRegistration{mHelpBox};
    cSeamRegistration<iScreenMessages> mMessagesRegistration{mScreenMessages};
    cSeamRegistration<iMissionControl> mControlRegistration{mMissionControl};
};
