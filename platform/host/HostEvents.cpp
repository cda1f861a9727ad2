/*
 * Turns SDL events into calls on a target, translating coordinates, timestamps and key codes on
 * the way. Start must succeed before pumping; after that Pump drains the queue through Dispatch,
 * which hands window events to DispatchWindowEvent. The surface is asked for its sizes at each
 * pointer or finger event, so a resize needs no bookkeeping here. Two flags, for the left button
 * and the minimised window, pair up starts and ends so that the target sees no end without its
 * start.
 */
#include "platform/host/HostEvents.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <array>
#include <string>

#include "platform/host/MediaClock.h"
#include "platform/host/SdlGlWindow.h"

namespace {

// One row of the table that ties a physical key position to the game's number for it. Scancodes do
// not follow the keyboard layout, so the W entry is the same place on every layout.
struct sKeyMapping {
    SDL_Scancode scancode;
    int32_t key;
};

// The keys the game reads, by the numbers its key table gives them.
constexpr std::array<sKeyMapping, 17> kKeys = {{
    {SDL_SCANCODE_ESCAPE, 0},
    {SDL_SCANCODE_P, 1},
    {SDL_SCANCODE_E, 26},
    {SDL_SCANCODE_R, 27},
    {SDL_SCANCODE_W, 29},
    {SDL_SCANCODE_TAB, 40},
    {SDL_SCANCODE_A, 42},
    {SDL_SCANCODE_S, 43},
    {SDL_SCANCODE_D, 44},
    {SDL_SCANCODE_RETURN, 53},
    {SDL_SCANCODE_SPACE, 54},
    {SDL_SCANCODE_Q, 66},
    {SDL_SCANCODE_F, 68},
    {SDL_SCANCODE_UP, 79},
    {SDL_SCANCODE_DOWN, 80},
    {SDL_SCANCODE_LEFT, 81},
    {SDL_SCANCODE_RIGHT, 82},
}};

// Must stay equal to the number the table gives SDL_SCANCODE_RETURN, or Return would lose its
// character.
constexpr int32_t kReturnKey = 53;
constexpr int32_t kReturnCharacter = 13;

// SDL stamps events with its own milliseconds since start; the age of the
// event takes it back to system uptime.
double UptimeOf(uint32_t timestamp) {
    // Unsigned subtraction stays right when the 32-bit tick counter wraps: a stamp of 4294967290
    // read at tick 10 gives an age of 16 ms. An event 250 ms old at uptime 100.0 is dated 99.75.
    const uint32_t age = SDL_GetTicks() - timestamp;
    return HostUptime() - static_cast<double>(age) / 1000.0;
}

// The largest result is extent - 1, the last pixel: with an extent of 800, 800.0 becomes 799.0. An
// extent of 0 would make the upper bound negative, which std::clamp does not permit, so it is
// raised to 0.
float ClampInto(float value, int32_t extent) {
    return std::clamp(value, 0.0f, static_cast<float>(std::max(extent - 1, 0)));
}

}  // namespace

// A linear search is enough for a table this small. Callers test for a negative result, since 0 is
// a real key number (Escape).
int32_t HostKeyNumber(int32_t scancode) {
    for (const sKeyMapping& mapping : kKeys) {
        if (mapping.scancode == scancode) return mapping.key;
    }
    return -1;
}

int32_t HostKeyNumberOfName(std::string_view name) {
    // SDL looks names up in its own tables: no subsystem needs to run.
    const std::string text(name);
    // SDL wants a terminated string, which a string_view does not promise, hence the copy.
    const SDL_Scancode scancode = SDL_GetScancodeFromName(text.c_str());
    return scancode == SDL_SCANCODE_UNKNOWN ? -1 : HostKeyNumber(scancode);
}

int32_t HostKeyCharacter(int32_t key) { return key == kReturnKey ? kReturnCharacter : 0; }

// Gives back only the subsystems that Start got running, in the reverse order of starting them.
cHostEvents::~cHostEvents() {
    if (mAudioStarted) QuitSdlSubSystems(SDL_INIT_AUDIO);
    if (mEventsStarted) QuitSdlSubSystems(SDL_INIT_EVENTS);
}

// The hints are set before the subsystems start, so that they already hold when the first events
// are made.
bool cHostEvents::Start(std::string& error) {
    // The left button is the one touch the mouse makes, and fingers are
    // fingers: neither stands in for the other.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    // The application handles SIGINT and SIGTERM itself, headless too.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_InitSubSystem(SDL_INIT_EVENTS) != 0) {
        error = std::string("cannot start the event queue: ") + SDL_GetError();
        return false;
    }
    mEventsStarted = true;
    // A failure here is remembered but not reported: without audio only the route changes are
    // missing.
    mAudioStarted = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
    // The devices there at start are no route change.
    SDL_PumpEvents();
    // SDL queues an "added" event for each device it finds at start. Pumping first brings them
    // into the queue, where the flush can drop them; the two event types are neighbours, so the
    // range covers just these.
    SDL_FlushEvents(SDL_AUDIODEVICEADDED, SDL_AUDIODEVICEREMOVED);
    return true;
}

void cHostEvents::Pump(iHostEventTarget& target) {
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) Dispatch(event, target);
}

// The wait takes its event out of the queue, so that one is dispatched here and Pump handles the
// rest. After a timeout Pump simply finds what is there, possibly nothing.
void cHostEvents::WaitAndPump(int32_t timeoutMs, iHostEventTarget& target) {
    SDL_Event event;
    if (SDL_WaitEventTimeout(&event, timeoutMs) != 0) Dispatch(event, target);
    Pump(target);
}

void cHostEvents::SetScreenSaverAllowed(bool allowed) {
    // An unset optional equals neither true nor false, so the first call always reaches SDL and
    // later repeats of the same value do not.
    if (mScreenSaverAllowed == allowed) return;
    mScreenSaverAllowed = allowed;
    if (allowed) {
        SDL_EnableScreenSaver();
    } else {
        SDL_DisableScreenSaver();
    }
}

// Scales each axis by pixels per point, then clamps. With 1600 pixels over 800 points, x = 300
// becomes 600, and x = 800 becomes 1600 and is held at 1599.
sHostTouch cHostEvents::TouchAt(float pointX, float pointY, uint32_t timestamp, float force) const {
    const sSurfaceSize pixels = mSurface.DrawableSize();
    const sSurfaceSize points = mSurface.PointSize();
    // A width of 0 points would divide by zero; the factor 1 stands in, and the clamp still bounds
    // the result.
    const float scaleX = points.width > 0 ? static_cast<float>(pixels.width) / static_cast<float>(points.width) : 1.0f;
    const float scaleY = points.height > 0 ? static_cast<float>(pixels.height) / static_cast<float>(points.height) : 1.0f;
    return sHostTouch{ClampInto(pointX * scaleX, pixels.width), ClampInto(pointY * scaleY, pixels.height),
                      UptimeOf(timestamp), force};
}

void cHostEvents::Dispatch(const SDL_Event& event, iHostEventTarget& target) {
    switch (event.type) {
        case SDL_QUIT:
            target.OnQuit();
            break;
        case SDL_WINDOWEVENT:
            DispatchWindowEvent(event, target);
            break;
        case SDL_AUDIODEVICEADDED:
        case SDL_AUDIODEVICEREMOVED:
            target.OnAudioRouteChanged();
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            // SDL repeats key-down events while a key is held; only the first press and the
            // release pass.
            if (event.key.repeat != 0) break;
            const int32_t key = HostKeyNumber(event.key.keysym.scancode);
            if (key < 0) break;
            target.OnKey(key, HostKeyCharacter(key), event.type == SDL_KEYDOWN);
            break;
        }
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            // Mouse events that SDL derives from a finger are dropped, as the finger's own event
            // already makes the touch.
            if (event.button.which == SDL_TOUCH_MOUSEID) break;
            const bool down = event.type == SDL_MOUSEBUTTONDOWN;
            const sHostTouch at = TouchAt(static_cast<float>(event.button.x),
                                          static_cast<float>(event.button.y), event.button.timestamp, 0.0f);
            if (event.button.button == SDL_BUTTON_LEFT) {
                // A release without its press (pressed outside the window)
                // ends no touch.
                if (down == mLeftButtonDown) break;
                mLeftButtonDown = down;
                target.OnTouches(down ? eHostTouchPhase::Began : eHostTouchPhase::Ended, {&at, 1});
            } else if (event.button.button == SDL_BUTTON_RIGHT) {
                target.OnPointerButton(1, down, at);
            } else if (event.button.button == SDL_BUTTON_MIDDLE) {
                target.OnPointerButton(2, down, at);
            }
            break;
        }
        case SDL_MOUSEMOTION: {
            // Movement counts only while the left button is held; plain hovering produces no
            // touch.
            if (!mLeftButtonDown || event.motion.which == SDL_TOUCH_MOUSEID) break;
            const sHostTouch at = TouchAt(static_cast<float>(event.motion.x),
                                          static_cast<float>(event.motion.y), event.motion.timestamp, 0.0f);
            target.OnTouches(eHostTouchPhase::Moved, {&at, 1});
            break;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            // Finger positions come as fractions of the window.
            const sSurfaceSize points = mSurface.PointSize();
            // The fraction is first turned into points because TouchAt expects them: 0.5 across
            // 800 points is 400, which at two pixels a point ends as 800.
            const sHostTouch at = TouchAt(event.tfinger.x * static_cast<float>(points.width),
                                          event.tfinger.y * static_cast<float>(points.height),
                                          event.tfinger.timestamp, event.tfinger.pressure);
            const eHostTouchPhase phase = event.type == SDL_FINGERDOWN     ? eHostTouchPhase::Began
                                          : event.type == SDL_FINGERMOTION ? eHostTouchPhase::Moved
                                                                           : eHostTouchPhase::Ended;
            // Every finger event goes out as a span of one touch, and sHostTouch carries no finger
            // id.
            target.OnTouches(phase, {&at, 1});
            break;
        }
        default:
            break;
    }
}

// OnMinimised and OnRestored alternate by way of mMinimised, so repeated window events cause no
// second call.
void cHostEvents::DispatchWindowEvent(const SDL_Event& event, iHostEventTarget& target) {
    switch (event.window.event) {
        case SDL_WINDOWEVENT_MINIMIZED:
            if (mMinimised) break;
            mMinimised = true;
            target.OnMinimised();
            break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
            // Restored also arrives when a maximised window returns to its normal size, which is
            // no return from being minimised.
            if (!mMinimised) break;
            mMinimised = false;
            target.OnRestored();
            break;
        // SDL sends this for every change of size, whether made by the user or the program.
        // SDL_WINDOWEVENT_RESIZED would only follow it for some, so handling both would report one
        // resize twice.
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            target.OnResized();
            break;
        default:
            // Focus is no lifecycle event.
            break;
    }
}
