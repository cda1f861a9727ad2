#pragma once
// The game's one sink for what the platform tells it. Only the pause and the
// resume act; every other event is taken and ignored.

#include <cstdint>

#include "gui/controls/PlatformInput.h"

enum : int32_t {
    kPlatformEventTerminate = 0,
    kPlatformEventControllerKind = 5,  // controller slot 0 changed kind
    kPlatformEventPause = 8,           // the application went to the background
    kPlatformEventResume = 9,          // it came back
    kPlatformEventMemoryWarning = 20,
    kPlatformEventNetworkStatus = 25,
    kPlatformEventAudioRoute = 28,
    // 1 to 4, 6 and 7 are the input state's event types, passed on after
    // the table recorded them.
};

// Main thread only.
void OnPlatformEvent(int32_t event);

// Sees every event as it arrives; a test or a profiler watches the shell
// through it; null stops watching.
using PlatformEventObserver = void (*)(int32_t event);
void SetPlatformEventObserver(PlatformEventObserver observer);

// Where the input state passes its events on: OnPlatformEvent.
class cPlatformEventForwarder final : public iPlatformEventSink {
public:
    void OnPlatformEvent(int32_t event) override { ::OnPlatformEvent(event); }
};
