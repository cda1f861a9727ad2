#pragma once
// The hardware keyboard and pointer input state: 100 keys and four pointers
// (fingers and the mouse) of three buttons each. Every button has one of
// four states that move on once a frame at InputState::Advance. The
// platform layer's events are queued and applied in order at the advance,
// and a button changes at most once a frame, so a press and a release that
// arrive together are seen on two frames in a row and none is lost.
// Game thread only.

#include <array>
#include <cstdint>
#include <memory>

// Button states.
constexpr int32_t kKeyStateJustReleased = 0;
constexpr int32_t kKeyStateUp = 1;
constexpr int32_t kKeyStateJustPressed = 2;
constexpr int32_t kKeyStateHeld = 3;

// Key codes 0 to 99; key 0 is the back key the game's callers test.
constexpr int32_t kKeyCount = 100;
constexpr int32_t kPointerCount = 4;
// 0 primary, 1 secondary, 2 third.
constexpr int32_t kPointerButtonCount = 3;

// Event types of InputState::OnEvent, with their records.
constexpr int32_t kInputKeyDown = 1;               // sKeyEvent
constexpr int32_t kInputKeyUp = 2;                 // sKeyEvent
constexpr int32_t kInputPointerMove = 3;           // sPointerMoveEvent
constexpr int32_t kInputPointerButton = 4;         // sPointerButtonEvent
constexpr int32_t kInputControllerButtonDown = 6;  // sControllerButtonEvent
constexpr int32_t kInputControllerButtonUp = 7;    // sControllerButtonEvent

struct sKeyEvent {
    int32_t key;
    int32_t character;
};

struct sPointerMoveEvent {
    int32_t pointer;
    int32_t x;
    int32_t y;
    float extra;  // a finger's pressure
};

struct sPointerButtonEvent {
    int32_t pointer;
    int32_t button;
    int32_t x;
    int32_t y;
    double time;  // game clock seconds
    float extra;
    int32_t newState;  // 2 pressed, 0 released
};

struct sControllerButtonEvent {
    int32_t controller;
    int32_t padType;  // 10 basic gamepad, 9 extended gamepad
    int32_t buttonBit;
};

// One queued button change.
struct sInputEvent {
    int32_t button;
    int32_t newState;  // 2 pressed, 0 released
    int32_t x;
    int32_t y;
    double time;
    float extra;
};
static_assert(sizeof(sInputEvent) == 32);

// The button states of one device, its position and the changes that wait
// for the next advance.
class cInputDevice {
public:
    static constexpr int32_t kMaxButtons = kKeyCount;

    explicit cInputDevice(int32_t buttonCount);

    int32_t ButtonCount() const { return mButtonCount; }
    // -1 for a button outside the device.
    int32_t State(int32_t button) const;

    // Queues a change; the queue grows when it is full.
    void Queue(const sInputEvent& event);
    // 2 becomes 3, 0 and -1 become 1; then the queued changes apply in order
    // until one meets a button that this advance changed already, and wait
    // from there for the next advance.
    void Advance();
    int32_t QueuedCount() const { return mCount; }
    // Frees the queue.
    void FreeQueue();
    // Every button back to its program-start state (0), nothing queued.
    void Reset();

    // As of the last applied change.
    int32_t X() const { return mX; }
    int32_t Y() const { return mY; }
    float Extra() const { return mExtra; }
    // From move events.
    int32_t LatestX() const { return mLatestX; }
    int32_t LatestY() const { return mLatestY; }
    float LatestExtra() const { return mLatestExtra; }
    void SetLatest(int32_t x, int32_t y, float extra);

private:
    int32_t mButtonCount;
    std::array<int32_t, kMaxButtons> mStates{};
    int32_t mX = 0;
    int32_t mY = 0;
    float mExtra = 0.0f;
    int32_t mLatestX = 0;
    int32_t mLatestY = 0;
    float mLatestExtra = 0.0f;
    int32_t mCapacity = 0;
    int32_t mCount = 0;
    std::unique_ptr<sInputEvent[]> mEvents;
};

class InputState {
public:
    // Records the event (types 1 to 4), then hands its type on to the game's
    // platform event sink. Records that name no key, pointer or button of
    // the table, and other types, only go on to the sink.
    static void OnEvent(int32_t type, const void* record);
    // Once a frame: the four pointers, then the keyboard.
    static void Advance();
    // At program exit.
    static void FreeKeyboardQueue();
    static void FreePointerQueues();
    // Every device as at program start (tests).
    static void Reset();
};

// The key's state; every key reads 0 until the first advance. A key code
// outside the table reads as up, so nothing acts on it.
int32_t GetKeyState(int32_t key);
// State 2 or 3.
bool IsKeyDown(int32_t key);
// State 2.
bool IsKeyJustPressed(int32_t key);
// The pointer's position and extra value as of its last applied change;
// false, writing nothing, for a pointer outside the table.
bool GetPointerPosition(int32_t pointer, int32_t& x, int32_t& y, float* extra = nullptr);
// -1 for a pointer or button outside the table.
int32_t GetPointerButtonState(int32_t pointer, int32_t button);
