#pragma once
// Aiming and throwing with the touch controls and with a game controller:
// a finger goes down on the fire control, on the invisible item control
// over the player or on the stick, is dragged away from where it landed and
// lifted; the drag gives a direction and a strength. A game controller does
// the same with its stick and fire button. The aim belongs to the touch
// control layer (TouchLayer.h), which feeds it what it reads of the player
// each frame, ORs in the fire action the aim asks for, plays its sound and
// sends its requests to the player as the PDA's deferred actions 4 (throw
// or fire now) and 5 (keep aiming).
//
// Idle (strength 64) -> aiming (strength and vector follow the finger) ->
// throw requested -> request 4 sent in the same frame -> idle.

#include <array>
#include <cstdint>

class cWeapon;

// What the aim reads of the player and the layer this frame.
struct sAimSituation {
    // The HUD's element mode; the aim starts only in mode 0.
    int32_t hudMode = 0;
    bool canAct = true;
    bool blocked = false;
    // The player's second-slot weapon: its kind and count (-1 unlimited).
    bool hasSecondWeapon = false;
    int32_t secondKind = 0;
    int32_t secondCount = -1;
    int16_t weaponButtonState = 3;
    bool specialVehicle = false;
    bool inVehicle = false;
    // The vehicle's model flag 4: its weapon aims all round.
    bool modelFlag4 = false;
    // The camera's heading and the angle of the vehicle's forward vector
    // (FixedAtan2 (-forward x, forward y)), 16-bit angles.
    int32_t cameraHeading = 0;
    int32_t vehicleAngle = 0;

    bool SecondIsThrowable() const;
};

// One control's touch as the aim reads it.
struct sAimTouch {
    int32_t control = -1;
    bool hasTouch = false;  // held or just lifted this frame
    bool held = false;
    bool firstPress = false;
    bool releasedOn = false;
    bool tap = false;
    int16_t currentX = 0;
    int16_t currentY = 0;
    int16_t latestX = 0;
    int16_t latestY = 0;
    int16_t startX = 0;
    int16_t startY = 0;
};

// The game controller as the aim reads it.
struct sAimController {
    // TouchControlLayer::IsControllerAiming.
    bool aiming = false;
    // The player holds a weapon in inventory slot 8 or its aiming flag is set.
    bool weaponReady = false;
    // The raw pad word holds the fire action.
    bool fireHeld = false;
    // The controller's stick, 4.12.
    int32_t stickX = 0;
    int32_t stickY = 0;
};

// What the aim asks of the layer this frame.
struct sAimEvents {
    // The output word gets the fire action.
    bool fireNow = false;
    // Times the aim sound is played.
    int32_t sounds = 0;
};

// A request for the player: deferred action kind and its value.
struct sAimRequest {
    int32_t kind = 0;
    uint32_t value = 0;
};

class cTouchAim {
public:
    static constexpr int32_t kRestStrength = 64;
    static constexpr int32_t kMaxStrength = 128;
    static constexpr int32_t kVehicleMaxStrength = 15;
    static constexpr int32_t kThrowRequest = 4;
    static constexpr int32_t kKeepAimingRequest = 5;
    static constexpr int32_t kAimSound = 325;
    static constexpr int32_t kNoControl = -1;

    // Throwables: kinds 23 and 25, and kind 24 while its count is not -1.
    static bool IsThrowable(int32_t kind, int32_t count);

    // Idle: not aiming, no request, strength 64, nothing latched.
    void Reset();
    // Aiming, the throw request and the aiming control go (leaving the world
    // controls, a double tap on the stick, a cancel).
    void Clear();
    // Aiming and the throw request go; the aiming control stays.
    void DropRequest();

    bool BeginAim(const sAimSituation& at, sAimEvents& events);
    void OnAimTap(const sAimSituation& at, sAimEvents& events);
    void SetAimFromDrag(int32_t x, int32_t y, int32_t startX, int32_t startY, int32_t shift, const sAimSituation& at);

    // The frame's aim with touches: control is the one that aims this frame
    // (in stick mode the stick); fireTapped is the fire control's tap flag.
    void UpdateTouch(const sAimTouch& control, bool stickMode, bool fireTapped, const sAimSituation& at,
                     sAimEvents& events);
    void UpdateController(const sAimController& pad, const sAimSituation& at);

    // The requests after the output: cancelPressed is a press of action 1,
    // 3 or 4 this frame, canAim the player's aim permission. Up to two, in
    // the order they are sent; kind 0 marks an empty one.
    std::array<sAimRequest, 2> RequestsAfterOutput(bool cancelPressed, bool canAim, const sAimSituation& at);

    int32_t VectorX() const { return mVectorX; }
    int32_t VectorY() const { return mVectorY; }
    int16_t PointX() const { return mPointX; }
    int16_t PointY() const { return mPointY; }
    int32_t AimingControl() const { return mAimingControl; }
    bool IsAiming() const { return mAiming != 0; }
    bool IsThrowRequested() const { return mThrowRequest != 0; }
    int32_t Strength() const { return mStrength; }
    bool IsDirectFire() const { return mDirectFire != 0; }
    bool IsFireLatched() const { return mFireLatch != 0; }
    uint32_t HoldCounter() const { return mHoldCounter; }
    uint32_t& PreviewState() { return mPreviewState; }
    uint32_t PreviewState() const { return mPreviewState; }
    // Bits 0-15 the angle -FixedAtan2 (-aim x, aim y), bits 16-31 the strength.
    uint32_t RequestValue() const;

private:
    void AimInVehicle(const sAimSituation& at);

    int32_t mVectorX = 0;
    int32_t mVectorY = 0;
    int16_t mPointX = 0;
    int16_t mPointY = 0;
    int32_t mAimingControl = kNoControl;
    uint8_t mAiming = 0;
    uint8_t mThrowRequest = 0;
    int32_t mStrength = kRestStrength;
    uint8_t mDirectFire = 0;
    uint8_t mFireLatch = 0;
    uint32_t mHoldCounter = 0;
    uint32_t mPreviewState = 0;
};

// The throwable test on a weapon; false for none.
bool IsAimedThrowWeapon(const cWeapon* weapon);
