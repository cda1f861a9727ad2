#include "platform/ios/GameWiring.h"

#include "engine/foundation/Seam.h"
#include "script/runtime/ScriptSeams.h"

void WireGameLayers() {
    static cScriptBroadcaster scriptBroadcaster;
    static cScriptHost scriptHost;
    static cScriptHelpBox scriptHelpBox;
    static cScriptScreenMessages scriptScreenMessages;
    static cScriptMissionControl scriptMissionControl;
    cSeam<iWorldReports>::Register(scriptBroadcaster);
    cSeam<iScriptHost>::Register(scriptHost);
    cSeam<iHelpBox>::Register(scriptHelpBox);
    cSeam<iScreenMessages>::Register(scriptScreenMessages);
    cSeam<iMissionControl>::Register(scriptMissionControl);
}
