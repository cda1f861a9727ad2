#pragma once
// The game's input table: the hardware keyboard's 100 keys and four pointers
// (fingers and the mouse) of three buttons each, as the states of Keyboard.h
// (0 just released, 1 up, 2 just pressed, 3 held; -1 counts as 0). The
// platform layer's input events set them and the table moves them on once a
// frame. A button changes at most once a frame: a change that arrives after
// the button already changed waits for the next advance, so a press and a
// release that come together are seen on two frames in a row and none is
// lost.

#include <array>
#include <cstddef>
#include <cstdint>

// Event types of PostInputEvent, with their records.
constexpr int32_t kInputKeyDown = 1;                // sKeyEvent
constexpr int32_t kInputKeyUp = 2;                  // sKeyEvent
constexpr int32_t kInputPointerMove = 3;            // sPointerMoveEvent
constexpr int32_t kInputPointerButton = 4;          // sPointerButtonEvent
constexpr int32_t kInputControllerButtonDown = 6;   // sControllerButtonEvent
constexpr int32_t kInputControllerButtonUp = 7;     // sControllerButtonEvent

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
    int32_t button;  // 0 primary, 1 secondary, 2 third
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

constexpr int32_t kPointerCount = 4;
constexpr int32_t kPointerButtonCount = 3;

// The button states of one device, with the changes that wait for the next
// frame.
class cInputDevice {
public:
    static constexpr int32_t kMaxButtons = 100;
    // Changes that can wait at once; one more in the same frame is dropped.
    static constexpr int32_t kQueueCapacity = 16;

    explicit cInputDevice(int32_t buttonCount) : mButtonCount(buttonCount) {}

    int32_t ButtonCount() const { return mButtonCount; }
    // The caller keeps button within the device.
    int32_t State(int32_t button) const { return mStates[static_cast<std::size_t>(button)]; }
    void SetState(int32_t button, int32_t state) { mStates[static_cast<std::size_t>(button)] = state; }

    // A press (2) or a release (0): applied now unless the button already
    // changed in this frame; a press of a held button or a release of one
    // that is up is dropped.
    void Change(int32_t button, int32_t newState);
    // 2 becomes 3, 0 and -1 become 1, then waiting changes apply in order
    // until one meets a button that this advance changed already.
    void Advance();
    // Every button back to its program-start state (0) and nothing waiting.
    void Reset();

    int32_t X() const { return mX; }
    int32_t Y() const { return mY; }
    float Extra() const { return mExtra; }
    void SetPosition(int32_t x, int32_t y, float extra) {
        mX = x;
        mY = y;
        mExtra = extra;
    }

private:
    struct sChange {
        int32_t button;
        int32_t newState;
    };
    // Applies the change when the button's state allows; false when the
    // button has changed in this frame already.
    bool Apply(const sChange& change);

    int32_t mButtonCount;
    std::array<int32_t, kMaxButtons> mStates{};
    int32_t mX = 0;
    int32_t mY = 0;
    float mExtra = 0.0f;
    std::array<sChange, kQueueCapacity> mQueue{};
    int32_t mQueued = 0;
};

// Records the event, then hands its type on to the game's platform event
// sink (OnPlatformEvent). Types other than 1 to 4, and records that name no
// key, pointer or button of the table, only go on to the sink.
void PostInputEvent(int32_t type, const void* record);
// Once a frame, after the frame is shown.
void AdvanceInputFrame();

// The pointer's position and extra value; false, writing nothing, for a
// pointer outside the table.
bool GetTouchPosition(int32_t pointer, int32_t& x, int32_t& y, float* extra = nullptr);
// -1 for a pointer or button outside the table.
int32_t GetTouchState(int32_t pointer, int32_t button);

// True while the text the input module shares with the shell is non-empty;
// nothing sets that text, so it stays false.
bool IsBridgeStringSet();

// The keyboard's states, which Keyboard.h reads and writes.
cInputDevice& KeyboardDevice();
// Every device as at program start.
void ResetInputTable();
