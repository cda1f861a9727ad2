#pragma once
// The pad control map: game code asks whether an action of a control layout
// was just pressed rather than testing pad bits. The translation of actions
// into pad bits comes with the pads; until then each layout keeps a
// just-pressed flag per action that the input side sets.
//
// Each layout also holds the pad-button mask of every action: the bits of
// the pad word that stand for it. Scheme 0 is set up at start.

#include <array>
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

    // The mask of an action that no pad button gives.
    static constexpr uint16_t kUnassigned = 0xFFFF;
    using tMasks = std::array<uint16_t, kControlCount>;
    // The layout's action masks; every action unassigned for a layout
    // outside the table.
    static const tMasks& Masks(int32_t controlLayout);
    // Schemes 0 and 1 fill the standard masks, with the controller types 4
    // and 10 (the pad record's control scheme) moving five actions to other
    // buttons; any other scheme leaves every action unassigned. Ignored for
    // a layout outside the table.
    static void Setup(int32_t controlLayout, int32_t scheme);
};

// The control layout of the player's pad; each player has the pad of its own
// index.
int32_t PlayerControlLayout(int32_t player);
