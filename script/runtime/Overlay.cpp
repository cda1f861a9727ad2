/*
 * Clears stop requests, deletes a module's main process and supplies the zeroed storage it is
 * built in.
 */
#include "script/runtime/Overlay.h"

#include <cstring>
#include <new>

#include "script/runtime/OverlayManager.h"

void cOverlay::ClearStopRequest() {
    if (mDescriptor != nullptr) mDescriptor->stopPending = 0;
}

bool cOverlay::Stop() {
    ClearStopRequest();
    return true;
}

bool Script::Stop() {
    ClearStopRequest();
    cScriptProcessBase* process = mProcess;
    // Cleared before the delete, so MainProcess() already answers null while the destructor runs.
    mProcess = nullptr;
    delete process;
    return true;
}

void* AllocateZeroedProcess(std::size_t size) {
    void* storage = ::operator new(size);
    std::memset(storage, 0, size);
    return storage;
}
