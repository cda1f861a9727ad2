#pragma once
// Pad input from keys, a game controller and tilt. Once a frame, after the
// touches, the first game controller (ControllerToPad) and then the
// keyboard table (KeysToPad) fill the pad record (GameControllerState.h)
// and the touch control layer's raw pad word. The motion start samples the
// accelerometer of a connected controller into the tilt vector. Main
// thread only.

#include <array>
#include <cstdint>

#include "gui/controls/PlatformInput.h"

struct GameControllerState;
struct sVirtualCursor;

// The motion manager, made at launch; its updates start from the main queue
// once launching has finished (a second start does nothing). Every 0.2 s
// the accelerometer of the first connected controller that has one is
// sampled into OutputAccelertionData; without one the tilt stays 0.
void CreateMotionManager();
void StartMotionUpdates();
// One accelerometer sample, in g.
void OutputAccelertionData(float x, float y, float z);
// The latest sample in m/s^2, as the tilt vector.
void SetTilt(float x, float y, float z);
std::array<float, 3> GetTilt();

// True when the keyboard-pad setting is on, the PDA is not in small-screen
// mode, the HUD does not block it, the touch control layer is not in its
// script layout and the current PDA app is at most 51 and neither 35 nor
// 43. Keys then stand in for the touch controls, touches reach only the
// input table, and the controller is not read.
bool IsKeyboardPadMode();
// The PDA shows a menu (its menu side is in memory): no touch controls are
// up, so a touch or a click there is a tap on what the screen shows, also
// while the keys stand in for the pad; it gives no pad bits.
bool AreTouchesMenuTaps();

// Each frame, after the touches: the controller's state and the keys to the
// pad record.
void ControllerToPad();
void KeysToPad();
// Moves the controller's virtual touch with the stick and presses it with
// the A button, in PDA apps that take a pointer.
void MoveVirtualCursor(sVirtualCursor& cursor, int32_t padBits, float stickX, float stickY);

// Entry index of the pad record's button table; 0 outside it.
uint64_t GetPadValue(const GameControllerState& pad, int32_t index);

// The motion start, the tilt and the cursor's app back to how the process
// starts (tests).
void ResetPadInput();

// The touch control layer's question, answered by IsKeyboardPadMode.
class cKeyboardPadMode final : public iKeyboardPad {
public:
    bool IsKeyboardPadMode() const override { return ::IsKeyboardPadMode(); }
};
