#pragma once
// The pads' part of the engine's first frame: no button held or pressed.
// Without pads there is nothing to reset.

#include "engine/foundation/Seam.h"

class iPadReset {
public:
    virtual ~iPadReset() = default;
    virtual void ResetPads() {}
};

inline iPadReset& PadReset() { return cSeam<iPadReset>::Get(); }
