#pragma once
// Where script texts take their memory from: the engine's default heap,
// unless a screen lends a heap of its own while it is open.

class cMemoryManager;

// The heap script texts are allocated from now; null while neither a heap
// is lent nor the default heap exists.
cMemoryManager* ScriptTextHeap();

void SetScriptTextHeap(cMemoryManager* heap);
// Back to the default heap.
void RestoreScriptTextHeap();
