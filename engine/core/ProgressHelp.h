#pragma once
// The help line the progress record raises when the player reaches a
// trade milestone. The game's help gate answers once the game is wired;
// with none the milestone is recorded silently.

#include <cstdint>

#include "engine/foundation/Seam.h"

class iProgressHelp {
public:
    virtual ~iProgressHelp() = default;
    // Shown once the help on screen is done, under no progress flag of its
    // own: a milestone is reached once, so it needs none.
    virtual void ShowMilestoneHelp(uint16_t /*textId*/) {}
};
