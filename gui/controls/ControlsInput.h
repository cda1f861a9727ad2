#pragma once
// The controls' answers to what the engine reads of the player's input
// (engine/peds/PlayerInput.h) and to the input steps of the game's frame
// (engine/core/FrameInput.h): the pads, the game controller's record, the
// keys, the touch state and the touch control layer, as they are. The shell
// registers one of each where it wires the game.

#include <cstdint>

#include "engine/core/FrameInput.h"
#include "engine/peds/PlayerInput.h"

class cControlsPadInput : public iPadInput {
public:
    bool IsActionJustPressed(int32_t pad, int32_t action) const override;
    bool IsActionHeld(int32_t pad, int32_t action) const override;
    bool IsActionJustReleased(int32_t pad, int32_t action) const override;
    int16_t ActionDirection(int32_t pad) const override;
    uint16_t HeldButtons(int32_t pad) const override;
    uint16_t JustPressedButtons(int32_t pad) const override;
    uint16_t JustReleasedButtons(int32_t pad) const override;
    bool InjectButtons(int32_t pad, uint16_t buttons) override;
    void SetupControlMap(int32_t pad, int32_t scheme) override;
    void ResetControlMap(int32_t pad, int32_t mode) override;
};

class cControlsControllerInput : public iControllerInput {
public:
    bool IsControllerInUse() const override;
    int32_t ControllerType() const override;
    int32_t LeftStickX() const override;
    int32_t LeftStickY() const override;
    bool IsLeftStickDeflected() const override;
    float RightStickMagnitude() const override;
    bool IsTwinStickLayout() const override;
    int32_t TiltX() const override;
    int32_t TiltY() const override;
};

class cControlsKeyInput : public iKeyInput {
public:
    bool IsKeyJustPressed(int32_t key) const override;
};

class cControlsTouchInput : public iTouchInput {
public:
    uint8_t SwipeCode() const override;
    bool HasTouchBegun() const override;
    bool IsDownOnFirstTap() const override;
    uint32_t ActiveCount() const override;
    uint32_t DownCount() const override;
    int16_t X() const override;
    int16_t Y() const override;
    sTouchVector Direction() const override;
    void ResetGestures() override;
};

class cControlsTouchControls : public iTouchControls {
public:
    uint8_t SetControlEnabled(int32_t control, bool enabled) override;
    void StartControlTimer(int32_t control, float seconds) override;
    void UpdateThrowPreview() override;
    bool IsStickAiming(int32_t pad, int32_t vehicleModel) const override;
};

class cControlsFrameInput : public iFrameInput {
public:
    void ResetTouch() override;
    void ForgetHeldButtons() override;
    void InitTouchControls() override;
    void ShutdownTouchControls() override;
    void UpdateTouch() override;
    void UpdateTouchControls() override;
    void UpdatePad() override;
    void DrawTouchControls() override;
};
