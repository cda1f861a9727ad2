#pragma once
// Stand-ins for the controls above the engine, answering the engine's input
// seams (engine/peds/PlayerInput.h) with what a test sets, and keeping what
// the engine asked of them.

#include <array>
#include <bitset>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <initializer_list>
#include <vector>

#include "engine/peds/PlayerInput.h"
#include "engine/peds/PlayerListener.h"

// Two pads (indices 0 and 1); other indices answer as no pad.
class cPadInputDouble : public iPadInput {
public:
    struct sPad {
        std::bitset<kPadActionCount> held;
        std::bitset<kPadActionCount> justPressed;
        std::bitset<kPadActionCount> justReleased;
        int16_t direction = kNoPadDirection;
        uint16_t heldButtons = 0;
        uint16_t justPressedButtons = 0;
        uint16_t justReleasedButtons = 0;
        uint16_t injected = 0;
        int32_t scheme = -1;
        int32_t resetMode = -1;
    };

    sPad& Pad(int32_t index) { return mPads.at(static_cast<std::size_t>(index)); }

    // An action as a pad's update leaves it: just pressed (and so held),
    // held since an earlier frame, or just released. The real pads map
    // buttons to actions, and one button can drive several actions; a test
    // names every action it means. The button words show only that some
    // button went down, is held or came up.
    void PressAction(int32_t index, int32_t action) {
        sPad& pad = Pad(index);
        pad.justPressed.set(static_cast<std::size_t>(action));
        pad.justPressedButtons |= kSomeButton;
        HoldAction(index, action);
    }
    void HoldAction(int32_t index, int32_t action) {
        sPad& pad = Pad(index);
        pad.held.set(static_cast<std::size_t>(action));
        pad.heldButtons |= kSomeButton;
    }
    void ReleaseAction(int32_t index, int32_t action) {
        sPad& pad = Pad(index);
        pad.justReleased.set(static_cast<std::size_t>(action));
        pad.justReleasedButtons |= kSomeButton;
        pad.held.reset(static_cast<std::size_t>(action));
        if (pad.held.none()) pad.heldButtons = 0;
    }

    // One frame of a scripted pad: the actions held now, each just pressed
    // when it was not held the frame before and just released when it no
    // longer is.
    void HoldActions(int32_t index, std::initializer_list<int32_t> actions) {
        std::bitset<kPadActionCount> now;
        for (const int32_t action : actions) now.set(static_cast<std::size_t>(action));
        const std::bitset<kPadActionCount> before = Pad(index).held;
        ClearActions(index);
        for (std::size_t action = 0; action < now.size(); ++action) {
            if (now.test(action) && !before.test(action)) PressAction(index, static_cast<int32_t>(action));
            if (now.test(action) && before.test(action)) HoldAction(index, static_cast<int32_t>(action));
            if (!now.test(action) && before.test(action)) ReleaseAction(index, static_cast<int32_t>(action));
        }
    }
    // Nothing held, pressed or released; the direction stays.
    void ClearActions(int32_t index) {
        sPad& pad = Pad(index);
        pad.held.reset();
        pad.justPressed.reset();
        pad.justReleased.reset();
        pad.heldButtons = 0;
        pad.justPressedButtons = 0;
        pad.justReleasedButtons = 0;
    }

    bool IsActionJustPressed(int32_t pad, int32_t action) const override {
        return Has(pad, action) && Find(pad)->justPressed.test(static_cast<std::size_t>(action));
    }
    bool IsActionHeld(int32_t pad, int32_t action) const override {
        return Has(pad, action) && Find(pad)->held.test(static_cast<std::size_t>(action));
    }
    bool IsActionJustReleased(int32_t pad, int32_t action) const override {
        return Has(pad, action) && Find(pad)->justReleased.test(static_cast<std::size_t>(action));
    }
    int16_t ActionDirection(int32_t pad) const override {
        return Find(pad) != nullptr ? Find(pad)->direction : kNoPadDirection;
    }
    uint16_t HeldButtons(int32_t pad) const override { return Find(pad) != nullptr ? Find(pad)->heldButtons : 0; }
    uint16_t JustPressedButtons(int32_t pad) const override {
        return Find(pad) != nullptr ? Find(pad)->justPressedButtons : 0;
    }
    uint16_t JustReleasedButtons(int32_t pad) const override {
        return Find(pad) != nullptr ? Find(pad)->justReleasedButtons : 0;
    }
    bool InjectButtons(int32_t pad, uint16_t buttons) override {
        sPad* found = Find(pad);
        if (found == nullptr) return false;
        found->injected = static_cast<uint16_t>(found->injected | buttons);
        return true;
    }
    void SetupControlMap(int32_t pad, int32_t scheme) override {
        if (sPad* found = Find(pad)) found->scheme = scheme;
    }
    void ResetControlMap(int32_t pad, int32_t mode) override {
        if (sPad* found = Find(pad)) found->resetMode = mode;
    }

private:
    sPad* Find(int32_t pad) {
        return pad >= 0 && pad < static_cast<int32_t>(mPads.size()) ? &mPads[static_cast<std::size_t>(pad)] : nullptr;
    }
    const sPad* Find(int32_t pad) const { return const_cast<cPadInputDouble*>(this)->Find(pad); }
    bool Has(int32_t pad, int32_t action) const {
        return Find(pad) != nullptr && action >= 0 && action < kPadActionCount;
    }

    static constexpr uint16_t kSomeButton = 0x0001;

    std::array<sPad, 2> mPads{};
};

// The game controller as a test sets it: in use or not, its type, its
// sticks and the tilt. The left stick counts as deflected past the engine's
// dead zone, as the controls count it.
class cControllerInputDouble : public iControllerInput {
public:
    bool IsControllerInUse() const override { return inUse; }
    int32_t ControllerType() const override { return type; }
    int32_t LeftStickX() const override { return leftStickX; }
    int32_t LeftStickY() const override { return leftStickY; }
    bool IsLeftStickDeflected() const override { return BeyondDeadZone(leftStickX) || BeyondDeadZone(leftStickY); }
    float RightStickMagnitude() const override { return rightStickMagnitude; }
    bool IsTwinStickLayout() const override { return twinStickLayout; }
    int32_t TiltX() const override { return tiltX; }
    int32_t TiltY() const override { return tiltY; }

    bool inUse = false;
    int32_t type = 0;
    int32_t leftStickX = 0;
    int32_t leftStickY = 0;
    float rightStickMagnitude = 0.0f;
    bool twinStickLayout = false;
    int32_t tiltX = 0;
    int32_t tiltY = 0;

private:
    static bool BeyondDeadZone(int32_t value) {
        return static_cast<float>(std::abs(value)) > kPadStickDeadZone * 4096.0f;
    }
};

// The on-screen controls: the shown byte of each control, and the timers
// started.
class cTouchControlsDouble : public iTouchControls {
public:
    static constexpr int32_t kControlCount = 13;
    struct sTimer {
        int32_t control;
        float seconds;
    };

    uint8_t SetControlEnabled(int32_t control, bool enabled) override {
        if (control < 0 || control >= kControlCount) return 0;
        const uint8_t previous = shown[static_cast<std::size_t>(control)];
        shown[static_cast<std::size_t>(control)] = enabled ? 1 : 0;
        return previous;
    }
    void StartControlTimer(int32_t control, float seconds) override { timers.push_back({control, seconds}); }
    void UpdateThrowPreview() override { ++throwPreviews; }
    bool IsStickAiming(int32_t pad, int32_t vehicleModel) const override {
        return stickAiming && pad == aimingPad && vehicleModel == aimingVehicleModel;
    }

    std::array<uint8_t, kControlCount> shown = [] {
        std::array<uint8_t, kControlCount> bytes{};
        bytes.fill(1);
        return bytes;
    }();
    std::vector<sTimer> timers;
    int32_t throwPreviews = 0;
    bool stickAiming = false;
    int32_t aimingPad = 0;
    int32_t aimingVehicleModel = -1;
};

// The touch picture as a test sets it.
class cTouchInputDouble : public iTouchInput {
public:
    uint8_t SwipeCode() const override { return swipe; }
    bool HasTouchBegun() const override { return began; }
    bool IsDownOnFirstTap() const override { return firstTap; }
    uint32_t ActiveCount() const override { return active; }
    uint32_t DownCount() const override { return down; }
    int16_t X() const override { return x; }
    int16_t Y() const override { return y; }
    sTouchVector Direction() const override { return direction; }
    void ResetGestures() override {
        firstTap = false;
        ++gestureResets;
    }

    uint8_t swipe = 0;
    bool began = false;
    bool firstTap = false;
    uint32_t active = 0;
    uint32_t down = 0;
    int16_t x = 0;
    int16_t y = 0;
    sTouchVector direction{};
    int32_t gestureResets = 0;
};
