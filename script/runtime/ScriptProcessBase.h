#pragma once
// The base of every script process. Live processes are linked into one
// global circular list, oldest first.

#include "engine/foundation/ListNode.h"
#include "script/runtime/EventHandler.h"

class cScriptProcessBase : public cListNode<cScriptProcessBase, cEventHandler> {
public:
    // Links the process in as the newest entry.
    cScriptProcessBase();
    ~cScriptProcessBase() override;

    // True while process is linked in the list of live processes; a deleted
    // process answers false.
    static bool IsLiveProcess(const cScriptProcessBase* process);
};
