#include "services/account/VellumDeleteZentrikAccountScreen.h"

#include <cstdio>

#include "platform/host/ui/AlertController.h"
#include "services/facade/Lang.h"
#include "services/facade/VellumScreenHost.h"
#include "services/facade/Zentrik.h"
#include "services/gameservices/ZentrikMobileAPI.h"
#include "services/state/BVState.h"

namespace {

constexpr std::string_view kErrorCodeMarker = "[errorcode]";

cDynamicValue::Map ConfirmationState() {
    return {
        {"logo", ""},
        {"background", std::string(Zentrik::GfxBackground)},
        {"heading", Lang::lookup("DELETE_ACCOUNT_CONFIRM_HEADING", "Delete Zentrik Games Account?")},
        {"subheading",
         Lang::lookup("DELETE_ACCOUNT_CONFIRM_SUBHEADING",
                      "Deleting your account is final and will result in the irreversible loss of activation "
                      "entitlements, levels and stats for all Zentrik Games PC titles, purchased DLC, as well as "
                      "access to your Friends list and Crew memberships.")},
        {"button1", Lang::lookup("DELETE_ACCOUNT_CONFIRM_DELETE_BUTTON", "Delete My Zentrik Games Account")},
        {"button1style", "error"},
        {"button1action", "delete"},
        {"button2", Lang::lookup("DELETE_ACCOUNT_CONFIRM_CANCEL_BUTTON", "Cancel")},
        {"button2style", ""},
        {"button2action", "done"},
    };
}

cDynamicValue::Map WorkingState() {
    return {{"heading", ""},         {"subheading", ""}, {"button1style", "loading"},
            {"button1action", ""},   {"button1", "..."}, {"button2", ""}};
}

cDynamicValue::Map DoneState() {
    return {
        {"heading", Lang::lookup("DELETE_ACCOUNT_DONE_HEADING", "Account Deletion Requested")},
        {"subheading", Lang::lookup("DELETE_ACCOUNT_DONE_SUBHEADING",
                                    "You have been logged out. Account deletion requests may take up to 30 days to "
                                    "complete.")},
        {"button1", Lang::lookup("DELETE_ACCOUNT_DONE_BUTTON", "Understood")},
        {"button1style", ""},
        {"button1action", "done"},
        {"button2", ""},
        {"button2style", ""},
        {"button2action", ""},
    };
}

}  // namespace

std::string DeletionErrorMessage(std::string_view code) {
    std::string message = Lang::lookup("DELETE_ACCOUNT_API_ERROR_MESSAGE",
                                       "An unexpected error ([errorcode]) occurred while talking with Zentrik "
                                       "servers. Please try again.");
    for (size_t at = message.find(kErrorCodeMarker); at != std::string::npos;
         at = message.find(kErrorCodeMarker, at + code.size())) {
        message.replace(at, kErrorCodeMarker.size(), code);
    }
    return message;
}

VellumDeleteZentrikAccountScreen::VellumDeleteZentrikAccountScreen(std::function<void()> completed)
    : VellumScreen("/notice", "NoticeScreen", "Confirm Delete Account", ConfirmationState()),
      completed(std::move(completed)) {}

void VellumDeleteZentrikAccountScreen::HandleCall(const sMethodCall& call, cVellumMethodResult reply) {
    if (call.method == "delete") {
        RequestDeletion();
    } else if (call.method == "done") {
        Close();
    } else {
        VellumScreen::HandleCall(call, std::move(reply));
    }
}

void VellumDeleteZentrikAccountScreen::RequestDeletion() {
    Invoke("setState", WorkingState());
    if (!BVState::GetUser()) {
        ShowError("no-session", "not logged in", "");
        return;
    }
    // The client renews the user's tokens and asks again once after an
    // expired session; only other failures come here.
    auto self = shared_from_this();
    ZentrikMobileAPI::requestAccountDeletion(
        kRequestTimeoutSeconds,
        [self](const ZentrikMobileAPI::requestAccountDeletionResponse&) {
            BVState::SetUser(std::nullopt);
            self->Invoke("setState", DoneState());
        },
        [self](const std::string& code, const std::string& message, const std::string& detail) {
            self->ShowError(code, message, detail);
        });
}

void VellumDeleteZentrikAccountScreen::Close() {
    const std::shared_ptr<VellumScreenHost> shown = Host();
    if (!shown) {
        if (completed) completed();
        return;
    }
    // The removal dismisses the host and runs the completion once it has
    // gone; the game hears of it after that, and is told to resume once.
    Zentrik::removeUI(shown, true, completed);
}

void VellumDeleteZentrikAccountScreen::ShowError(const std::string& code, const std::string& message,
                                                 const std::string& detail) {
    std::printf("AccountDeleteError %s %s %s\n", code.c_str(), message.c_str(), detail.c_str());
    auto alert = cAlertController::Make(Lang::lookup("DELETE_ACCOUNT_API_ERROR_HEADING", "ERROR"),
                                        DeletionErrorMessage(code));
    alert->AddAction({Lang::lookup("OK", "OK"), eAlertActionStyle::Default,
                      [self = shared_from_this()] { self->Invoke("setState", ConfirmationState()); }});
    LogScreenEvent("screen.appear");
    if (const std::shared_ptr<VellumScreenHost> shown = Host()) shown->Present(std::move(alert), true);
}
