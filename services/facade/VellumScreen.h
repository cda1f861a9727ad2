#pragma once
// A screen of the library as the UI library draws it: the UI-side route and
// screen type, a readable name, the screen's state, and its answers to the
// actions the UI side sends. A subclass sets the four at construction and
// overrides HandleCall and Dismiss; it changes what is shown only through
// Invoke with "setState" and a partial state. Main thread only.

#include <memory>
#include <string>
#include <string_view>

#include "platform/host/system/DynamicValue.h"
#include "platform/host/vellum/MethodCodec.h"
#include "platform/host/vellum/engine/VellumMethodChannel.h"

class VellumScreenHost;

class VellumScreen {
public:
    virtual ~VellumScreen() = default;
    VellumScreen(const VellumScreen&) = delete;
    VellumScreen& operator=(const VellumScreen&) = delete;

    // Sends the method, prefixed with runtimeType and a full stop, to the UI
    // side when a host shows the screen; no answer is awaited. "setState"
    // with a map first merges it into state (its keys replace or add, none
    // go), and only the map given is sent: the UI side merges the same way.
    // Without a host nothing is sent, but the state still merges.
    virtual void Invoke(std::string_view method, cDynamicValue arguments);
    // An action of the UI side other than "dismiss" and
    // "requestinitialstate": by default only a breadcrumb, and no answer.
    virtual void HandleCall(const sMethodCall& call, cVellumMethodResult reply);
    // The UI side asked to close the screen: by default a breadcrumb, the
    // host's removal, and a null answer.
    virtual void Dismiss(const std::shared_ptr<VellumScreenHost>& host, const sMethodCall& call,
                         cVellumMethodResult reply);
    // A breadcrumb of the category "ui.screen." + action, naming the screen.
    virtual void LogScreenEvent(std::string_view action);

    // The host showing the screen; null while none does.
    std::shared_ptr<VellumScreenHost> Host() const { return host.lock(); }

    // "/notice"
    const std::string route;
    // "NoticeScreen": prefixes every method the native side sends.
    const std::string runtimeType;
    // "Notice": for analytics and breadcrumbs.
    const std::string screenName;
    cDynamicValue::Map state;
    // Set by the host that takes the screen; it does not keep the host alive.
    std::weak_ptr<VellumScreenHost> host;

protected:
    VellumScreen(std::string route, std::string runtimeType, std::string screenName, cDynamicValue::Map state)
        : route(std::move(route)),
          runtimeType(std::move(runtimeType)),
          screenName(std::move(screenName)),
          state(std::move(state)) {}
};
