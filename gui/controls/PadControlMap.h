#pragma once
// The pad control map: game code asks whether an action of a control layout
// was triggered, just pressed, just released or is held rather than testing
// pad bits. Each pad record holds the control map of its own layout. The
// translation of pad bits into action states comes with the pads; until
// then the input side (and a test) sets each state of each action, and the
// map keeps what it was told.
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

    // The four states the map answers for each action.
    enum class eState : uint8_t { kTriggered, kJustPressed, kJustReleased, kHeld };

    // The map of a layout (0 .. kLayoutCount - 1).
    explicit cPadControlMap(int32_t controlLayout) : mLayout(controlLayout) {}

    int32_t Layout() const { return mLayout; }

    // All false for an action outside the table.
    bool IsTriggered(int32_t action) const { return Test(eState::kTriggered, action); }
    bool IsJustPressed(int32_t action) const { return Test(eState::kJustPressed, action); }
    bool IsJustReleased(int32_t action) const { return Test(eState::kJustReleased, action); }
    bool IsHeld(int32_t action) const { return Test(eState::kHeld, action); }
    // The input side's report of one state; ignored for an action outside
    // the table.
    void Set(eState state, int32_t action, bool on);

    // Bit n set while action n was just pressed (just released) this frame;
    // 0 when no action was.
    uint64_t PressedEdges() const { return Bits(eState::kJustPressed); }
    uint64_t ReleasedEdges() const { return Bits(eState::kJustReleased); }

    // Every action state clears; the mode is kept for the layout code that
    // comes with the pads (kNoResetMode until the first reset).
    static constexpr int32_t kNoResetMode = -1;
    void Reset(int32_t mode);
    int32_t LastResetMode() const { return mLastResetMode; }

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

private:
    static constexpr int32_t kStateCount = 4;

    bool Test(eState state, int32_t action) const;
    uint64_t Bits(eState state) const { return mStates[static_cast<uint8_t>(state)]; }

    int32_t mLayout;
    int32_t mLastResetMode = kNoResetMode;
    // One bit per action for each state.
    std::array<uint64_t, kStateCount> mStates{};
};

// The control layout of the player's pad; each player has the pad of its own
// index.
int32_t PlayerControlLayout(int32_t player);
