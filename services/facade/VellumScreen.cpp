/*
 * Carries traffic between a screen and the UI side: Invoke sends outwards through the channel of
 * the host, while HandleCall and Dismiss take what comes in and leave a breadcrumb first. The host
 * is looked up at every send, so a screen without one still keeps its state current for a later
 * host to request.
 */
#include "services/facade/VellumScreen.h"

#include "services/facade/VellumScreenHost.h"
#include "services/facade/Zentrik.h"
#include "services/facade/ZentrikHost.h"

namespace {

constexpr int32_t kBreadcrumbInfo = 2;

}  // namespace

void VellumScreen::Invoke(std::string_view method, cDynamicValue arguments) {
    if (method == "setState") {
        if (const cDynamicValue::Map* changes = arguments.AsMap()) {
            // Copies the entries, because the same map is moved into the channel below. Arguments
            // that are not a map change no state but are still sent.
            for (const auto& [key, value] : *changes) state.insert_or_assign(key, value);
        }
    }
    if (const std::shared_ptr<VellumScreenHost> shown = Host()) {
        shown->channel.InvokeMethod(runtimeType + "." + std::string(method), std::move(arguments));
    }
}

void VellumScreen::HandleCall(const sMethodCall& call, cVellumMethodResult reply) {
    LogScreenEvent("screen.method." + call.method);
    // The UI side waits for no answer to an action; the dropped result
    // answers null for it.
    (void)reply;
}

void VellumScreen::Dismiss(const std::shared_ptr<VellumScreenHost>& shown, const sMethodCall& /*call*/,
                           cVellumMethodResult reply) {
    LogScreenEvent("screen.dismiss");
    Zentrik::removeUI(shown, true, {});
    reply.Success();
}

void VellumScreen::LogScreenEvent(std::string_view action) {
    sBreadcrumb breadcrumb;
    breadcrumb.level = kBreadcrumbInfo;
    breadcrumb.category = "ui.screen." + std::string(action);
    breadcrumb.type = "sdk";
    breadcrumb.message = "Screen name: " + screenName;
    breadcrumb.data = {{"name", screenName}, {"runtimeType", runtimeType}, {"route", route}};
    ZentrikHost::CrashReporter().AddBreadcrumb(std::move(breadcrumb));
}
