#pragma once
// The base of every screen's state: it asks the host for its state when the
// screen starts, takes the host's ScreenState calls while it is the newest
// screen of its type, sends the user's actions, and leaves the table when
// the screen ends.

#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/host/vellum/app/Component.h"
#include "ui/shared/Host.h"

class HostState : public cState {
public:
    void InitState() override;
    void Dispose() override;

    const std::string& typeName() const { return mTypeName; }
    int64_t instanceId() const { return mInstanceId; }

    // Sends the action with its argument (null when none); then gets the
    // host's reply, or null after a failure, which is logged with
    // "vellum error: ".
    void invoke(std::string_view method, cDynamicValue argument = {},
                std::function<void(const cDynamicValue& reply)> then = {});

protected:
    explicit HostState(std::string typeName) : mTypeName(std::move(typeName)) {}

    // Copies the ScreenState's keys into the screen's fields, in the screen's
    // key order; a value of the wrong type throws cScreenStateError and
    // leaves the later keys as they were.
    virtual void hostStateChange(const tScreenState& state) = 0;

private:
    std::string mTypeName;
    int64_t mInstanceId = 0;
};

class cScreenStateError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Reading one key of a ScreenState into a field: absent or null leaves the
// field; a value of another type throws cScreenStateError.
void ReadScreenState(const tScreenState& state, std::string_view key, std::string& field);
void ReadScreenState(const tScreenState& state, std::string_view key, bool& field);
