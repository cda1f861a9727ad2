#pragma once
// The pad control map: game code asks whether an action (0-43) is held,
// just pressed or just released rather than testing pad bits. Each pad holds
// one map; the map translates the action into the pad-button mask of its
// control scheme and tests that mask against its pad's state. The touch
// control layer reads the masks the other way round, to know which pad bits
// to produce for an action.

#include <array>
#include <cstdint>

#include "engine/peds/PlayerInput.h"

class cMainPad;

class cPadControlMap {
public:
    static constexpr int32_t kActionCount = 44;
    // The mask of an action that no pad button gives.
    static constexpr uint16_t kUnassigned = 0xFFFF;
    // Schemes 0 and 1 are the standard layout; any other leaves every
    // action unassigned.
    static constexpr int32_t kStandardScheme = 0;
    static constexpr int32_t kNoScheme = 2;
    // The action whose press the direction query ignores while the touch
    // controls aim with a game controller.
    static constexpr int32_t kAimAction = 4;

    using tMasks = std::array<uint16_t, kActionCount>;

    // Scheme 0, bound to no pad until its pad binds it.
    cPadControlMap();

    // Fills the masks for the scheme; controller types 4 and 10 (the game
    // controller record's type) put five actions on other buttons.
    void Setup(int32_t scheme);
    int32_t Scheme() const { return static_cast<int32_t>(mScheme); }
    // kUnassigned for an action outside 0-43.
    uint16_t Mask(int32_t action) const;
    const tMasks& Masks() const { return mMasks; }

    void BindPad(cMainPad* pad) { mPad = pad; }
    const cMainPad* Pad() const { return mPad; }

    // Every query is false for an unassigned action, an action outside the
    // table and a map bound to no pad.
    // Some button of the mask just went down and the whole mask is held.
    bool IsJustPressed(int32_t action) const;
    // The same test; the player's "action pressed" script words use it.
    bool IsActionPressed(int32_t action) const { return IsJustPressed(action); }
    // The whole mask is held.
    bool IsHeld(int32_t action) const;
    // Some button of the mask just came up and none of it is held.
    bool IsJustReleased(int32_t action) const;
    // The pad's direction (PadControlMap's pad, sPadState::GetDirection),
    // or none while the touch controls aim with a game controller and the
    // aim action was just pressed.
    int16_t GetDirection() const;

    // Forgets every button of its pad that is held or changed this frame,
    // so no action reads held, pressed or released until its buttons are
    // pressed again. The mode is kept for whoever reset it.
    static constexpr int32_t kNoResetMode = -1;
    void Reset(int32_t mode);
    int32_t LastResetMode() const { return mLastResetMode; }

private:
    uint32_t mScheme = kNoScheme;
    tMasks mMasks{};
    cMainPad* mPad = nullptr;
    int32_t mLastResetMode = kNoResetMode;
};
