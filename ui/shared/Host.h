#pragma once
// The UI side of the channel "sdkui/interop": the channel glue Host with its
// table of call handlers, one entry per screen type name. The table, the
// instance counter and the preset state are engine-wide: they live in the
// App instance of the engine (each engine starts with its own, empty), and
// only its thread touches them.

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "platform/host/vellum/app/AppInstance.h"
#include "platform/host/vellum/app/MethodChannel.h"

// A screen's ScreenState: key texts to values.
using tScreenState = cDynamicValue::Map;

// The handlers of one screen type: the id of the instance that registered
// last, and the callbacks by method name.
struct CallHandlers {
    using tCallback = std::function<cDynamicValue(const sMethodCall& call)>;
    std::string owner;
    std::map<std::string, tCallback, std::less<>> callbacks;
};

// The engine-wide values of this Part, one set per App instance.
struct sHostTable {
    std::map<std::string, CallHandlers, std::less<>> callHandlers;
    int64_t instanceCounter = 0;
    // Filled only by the "debug" route; consumed by the first screen to start.
    std::optional<std::map<std::string, std::string>> preset;
};

class Host {
public:
    Host() = delete;

    static constexpr std::string_view kChannelName = "sdkui/interop";
    // The one channel object every screen shares.
    static const cMethodChannel& channel();
    static sHostTable& table(cAppInstance& app);

    // Installs the handler of calls from the host, replacing any earlier one.
    static void init(cAppInstance& app);
    static void setCallHandler(cAppInstance& app, std::string_view typeName, std::string id,
                               CallHandlers::tCallback callback);
    static void removeCallHandlers(cAppInstance& app, std::string_view typeName, std::string_view id);
    // Sends "dismiss"; a failed call is logged with "vellum error: " and the
    // screen carries on.
    static void dismiss(cAppInstance& app);

    // The text of a failed reply, for the log.
    static std::string describeFailure(const sMethodReply& reply, std::string_view method);
};
