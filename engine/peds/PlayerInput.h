#pragma once
// The player's input as the engine reads it: the pads' actions and button
// words, the game controller's sticks and tilt, the hardware keys and the
// touch picture, and the few requests the engine makes of the on-screen
// controls. The controls above the engine answer; until they are wired every
// query answers as if nothing were pressed, touched or shown, so the engine
// runs, and is tested, on its own.
//
// The player tasks ask once a frame, many times over: every query is one
// virtual call on a plain value, with nothing made or freed.

#include <cstdint>

#include "engine/foundation/Seam.h"

// A pad's direction is a 16-bit angle (0 up, clockwise); this when none.
inline constexpr int16_t kNoPadDirection = -1;
// The action that pauses the game.
inline constexpr int32_t kPauseControl = 35;
// Within this either stick counts as centred.
inline constexpr float kPadStickDeadZone = 0.15f;

// 4.12 fixed-point 2-vector.
struct sTouchVector {
    int32_t x = 0;
    int32_t y = 0;
};

// A pad by its index (a player's pad index, 0 or 1): its control map's
// answers about actions 0-43 and its button words. An index without a pad,
// or an action outside the map, answers false, none or 0.
class iPadInput {
public:
    virtual ~iPadInput() = default;

    // Some button of the action just went down and all of it is held.
    virtual bool IsActionJustPressed(int32_t, int32_t) const { return false; }
    virtual bool IsActionHeld(int32_t, int32_t) const { return false; }
    // Some button of the action just came up and none of it is held.
    virtual bool IsActionJustReleased(int32_t, int32_t) const { return false; }
    virtual int16_t ActionDirection(int32_t) const { return kNoPadDirection; }

    virtual uint16_t HeldButtons(int32_t) const { return 0; }
    virtual uint16_t JustPressedButtons(int32_t) const { return 0; }
    virtual uint16_t JustReleasedButtons(int32_t) const { return 0; }
    // The buttons count as pressed at the pad's next update; false, and
    // nothing pressed, without a pad.
    virtual bool InjectButtons(int32_t, uint16_t) { return false; }

    // The control map of the scheme, and the map's reset that forgets every
    // button held or changed this frame.
    virtual void SetupControlMap(int32_t, int32_t) {}
    virtual void ResetControlMap(int32_t, int32_t) {}
};

// The game controller: whether it (or the keys) drives the game rather than
// the touch controls, its sticks (4.12, y positive downwards) and the
// device's tilt (4.12 m/s^2).
class iControllerInput {
public:
    virtual ~iControllerInput() = default;

    virtual bool IsControllerInUse() const { return false; }
    // 0 for keys; else the controller's pad type code.
    virtual int32_t ControllerType() const { return 0; }
    virtual int32_t LeftStickX() const { return 0; }
    virtual int32_t LeftStickY() const { return 0; }
    // Either axis beyond the dead zone.
    virtual bool IsLeftStickDeflected() const { return false; }
    // 0 to about 1.41.
    virtual float RightStickMagnitude() const { return 0.0f; }
    // One of the layouts that aim with the right stick.
    virtual bool IsTwinStickLayout() const { return false; }
    virtual int32_t TiltX() const { return 0; }
    virtual int32_t TiltY() const { return 0; }
};

// The hardware keys (key 0 is the back key).
class iKeyInput {
public:
    virtual ~iKeyInput() = default;

    virtual bool IsKeyJustPressed(int32_t) const { return false; }
};

// The touch picture of the latest touch update, in the game's virtual
// screen.
class iTouchInput {
public:
    virtual ~iTouchInput() = default;

    // The swipe code: 1 left, 2 right, 3 up, 4 down; 0 none.
    virtual uint8_t SwipeCode() const { return 0; }
    virtual bool HasTouchBegun() const { return false; }
    virtual bool IsDownOnFirstTap() const { return false; }
    virtual uint32_t ActiveCount() const { return 0; }
    virtual uint32_t DownCount() const { return 0; }
    // Slot 0's latest position.
    virtual int16_t X() const { return 0; }
    virtual int16_t Y() const { return 0; }
    // The drag vector, scaled to length 4096 when it is at least that long.
    virtual sTouchVector Direction() const { return {}; }
    // Forgets the tap series, the drag and the position; touches stay.
    virtual void ResetGestures() {}
};

// The on-screen controls by index. Indices the engine names:
inline constexpr int32_t kTouchControlAction = 1;
inline constexpr int32_t kTouchControlEnterVehicle = 5;

class iTouchControls {
public:
    virtual ~iTouchControls() = default;

    // Answers the control's previous shown byte (0 without controls).
    virtual uint8_t SetControlEnabled(int32_t, bool) { return 0; }
    // The control pulses for a while; a press ends it.
    virtual void StartControlTimer(int32_t, float) {}
    // The projectile preview of the current player's aimed weapon.
    virtual void UpdateThrowPreview() {}
    // The controller's right stick aims with the pad's aim buttons held;
    // vehicleModel is the model index of the player's vehicle, -1 on foot.
    virtual bool IsStickAiming(int32_t, int32_t) const { return false; }
};

inline iPadInput& PadInput() { return cSeam<iPadInput>::Get(); }
inline iControllerInput& ControllerInput() { return cSeam<iControllerInput>::Get(); }
inline iKeyInput& KeyInput() { return cSeam<iKeyInput>::Get(); }
inline iTouchInput& TouchInput() { return cSeam<iTouchInput>::Get(); }
inline iTouchControls& TouchControls() { return cSeam<iTouchControls>::Get(); }

// One pad's actions, as the player and its tasks read them: a plain value
// for the pad's index, asking the pads each time.
class cPadActions {
public:
    explicit cPadActions(int32_t pad) : mPad(pad) {}

    int32_t Pad() const { return mPad; }
    bool IsJustPressed(int32_t action) const { return PadInput().IsActionJustPressed(mPad, action); }
    // The same test; the player's "action pressed" script words use it.
    bool IsActionPressed(int32_t action) const { return IsJustPressed(action); }
    bool IsHeld(int32_t action) const { return PadInput().IsActionHeld(mPad, action); }
    bool IsJustReleased(int32_t action) const { return PadInput().IsActionJustReleased(mPad, action); }
    int16_t GetDirection() const { return PadInput().ActionDirection(mPad); }

private:
    int32_t mPad;
};
