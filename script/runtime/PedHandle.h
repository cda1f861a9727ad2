#pragma once
// The script handle of a ped or a player: the commands scripts give a
// pedestrian, forwarded to the ped, its weapons, senses and task holder.

#include <cstdint>

#include "script/runtime/EntityHandle.h"

class Vehicle;

class Ped : public SimpleMover {
public:
    using SimpleMover::SimpleMover;

    // --- handle, state, attributes, weapons, senses and events ---

    // --- task-giving commands ---
};
