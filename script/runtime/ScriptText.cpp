#include "script/runtime/ScriptText.h"

#include "engine/foundation/MemoryManager.h"

namespace {

// Null means the default heap, which may be made after a heap was lent.
cMemoryManager* gLentHeap = nullptr;

}  // namespace

cMemoryManager* ScriptTextHeap() { return gLentHeap != nullptr ? gLentHeap : cMemoryManager::DefaultHeap(); }

void SetScriptTextHeap(cMemoryManager* heap) { gLentHeap = heap; }

void RestoreScriptTextHeap() { gLentHeap = nullptr; }
