/*
 * Places listeners in the listener heap and takes an entity listener apart, its trigger lists
 * first and then its own event words.
 */
#include "engine/core/EntityListener.h"

#include "engine/core/EntityTriggers.h"
#include "engine/core/ListenerHeap.h"
#include "engine/foundation/Trace.h"

void* cEventListener::operator new(std::size_t size) {
    void* p = ListenerHeap().Allocate(static_cast<uint32_t>(size));
    if (!p) FatalError("Listener heap is full (%zu bytes asked)", size);
    return p;
}

void cEventListener::operator delete(void* p) { ListenerHeap().Free(p); }

cEntityListener::~cEntityListener() {
    // Both calls walk a list from its head byte and leave that byte 0.
    FreeAreaTriggers(areaTriggers);
    FreeDistanceTriggers(distanceTriggers);
    for (sEvent& event : mEvents) DestroyEvent(event);
}
