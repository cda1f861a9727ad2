#pragma once
// The walks the probe's wait kinds share: over every entity that can hold
// script handles, and over the subscribers of one event word.

#include "engine/core/Entity.h"
#include "engine/core/ProcessLists.h"
#include "engine/foundation/EventWord.h"
#include "script/runtime/ScriptProbe.h"

namespace wait_kind_walks {

// Every entity that can hold handles: the listed ones and those waiting for
// their deletion.
template <class tVisit>
void ForEachEntity(tVisit visit) {
    cProcessListIterator entities;
    for (cEntity* entity = entities.Begin(kAllEntityLists); entity != nullptr; entity = entities.Next()) {
        visit(*entity);
    }
    cProcessLists::tLink& dying = ProcessLists().DyingList();
    for (cProcessLists::tLink* link = dying.mNext; link != &dying; link = link->mNext) {
        visit(static_cast<cEntity&>(*link->Object()));
    }
}

// Every subscriber of the word as a row; null rows (dead handles, other
// receivers) are skipped.
template <class tFill>
void AddSubscribers(cScriptWaitList& list, const sEvent& event, tFill fill) {
    for (const sCallbackNode* node = FirstSubscriber(event); node != nullptr; node = NextSubscriber(*node)) {
        if (sScriptWait* row = list.Add(node->receiver, node->index)) fill(*row);
    }
}

}  // namespace wait_kind_walks
