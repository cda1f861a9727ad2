/*
 * Turns controller notifications and raw element changes into state updates followed by events for
 * the handler table. The constructor hooks the two notifications; the connect pass then gives each
 * extended gamepad a handler leading to handleElementChange. All three paths write the state first
 * and end in offer, so a handler reads the new values. Handlers run synchronously inside these
 * passes, which is why the connect and disconnect passes walk copies of their lists.
 */
#include "services/facade/GCJoypadManager.h"

#include <algorithm>
#include <utility>

#include "services/facade/Log.h"

namespace {

using eSource = GCJoypadEventSource;

// The flag of a one-value element and its pressed and released sources.
struct sButtonRule {
    eGamepadElement element;
    bool (GCJoypadState::*get)() const;
    void (GCJoypadState::*set)(bool);
    eSource pressed;
    eSource released;
};

// Searched by element, so the order of the rows carries no meaning. An element without a row here
// produces no event and changes no flag.
constexpr sButtonRule kButtonRules[] = {
    {eGamepadElement::ButtonA, &GCJoypadState::buttonA, &GCJoypadState::setButtonA, eSource::buttonAPressed,
     eSource::buttonAReleased},
    {eGamepadElement::ButtonB, &GCJoypadState::buttonB, &GCJoypadState::setButtonB, eSource::buttonBPressed,
     eSource::buttonBReleased},
    {eGamepadElement::ButtonY, &GCJoypadState::buttonY, &GCJoypadState::setButtonY, eSource::buttonYPressed,
     eSource::buttonYReleased},
    {eGamepadElement::ButtonX, &GCJoypadState::buttonX, &GCJoypadState::setButtonX, eSource::buttonXPressed,
     eSource::buttonXReleased},
    {eGamepadElement::LeftTrigger, &GCJoypadState::leftTrigger, &GCJoypadState::setLeftTrigger,
     eSource::leftTriggerPressed, eSource::leftTriggerReleased},
    {eGamepadElement::RightTrigger, &GCJoypadState::rightTrigger, &GCJoypadState::setRightTrigger,
     eSource::rightTriggerPressed, eSource::rightTriggerReleased},
    {eGamepadElement::LeftShoulder, &GCJoypadState::leftShoulder, &GCJoypadState::setLeftShoulder,
     eSource::leftShoulderPressed, eSource::leftShoulderReleased},
    {eGamepadElement::RightShoulder, &GCJoypadState::rightShoulder, &GCJoypadState::setRightShoulder,
     eSource::rightShoulderPressed, eSource::rightShoulderReleased},
};

// At most four pad sources and one of any other element.
class cSourceList {
public:
    // Unchecked: the room for four rests on AddPadAxis adding at most one release and one press
    // per axis, for the pad's two axes.
    void Add(eSource source) { mSources[mCount++] = source; }
    const eSource* begin() const { return mSources; }
    const eSource* end() const { return mSources + mCount; }

private:
    eSource mSources[4] = {};
    size_t mCount = 0;
};

// The sources of one pad axis moving from old to new: releases before
// presses.
void AddPadAxis(cSourceList& sources, float oldValue, float newValue, eSource positiveReleased,
                eSource negativeReleased, eSource negativePressed, eSource positivePressed) {
    // The tests look only at the sign. Going from 1 to -1 adds the positive release and then the
    // negative press; going from 0.3 to 0.8 adds nothing.
    if (oldValue > 0.0f && newValue <= 0.0f) sources.Add(positiveReleased);
    if (oldValue < 0.0f && newValue >= 0.0f) sources.Add(negativeReleased);
    if (newValue < 0.0f && oldValue >= 0.0f) sources.Add(negativePressed);
    if (newValue > 0.0f && oldValue <= 0.0f) sources.Add(positivePressed);
}

}  // namespace

std::shared_ptr<GCJoypadManager> GCJoypadManager::Make(cGameControllers& controllers, cNotificationCenter& centre) {
    // A plain new, because the constructor is private and out of reach of std::make_shared. The
    // shared_ptr must own the manager for weak_from_this in connectControllers to yield a usable
    // pointer.
    return std::shared_ptr<GCJoypadManager>(new GCJoypadManager(controllers, centre));
}

GCJoypadManager::GCJoypadManager(cGameControllers& controllers, cNotificationCenter& centre)
    : mJoypad0(std::make_shared<GCJoypadState>(0)), mControllers(controllers) {
    // The same object serves as joypad0 and as element 0, so an update through the list shows in
    // both.
    mJoypads.push_back(mJoypad0);
    mConnectObservation = centre.AddObserver(std::string(cGameControllers::kDidConnect),
                                             [this](const sNotification&) { connectControllers(); });
    mDisconnectObservation = centre.AddObserver(std::string(cGameControllers::kDidDisconnect),
                                                [this](const sNotification&) { disconnectControllers(); });
}

void GCJoypadManager::connectControllers() {
    // A handler offered an event may change the layer's list; this pass
    // numbers the controllers as they were.
    const std::vector<std::shared_ptr<cGameController>> controllers = mControllers.Controllers();
    // Counts extended gamepads only: with a plain controller first and two extended ones after it,
    // the extended ones get 0 and 1.
    int64_t j = 0;
    for (const std::shared_ptr<cGameController>& controller : controllers) {
        const std::shared_ptr<cExtendedGamepad> gamepad = controller->ExtendedGamepad();
        if (!gamepad) continue;
        controller->SetPlayerIndex(j);
        // Because j rises by one per gamepad, a list that is short lacks just this one state, and
        // the new state's index equals its position.
        if (std::ssize(mJoypads) <= j) mJoypads.push_back(std::make_shared<GCJoypadState>(j));
        // Held weakly: the manager lives for the process, and a test that
        // ends it leaves its controllers' handlers harmless.
        gamepad->SetValueChangedHandler(
            [weak = weak_from_this()](const std::shared_ptr<cExtendedGamepad>& changed,
                                      const std::shared_ptr<const cControllerElement>& element) {
                if (const std::shared_ptr<GCJoypadManager> manager = weak.lock()) {
                    // The index is read when the input arrives, not captured, so a gamepad
                    // renumbered by a later pass writes to the state of its new index.
                    manager->handleElementChange(changed, element, changed->Controller().PlayerIndex());
                }
            });
        // Copied, so the state stays alive even if a handler replaces the list during the offer.
        const std::shared_ptr<GCJoypadState> state = mJoypads[static_cast<size_t>(j)];
        // Every connect notification walks all controllers again; this test keeps those already
        // connected from being announced twice.
        if (!state->connected()) {
            state->setConnected(true);
            offer(state, eSource::controllerConnected);
        }
        ++j;
    }
}

void GCJoypadManager::disconnectControllers() {
    std::vector<int64_t> attached;
    for (const std::shared_ptr<cGameController>& controller : mControllers.Controllers()) {
        if (controller->ExtendedGamepad()) attached.push_back(controller->PlayerIndex());
    }
    // A handler may replace the manager's list while the loop runs; the copy keeps the iteration
    // valid.
    const std::vector<std::shared_ptr<GCJoypadState>> states = mJoypads;
    for (const std::shared_ptr<GCJoypadState>& state : states) {
        // Remaining gamepads keep their numbers here. If the gamepad of index 0 goes and that of
        // index 1 stays, state 0 is disconnected and state 1 is untouched until the next connect
        // pass renumbers.
        if (!state->connected() || std::ranges::find(attached, state->index()) != attached.end()) continue;
        state->setConnected(false);
        offer(state, eSource::controllerDisconnected);
    }
}

void GCJoypadManager::handleElementChange(const std::shared_ptr<cExtendedGamepad>& gamepad,
                                          const std::shared_ptr<const cControllerElement>& element,
                                          int64_t index) {
    // std::ssize is signed, so an index of -1 compares correctly, and the cast further down sees
    // only valid positions.
    if (index < 0 || index >= std::ssize(mJoypads)) {
        Log::Write(kUnknownIndexLine, "info");
        return;
    }
    const std::shared_ptr<GCJoypadState> state = mJoypads[static_cast<size_t>(index)];
    // Input alone marks the state connected, without an event. A later connect pass finds the flag
    // set and offers no controllerConnected for it.
    state->setConnected(true);

    cSourceList sources;
    // Elements are told apart by address: the reported one has to be the very object the gamepad
    // returns from its accessors.
    const cControllerElement* changed = element.get();
    if (changed == &gamepad->LeftThumbstick()) {
        sources.Add(eSource::leftThumbStickMoved);
        state->setLeftThumbStickX(changed->XAxis());
        state->setLeftThumbStickY(changed->YAxis());
    } else if (changed == &gamepad->RightThumbstick()) {
        sources.Add(eSource::rightThumbStickMoved);
        state->setRightThumbStickX(changed->XAxis());
        state->setRightThumbStickY(changed->YAxis());
    } else if (changed == &gamepad->Dpad()) {
        const float newX = changed->XAxis();
        const float newY = changed->YAxis();
        // Both axes are compared with the stored values, so this must come before the setters
        // below; after them old and new would be equal and no event would arise.
        AddPadAxis(sources, state->dPadX(), newX, eSource::dPadRightReleased, eSource::dPadLeftReleased,
                   eSource::dPadLeftPressed, eSource::dPadRightPressed);
        AddPadAxis(sources, state->dPadY(), newY, eSource::dPadUpReleased, eSource::dPadDownReleased,
                   eSource::dPadDownPressed, eSource::dPadUpPressed);
        state->setDPadX(newX);
        state->setDPadY(newY);
    } else {
        const auto rule = std::ranges::find_if(
            kButtonRules, [&](const sButtonRule& candidate) { return changed == &gamepad->Element(candidate.element); });
        // Anything else, a stick click among them, only marks the state
        // connected.
        if (rule == std::end(kButtonRules)) return;
        const float value = changed->Value();
        const bool held = ((*state).*(rule->get))();
        // Only crossing zero makes an event: 0 to 0.2 is a press, 0.2 to 0.7 nothing, 0.7 to 0 a
        // release.
        if (value > 0.0f && !held) {
            sources.Add(rule->pressed);
        } else if (value == 0.0f && held) {
            sources.Add(rule->released);
        }
        ((*state).*(rule->set))(value != 0.0f);
    }
    // Offered only once the whole element is stored: when a diagonal pad press yields two events,
    // the first already shows both new axes.
    for (const eSource source : sources) offer(state, source, gamepad, element);
}

void GCJoypadManager::offer(const std::shared_ptr<GCJoypadState>& state, GCJoypadEventSource source,
                            const std::shared_ptr<cExtendedGamepad>& gamepad,
                            const std::shared_ptr<const cControllerElement>& element) {
    if (mJoypadHandlers.empty()) return;
    // One event object is shared by all handlers, which run in the order of their names; a change
    // one makes through its setters is seen by those after it.
    const auto event = std::make_shared<GCJoypadEvent>(state, source, gamepad, element);
    for (const auto& [name, handler] : mJoypadHandlers) {
        if (handler.callback) handler.callback(event);
    }
}
