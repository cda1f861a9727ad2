/*
 * Opens and closes a local crate, then broadcasts the smashed hook without smashing it.
 */
#include "engine/peds/Opener.h"

#include "engine/world/Crate.h"
#include "script/runtime/ScriptProcessBase.h"

void cOpener::Run() {
    cCrate crate;
    crate.Open();
    crate.Close();
    cScriptProcessBase::BroadcastCrateSmashed();
    (void)CrateCount();
}
