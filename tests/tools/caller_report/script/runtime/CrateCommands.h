#pragma once
#include <cstdint>

// The missions' command: nothing in this tree calls it.
bool OnCrateOpened(int32_t handle);
