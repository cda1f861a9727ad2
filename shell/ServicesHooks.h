#pragma once
// What the shell tells the services library on this host besides the
// bridge's calls: it drives the library's main queue, tells it the game's
// window, lets it draw its presented windows over each frame and offers it
// the window's pointer events before the game sees them, reports the
// application's life cycle, audio interruptions and game controllers, and,
// in a headless run, plays the player who skips signing in at start-up.
//
// This base does nothing: a shell without the library (the tests of the
// shell alone) runs on it. The application delegate of the game program
// hands out the library's own (ZentrikAppDelegate.h). Main thread only.

#include <cstdint>

#include "platform/host/ControllerSource.h"
#include "services/facade/ApplicationNotifications.h"

enum class ePointerPhase : uint8_t { Down, Move, Up };

class cServicesHooks {
public:
    cServicesHooks() = default;
    virtual ~cServicesHooks() = default;
    cServicesHooks(const cServicesHooks&) = delete;
    cServicesHooks& operator=(const cServicesHooks&) = delete;

    // Every host-loop turn, with the game clock's seconds.
    virtual void RunMainQueue(double /*nowSeconds*/) {}
    // The game window in points and its pixels per point; at start and
    // after every layout.
    virtual void SetMainScreen(double /*width*/, double /*height*/, double /*scale*/) {}
    // After the game's frame, before the present, into the bound
    // framebuffer of this size in pixels.
    virtual void DrawWindows(int32_t /*framebufferWidth*/, int32_t /*framebufferHeight*/) {}
    // Whether those windows, drawn now, would hide the whole game frame.
    virtual bool CoversGameFrame() { return false; }
    // A pointer of the game window in pixels from its top-left corner;
    // true when a screen of the library took it, and then the game does not
    // see it.
    virtual bool PointerEvent(ePointerPhase /*phase*/, int64_t /*pointer*/, double /*x*/, double /*y*/) {
        return false;
    }
    virtual void ApplicationEvent(eApplicationEvent /*event*/) {}
    virtual void AudioInterruption(bool /*began*/) {}
    // The game controllers as the controller poll reads them, by the
    // source's ids: one was connected, one went away, and the elements of
    // one with the extended profile changed (also right after it
    // connected).
    virtual void ControllerConnected(int64_t /*id*/, bool /*extended*/) {}
    virtual void ControllerDisconnected(int64_t /*id*/) {}
    virtual void ControllerChanged(int64_t /*id*/, const sControllerReading& /*reading*/) {}
    // Once a frame of a run with nobody at the screen, after the library's
    // windows were drawn.
    virtual void StepHeadlessPlayer() {}
};
