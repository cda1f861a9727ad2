/*
 * Keeps the list of attached controllers and turns whole readings into calls for single changes.
 * Update finds the controller and hands the reading to its gamepad, which compares it element by
 * element, stores what differs and calls the handler at once, on the same stack. Connect and
 * Disconnect alter the list before they post, so observers see it already changed.
 */
#include "platform/host/system/GameControllers.h"

#include <algorithm>

#include "platform/host/system/NotificationCenter.h"

cExtendedGamepad::cExtendedGamepad(cGameController& controller) : mController(controller) {}

// Elements change one at a time: when the left stick and A change together, the stick's handler
// call still sees the old A.
void cExtendedGamepad::Apply(const sGamepadReading& reading) {
    Change(eGamepadElement::LeftThumbstick, reading.leftStickX, reading.leftStickY);
    Change(eGamepadElement::RightThumbstick, reading.rightStickX, reading.rightStickY);
    Change(eGamepadElement::DirectionPad, reading.dPadX, reading.dPadY);
    Change(eGamepadElement::ButtonA, reading.buttonA, 0.0f);
    Change(eGamepadElement::ButtonB, reading.buttonB, 0.0f);
    Change(eGamepadElement::ButtonX, reading.buttonX, 0.0f);
    Change(eGamepadElement::ButtonY, reading.buttonY, 0.0f);
    Change(eGamepadElement::LeftTrigger, reading.leftTrigger, 0.0f);
    Change(eGamepadElement::RightTrigger, reading.rightTrigger, 0.0f);
    Change(eGamepadElement::LeftShoulder, reading.leftShoulder, 0.0f);
    Change(eGamepadElement::RightShoulder, reading.rightShoulder, 0.0f);
    Change(eGamepadElement::LeftThumbstickButton, reading.leftStickButton, 0.0f);
    Change(eGamepadElement::RightThumbstickButton, reading.rightStickButton, 0.0f);
}

void cExtendedGamepad::Change(eGamepadElement kind, float x, float y) {
    cControllerElement& element = mElements[static_cast<size_t>(kind)];
    // Compares exactly, with no dead zone; a stick that moved on both axes gives one call.
    if (element.mX == x && element.mY == y) return;
    // Stored before the handler check, so the element is current inside the handler and also when
    // none is installed.
    element.mX = x;
    element.mY = y;
    if (!mHandler) return;
    // The handler may replace itself; the copy keeps the running one alive.
    const ValueChangedHandler handler = mHandler;
    // Keeps the controller alive even if the handler disconnects it. The controller must be owned
    // by a shared_ptr, or shared_from_this throws.
    const std::shared_ptr<cExtendedGamepad> gamepad = mController.ExtendedGamepad();
    handler(gamepad, std::shared_ptr<const cControllerElement>(gamepad, &element));
}

cGameController::cGameController(int64_t id, bool extendedGamepad) : mId(id) {
    if (extendedGamepad) mExtendedGamepad.emplace(*this);
}

std::shared_ptr<cExtendedGamepad> cGameController::ExtendedGamepad() {
    if (!mExtendedGamepad) return nullptr;
    // Points at the member but shares the controller's ownership; a handler that captures this
    // pointer would keep its own controller alive for good.
    return std::shared_ptr<cExtendedGamepad>(shared_from_this(), &*mExtendedGamepad);
}

cGameControllers::tList::const_iterator cGameControllers::Position(int64_t id) const {
    return std::find_if(mControllers.begin(), mControllers.end(),
                        [id](const auto& controller) { return controller->Id() == id; });
}

std::shared_ptr<cGameController> cGameControllers::Find(int64_t id) const {
    const auto found = Position(id);
    return found != mControllers.end() ? *found : nullptr;
}

void cGameControllers::Connect(int64_t id, bool extendedGamepad) {
    if (Find(id)) return;
    mControllers.push_back(std::make_shared<cGameController>(id, extendedGamepad));
    mCentre.Post(kDidConnect, {}, mControllers.back().get());
}

void cGameControllers::Disconnect(int64_t id) {
    const auto found = Position(id);
    if (found == mControllers.end()) return;
    // The list may hold the last reference; without this copy, erase could destroy the controller
    // before observers receive it.
    const std::shared_ptr<cGameController> controller = *found;
    mControllers.erase(found);
    mCentre.Post(kDidDisconnect, {}, controller.get());
}

void cGameControllers::Update(int64_t id, const sGamepadReading& reading) {
    const std::shared_ptr<cGameController> controller = Find(id);
    if (!controller) return;
    if (const std::shared_ptr<cExtendedGamepad> gamepad = controller->ExtendedGamepad()) gamepad->Apply(reading);
}
