#pragma once
// The pad control map: game code asks whether an action of a control layout
// was just pressed rather than testing pad bits. The translation of actions
// into pad bits comes with the pads; until then each layout keeps a
// just-pressed flag per action that the input side sets.

#include <cstdint>

// The action that pauses the game.
constexpr int32_t kPauseControl = 35;

class cPadControlMap {
public:
    static constexpr int32_t kLayoutCount = 2;
    static constexpr int32_t kControlCount = 44;

    // False for a layout or control outside the table.
    static bool IsJustPressed(int32_t controlLayout, int32_t control);
    // Ignored for a layout or control outside the table.
    static void SetJustPressed(int32_t controlLayout, int32_t control, bool on);
};

// The control layout of the player's pad; each player has the pad of its own
// index.
int32_t PlayerControlLayout(int32_t player);
