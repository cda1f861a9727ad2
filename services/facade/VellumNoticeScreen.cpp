/*
 * Merges the library's two pictures into the caller's state before the base screen stores it, and
 * runs the caller's callback ahead of the shared closing steps.
 */
#include "services/facade/VellumNoticeScreen.h"

#include "services/facade/Zentrik.h"

namespace {

cDynamicValue::Map WithLibraryPictures(cDynamicValue::Map state) {
    // insert_or_assign overwrites a "logo" the caller supplied; emplace would keep the caller's.
    state.insert_or_assign("logo", std::string(Zentrik::GfxLogo));
    state.insert_or_assign("background", std::string(Zentrik::GfxBackground));
    return state;
}

}  // namespace

VellumNoticeScreen::VellumNoticeScreen(cDynamicValue::Map callerState, std::function<void()> onDismiss)
    : VellumScreen("/notice", "NoticeScreen", "Notice", WithLibraryPictures(std::move(callerState))),
      onDismiss(std::move(onDismiss)) {}

void VellumNoticeScreen::Dismiss(const std::shared_ptr<VellumScreenHost>& host, const sMethodCall& call,
                                 cVellumMethodResult reply) {
    if (onDismiss) onDismiss();
    VellumScreen::Dismiss(host, call, std::move(reply));
}
