// Signing in, signing out and deleting the account: the facade picks the
// screen, puts it up on the presented-UI stack, and takes it down before it
// tells the game. The screens do the talking to the account service.

#include <memory>

#include "platform/host/ui/AlertController.h"
#include "platform/host/ui/Window.h"
#include "services/account/ZentrikUser.h"
#include "services/facade/Lang.h"
#include "services/facade/Zentrik.h"
#include "services/facade/ZentrikTag.h"
#include "services/state/BVState.h"

namespace {

constexpr std::string_view kLoginTagType = "nexora";
constexpr std::string_view kValidTagsMessage =
    "Only {zentrik:nexora.gameload}, {zentrik:nexora.signin}, {zentrik:nexora.signup} are valid tags in "
    "ZentrikMobile";

// The root of the game's window, which the facade's alerts come up over;
// null without one.
std::shared_ptr<cViewController> GameRoot() {
    const std::shared_ptr<cWindow> window = Zentrik::mainAppWindow();
    return window ? window->RootViewController() : nullptr;
}

// Tells the game's developer the tag is not one of the three. The alert
// closes with its one button (without one it would cover the game for good);
// the game's callback is never called.
void ShowInvalidTag(const Zentrik::Tag& tag) {
    const std::shared_ptr<cViewController> root = GameRoot();
    if (!root) return;
    auto alert = cAlertController::Make("Invalid: " + tag.Written(), std::string(kValidTagsMessage));
    alert->AddAction({"OK", eAlertActionStyle::Default, {}});
    root->Present(std::move(alert), true);
}

}  // namespace

void Zentrik::login(std::string_view tagText, std::function<void()> complete) {
    const Tag tag(tagText, kLoginTagType);
    if (tag.identifier == "gameload") {
        if (BVState::GetUser()) {
            if (complete) complete();
            return;
        }
    }
    ShowInvalidTag(tag);
}

void Zentrik::logout(std::function<void(bool signedOut)> complete) {
    const std::shared_ptr<cViewController> root = GameRoot();
    if (!root) return;
    auto alert = cAlertController::Make(Lang::lookup("LOGOUT_CONFIRM_HEADING", "Logout?"),
                                        Lang::lookup("LOGOUT_CONFIRM_MESSAGE", "Are you sure you want to logout?"));
    alert->AddAction({Lang::lookup("LOGOUT_CONFIRM_BUTTON_LOGOUT", "Logout"), eAlertActionStyle::Default,
                      [complete] {
                          invalidateUser();
                          if (complete) complete(true);
                      }});
    alert->AddAction({Lang::lookup("LOGOUT_CONFIRM_BUTTON_CANCEL", "Cancel"), eAlertActionStyle::Cancel,
                      [complete] {
                          if (complete) complete(false);
                      }});
    root->Present(std::move(alert), true);
}

void Zentrik::startAccountDeletion(std::function<void()> complete) {
    if (!BVState::GetUser()) {
        if (complete) complete();
        return;
    }
}

void Zentrik::invalidateUser() {
    BVState::SetUser(std::nullopt);
    gameTicketChanged();
}
