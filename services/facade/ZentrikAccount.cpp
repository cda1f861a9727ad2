// Signing in, signing out and deleting the account: the facade picks the
// screen, puts it up on the presented-UI stack, and takes it down before it
// tells the game. The screens do the talking to the account service.

#include <memory>

#include "platform/host/ui/AlertController.h"
#include "platform/host/ui/Window.h"
#include "services/account/VellumDeleteZentrikAccountScreen.h"
#include "services/account/VellumNexoraLoginScreen.h"
#include "services/account/ZentrikUser.h"
#include "services/facade/VellumScreenHost.h"
#include "services/facade/ZentrikHost.h"
#include "services/facade/Lang.h"
#include "services/facade/Zentrik.h"
#include "services/facade/ZentrikTag.h"
#include "services/state/BVState.h"

namespace {

constexpr std::string_view kLoginTagType = "nexora";
constexpr double kScreenWindowLevelOffset = 2.0;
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

// The completion a screen of this file gets: it takes the screen's host off
// the stack, then calls the game's callback, once. It names the host without
// keeping it alive: the host owns the screen, which owns this.
class cScreenCompletion {
public:
    explicit cScreenCompletion(std::function<void()> gameCallback) {
        mSelf->gameCallback = std::move(gameCallback);
    }

    std::function<void()> Callback() {
        return [self = mSelf] {
            if (!self->pending) return;
            self->pending = false;
            if (const std::shared_ptr<VellumScreenHost> host = self->host.lock()) Zentrik::removeUI(host, true, {});
            if (self->gameCallback) self->gameCallback();
        };
    }
    void SetHost(const std::shared_ptr<VellumScreenHost>& host) { mSelf->host = host; }

private:
    struct sShared {
        std::weak_ptr<VellumScreenHost> host;
        std::function<void()> gameCallback;
        bool pending = true;
    };
    std::shared_ptr<sShared> mSelf = std::make_shared<sShared>();
};

// Builds the screen with the facade's completion, its host, and puts it up.
template <typename Screen, typename... Args>
std::shared_ptr<Screen> ShowAccountScreen(std::function<void()> gameCallback,
                                          tInterfaceOrientationMask hostOrientations, Args&&... args) {
    cScreenCompletion completion(std::move(gameCallback));
    auto screen = std::make_shared<Screen>(std::forward<Args>(args)..., completion.Callback());
    const std::shared_ptr<VellumScreenHost> host = VellumScreenHost::Init(screen, true, true, hostOrientations);
    completion.SetHost(host);
    Zentrik::showUI(host, true, kOrientationAll, eStatusBarStyle::LightContent, true, {}, kScreenWindowLevelOffset);
    return screen;
}

}  // namespace

void Zentrik::login(std::string_view tagText, std::function<void()> complete) {
    const Tag tag(tagText, kLoginTagType);
    if (tag.identifier == "gameload") {
        if (BVState::GetUser()) {
            if (complete) complete();
            return;
        }
        ShowAccountScreen<VellumNexoraLoginScreen>(std::move(complete), kOrientationAll,
                                                   VellumNexoraLoginScreen::Mode::LaunchOptions);
    } else if (tag.identifier == "signin" || tag.identifier == "signup") {
        const auto open = [&] {
            const auto screen = ShowAccountScreen<VellumNexoraLoginScreen>(
                std::move(complete), kOrientationPortrait, VellumNexoraLoginScreen::Mode::NxAuthDirect);
            screen->presentLoginPage(tag.identifier == "signup" ? "create" : "signin", false, "game_ui",
                                     cDynamicValue("game_ui"));
        };
        // The caller waits until the page is up.
        if (cMainQueue::IsMainThread()) {
            open();
        } else {
            ZentrikHost::MainQueue().RunOnMainSync(open);
        }
    } else {
        ShowInvalidTag(tag);
    }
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
    ShowAccountScreen<VellumDeleteZentrikAccountScreen>(std::move(complete), kOrientationAll);
}

void Zentrik::invalidateUser() {
    BVState::SetUser(std::nullopt);
    gameTicketChanged();
}
