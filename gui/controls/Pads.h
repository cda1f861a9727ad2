#pragma once
// The game pads. Game logic reads its input as a pad of 13 buttons with
// held, just-pressed and just-released states, short-press (tap) and
// double-press detection and an eight-way direction. The pad's raw input is
// the touch control layer's output word (into which the layer has already
// merged the hardware keys and game-controller buttons) and angle.
//
// There are two pads, one per player index; only pad 0 is updated, once a
// frame after the touch control layer. Game code rarely tests pad bits
// itself: it asks each pad's control map about actions (PadControlMap.h).

#include <array>
#include <cstddef>
#include <cstdint>

#include "engine/foundation/PadReset.h"
#include "engine/peds/PlayerInput.h"
#include "gui/controls/PadControlMap.h"

class cPlayer;

// One pad's button state. Buttons are bits 0-12 of the pad word; bits 4-7
// are the directions (4 right, 5 left, 6 up, 7 down). Only buttons 0-11
// keep the per-button timing that tap and double press come from.
struct sPadState {
    static constexpr int32_t kInputBitCount = 13;
    static constexpr uint16_t kButtonMask = 0x1FFF;
    static constexpr int32_t kTimedButtonCount = 12;
    static constexpr int16_t kNoDirection = kNoPadDirection;

    // Frames a press keeps its tap window open, and the held frames a press
    // may last and still count as a tap.
    static constexpr uint8_t kWindowFrames = 8;
    static constexpr uint8_t kHoldBudget = 7;
    static constexpr uint8_t kNotHeld = 255;

    using tButtonBytes = std::array<uint8_t, kTimedButtonCount>;

    uint16_t held = 0;
    // The same as held; the per-button counters read this copy.
    uint16_t heldCopy = 0;
    // Set on press, cleared on release and by a reset: the held state the
    // control map's queries test.
    uint16_t activeHeld = 0;
    uint16_t justPressed = 0;
    uint16_t justReleased = 0;
    // Buttons pressed again while their window was still open.
    uint16_t doublePress = 0;
    // Buttons released while their window was open: a short press.
    uint16_t tap = 0;
    uint16_t windowOpen = 0;
    tButtonBytes windowCountdown{};
    // 0 on the frame of the press, +1 per further held frame up to 255;
    // 255 while not held (also before the first update).
    tButtonBytes heldFrames = [] {
        tButtonBytes frames{};
        frames.fill(kNotHeld);
        return frames;
    }();
    tButtonBytes holdBudget{};
    // ORed into the next update's input, then cleared.
    uint16_t injected = 0;
    // The angle that came with the latest input; kNoDirection when none.
    int16_t directionOverride = kNoDirection;
    // The pad bits each input bit produces.
    std::array<uint32_t, kInputBitCount> inputMasks = [] {
        std::array<uint32_t, kInputBitCount> masks{};
        for (int32_t bit = 0; bit < kInputBitCount; ++bit) masks[static_cast<std::size_t>(bit)] = 1u << bit;
        return masks;
    }();
    // Set at start: the next update forgets every button already down, so
    // a button held at start-up counts only once released and pressed again.
    uint8_t reset = 1;

    // The OR of the input masks of the input bits that are set.
    uint32_t MapInput(uint32_t inputBits) const;
    // One frame's input: the raw input bits and the angle that goes with
    // them (kNoDirection when none). Input stamps the game's last-input
    // frame.
    void Update(uint32_t inputBits, int16_t overrideAngle);
    // 16-bit angle (0 up, clockwise); kNoDirection when none. The input's
    // angle first; then, while a game controller drives the game, its left
    // stick in eight sectors (nothing within the dead zone); else the held
    // direction buttons.
    int16_t GetDirection() const;
};

class cMainPad {
public:
    static constexpr int32_t kPadCount = 2;

    // The pad of that index; null for an index other than 0 or 1.
    static cMainPad* Get(int32_t index);
    // The first frame's reset of both pads: no button held or pressed, the
    // reset byte set, indices 0 and 1, each map bound to its own pad.
    static void ResetAll();

    explicit cMainPad(uint32_t index);
    cMainPad(const cMainPad&) = delete;
    cMainPad& operator=(const cMainPad&) = delete;

    // While active: the touch control layer's output word and angle.
    void Update();

    sPadState& State() { return mState; }
    const sPadState& State() const { return mState; }
    uint32_t Index() const { return mIndex; }
    cPadControlMap& ControlMap() { return mControlMap; }
    const cPadControlMap& ControlMap() const { return mControlMap; }
    bool IsActive() const { return mActive != 0; }
    void SetActive(bool active) { mActive = active ? 1 : 0; }

    // The game controller's state as the player tasks read it, from the
    // shell's pad record: whether it drives the game, the left stick (4.12,
    // y positive downwards), the right stick's deflection (0 to about 1.41)
    // and the control layout kind, of which 4 and 10 are the twin-stick
    // kinds.
    static constexpr float kStickDeadZone = kPadStickDeadZone;
    static bool IsControllerInUse();
    static int32_t LeftStickX();
    static int32_t LeftStickY();
    // Either axis of the left stick beyond the dead zone.
    static bool IsLeftStickDeflected();
    static float RightStickMagnitude();
    static bool IsTwinStickLayout() { return LayoutKind() == 4 || LayoutKind() == 10; }

private:
    static int32_t LayoutKind();
    sPadState mState;
    uint32_t mIndex;
    cPadControlMap mControlMap;
    uint8_t mActive = 1;
};

// The pad of the player's pad index: there is always one.
cMainPad& PadOf(const cPlayer& player);

// The engine's first-frame reset, over both pads.
class cMainPadReset final : public iPadReset {
public:
    void ResetPads() override { cMainPad::ResetAll(); }
};
