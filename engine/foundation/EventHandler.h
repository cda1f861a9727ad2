#pragma once
// A receiver of callback handles: an event, a timer or a sequence calls it
// back with an index into its callback table.

#include <cstdint>

#include "engine/foundation/WeakRef.h"

class cEventHandler : public cWeakPtrTarget {
public:
    ~cEventHandler() override = default;
    virtual void HandleEvent(uint32_t index) = 0;
};
