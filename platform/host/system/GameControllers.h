#pragma once
// The game controllers the services library follows: the attached
// controllers in the order they connected, each with or without the extended
// gamepad profile (two sticks, a direction pad, A, B, X, Y, two triggers,
// two shoulder buttons and two stick clicks), its player index, and the
// notifications kDidConnect and kDidDisconnect, posted on a notification
// centre with the controller as their object. An extended gamepad calls its
// one value-changed handler for every element whose value changed.
//
// The game's shell feeds the layer from its own controllers (Connect,
// Disconnect, Update); tests make one of their own as the double and feed it
// the same way. Main thread only.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

class cNotificationCenter;

enum class eGamepadElement : uint8_t {
    LeftThumbstick,
    RightThumbstick,
    DirectionPad,
    ButtonA,
    ButtonB,
    ButtonX,
    ButtonY,
    LeftTrigger,
    RightTrigger,
    LeftShoulder,
    RightShoulder,
    LeftThumbstickButton,
    RightThumbstickButton,
    Count,
};

// One element of a gamepad, known by its identity: a stick or the direction
// pad has two axes, x from -1 (left) to 1 (right) and y from -1 (down) to 1
// (up); a button, trigger or stick click has one value from 0 to 1.
class cControllerElement {
public:
    explicit cControllerElement(eGamepadElement kind) : mKind(kind) {}
    cControllerElement(const cControllerElement&) = delete;
    cControllerElement& operator=(const cControllerElement&) = delete;

    eGamepadElement Kind() const { return mKind; }
    float XAxis() const { return mX; }
    float YAxis() const { return mY; }
    float Value() const { return mX; }

private:
    friend class cExtendedGamepad;

    eGamepadElement mKind;
    float mX = 0.0f;  // a one-value element keeps its value here
    float mY = 0.0f;
};

// Everything the shell reads of one extended gamepad at once, already in the
// layer's ranges: sticks and pad -1 to 1 with up positive, the rest 0 to 1.
struct sGamepadReading {
    float leftStickX = 0.0f;
    float leftStickY = 0.0f;
    float rightStickX = 0.0f;
    float rightStickY = 0.0f;
    float dPadX = 0.0f;
    float dPadY = 0.0f;
    float buttonA = 0.0f;
    float buttonB = 0.0f;
    float buttonX = 0.0f;
    float buttonY = 0.0f;
    float leftTrigger = 0.0f;
    float rightTrigger = 0.0f;
    float leftShoulder = 0.0f;
    float rightShoulder = 0.0f;
    float leftStickButton = 0.0f;
    float rightStickButton = 0.0f;
};

class cGameController;

// The extended gamepad profile of one controller. Its elements live as long
// as the controller; the handler receives the gamepad and the element as
// references that share the controller's ownership.
class cExtendedGamepad {
public:
    using ValueChangedHandler = std::function<void(const std::shared_ptr<cExtendedGamepad>& gamepad,
                                                   const std::shared_ptr<const cControllerElement>& element)>;

    explicit cExtendedGamepad(cGameController& controller);
    cExtendedGamepad(const cExtendedGamepad&) = delete;
    cExtendedGamepad& operator=(const cExtendedGamepad&) = delete;

    const cControllerElement& Element(eGamepadElement kind) const { return mElements[static_cast<size_t>(kind)]; }
    const cControllerElement& LeftThumbstick() const { return Element(eGamepadElement::LeftThumbstick); }
    const cControllerElement& RightThumbstick() const { return Element(eGamepadElement::RightThumbstick); }
    const cControllerElement& Dpad() const { return Element(eGamepadElement::DirectionPad); }
    const cControllerElement& ButtonA() const { return Element(eGamepadElement::ButtonA); }
    const cControllerElement& ButtonB() const { return Element(eGamepadElement::ButtonB); }
    const cControllerElement& ButtonX() const { return Element(eGamepadElement::ButtonX); }
    const cControllerElement& ButtonY() const { return Element(eGamepadElement::ButtonY); }
    const cControllerElement& LeftTrigger() const { return Element(eGamepadElement::LeftTrigger); }
    const cControllerElement& RightTrigger() const { return Element(eGamepadElement::RightTrigger); }
    const cControllerElement& LeftShoulder() const { return Element(eGamepadElement::LeftShoulder); }
    const cControllerElement& RightShoulder() const { return Element(eGamepadElement::RightShoulder); }

    cGameController& Controller() const { return mController; }

    // Replaces the handler installed before; an empty one removes it.
    void SetValueChangedHandler(ValueChangedHandler handler) { mHandler = std::move(handler); }

    // Stores the reading: every element whose value changed, in declared
    // order, is updated and handed to the handler.
    void Apply(const sGamepadReading& reading);

private:
    void Change(eGamepadElement kind, float x, float y);

    cGameController& mController;
    cControllerElement mElements[static_cast<size_t>(eGamepadElement::Count)] = {
        cControllerElement(eGamepadElement::LeftThumbstick),  cControllerElement(eGamepadElement::RightThumbstick),
        cControllerElement(eGamepadElement::DirectionPad),    cControllerElement(eGamepadElement::ButtonA),
        cControllerElement(eGamepadElement::ButtonB),         cControllerElement(eGamepadElement::ButtonX),
        cControllerElement(eGamepadElement::ButtonY),         cControllerElement(eGamepadElement::LeftTrigger),
        cControllerElement(eGamepadElement::RightTrigger),    cControllerElement(eGamepadElement::LeftShoulder),
        cControllerElement(eGamepadElement::RightShoulder),   cControllerElement(eGamepadElement::LeftThumbstickButton),
        cControllerElement(eGamepadElement::RightThumbstickButton),
    };
    ValueChangedHandler mHandler;
};

class cGameController : public std::enable_shared_from_this<cGameController> {
public:
    // A fresh controller's player index: none given yet.
    static constexpr int64_t kPlayerIndexUnset = -1;

    // The shell's id of the controller; extendedGamepad says whether it has
    // the extended profile.
    cGameController(int64_t id, bool extendedGamepad);
    cGameController(const cGameController&) = delete;
    cGameController& operator=(const cGameController&) = delete;

    int64_t Id() const { return mId; }
    // Null without the extended profile.
    std::shared_ptr<cExtendedGamepad> ExtendedGamepad();
    int64_t PlayerIndex() const { return mPlayerIndex; }
    // Any value is kept as given, those above the four a controller can
    // show included.
    void SetPlayerIndex(int64_t index) { mPlayerIndex = index; }

private:
    int64_t mId;
    int64_t mPlayerIndex = kPlayerIndexUnset;
    std::optional<cExtendedGamepad> mExtendedGamepad;
};

class cGameControllers {
public:
    static constexpr std::string_view kDidConnect = "GCControllerDidConnectNotification";
    static constexpr std::string_view kDidDisconnect = "GCControllerDidDisconnectNotification";

    // Posts on the centre, which must outlive the layer.
    explicit cGameControllers(cNotificationCenter& centre) : mCentre(centre) {}
    cGameControllers(const cGameControllers&) = delete;
    cGameControllers& operator=(const cGameControllers&) = delete;

    // The attached controllers, in the order they connected.
    const std::vector<std::shared_ptr<cGameController>>& Controllers() const { return mControllers; }
    // The attached controller of the shell's id; null when none.
    std::shared_ptr<cGameController> Find(int64_t id) const;

    // A controller was attached: it joins the end of the list and kDidConnect
    // is posted. An id already attached changes nothing.
    void Connect(int64_t id, bool extendedGamepad);
    // The controller went away: it leaves the list, then kDidDisconnect is
    // posted. An unknown id changes nothing.
    void Disconnect(int64_t id);
    // The controller's current reading, for its extended gamepad; nothing
    // for an unknown id or a controller without that profile.
    void Update(int64_t id, const sGamepadReading& reading);

private:
    using tList = std::vector<std::shared_ptr<cGameController>>;

    tList::const_iterator Position(int64_t id) const;

    cNotificationCenter& mCentre;
    tList mControllers;
};
