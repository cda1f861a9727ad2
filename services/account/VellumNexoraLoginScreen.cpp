#include "services/account/VellumNexoraLoginScreen.h"

#include <algorithm>
#include <cctype>

#include "platform/host/ui/AlertController.h"
#include "services/account/NexoraAPI.h"
#include "services/account/VellumLegalScreen.h"
#include "services/facade/Lang.h"
#include "services/facade/NexoraNxAuthGateway.h"
#include "services/facade/VellumScreenHost.h"
#include "services/facade/Zentrik.h"
#include "services/facade/ZentrikHost.h"

namespace {

constexpr std::string_view kBackground = "assets/images/zentrikbg.png";
constexpr std::string_view kLogo = "assets/images/zentrik.png";

std::string LoadingText() { return Lang::lookup("LOADING", "loading..."); }

cDynamicValue::Map InitialState(VellumNexoraLoginScreen::Mode mode) {
    if (mode == VellumNexoraLoginScreen::Mode::NxAuthDirect) {
        return {{"background", std::string(kBackground)}, {"logo", std::string(kLogo)}, {"loading", LoadingText()}};
    }
    return {
        {"heading", Lang::lookup("NEXORA_LAUNCHSIGNIN_HEADING", "Sign in with your Zentrik Games account")},
        {"subheading", Lang::lookup("NEXORA_LAUNCHSIGNIN_SUBHEADING",
                                    "Signing in enables the use of Cloud Saving. Games can be saved to the Cloud "
                                    "Slots and accessed from compatible devices")},
        {"background", std::string(kBackground)},
        {"logo", std::string(kLogo)},
        {"button1", Lang::lookup("NEXORA_LAUNCHSIGNIN_SIGNINBUTTON", "Sign in")},
        {"button1style", "primary"},
        {"button2", Lang::lookup("NEXORA_LAUNCHSIGNIN_SIGNUPBUTTON", "Sign up")},
        {"button3", Lang::lookup("NEXORA_LAUNCHSIGNIN_SKIPBUTTON", "Skip Sign in")},
    };
}

std::string ScreenName(VellumNexoraLoginScreen::Mode mode) {
    return mode == VellumNexoraLoginScreen::Mode::LaunchOptions ? "Zentrik Account on Launch" : "Sign in direct";
}

std::string Lowered(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

std::string LaunchTermsKey() { return BVState::PrefixedKey(BVState::Key::acceptedLaunchTerms); }

}  // namespace

VellumNexoraLoginScreen::VellumNexoraLoginScreen(Mode mode, std::function<void()> completion)
    : VellumScreen("/options", "OptionsScreen", ScreenName(mode), InitialState(mode)),
      completion(std::move(completion)),
      mode(mode) {}

void VellumNexoraLoginScreen::HandleCall(const sMethodCall& call, cVellumMethodResult reply) {
    // The entry of the state that labels the element, absent as null.
    const auto entry = [this](std::string_view key) {
        const auto found = state.find(key);
        return found != state.end() ? found->second : cDynamicValue();
    };
    if (call.method == "nexorasignin" || call.method == "button1") {
        presentLoginPage("signin", true, call.method, entry(call.method == "button1" ? "button1" : "signin"));
    } else if (call.method == "nexorasignup" || call.method == "button2") {
        presentLoginPage("create", true, call.method, entry(call.method == "button2" ? "button2" : "signup"));
    } else if (call.method == "button3") {
        SkipSignIn();
    } else {
        VellumScreen::HandleCall(call, std::move(reply));
        return;
    }
    reply.Success();
}

void VellumNexoraLoginScreen::Dismiss(const std::shared_ptr<VellumScreenHost>& shown, const sMethodCall& /*call*/,
                                      cVellumMethodResult reply) {
    Complete();
    LogScreenEvent("screen.dismiss");
    // The completion may have taken the host off the stack already; a second
    // removal would tell the game to resume twice.
    const bool stacked = std::any_of(Zentrik::uiStack.begin(), Zentrik::uiStack.end(),
                                     [&](const Zentrik::sPresentedUI& entry) { return entry.viewController == shown; });
    if (stacked) Zentrik::removeUI(shown, true, {});
    reply.Success();
}

void VellumNexoraLoginScreen::presentLoginPage(std::string_view type, bool animated, std::string_view elementLabel,
                                               const cDynamicValue& text) {
    const std::string* label = text.AsText();
    Zentrik::event(type == "create" ? "cta_signup" : "cta_login",
                   {{"element_label", std::string(elementLabel)},
                    {"text", label != nullptr ? Lowered(*label) : std::string("unknown")}});
    auto page = std::make_shared<NexoraLoginViewController>(type);
    page->loginDelegate = std::static_pointer_cast<NexoraLoginViewControllerDelegate>(shared_from_this());
    gatewayListener = page;
    page->SetModalPresentationStyle(eModalPresentationStyle::FullScreen);
    LogScreenEvent("screen.appear");
    auto self = shared_from_this();
    if (PresentOnHost(page, animated, [self] { self->SetLoading(LoadingText()); })) page->OpenInBrowser();
}

void VellumNexoraLoginScreen::SkipSignIn() {
    cDynamicValue::Map args{{"element_label", "button3"}};
    if (const auto found = state.find("button3"); found != state.end()) args.insert_or_assign("text", found->second);
    Zentrik::event("cta_skip_login", args);
    if (ZentrikHost::UserDefaults().GetBool(LaunchTermsKey()).value_or(false)) {
        Complete();
        return;
    }
    auto self = shared_from_this();
    auto legal = std::make_shared<VellumLegalScreen>([self] {
        ZentrikHost::UserDefaults().SetBool(LaunchTermsKey(), true);
        self->Complete();
    });
    if (const std::shared_ptr<VellumScreenHost> shown = Host()) shown->ReplaceScreen(std::move(legal));
}

void VellumNexoraLoginScreen::loginViewCompleted(const std::string& nxAuthToken,
                                                 const std::string& rememberedMachineToken,
                                                 const std::string& fingerprint,
                                                 const std::string& nxAuthAccessToken) {
    if (nxAuthToken.empty()) {
        Abandon();
        return;
    }
    const tInstant now = InstantFromUnixSeconds(ZentrikHost::WallClock().UnixSeconds());
    ZentrikUser::sFields fields;
    fields.nxAuthToken = nxAuthToken;
    fields.nxAuthTokenExpires = now;
    fields.nxAuthTokenRefreshed = now;
    fields.nxServicesTicketExpires = now;
    fields.nxServicesTicketRefreshed = now;
    fields.mobileTokenRefreshed = now;
    fields.rememberedMachineToken = rememberedMachineToken;
    fields.fingerprint = fingerprint;
    fields.acceptedAllPoliciesRefreshed = now;
    fields.nxAuthAccessToken = nxAuthAccessToken;
    ZentrikHost::MainQueue().PostAfter(kTokenProcessingDelaySeconds,
                                       [self = shared_from_this(), provisional = ZentrikUser(std::move(fields))] {
                                           self->ProcessTokens(provisional);
                                       });
}

void VellumNexoraLoginScreen::ProcessTokens(const ZentrikUser& provisional) {
    SetLoading(LoadingText());
    // Only the page: with nothing presented the host would dismiss itself.
    if (const std::shared_ptr<VellumScreenHost> shown = Host(); shown && shown->PresentedViewController()) {
        shown->Dismiss(true);
    }
    gatewayListener.reset();
    // The refresh's progress texts keep coming on their own schedule; once
    // its outcome is in, a late one must not cover what the outcome shows.
    auto settled = std::make_shared<bool>(false);
    auto self = shared_from_this();
    NexoraAPI::refreshUser(
        provisional, {.refreshTicket = true, .refreshAuthToken = true, .refreshPolicies = true, .requestGameTicket = true},
        [self, settled](const std::string& text) {
            if (!*settled) self->SetLoading(text);
        },
        [self, settled](const ZentrikUser& user, const std::optional<BVState::GameTicket>& gameTicket) {
            *settled = true;
            self->RefreshSucceeded(user, gameTicket);
        },
        [self, settled](const std::string& code, const std::string& message, const std::string& detail) {
            *settled = true;
            self->RefreshFailed(code, message, detail);
        });
}

void VellumNexoraLoginScreen::RefreshSucceeded(const ZentrikUser& user,
                                               const std::optional<BVState::GameTicket>& gameTicket) {
    if (user.acceptedAllPolicies() == true) {
        FinishSignIn(user, gameTicket);
        return;
    }
    auto self = shared_from_this();
    auto terms = std::make_shared<NexoraTermsViewController>(user, [self, user, gameTicket](bool accepted) {
        gatewayListener.reset();
        if (accepted) {
            self->FinishSignIn(user, gameTicket);
        } else {
            self->Abandon();
        }
    });
    gatewayListener = terms;
    LogScreenEvent("screen.appear");
    if (PresentOnHost(terms, true)) terms->OpenInBrowser();
}

void VellumNexoraLoginScreen::RefreshFailed(const std::string& code, const std::string& message,
                                            const std::string& detail) {
    log.Error(message + ". code: " + code + ". details: " + detail);
    SetLoading(" ");
    auto alert = cAlertController::Make(Lang::lookup("LOGIN_COMPLETE_ERROR_HEADING", "Error"), message);
    alert->AddAction({Lang::lookup("LOGIN_COMPLETE_ERROR_OKAY", "Okay"), eAlertActionStyle::Default,
                      [self = shared_from_this()] { self->Abandon(); }});
    LogScreenEvent("screen.appear");
    PresentOnHost(alert, true);
}

void VellumNexoraLoginScreen::FinishSignIn(const ZentrikUser& user,
                                           const std::optional<BVState::GameTicket>& gameTicket) {
    BVState::SetUser(user);
    BVState::SetGameTicket(gameTicket);
    Zentrik::gameTicketChanged();
    Zentrik::event("login", {{"method", "Zentrik Games"}});
    Complete();
}

void VellumNexoraLoginScreen::Abandon() {
    if (mode == Mode::NxAuthDirect) {
        Complete();
    } else {
        SetLoading("");
    }
}

void VellumNexoraLoginScreen::SetLoading(std::string text) {
    Invoke("setState", cDynamicValue::Map{{"loading", std::move(text)}});
}

void VellumNexoraLoginScreen::Complete() {
    if (completion) completion();
}

bool VellumNexoraLoginScreen::PresentOnHost(const std::shared_ptr<cViewController>& vc, bool animated,
                                            std::function<void()> done) {
    const std::shared_ptr<VellumScreenHost> shown = Host();
    return shown && shown->Present(vc, animated, std::move(done));
}
