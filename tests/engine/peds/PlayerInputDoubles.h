#pragma once
// Stand-ins for the controls above the engine, answering the engine's input
// seams (engine/peds/PlayerInput.h) with what a test sets, and keeping what
// the engine asked of them.

#include <array>
#include <bitset>
#include <cstddef>
#include <cstdint>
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

    std::array<sPad, 2> mPads{};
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
