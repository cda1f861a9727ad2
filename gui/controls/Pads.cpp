#include "gui/controls/Pads.h"

#include <array>
#include <cstddef>
#include <cmath>
#include <cstdlib>

#include "engine/core/FrameCounters.h"
#include "engine/core/Game.h"
#include "engine/peds/Player.h"
#include "gui/controls/GameControllerState.h"
#include "gui/controls/TouchLayer.h"

namespace {

// Direction buttons.
constexpr uint16_t kDirectionMask = 0x00F0;
constexpr int32_t kFirstDirectionButton = 4;
constexpr int32_t kDirectionButtonCount = 4;

// Angles of the direction buttons' combinations, indexed by the held bits
// 4-7 as a 4-bit number (bit 4 right, 5 left, 6 up, 7 down). Opposite
// directions, and three or four at once, give none. Down is 32767: the
// angle is a signed 16-bit number.
constexpr std::array<int16_t, 16> kDirectionAngles = {
    -1,      // none
    16384,   // right
    -16384,  // left (49152)
    -1,      // left + right
    0,       // up
    8192,    // up + right
    -8192,   // up + left (57344)
    -1,      // up, left and right
    32767,   // down
    24576,   // down + right
    -24576,  // down + left (40960)
    -1, -1, -1, -1, -1,
};

// Beyond 0.15 (4.12) on either axis the stick gives a direction:
// |v| > 0.15 x 4096 = 614.4, kept exact as 20 |v| > 3 x 4096.
bool IsBeyondDeadZone(int32_t value) { return int64_t{std::abs(value)} * 20 > int64_t{3} * 4096; }

// Eight 45-degree sectors of the stick angle (degrees, 0 right, 90 up),
// from right counter-clockwise; 337.5 itself falls in none.
int16_t StickSectorAngle(float degrees) {
    constexpr std::array<int16_t, 8> kSectorAngles = {16384, 8192, 0, -8192, -16384, -24576, 32767, 24576};
    if (degrees < 22.5f || degrees > 337.5f) return kSectorAngles[0];
    float upper = 67.5f;
    for (std::size_t sector = 1; sector < kSectorAngles.size(); ++sector, upper += 45.0f) {
        if (degrees < upper) return kSectorAngles[sector];
    }
    return sPadState::kNoDirection;
}

uint16_t Bit(int32_t button) { return static_cast<uint16_t>(1u << button); }

std::array<cMainPad, cMainPad::kPadCount>& Pads() {
    // Made on first use, after the controller record the maps read.
    static std::array<cMainPad, cMainPad::kPadCount> pads = {cMainPad(0), cMainPad(1)};
    return pads;
}

}  // namespace

// --- sPadState ---

uint32_t sPadState::MapInput(uint32_t inputBits) const {
    uint32_t mapped = 0;
    for (int32_t bit = 0; bit < kInputBitCount; ++bit) {
        if ((inputBits & (1u << bit)) != 0) mapped |= inputMasks[static_cast<std::size_t>(bit)];
    }
    return mapped;
}

void sPadState::Update(uint32_t inputBits, int16_t overrideAngle) {
    const uint32_t mapped = MapInput(inputBits);
    if (mapped != 0) Game().SetLastInputFrame(ScriptFrameCounter());
    directionOverride = overrideAngle;

    const auto now = static_cast<uint16_t>((injected | mapped) & kButtonMask);
    injected = 0;
    const uint16_t before = held;
    held = now;
    heldCopy = now;
    justPressed = static_cast<uint16_t>(now & ~before);
    justReleased = static_cast<uint16_t>(before & ~now);
    activeHeld = static_cast<uint16_t>((activeHeld | justPressed) & ~justReleased);
    if (reset != 0) {
        reset = 0;
        justReleased = 0;
        activeHeld = 0;
        justPressed = 0;
    }

    // A press on the update after a tap of the same button is a double
    // press, and closes the window instead of opening a new one.
    doublePress = static_cast<uint16_t>(windowOpen & justPressed);
    for (int32_t button = kTimedButtonCount - 1; button >= 0; --button) {
        const auto b = static_cast<std::size_t>(button);
        const uint16_t bit = Bit(button);
        if ((now & before & bit) != 0 && holdBudget[b] != 0) --holdBudget[b];
        if ((doublePress & bit) != 0) {
            windowCountdown[b] = 0;
        } else if ((justPressed & bit) != 0) {
            windowCountdown[b] = kWindowFrames;
            holdBudget[b] = kHoldBudget;
        }
    }

    windowOpen = 0;
    tap = 0;
    for (int32_t button = kTimedButtonCount - 1; button >= 0; --button) {
        const auto b = static_cast<std::size_t>(button);
        const uint16_t bit = Bit(button);
        if (windowCountdown[b] == 0) continue;
        windowOpen |= bit;
        if (((heldCopy | justPressed) & bit) == 0) tap |= bit;
        const bool released = (heldCopy & bit) == 0;
        windowCountdown[b] = (released || holdBudget[b] == 0) ? 0 : static_cast<uint8_t>(windowCountdown[b] - 1);
    }

    for (int32_t button = kTimedButtonCount - 1; button >= 0; --button) {
        uint8_t& frames = heldFrames[static_cast<std::size_t>(button)];
        const uint16_t bit = Bit(button);
        if ((justPressed & bit) != 0) {
            frames = 0;
        } else if ((heldCopy & bit) == 0) {
            frames = kNotHeld;
        } else if (frames != kNotHeld) {
            ++frames;
        }
    }
    // A held direction keeps the other three from counting as taps.
    for (int32_t direction = 0; direction < kDirectionButtonCount; ++direction) {
        if ((heldCopy & Bit(kFirstDirectionButton + direction)) == 0) continue;
        for (int32_t other = 0; other < kDirectionButtonCount; ++other) {
            if (other == direction) continue;
            const int32_t button = kFirstDirectionButton + other;
            uint8_t& countdown = windowCountdown[static_cast<std::size_t>(button)];
            if (countdown > 1) countdown = 1;
            windowOpen = static_cast<uint16_t>(windowOpen & ~Bit(button));
        }
    }
}

int16_t sPadState::GetDirection() const {
    if (directionOverride != kNoDirection) return directionOverride;
    const GameControllerState& controller = GetGameControllerState();
    if (controller.inUse != 0) {
        if (!IsBeyondDeadZone(controller.leftStickX) && !IsBeyondDeadZone(controller.leftStickY)) return kNoDirection;
        return StickSectorAngle(GetStickAngle(controller));
    }
    return kDirectionAngles[static_cast<std::size_t>((activeHeld & kDirectionMask) >> kFirstDirectionButton)];
}

// --- cMainPad ---

cMainPad::cMainPad(uint32_t index) : mIndex(index) { mControlMap.BindPad(this); }

cMainPad* cMainPad::Get(int32_t index) {
    if (index < 0 || index >= kPadCount) return nullptr;
    return &Pads()[static_cast<std::size_t>(index)];
}

void cMainPad::ResetAll() {
    uint32_t index = 0;
    for (cMainPad& pad : Pads()) {
        sPadState& state = pad.mState;
        state.heldCopy = 0;
        state.activeHeld = 0;
        state.justPressed = 0;
        state.justReleased = 0;
        state.reset = 1;
        pad.mIndex = index++;
        pad.mControlMap.BindPad(&pad);
    }
}

void cMainPad::Update() {
    if (mActive == 0) return;
    mState.Update(TouchControlLayer::OutputBits(), TouchControlLayer::OutputAngle());
}

// --- the game controller's state ---

bool cMainPad::IsControllerInUse() { return GetGameControllerState().inUse != 0; }

int32_t cMainPad::LeftStickX() { return GetGameControllerState().leftStickX; }

int32_t cMainPad::LeftStickY() { return GetGameControllerState().leftStickY; }

bool cMainPad::IsLeftStickDeflected() { return IsBeyondDeadZone(LeftStickX()) || IsBeyondDeadZone(LeftStickY()); }

float cMainPad::RightStickMagnitude() {
    const GameControllerState& controller = GetGameControllerState();
    const float x = static_cast<float>(controller.rightStickX) / 4096.0f;
    const float y = static_cast<float>(controller.rightStickY) / 4096.0f;
    return std::sqrt(x * x + y * y);
}

int32_t cMainPad::LayoutKind() { return GetGameControllerState().controllerType; }

cMainPad& PadOf(const cPlayer& player) { return *cMainPad::Get(player.PadIndex()); }
