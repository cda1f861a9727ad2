#pragma once
// The input of a scripted run: for each game frame, the keys, touches and
// game-controller buttons and axes the window would have handed the shell,
// as a small text file written by hand.
//
// One line per input, in the order of their frames; "#" starts a comment
// that runs to the end of the line, and blank lines are skipped. A line
// begins with the frame it happens in, or a span of frames "FROM-TO" (both
// included) over which it holds:
//
//   FRAME key NAME down|up        a key of the game's key table, by SDL's
//   FROM-TO key NAME              name ("W", "Space", "Left", "Return")
//   FRAME touch down|move|up X Y  one finger, in points of the view
//   FRAME controller connect basic|extended
//   FRAME controller disconnect
//   FRAME button NAME PRESSURE    A, B, X, Y, LeftShoulder, RightShoulder,
//   FROM-TO button NAME [PRESSURE]  DpadUp, DpadDown, DpadLeft, DpadRight
//                                 (0 to 1; a span presses fully unless told)
//   FRAME button Pause            one press of the pause button
//   FRAME axis NAME VALUE         LeftX, LeftY, RightX, RightY (-1 to 1, y
//   FROM-TO axis NAME VALUE       downwards), LeftTrigger, RightTrigger (0 to
//                                 1); a span puts the axis back to 0 after
//
// A single-frame line sets what it names from that frame on; a span presses
// (or sets) before its first frame and lets go before the frame after its
// last. Frames count from 1. Buttons and axes need a controller connected on
// an earlier line. The player (InputScriptPlayer.h) decides where frame 1
// falls.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/host/ControllerSource.h"

class cInputScript {
public:
    enum class eKind : uint8_t {
        kKey,            // code: the game's key number; down
        kTouch,          // phase: 0 down, 1 move, 2 up; x, y
        kConnect,        // extended
        kDisconnect,
        kButton,         // code: eControllerButton; value: the pressure
        kPause,          // one press of the pause button
        kAxis,           // code: eControllerAxis; value
    };
    enum : uint8_t { kTouchDown = 0, kTouchMove = 1, kTouchUp = 2 };

    // One input, delivered before its frame; inputs of one frame keep the
    // order of their lines.
    struct sFrameEvent {
        int32_t frame = 0;
        eKind kind = eKind::kKey;
        int32_t code = 0;
        bool down = false;      // a key's press (or release)
        bool extended = false;  // a connected controller's profile
        uint8_t phase = kTouchDown;
        float x = 0.0f;  // a touch, in points of the view
        float y = 0.0f;
        float value = 0.0f;  // a button's pressure or an axis's value
        int32_t line = 0;    // of the script, for messages
    };

    // The script of text; false with "line N: why" (the first fault).
    bool Parse(std::string_view text, std::string& error);
    // The script of the file at path; false with the reason, which names it.
    bool Load(const std::string& path, std::string& error);

    // Sorted by frame, a frame's inputs in the order of their lines.
    std::span<const sFrameEvent> Events() const { return mEvents; }
    // The last frame any input falls in; 0 for an empty script.
    int32_t LastFrame() const { return mEvents.empty() ? 0 : mEvents.back().frame; }

private:
    std::vector<sFrameEvent> mEvents;
};

// The controller names of the script: the button or axis, or -1.
int32_t InputScriptButton(std::string_view name);
int32_t InputScriptAxis(std::string_view name);
