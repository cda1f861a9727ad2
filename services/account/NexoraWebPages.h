#pragma once
// The account service's own web pages: signing in or registering
// (NexoraLoginViewController) and accepting the current policies
// (NexoraTermsViewController). Each page opens in the user's browser
// (cBrowserViewController) and ends by opening a return URL whose host is
// "gateway" and whose query carries "access_token"; the facade hands that URL
// to the page in gatewayListener, which its presenter sets. A page answers
// once for every such URL while it waits, and once when the player closes it.
// Main thread only.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/host/ui/BrowserViewController.h"
#include "services/account/ZentrikUser.h"
#include "services/facade/NexoraNxAuthGateway.h"

class NexoraLoginViewControllerDelegate {
public:
    virtual ~NexoraLoginViewControllerDelegate() = default;
    // The page's tokens, all four empty when the page was closed or its
    // return held no usable token.
    virtual void loginViewCompleted(const std::string& nxAuthToken, const std::string& rememberedMachineToken,
                                    const std::string& fingerprint, const std::string& nxAuthAccessToken) = 0;
};

// The tokens a sign-in page's return URL carries.
struct sNexoraLoginTokens {
    std::string nxAuthToken;
    std::string rememberedMachineToken;
    std::string fingerprint;
    std::string nxAuthAccessToken;  // the whole "access_token"
    bool operator==(const sNexoraLoginTokens&) const = default;
};

class NexoraLoginViewController final : public cBrowserViewController, public NexoraNxAuthGateway {
public:
    // type is "signin" or "create" (registering).
    explicit NexoraLoginViewController(std::string_view type);

    // A "gateway" URL: its tokens, or four empty texts when it holds none
    // usable, go to the delegate. The page stays up either way; the sign-in
    // flow takes it down.
    void gotGatewayURL(std::string_view url) override;

    tInterfaceOrientationMask SupportedInterfaceOrientations() const override { return kOrientationPortrait; }
    bool ShouldAutorotate() const override { return true; }

    std::weak_ptr<NexoraLoginViewControllerDelegate> loginDelegate;

private:
    void DidFinish() override;
    void Report(const sNexoraLoginTokens& tokens);
};

class NexoraTermsViewController final : public cBrowserViewController, public NexoraNxAuthGateway {
public:
    // The page for the user's auth token; completed(true) when the page ended
    // with a valid return, false when it did not or the player closed it.
    NexoraTermsViewController(const ZentrikUser& user, std::function<void(bool accepted)> completed);

    // A return with a well-formed token dismisses the page and reports true
    // once it has gone; any other reports false at once, and the page stays.
    void gotGatewayURL(std::string_view url) override;

    std::function<void(bool accepted)> completed;

private:
    void DidFinish() override;
    void Report(bool accepted);
};

// The sign-in page: the environment's sign-in host, "/", the type, "/?cid=",
// its client identifier, "&lang=" and the current language code, nothing
// escaped.
std::string NexoraLoginPageAddress(std::string_view type);
// The terms page: the host, "/mobile?cid=", the client identifier, "&lang=",
// the language code, "&nxAuthToken=" and the user's auth token with every
// byte but letters and digits percent-encoded. It carries a secret.
std::string NexoraTermsPageAddress(const ZentrikUser& user);

// The tokens of a sign-in return URL: the first "access_token" item, three
// pieces at ".", the second read as unpadded URL-safe Base64 of a JSON object
// holding the texts "nxAuth.NxAuthToken", "nxAuth.RememberedMachineToken" and
// "nxAuth.Fingerprint". None when any step fails. The host is not looked at.
std::optional<sNexoraLoginTokens> ReadLoginTokens(std::string_view url);
// The pieces of the first "access_token" split at ".", empty pieces dropped;
// none without such an item or value.
std::optional<std::vector<std::string>> AccessTokenPieces(std::string_view url);
// Standard Base64 with its padding; none for anything else.
std::optional<std::string> DecodeBase64(std::string_view text);
