#pragma once
// What the window system tells the game, from SDL's event queue: touches
// (fingers, and the left mouse button as one more finger), the other mouse
// buttons, keys, minimising and restoring, resizing, closing, and audio
// devices coming and going. Each event becomes one call on a target.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/host/GlViewSurface.h"

union SDL_Event;

enum class eHostTouchPhase {
    Began,
    Moved,
    Ended,
};

struct sHostTouch {
    float x;        // drawable pixels, inside the drawable
    float y;
    double uptime;  // when it happened, seconds of system uptime
    float force;    // 0 for the mouse
};

class iHostEventTarget {
public:
    virtual ~iHostEventTarget() = default;

    virtual void OnTouches(eHostTouchPhase phase, std::span<const sHostTouch> touches) = 0;
    // The right (1) and middle (2) mouse buttons; the position as a touch's.
    virtual void OnPointerButton(int32_t button, bool down, const sHostTouch& at) = 0;
    // A key of the game's key table; character 13 for Return, else 0. Held
    // keys do not repeat.
    virtual void OnKey(int32_t key, int32_t character, bool down) = 0;
    virtual void OnMinimised() = 0;
    virtual void OnRestored() = 0;
    virtual void OnResized() = 0;
    // The window was closed, or the process was asked to stop.
    virtual void OnQuit() = 0;
    // An audio device was added or removed after start.
    virtual void OnAudioRouteChanged() = 0;
};

// The game's key number of an SDL scancode; -1 for a key the game does not
// use.
int32_t HostKeyNumber(int32_t scancode);
// The game's key number of a key by SDL's name for it ("W", "Space", "Left",
// "Return", in any case); -1 for a name SDL does not know or a key the game
// does not use.
int32_t HostKeyNumberOfName(std::string_view name);
// The character a key event of the game's key carries: 13 for Return, else 0.
int32_t HostKeyCharacter(int32_t key);

class cHostEvents {
public:
    // surface gives the sizes that turn window positions into pixels.
    explicit cHostEvents(const iGlViewSurface& surface) : mSurface(surface) {}
    ~cHostEvents();
    cHostEvents(const cHostEvents&) = delete;
    cHostEvents& operator=(const cHostEvents&) = delete;

    // Starts SDL's event queue, and its audio devices for route changes
    // (the game goes on without them). False, with a message, when the
    // queue does not start.
    bool Start(std::string& error);

    // Hands every queued event to the target.
    void Pump(iHostEventTarget& target);
    // Waits up to timeoutMs for an event, then pumps.
    void WaitAndPump(int32_t timeoutMs, iHostEventTarget& target);

    // Lets the screen saver blank the display, or holds it off.
    void SetScreenSaverAllowed(bool allowed);

private:
    void Dispatch(const SDL_Event& event, iHostEventTarget& target);
    void DispatchWindowEvent(const SDL_Event& event, iHostEventTarget& target);
    // A window position in points as a touch in drawable pixels.
    sHostTouch TouchAt(float pointX, float pointY, uint32_t timestamp, float force) const;

    const iGlViewSurface& mSurface;
    bool mEventsStarted = false;
    bool mAudioStarted = false;
    bool mMinimised = false;
    bool mLeftButtonDown = false;
    // Unknown until first set: SDL starts with its own choice.
    std::optional<bool> mScreenSaverAllowed;
};
