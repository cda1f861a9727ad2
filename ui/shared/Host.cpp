/*
 * Routes calls from the host to the screen that registered last for a type name, and sends dismiss
 * requests the other way. An incoming method name is split into type and method, looked up in the
 * engine's table, and the callback found there is run. init must have run for an engine before its
 * registered callbacks can be reached.
 */
#include "ui/shared/Host.h"

#include <exception>
#include <vector>

#include "ui/shared/UiLog.h"

const cMethodChannel& Host::channel() {
    // A constant: the name alone, no state.
    static const cMethodChannel interop{std::string(kChannelName)};
    return interop;
}

sHostTable& Host::table(cAppInstance& app) { return app.Shared<sHostTable>(); }

namespace {

// A text without a dot gives one part, and "A." gives "A" and an empty part. The parts point into
// the text, so it must outlive them.
std::vector<std::string_view> SplitAtDots(std::string_view text) {
    std::vector<std::string_view> parts;
    size_t start = 0;
    while (true) {
        const size_t dot = text.find('.', start);
        parts.push_back(text.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start));
        if (dot == std::string_view::npos) break;
        start = dot + 1;
    }
    return parts;
}

}  // namespace

void Host::init(cAppInstance& app) {
    channel().SetMethodCallHandler(app, [&app](const sMethodCall& call) -> sMethodReply {
        try {
            const std::vector<std::string_view> parts = SplitAtDots(call.method);
            // Only names of the form "OtherGamesScreen.setState" go further. Malformed names and
            // unknown types or methods are answered with an empty success, so the host sees no
            // error for a screen that is not there.
            if (parts.size() != 2) return sMethodReply::Success({});
            sHostTable& handlers = table(app);
            const auto entry = handlers.callHandlers.find(parts[0]);
            if (entry == handlers.callHandlers.end()) return sMethodReply::Success({});
            const auto callback = entry->second.callbacks.find(parts[1]);
            if (callback == entry->second.callbacks.end()) return sMethodReply::Success({});
            // A copy: the callback may change the table.
            const CallHandlers::tCallback run = callback->second;
            return sMethodReply::Success(run(call));
        } catch (const std::exception& failure) {
            // A callback that throws, as on a state value of the wrong type, is logged here, and
            // the host still gets an empty success.
            LogUiLine(app, kCallErrorPrefix, failure.what());
            return sMethodReply::Success({});
        }
    });
}

void Host::setCallHandler(cAppInstance& app, std::string_view typeName, std::string id,
                          CallHandlers::tCallback callback) {
    auto& handlers = table(app).callHandlers;
    auto entry = handlers.find(typeName);
    if (entry == handlers.end()) entry = handlers.emplace(std::string(typeName), CallHandlers{}).first;
    // A newer instance of the same type takes over the entry: both the owner and the "setState"
    // callback are replaced.
    entry->second.owner = std::move(id);
    entry->second.callbacks.insert_or_assign("setState", std::move(callback));
}

void Host::removeCallHandlers(cAppInstance& app, std::string_view typeName, std::string_view id) {
    auto& handlers = table(app).callHandlers;
    const auto entry = handlers.find(typeName);
    // The owner check matters when screens of one type overlap: if instance 2 registered before
    // instance 1 is disposed, removing for "1" leaves the entry of 2 in place.
    if (entry != handlers.end() && entry->second.owner == id) handlers.erase(entry);
}

void Host::dismiss(cAppInstance& app) {
    channel().InvokeMethod(app, "dismiss", {}, [&app](const sMethodReply& reply) {
        if (reply.kind != sMethodReply::eKind::Success) {
            LogUiLine(app, kActionErrorPrefix, describeFailure(reply, "dismiss"));
        }
    });
}

std::string Host::describeFailure(const sMethodReply& reply, std::string_view method) {
    // A reply that is neither a success nor an error is described as a missing handler, so callers
    // should pass failed replies only.
    if (reply.kind == sMethodReply::eKind::Error) return reply.error.Describe();
    return "no handler of \"" + std::string(method) + "\" on the channel " + std::string(kChannelName);
}
