#pragma once
// The map's request for a destination, which a script opens and waits on:
// the probe lists the wait. Without the map wired no request is ever open
// and the handle is empty.

#include "engine/foundation/EventWord.h"
#include "engine/foundation/Seam.h"

class iMapDestinationRequest {
public:
    virtual ~iMapDestinationRequest() = default;

    // The script's handle called when the player picks a destination;
    // null without a map.
    virtual const sCallbackHandle* Handle() const { return nullptr; }
    // The map is open for a destination.
    virtual bool IsOpen() const { return false; }
};

inline const iMapDestinationRequest& MapDestinationRequest() { return cSeam<iMapDestinationRequest>::Get(); }
