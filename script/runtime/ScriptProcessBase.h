#pragma once
// The base of every script process. Live processes are linked into one
// global circular list, oldest first.

#include "engine/foundation/ListNode.h"
#include "script/runtime/EventHandler.h"

class cEntity;

class cScriptProcessBase : public cListNode<cScriptProcessBase, cEventHandler> {
public:
    // Links the process in as the newest entry.
    cScriptProcessBase();
    ~cScriptProcessBase() override;

    // True while process is linked in the list of live processes; a deleted
    // process answers false.
    static bool IsLiveProcess(const cScriptProcessBase* process);

    // An entity was killed; killer is null when there is none or it is
    // gone, weaponType is 29 when the killer is not a ped.
    virtual void OnEntityKilled(cEntity* /*victim*/, cEntity* /*killer*/, int32_t /*weaponType*/) {}
    // Calls OnEntityKilled on every live process, oldest first.
    static void BroadcastEntityKilled(cEntity* victim, cEntity* killer, int32_t weaponType);
};
