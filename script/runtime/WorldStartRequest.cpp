/*
 * Holds one flag and a counter that also grows when the flag is already raised.
 */
#include "script/runtime/WorldStartRequest.h"

namespace {

bool gRequested = false;
uint32_t gRaises = 0;

}  // namespace

void SetWorldStartRequest(bool on) {
    gRequested = on;
    if (on) ++gRaises;
}

bool IsWorldStartRequested() { return gRequested; }

uint32_t WorldStartRequestCount() { return gRaises; }
