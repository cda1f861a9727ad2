/*
 * Subscribes the handle to opened, and to jammed only if that succeeds.
 */
#include "script/runtime/CrateCommands.h"

#include "engine/world/Crate.h"

bool OnCrateOpened(int32_t handle) {
    cCrate crate;
    return crate.SubscribeOpened(handle) && crate.SubscribeJammed(handle);
}
