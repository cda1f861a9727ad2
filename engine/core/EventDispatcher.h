#pragma once
// Posted events and frame timers: game objects post their event words and
// scripts wait a number of frames; both are delivered once per process
// step, at a fixed point of the frame, by one global dispatcher.

#include <cstdint>

#include "engine/foundation/EventWord.h"

constexpr uint32_t kEventRingSize = 32;
constexpr uint32_t kFrameTimerCapacity = 128;

// Queues a copy of the event's live subscribers; nothing when it has none.
// A full ring refuses the post with a trace line.
void PostEvent(sEvent& event);
// Calls the handle's receiver back once the script frame counter has
// advanced by frames. A full timer table refuses with a trace line.
void AddFrameTimer(const sCallbackHandle& handle, int32_t frames);
// Delivers the posted events, highest flag byte first, until none is left,
// then the frame timers that are due.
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
