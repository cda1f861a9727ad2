#pragma once
// Game-controller input as the services library hands it to its clients:
// GCJoypadState, the current input of one controller; GCJoypadEventSource,
// the kind of one change; GCJoypadEvent, one change, pointing at the live
// state. The game-controller manager makes and updates them on the main
// thread; every holder of a state sees the same object, updated in place.
// Every accessor may be overridden in a subclass.

#include <cstdint>
#include <memory>
#include <optional>

#include "platform/host/system/GameControllers.h"

class GCJoypadState {
public:
    // A state of the index, not connected, every axis 0 and every flag false.
    explicit GCJoypadState(int64_t index) : mIndex(index) {}
    virtual ~GCJoypadState();
    GCJoypadState(const GCJoypadState&) = delete;
    GCJoypadState& operator=(const GCJoypadState&) = delete;

    // The controller's position in the manager's list, also the player index
    // the manager gives it.
    virtual int64_t index() const { return mIndex; }
    virtual void setIndex(int64_t value) { mIndex = value; }
    // A controller of this index is attached and has delivered a connection
    // or input.
    virtual bool connected() const { return mConnected; }
    virtual void setConnected(bool value) { mConnected = value; }
    // Sticks and pad as the controller reports them: x -1 left to 1 right,
    // y -1 down to 1 up, 0 centred; nothing is scaled, clamped or filtered.
    virtual float leftThumbStickX() const { return mLeftThumbStickX; }
    virtual void setLeftThumbStickX(float value) { mLeftThumbStickX = value; }
    virtual float leftThumbStickY() const { return mLeftThumbStickY; }
    virtual void setLeftThumbStickY(float value) { mLeftThumbStickY = value; }
    virtual float rightThumbStickX() const { return mRightThumbStickX; }
    virtual void setRightThumbStickX(float value) { mRightThumbStickX = value; }
    virtual float rightThumbStickY() const { return mRightThumbStickY; }
    virtual void setRightThumbStickY(float value) { mRightThumbStickY = value; }
    virtual float dPadX() const { return mDPadX; }
    virtual void setDPadX(float value) { mDPadX = value; }
    virtual float dPadY() const { return mDPadY; }
    virtual void setDPadY(float value) { mDPadY = value; }
    // Whether the element's value (0 to 1) is above 0: any pressure counts.
    virtual bool buttonA() const { return mButtonA; }
    virtual void setButtonA(bool value) { mButtonA = value; }
    virtual bool buttonB() const { return mButtonB; }
    virtual void setButtonB(bool value) { mButtonB = value; }
    virtual bool buttonX() const { return mButtonX; }
    virtual void setButtonX(bool value) { mButtonX = value; }
    virtual bool buttonY() const { return mButtonY; }
    virtual void setButtonY(bool value) { mButtonY = value; }
    virtual bool leftTrigger() const { return mLeftTrigger; }
    virtual void setLeftTrigger(bool value) { mLeftTrigger = value; }
    virtual bool rightTrigger() const { return mRightTrigger; }
    virtual void setRightTrigger(bool value) { mRightTrigger = value; }
    virtual bool leftShoulder() const { return mLeftShoulder; }
    virtual void setLeftShoulder(bool value) { mLeftShoulder = value; }
    virtual bool rightShoulder() const { return mRightShoulder; }
    virtual void setRightShoulder(bool value) { mRightShoulder = value; }
    // The stick clicks: the manager never writes them.
    virtual bool leftThumbStickButton() const { return mLeftThumbStickButton; }
    virtual void setLeftThumbStickButton(bool value) { mLeftThumbStickButton = value; }
    virtual bool rightThumbStickButton() const { return mRightThumbStickButton; }
    virtual void setRightThumbStickButton(bool value) { mRightThumbStickButton = value; }
private:
    int64_t mIndex;
    bool mConnected = false;
    float mLeftThumbStickX = 0.0f;
    float mLeftThumbStickY = 0.0f;
    float mRightThumbStickX = 0.0f;
    float mRightThumbStickY = 0.0f;
    float mDPadX = 0.0f;
    float mDPadY = 0.0f;
    bool mButtonA = false;
    bool mButtonB = false;
    bool mButtonX = false;
    bool mButtonY = false;
    bool mLeftTrigger = false;
    bool mRightTrigger = false;
    bool mLeftShoulder = false;
    bool mRightShoulder = false;
    bool mLeftThumbStickButton = false;
    bool mRightThumbStickButton = false;
};

// The raw values are fixed: the vertical pad codes run down-released,
// up-pressed, up-released, down-pressed, unlike the horizontal ones.
enum class GCJoypadEventSource : int64_t {
    noChange = 0,  // never produced by the manager
    controllerConnected = 1,
    controllerDisconnected = 2,
    buttonAPressed = 3,
    buttonAReleased = 4,
    buttonXPressed = 5,
    buttonXReleased = 6,
    buttonYPressed = 7,
    buttonYReleased = 8,
    buttonBPressed = 9,
    buttonBReleased = 10,
    leftThumbStickMoved = 11,
    rightThumbStickMoved = 12,
    dPadDownReleased = 13,
    dPadUpPressed = 14,
    dPadUpReleased = 15,
    dPadDownPressed = 16,
    dPadLeftReleased = 17,
    dPadLeftPressed = 18,
    dPadRightReleased = 19,
    dPadRightPressed = 20,
    leftTriggerPressed = 21,
    leftTriggerReleased = 22,
    rightTriggerPressed = 23,
    rightTriggerReleased = 24,
    leftShoulderPressed = 25,
    leftShoulderReleased = 26,
    rightShoulderPressed = 27,
    rightShoulderReleased = 28,
};

// The source of the raw value; none outside 0 to 28.
inline std::optional<GCJoypadEventSource> GCJoypadEventSourceFromRaw(int64_t raw) {
    if (raw < 0 || raw > static_cast<int64_t>(GCJoypadEventSource::rightShoulderReleased)) return std::nullopt;
    return static_cast<GCJoypadEventSource>(raw);
}

inline int64_t RawValue(GCJoypadEventSource source) { return static_cast<int64_t>(source); }

// One change of a controller's input. The gamepad and the element are those
// that reported it, absent for connections and disconnections.
class GCJoypadEvent {
public:
    GCJoypadEvent(std::shared_ptr<GCJoypadState> joypad, GCJoypadEventSource source,
                  std::shared_ptr<cExtendedGamepad> rawGamepad, std::shared_ptr<const cControllerElement> rawElement)
        : mSource(source), mJoypad(std::move(joypad)), mRawGamepad(std::move(rawGamepad)),
          mRawElement(std::move(rawElement)) {}
    virtual ~GCJoypadEvent();
    GCJoypadEvent(const GCJoypadEvent&) = delete;
    GCJoypadEvent& operator=(const GCJoypadEvent&) = delete;

    virtual GCJoypadEventSource source() const { return mSource; }
    virtual void setSource(GCJoypadEventSource value) { mSource = value; }
    // The live state, not a snapshot: read later, it shows later changes.
    virtual const std::shared_ptr<GCJoypadState>& joypad() const { return mJoypad; }
    virtual void setJoypad(std::shared_ptr<GCJoypadState> value) { mJoypad = std::move(value); }
    virtual const std::shared_ptr<cExtendedGamepad>& rawGamepad() const { return mRawGamepad; }
    virtual void setRawGamepad(std::shared_ptr<cExtendedGamepad> value) { mRawGamepad = std::move(value); }
    virtual const std::shared_ptr<const cControllerElement>& rawElement() const { return mRawElement; }
    virtual void setRawElement(std::shared_ptr<const cControllerElement> value) { mRawElement = std::move(value); }

private:
    GCJoypadEventSource mSource;
    std::shared_ptr<GCJoypadState> mJoypad;
    std::shared_ptr<cExtendedGamepad> mRawGamepad;
    std::shared_ptr<const cControllerElement> mRawElement;
};
