#pragma once
// The library's general-purpose dialog: a logo, a heading, a body text, up to
// two buttons and an optional close control over the full-screen background,
// drawn by the UI library's "NoticeScreen" on "/notice". Its state is the
// caller's, with the library's own logo and background. Only "dismiss" (the
// close control while "dismissable" is true, or a button whose action is
// "dismiss") closes it; other button actions only leave breadcrumbs.
// Main thread only.

#include <functional>
#include <string>

#include "services/facade/VellumScreen.h"

class VellumNoticeScreen final : public VellumScreen {
public:
    // The caller's state with "logo" and "background" replaced.
    VellumNoticeScreen(cDynamicValue::Map callerState, std::function<void()> onDismiss);

    // Runs onDismiss, then leaves as every screen does: the caller hears of
    // it before the host starts to leave.
    void Dismiss(const std::shared_ptr<VellumScreenHost>& host, const sMethodCall& call,
                 cVellumMethodResult reply) override;

    std::function<void()> onDismiss;
};
