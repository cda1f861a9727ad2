#pragma once
// What the resource manager asks of the layers whose data lives in its table
// and heap: the cache of unused models, which gives models back when the
// heap needs room and whose lists run through the table by id, and the
// holders of pointers into the heap, which follow their blocks after a
// compaction. Without those layers nothing is released and nothing needs
// fixing.

#include "engine/foundation/Seam.h"

class iUnusedModels {
public:
    virtual ~iUnusedModels() = default;
    // The installed manager's table was laid anew: lists threaded through
    // the old one are forgotten.
    virtual void Clear() {}
    // Releases the oldest ready model that nothing references; false when
    // there is none.
    virtual bool ReleaseOneUnused() { return false; }
    // Takes the models that became ready out of the waiting list.
    virtual void UpdateWaiting() {}
    // A loaded model still waits for its textures.
    virtual bool AnyWaiting() const { return false; }
};

// The active script sequences' block pointers.
class iSequenceHeapPointers {
public:
    virtual ~iSequenceHeapPointers() = default;
    virtual void FixupAfterCompaction() {}
};

// The loaded world sectors' pointers.
class iSectorHeapPointers {
public:
    virtual ~iSectorHeapPointers() = default;
    virtual void FixupAfterCompaction() {}
};

inline iUnusedModels& UnusedModels() { return cSeam<iUnusedModels>::Get(); }
