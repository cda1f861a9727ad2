/*
 * Starts a process unlinked; its destructor unlists it if listed.
 */
#include "engine/core/Process.h"

#include "engine/core/ProcessLists.h"

cProcess::cProcess() { mNext = mPrevious = nullptr; }

cProcess::~cProcess() {
    if (IsListed()) ProcessLists().RemoveFromProcessList(*this);
}
