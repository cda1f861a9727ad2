/*
 * Fills the pad record and the raw pad word from either the controller or the keyboard, and runs
 * the accelerometer on a timer of its own. IsKeyboardPadMode picks the source: ControllerToPad
 * clears the raw word and returns early in that mode, KeysToPad returns early outside it, so the
 * clearing call has to come first in the frame. Tilt samples wait in gPadInput until
 * ControllerToPad copies them into the record. It also passes its button bits and left stick to
 * MoveVirtualCursor, which turns them into a touch for the PDA apps that take a pointer.
 */
#include "shell/PadInput.h"

#include <algorithm>
#include <cmath>

#include "engine/peds/Player.h"
#include "gui/controls/GameControllerState.h"
#include "gui/controls/InputState.h"
#include "gui/controls/PadControlMap.h"
#include "gui/controls/Pads.h"
#include "gui/controls/TouchLayer.h"
#include "gui/controls/TouchState.h"
#include "gui/frontend/Settings.h"
#include "gui/hud/Hud.h"
#include "gui/pda/Pda.h"
#include "gui/pda/PdaApp.h"
#include "platform/base/EnginePlatform.h"
#include "platform/host/ControllerSource.h"
#include "shell/Application.h"
#include "shell/GameControllers.h"
#include "shell/GlView.h"

namespace {

// Pad word bits.
constexpr uint32_t kPadA = 0x001;
constexpr uint32_t kPadB = 0x002;
constexpr uint32_t kPadAction = 0x004;
constexpr uint32_t kPadStart = 0x008;
constexpr uint32_t kPadRight = 0x010;
constexpr uint32_t kPadLeft = 0x020;
constexpr uint32_t kPadUp = 0x040;
constexpr uint32_t kPadDown = 0x080;
constexpr uint32_t kPadRightShoulder = 0x100;
constexpr uint32_t kPadLeftShoulder = 0x200;
constexpr uint32_t kPadX = 0x400;
constexpr uint32_t kPadY = 0x800;

// Action words of the player's control layout the pad takes bits from.
constexpr int32_t kActionFireOnFoot = 2;
constexpr int32_t kActionShoulderTurn = 12;
constexpr int32_t kActionAccelerate = 28;
constexpr int32_t kActionBrake = 29;
constexpr int32_t kActionHandbrake = 30;

// Touch slot 0's buttons as the keyboard column reads them.
constexpr int32_t kTouchPrimary = 0;
constexpr int32_t kTouchSecondary = 1;
constexpr int32_t kTouchThird = 2;

// The triggers are analog; from this value up one counts as a pressed button, so 0.9 presses and
// 0.8 does not.
constexpr float kTriggerPressed = 0.88f;
constexpr float kStickAsDpad = 0.15f;
// Apps in which the left stick also acts as the direction pad.
constexpr int32_t kStickDpadApps[] = {32, 35, 36};
constexpr int32_t kStickDpadPdaMode = 3;

// The highest PDA app id that does not take the controller's pointer, and
// the two below it that do.
constexpr int32_t kLastTouchControlApp = 51;
constexpr int32_t kPointerApps[] = {35, 43};
constexpr int32_t kCursorCentreApp = 58;
constexpr int32_t kSlowCursorApp = 72;
constexpr int32_t kCursorTouchId = 1;
constexpr int32_t kCursorHomeX = 512;
constexpr int32_t kCursorHomeY = 384;
constexpr float kCursorFullSpeed = 29.0f;

constexpr double kMotionInterval = 0.2;
constexpr float kGravity = 9.8f;
constexpr float kFlipAcceleration = 5.0f;

struct sPadInputState {
    bool motionManager = false;
    bool motionStarted = false;
    std::array<float, 3> tilt{};
    // Which way round the device was last held, kept between samples because a nearly level one
    // does not tell.
    bool tiltFlipped = false;
    // The app the cursor was last placed for; a change of app sends it back to its home point.
    int32_t cursorApp = -1;
};
sPadInputState gPadInput;

// Fixed point with 4096 to one, rounded to the nearest: 0.5 gives 2048 and -1 gives -4096.
int32_t ToFixed(float value) { return static_cast<int32_t>(std::lround(value * 4096.0f)); }

bool KeyHeld(int32_t key) { return IsKeyDown(key); }

bool TouchHeld(int32_t button) { return GetPointerButtonState(0, button) == kKeyStateHeld; }

bool IsPlayerInVehicle() {
    const cEntity* ped = PlayerTable().Get(0);
    return ped != nullptr && GetPedVehicle(*ped) != nullptr;
}

// The pad bits of an action of the player's control map; none without a
// player or for an unassigned action (whose all-ones mask would press
// every button).
uint32_t ActionBits(int32_t action) {
    const cPlayer* player = PlayerTable().Get(0);
    if (player == nullptr) return 0u;
    const uint16_t mask = PadOf(*player).ControlMap().Mask(action);
    return mask == cPadControlMap::kUnassigned ? 0u : mask;
}

// PDA apps up to 51 (but 35 and 43) show the touch controls, not a pointer.
bool IsTouchControlApp(int32_t appId) {
    // So 51 gives true, while 43 and 52 give false.
    return appId <= kLastTouchControlApp && std::find(std::begin(kPointerApps), std::end(kPointerApps), appId) ==
                                                std::end(kPointerApps);
}

int32_t CursorSpeed(float stick) {
    if (stick == 0.0f) return 0;
    const float magnitude = std::fabs(stick);
    // Small deflections are damped for fine aiming, and both formulas give about 0.7 at 0.35, so
    // the speed does not jump there. A stick at 0.3 moves 0.3 * 29 * 0.6 = 5.2, cut to 5 units a
    // call; at 0.5 the factor is 0.769 and the result 11. At 0.1 the product is below one and the
    // cursor stays put.
    const float factor = magnitude < 0.35f ? 2.0f * magnitude : 0.53846f + 0.46154f * magnitude;
    return static_cast<int32_t>(stick * kCursorFullSpeed * factor);
}

void SampleAccelerometer() {
    std::array<float, 3> g{};
    if (iControllerSource* source = GetControllerSource(); source != nullptr && source->ReadAccelerometer(g)) {
        OutputAccelertionData(g[0], g[1], g[2]);
    }
    // Posts itself again even when nothing was read, so a controller connected later is picked up
    // without another start.
    DispatchAfter(kMotionInterval, SampleAccelerometer);
}

}  // namespace

void CreateMotionManager() { gPadInput.motionManager = true; }

void StartMotionUpdates() {
    // Each start would begin its own chain of samples, hence the guard. A call before
    // CreateMotionManager leaves motionStarted unset, so a later one can still start.
    if (!gPadInput.motionManager || gPadInput.motionStarted) return;
    gPadInput.motionStarted = true;
    DispatchAfter(kMotionInterval, SampleAccelerometer);
}

// The device's x and y change places in the tilt, and both are negated while it is held the other
// way round. The two thresholds leave a gap in which the last orientation holds. At x = -0.6, ax
// is -5.88: the tilt flips and its y becomes 5.88. Back at x = -0.3 it is still flipped, giving
// 2.94; only above about 0.51 g does it turn back.
void OutputAccelertionData(float x, float y, float z) {
    const float ax = kGravity * x;
    const float ay = kGravity * y;
    const float az = kGravity * z;
    if (ax < -kFlipAcceleration && !gPadInput.tiltFlipped) {
        gPadInput.tiltFlipped = true;
    }
    if (ax > kFlipAcceleration && gPadInput.tiltFlipped) {
        gPadInput.tiltFlipped = false;
        SetTilt(ay, ax, az);
        return;
    }
    if (gPadInput.tiltFlipped) {
        SetTilt(-ay, -ax, az);
    } else {
        SetTilt(ay, ax, az);
    }
}

void SetTilt(float x, float y, float z) { gPadInput.tilt = {x, y, z}; }

std::array<float, 3> GetTilt() { return gPadInput.tilt; }

bool IsKeyboardPadMode() {
    const Gui::cPda& pda = Pda();
    // The map blocks the keyboard pad through the HUD's flag, the open weapon
    // wheel through the controller record's: both want the touches.
    return IsKeyboardPadSettingOn() && !pda.IsSmallScreenMode() && !IsKeyboardPadBlocked() &&
           GetGameControllerState().weaponWheelOpen == 0 && TouchControlLayer::Mode() != TouchControlLayer::kScriptMode &&
           IsTouchControlApp(pda.GetCurrentAppId());
}

bool AreTouchesMenuTaps() { return Pda().MemoryModel() == Gui::cPda::kMenuModel; }

void KeysToPad() {
    if (!IsKeyboardPadMode()) return;
    uint32_t bits = 0;
    const bool touchesArePad = !AreTouchesMenuTaps();
    if (KeyHeld(54)) bits |= kPadA;
    if (touchesArePad && TouchHeld(kTouchPrimary)) bits |= kPadB;
    if (KeyHeld(26)) bits |= kPadAction;
    if (KeyHeld(53) || KeyHeld(40)) bits |= kPadStart;
    if (KeyHeld(82)) bits |= kPadRight;
    if (KeyHeld(81)) bits |= kPadLeft;
    if (KeyHeld(79)) bits |= kPadUp;
    if (KeyHeld(80)) bits |= kPadDown;
    if (touchesArePad && TouchHeld(kTouchSecondary)) bits |= kPadRightShoulder;
    if (KeyHeld(66) || (touchesArePad && TouchHeld(kTouchThird))) bits |= kPadLeftShoulder;
    if (KeyHeld(68)) bits |= kPadX;
    if (KeyHeld(27)) bits |= kPadY;
    if (IsPlayerInVehicle()) {
        // Keys 29 and 43 also move the stick below, on foot as well; in a vehicle they press the
        // pedals on top of that, through whatever buttons the player's layout assigns.
        if (KeyHeld(29)) bits |= ActionBits(kActionAccelerate);
        if (KeyHeld(43)) bits |= ActionBits(kActionBrake);
    }
    TouchControlLayer::AddRawPadBits(bits);

    // With both keys of a pair held the first one wins: 42 and 44 together give -1, not 0.
    const float x = KeyHeld(42) ? -1.0f : (KeyHeld(44) ? 1.0f : 0.0f);
    const float y = KeyHeld(29) ? -1.0f : (KeyHeld(43) ? 1.0f : 0.0f);
    GameControllerState& pad = GetGameControllerState();
    // Claims the record only when no input holds it, so the control type of a source already in
    // use is kept.
    if (pad.inUse == 0) {
        pad.controllerType = 0;
        pad.inUse = 1;
    }
    pad.leftStickX = ToFixed(x);
    pad.leftStickY = ToFixed(y);
    // While this touch button is held, the keys steer the right stick along with the left.
    if (touchesArePad && TouchHeld(kTouchThird)) {
        pad.rightStickX = pad.leftStickX;
        pad.rightStickY = pad.leftStickY;
    }
}

void ControllerToPad() {
    // Comes before the mode test, because KeysToPad only adds bits: without it, last frame's keys
    // would stay pressed.
    TouchControlLayer::ClearRawPadBits();
    if (IsKeyboardPadMode()) return;

    const auto down = [](int32_t bit) { return IOS::IsPadButtonDown(0, bit); };
    uint32_t bits = 0;
    if (down(kPadBitA)) bits |= kPadA;
    if (down(kPadBitB)) bits |= kPadB;
    if (down(kPadBitPause) || IsKeyJustPressed(1)) bits |= kPadStart;
    if (down(kPadBitDpadRight)) bits |= kPadRight;
    if (down(kPadBitDpadLeft)) bits |= kPadLeft;
    if (down(kPadBitDpadUp)) bits |= kPadUp;
    if (down(kPadBitDpadDown)) bits |= kPadDown;
    if (down(kPadBitRightShoulder)) bits |= kPadRightShoulder;
    if (down(kPadBitLeftShoulder)) bits |= kPadLeftShoulder;
    if (down(kPadBitX)) bits |= kPadX;
    if (down(kPadBitY)) bits |= kPadY;

    const float leftX = GetPadAxis(0, kPadAxisLeftX);
    const float leftY = GetPadAxis(0, kPadAxisLeftY);
    const float rightX = GetPadAxis(0, kPadAxisRightX);
    const float rightY = GetPadAxis(0, kPadAxisRightY);
    const float leftTrigger = GetPadAxis(0, kPadAxisLeftTrigger);
    const float rightTrigger = GetPadAxis(0, kPadAxisRightTrigger);

    const Gui::cPda& pda = Pda();
    const int32_t appId = pda.GetCurrentAppId();
    if (std::find(std::begin(kStickDpadApps), std::end(kStickDpadApps), appId) != std::end(kStickDpadApps) ||
        pda.Mode() == kStickDpadPdaMode) {
        // These add to the real direction buttons, and a diagonal sets two bits: x = 0.2 with y =
        // -0.5 gives right and up. Negative y is up.
        if (leftY < -kStickAsDpad) bits |= kPadUp;
        if (leftY > kStickAsDpad) bits |= kPadDown;
        if (leftX < -kStickAsDpad) bits |= kPadLeft;
        if (leftX > kStickAsDpad) bits |= kPadRight;
    }

    GameControllerState& pad = GetGameControllerState();
    // With types 4 and 10 the triggers and the shoulder turn add no buttons, though the analog
    // values are still stored below. The type is the one from before this call, as a takeover is
    // only written further down.
    if (pad.controllerType != 4 && pad.controllerType != 10) {
        const bool inVehicle = IsPlayerInVehicle();
        if (rightTrigger >= kTriggerPressed) bits |= ActionBits(inVehicle ? kActionAccelerate : kActionFireOnFoot);
        if (leftTrigger >= kTriggerPressed && inVehicle) bits |= ActionBits(kActionHandbrake);
        // Reads the direction buttons themselves and not the collected bits, so a stick acting as
        // direction pad does not set off the turn.
        if (!inVehicle && down(kPadBitRightShoulder) && (down(kPadBitDpadLeft) || down(kPadBitDpadRight))) {
            bits |= ActionBits(kActionShoulderTurn);
        }
    }
    TouchControlLayer::AddRawPadBits(bits);

    // Which input drives the game is left to the pad record: a controller
    // takes over from the touch controls when a button of it is pressed,
    // with its pad type code as the control scheme, the way keys take over
    // with scheme 0.
    const sControllerSlot& slot = GetControllerSlot(0);
    if (pad.inUse == 0 && slot.kind != kControllerKindNone && slot.buttons != 0) {
        pad.controllerType = PadTypeCode(slot.kind);
        pad.inUse = 1;
    }

    // The triggers are stored as plain floats, unlike the sticks and the tilt, which are stored in
    // fixed point.
    pad.leftTrigger = leftTrigger;
    pad.rightTrigger = rightTrigger;
    pad.leftStickX = ToFixed(leftX);
    pad.leftStickY = ToFixed(leftY);
    pad.rightStickX = ToFixed(rightX);
    pad.rightStickY = ToFixed(rightY);
    // Called whether or not the app takes a pointer, because a touch still held from the previous
    // app has to be ended there.
    MoveVirtualCursor(pad.cursor, static_cast<int32_t>(bits), leftX, leftY);
    const std::array<float, 3> tilt = GetTilt();
    pad.tiltX = ToFixed(tilt[0]);
    pad.tiltY = ToFixed(tilt[1]);
    pad.tiltZ = ToFixed(tilt[2]);
}

// Plays the A button as a touch with its own id: pressing begins it, holding moves it and
// releasing ends it. cursor.down remembers that a begin was sent, so each begin gets one end and a
// held button does not begin again.
void MoveVirtualCursor(sVirtualCursor& cursor, int32_t padBits, float stickX, float stickY) {
    const Gui::cPda& pda = Pda();
    const int32_t appId = pda.GetCurrentAppId();
    if (appId != gPadInput.cursorApp) {
        cursor.x = kCursorHomeX;
        cursor.y = kCursorHomeY;
        gPadInput.cursorApp = appId;
    }
    const Gui::cPdaApp* app = pda.GetCurrentApp();
    // There may be no current app, in which case the app id alone decides.
    if (IsTouchControlApp(appId) || (app != nullptr && app->NoPointerWord() != 0)) {
        if (cursor.down) {
            cursor.down = false;
            TouchState().OnTouchEnd(kCursorTouchId, cursor.x, cursor.y);
        }
        return;
    }

    int32_t speedX = CursorSpeed(stickX);
    int32_t speedY = CursorSpeed(stickY);
    if (appId == kSlowCursorApp) {
        // Integer division drops the fraction towards zero, so 11 becomes 5 and -11 becomes -5,
        // the same speed both ways.
        speedX /= 2;
        speedY /= 2;
    }
    if ((static_cast<uint32_t>(padBits) & kPadA) != 0) {
        if (!cursor.down) {
            // Sent before any movement, so the touch begins exactly where the cursor was standing.
            TouchState().OnTouchBegin(kCursorTouchId, cursor.x, cursor.y);
            cursor.down = true;
        }
        // Without an active touch the cursor holds its place for as long as the button is down.
        if (GetActiveTouch() != nullptr) {
            // In this app a pressed cursor is pinned to its home point, whatever the stick does.
            if (appId == kCursorCentreApp) {
                cursor.x = kCursorHomeX;
                cursor.y = kCursorHomeY;
            } else {
                cursor.x = std::max(cursor.x + speedX, 0);
                cursor.y = std::max(cursor.y + speedY, 0);
            }
            TouchState().OnTouchMove(kCursorTouchId, cursor.x, cursor.y);
        }
    } else {
        if (cursor.down) {
            cursor.down = false;
            TouchState().OnTouchEnd(kCursorTouchId, cursor.x, cursor.y);
        }
        cursor.x += speedX;
        cursor.y += speedY;
    }

    int32_t left = 0;
    int32_t top = 0;
    auto right = static_cast<int32_t>(GetScreenWidth());
    auto bottom = static_cast<int32_t>(GetScreenHeight());
    ScreenToGameCoords(left, top);
    ScreenToGameCoords(right, bottom);
    // std::clamp requires the low bound not to exceed the high one; taking the smaller and larger
    // of the converted corners keeps that true even if the conversion reverses an axis.
    cursor.x = std::clamp(cursor.x, std::min(left, right), std::max(left, right));
    cursor.y = std::clamp(cursor.y, std::min(top, bottom), std::max(top, bottom));
}

uint64_t GetPadValue(const GameControllerState& pad, int32_t index) {
    // The negative test has to come before the cast, which would turn -1 into a huge index.
    if (index < 0 || index >= GameControllerState::kButtonCount) return 0;
    return pad.buttonValues[static_cast<size_t>(index)];
}

void ResetPadInput() { gPadInput = sPadInputState{}; }
