// Dialogs the game may open by kind through showDialog.

#include <string>

#include "platform/host/ui/ViewController.h"
#include "services/facade/VellumNoticeScreen.h"
#include "services/facade/VellumScreenHost.h"
#include "services/facade/Zentrik.h"

namespace {

using tDialogOpener = void (*)(const cDynamicValue::Map& state, Zentrik::DialogComplete complete);

void OpenNotice(const cDynamicValue::Map& state, Zentrik::DialogComplete complete) {
    auto screen = std::make_shared<VellumNoticeScreen>(state, [complete = std::move(complete)] {
        if (complete) complete("dismissed");
    });
    const std::shared_ptr<VellumScreenHost> host = VellumScreenHost::Init(std::move(screen), true, true, kOrientationAll);
    Zentrik::showUI(host, true, kOrientationAll, eStatusBarStyle::LightContent, true, {}, 2.0);
}

// The kinds the facade knows. A kind of dialog is added here with its opener.
constexpr std::pair<std::string_view, tDialogOpener> kDialogKinds[] = {
    {"notice", &OpenNotice},
};

}  // namespace

void Zentrik::showDialog(std::string_view kind, const cDynamicValue::Map& state, DialogComplete complete) {
    for (const auto& [name, open] : kDialogKinds) {
        if (name == kind) {
            open(state, std::move(complete));
            return;
        }
    }
    // Any other kind shows nothing and never calls back.
}
