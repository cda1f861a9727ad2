#pragma once
// The game-controller poll: once a frame, before the game's frame, every
// connected controller (up to four, in the order they connected) is read
// into the controller table: its kind, a word of button bits and six axes
// per slot. Button changes go to the game's input state as button events;
// the pad mapping and the movie's skip test read the table through
// IsPadButtonDown and GetPadAxis. Main thread only.

#include <array>
#include <cstdint>

class iControllerSource;

enum : int32_t {
    kControllerSlots = 4,

    // Slot kinds.
    kControllerKindNone = 0,
    kControllerKindBasic = 1,
    kControllerKindExtended = 2,

    // Button bits; 5, 12 and 13 are never set.
    kPadBitA = 0,
    kPadBitB = 1,
    kPadBitX = 2,
    kPadBitY = 3,
    kPadBitPause = 4,
    kPadBitLeftShoulder = 6,
    kPadBitRightShoulder = 7,
    kPadBitDpadUp = 8,
    kPadBitDpadDown = 9,
    kPadBitDpadLeft = 10,
    kPadBitDpadRight = 11,

    // GetPadAxis numbers.
    kPadAxisLeftX = 64,
    kPadAxisLeftY = 65,  // positive downwards
    kPadAxisRightX = 66,
    kPadAxisRightY = 67,  // positive downwards
    kPadAxisLeftTrigger = 68,
    kPadAxisRightTrigger = 69,

    // Pad type codes of the button events.
    kPadTypeBasic = 10,
    kPadTypeExtended = 9,
};

struct sControllerSlot {
    int32_t kind = kControllerKindNone;
    int32_t buttons = 0;
    std::array<float, 6> axes{};  // by axis number - 64
    bool pausePressed = false;    // set by a pause press, taken by the next poll
};

// True when SDL's game-controller subsystem runs (or a test source is in
// place).
bool IsGameControllerSupported();
// Starts SDL's controllers and empties the table; returns whether
// controllers can be used. At wake-up.
bool InitGameControllers();
// Lets go of the controllers and SDL's subsystem.
void ShutdownGameControllers();
void PollGameControllers();
float GetPadAxis(int32_t slot, int32_t axis);
// The pad type code of a slot kind.
int32_t PadTypeCode(int32_t kind);
const sControllerSlot& GetControllerSlot(int32_t slot);

// The source of the controllers and of the tilt: SDL's, or the one a test
// or a scripted run (InputScriptPlayer.h) installs (null: SDL's again;
// InitGameControllers then starts it).
iControllerSource* GetControllerSource();
void SetControllerSourceForTest(iControllerSource* source);

// Named like the script command it serves, so kept apart from it.
namespace IOS {
// False unless controllers are supported, slot is 0 to 3 and bit 0 to 31
// is set in the slot's buttons.
bool IsPadButtonDown(int32_t slot, int32_t bit);
}  // namespace IOS
