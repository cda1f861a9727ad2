#pragma once
// Posted events and frame timers: game objects post their event words and
// scripts wait a number of frames; both are delivered once per process
// step, at a fixed point of the frame, by one global dispatcher.

#include <cstdint>

#include "engine/foundation/EventWord.h"

constexpr uint32_t kEventRingSize = 32;
constexpr uint32_t kFrameTimerCapacity = 128;
// Delivery passes of one dispatch. A handler that posts again at once (one
// that subscribes anew to an event that posts on subscription) would
// otherwise keep the dispatch going for ever; what is still posted after
// the last pass waits for the next frame.
constexpr uint32_t kDeliveryPassLimit = 32;

// Queues a copy of the event's live subscribers; nothing when it has none.
// A full ring refuses the post with a trace line.
void PostEvent(sEvent& event);
// Calls the handle's receiver back once the script frame counter has
// advanced by frames. A full timer table refuses with a trace line.
void AddFrameTimer(const sCallbackHandle& handle, int32_t frames);
// Delivers the posted events, highest flag byte first, pass after pass
// while handlers post more (at most kDeliveryPassLimit passes), then the
// frame timers that are due.
void DispatchEvents();
// Drops every posted event not yet delivered (the player's input became
// suppressed); frame timers and a delivery in progress are left alone.
void CancelWorldEvents();

// Drops every undelivered event and pending timer and frees both tables;
// until ResetDispatcher, posts and timers are ignored.
void ReleaseDispatcher();
// ReleaseDispatcher, then fresh empty tables.
void ResetDispatcher();

// Events posted and not yet delivered; timers held.
uint32_t PostedEventCount();
uint32_t FrameTimerCount();

// For readers that look without delivering: the posted events in ring
// order (i below PostedEventCount()) and the pending timers in their order
// (i below FrameTimerCount()).
const sEvent& PostedEventAt(uint32_t i);
struct sFrameTimerView {
    const sCallbackHandle& handle;
    int32_t dueFrame;  // the script frame counter value at which it fires
};
sFrameTimerView FrameTimerAt(uint32_t i);

// Dispatches that stopped at the pass limit with events still posted, and
// the script frame of the last one; a reset clears both.
struct sDeferredDeliveries {
    uint32_t count = 0;
    uint32_t lastFrame = 0;
};
sDeferredDeliveries DeferredDeliveries();
