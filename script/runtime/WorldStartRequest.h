#pragma once
// The main script's world-start request: raised, the main script clears it
// on its next update and runs its world start once. Until the main script
// exists, the request and the number of raises are kept for callers to see.

#include <cstdint>

// Raises (on) or withdraws (off) the request.
void SetWorldStartRequest(bool on);
bool IsWorldStartRequested();
uint32_t WorldStartRequestCount();
