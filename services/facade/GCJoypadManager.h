#pragma once
// Follows the game controllers of the host's controllers layer and keeps one
// GCJoypadState per extended gamepad, by player index. Every connect
// notification numbers the extended gamepads from 0 in the layer's order and
// renews their value-changed handlers; a disconnect notification marks the
// states whose index no attached gamepad holds any more; every input change
// updates the state in place. Each change is offered as GCJoypadEvents to
// the handlers of the handler table.
//
// Controllers without the extended profile get no index, state or handler.
// States only ever grow in number and keep their last values when their
// controller goes or another takes its index.
//
// The facade keeps one for the life of the process. Main thread only: the
// notifications and the gamepads' handlers arrive there.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/host/system/GameControllers.h"
#include "platform/host/system/NotificationCenter.h"
#include "services/facade/GCJoypadState.h"

class GCJoypadHandler {
public:
    using Callback = std::function<void(const std::shared_ptr<GCJoypadEvent>& event)>;

    std::string name;  // also its key in the table
    Callback callback;
};

class GCJoypadManager : public std::enable_shared_from_this<GCJoypadManager> {
public:
    // Written for input from a player index the manager holds no state for.
    static constexpr std::string_view kUnknownIndexLine =
        "ZentrikMobile:INFO  joypad: Received controller input for unkown controller index - should not happen (?\?)";

    // With the state of index 0 alone, observing the layer's notifications on
    // the centre; both must outlive the manager. The controllers are not
    // looked at before the first connect notification.
    static std::shared_ptr<GCJoypadManager> Make(cGameControllers& controllers, cNotificationCenter& centre);
    virtual ~GCJoypadManager() = default;
    GCJoypadManager(const GCJoypadManager&) = delete;
    GCJoypadManager& operator=(const GCJoypadManager&) = delete;

    // The state of index 0, the first of joypads.
    virtual const std::shared_ptr<GCJoypadState>& joypad0() const { return mJoypad0; }
    virtual void setJoypad0(std::shared_ptr<GCJoypadState> state) { mJoypad0 = std::move(state); }
    // Element i is the state of player index i.
    virtual const std::vector<std::shared_ptr<GCJoypadState>>& joypads() const { return mJoypads; }
    virtual void setJoypads(std::vector<std::shared_ptr<GCJoypadState>> states) { mJoypads = std::move(states); }

private:
    // A controller connected: numbers the extended gamepads, renews their
    // handlers and connects their states, each state once.
    void connectControllers();
    // A controller went away: the connected states whose index no attached
    // extended gamepad holds are disconnected.
    void disconnectControllers();
    // One element of the gamepad changed while its controller held the
    // player index.
    void handleElementChange(const std::shared_ptr<cExtendedGamepad>& gamepad,
                             const std::shared_ptr<const cControllerElement>& element, int64_t index);
    friend class GCJoypadManagerTestSeam;

    GCJoypadManager(cGameControllers& controllers, cNotificationCenter& centre);

    // Makes the event and hands it to every handler of the table.
    void offer(const std::shared_ptr<GCJoypadState>& state, GCJoypadEventSource source,
               const std::shared_ptr<cExtendedGamepad>& gamepad = nullptr,
               const std::shared_ptr<const cControllerElement>& element = nullptr);

    std::shared_ptr<GCJoypadState> mJoypad0;
    std::vector<std::shared_ptr<GCJoypadState>> mJoypads;
    // Keyed by the handler's name. Nothing in the library fills it.
    std::map<std::string, GCJoypadHandler> mJoypadHandlers;
    cGameControllers& mControllers;
    cObservation mConnectObservation;
    cObservation mDisconnectObservation;
};
