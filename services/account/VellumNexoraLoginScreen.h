#pragma once
// The sign-in screens of the library, drawn by the UI library's options
// screen ("/options"), and the whole road of a sign-in behind them: the
// account service's page, the tokens it returns, the refresh of the
// provisional user, the terms page when the policies are not accepted, and
// the stored user and game ticket.
//
// LaunchOptions (game start, nobody stored) offers "Sign in", "Sign up" and
// "Skip Sign in"; skipping leads to the launch legal screen unless its
// policies were accepted before. NxAuthDirect (the game's account button)
// shows only a loading text, over which the facade opens the page at once.
//
// Every attempt ends in exactly one of: the completion (signed in, skipped,
// or given up in NxAuthDirect), or the options screen up again with its
// loading text cleared (given up in LaunchOptions). Main thread only.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "services/account/NexoraWebPages.h"
#include "services/facade/Log.h"
#include "services/facade/VellumScreen.h"
#include "services/state/BVState.h"

class VellumNexoraLoginScreen final : public VellumScreen,
                                      public NexoraLoginViewControllerDelegate,
                                      public std::enable_shared_from_this<VellumNexoraLoginScreen> {
public:
    enum class Mode : uint8_t {
        LaunchOptions,
        NxAuthDirect,
    };

    // How long the screen lets the page's answer settle before it takes the
    // page down and starts the refresh.
    static constexpr double kTokenProcessingDelaySeconds = 0.1;

    VellumNexoraLoginScreen(Mode mode, std::function<void()> completion);

    // "button1" / "nexorasignin" open the sign-in page, "button2" /
    // "nexorasignup" the registration page, "button3" skips; each is
    // answered. Anything else only leaves a breadcrumb.
    void HandleCall(const sMethodCall& call, cVellumMethodResult reply) override;
    // The UI side closed the screen: the completion, then the host's removal.
    void Dismiss(const std::shared_ptr<VellumScreenHost>& host, const sMethodCall& call,
                 cVellumMethodResult reply) override;

    // Opens the account service's page of the type ("signin" or "create")
    // over the screen's host, after the game event "cta_login" or
    // "cta_signup" naming the element and its text (lower-cased; "unknown"
    // when text is not a text). Without a host nothing is shown.
    void presentLoginPage(std::string_view type, bool animated, std::string_view elementLabel,
                          const cDynamicValue& text);

    void loginViewCompleted(const std::string& nxAuthToken, const std::string& rememberedMachineToken,
                            const std::string& fingerprint, const std::string& nxAuthAccessToken) override;

    const Log log{"VellumNexoraLoginScreen"};
    std::function<void()> completion;
    const Mode mode;

private:
    void SkipSignIn();
    void ProcessTokens(const ZentrikUser& provisional);
    void RefreshSucceeded(const ZentrikUser& user, const std::optional<BVState::GameTicket>& gameTicket);
    void RefreshFailed(const std::string& code, const std::string& message, const std::string& detail);
    void FinishSignIn(const ZentrikUser& user, const std::optional<BVState::GameTicket>& gameTicket);
    void Abandon();
    void SetLoading(std::string text);
    void Complete();
    // Presents over the host, once it has one; false without.
    bool PresentOnHost(const std::shared_ptr<cViewController>& vc, bool animated, std::function<void()> done = {});
};
