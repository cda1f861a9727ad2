#pragma once
// What the shell's movie and music tests share: the sample movies and the
// real-time wait of the host's media tests, and a callback receiver that
// counts its calls.

#include <cstdint>

#include "engine/foundation/EventHandler.h"
#include "engine/foundation/Pool.h"
#include "engine/foundation/WeakRef.h"
#include "tests/platform/host/MovieFiles.h"

// The weak proxies a receiver takes; the game makes the pool at start-up.
inline void EnsureWeakProxyPool() {
    if (WeakProxyPool().Capacity() == 0) WeakProxyPool().Create("WeakProxy", 100, sizeof(sWeakProxy));
}

// A script process's stand-in: counts the callbacks it gets.
class cCountingReceiver : public cEventHandler {
public:
    void HandleEvent(uint32_t index) override {
        ++calls;
        lastIndex = index;
    }
    int calls = 0;
    uint32_t lastIndex = 0;
};
