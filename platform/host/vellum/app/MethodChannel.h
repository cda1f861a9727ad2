#pragma once
// The UI library's end of a method channel: calls and replies in the
// standard method codec over its App instance's messages. A channel object
// holds only the name, so one constant channel serves every screen of every
// instance; each call names the instance it goes through.

#include <functional>
#include <string>

#include "platform/host/vellum/MethodCodec.h"
#include "platform/host/vellum/app/AppInstance.h"

class cMethodChannel {
public:
    using tCallHandler = std::function<sMethodReply(const sMethodCall& call)>;
    using tReplyHandler = std::function<void(const sMethodReply& reply)>;

    explicit cMethodChannel(std::string name) : mName(std::move(name)) {}
    const std::string& Name() const { return mName; }

    // Replaces the instance's handler of this channel. A call that does not
    // decode, or whose handler throws, is answered with an error.
    void SetMethodCallHandler(cAppInstance& app, tCallHandler handler) const;
    // Sends the call; onReply gets the host's reply on a later frame. An
    // argument the codec cannot carry reaches onReply as an error at once.
    void InvokeMethod(cAppInstance& app, std::string method, cDynamicValue argument = {},
                      tReplyHandler onReply = {}) const;

private:
    std::string mName;
};
