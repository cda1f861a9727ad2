#pragma once
// The script handle of a ped group. What exists so far is what the ped
// commands hand out: the group, held weakly, so a handle of a group that
// was disbanded reads none.

#include "engine/foundation/WeakRef.h"

class Collective {
public:
    Collective() = default;
    explicit Collective(cWeakPtrTarget* collective) { mCollective.Assign(collective); }

    // Null once the group is gone, or for an empty handle.
    cWeakPtrTarget* GetCollective() const { return mCollective.Target(); }
    bool IsValid() const { return GetCollective() != nullptr; }

private:
    cWeakRef mCollective;
};
