// The game ticket the game holds for its own services, kept in step with the
// signed-in user's services ticket, and the upkeep of an old sign-in.

#include "services/account/NexoraAPI.h"
#include "services/account/ZentrikUser.h"
#include "services/facade/Environment.h"
#include "services/facade/Zentrik.h"
#include "services/facade/ZentrikHost.h"
#include "services/state/BVState.h"

namespace {

// The one failure that means the credentials are no good: only then is the
// user signed out. Any other failure (no network, a server fault) keeps the
// user and the ticket the game holds.
constexpr std::string_view kAuthenticationFailed = "AuthenticationFailed";

double Now() { return ZentrikHost::WallClock().UnixSeconds(); }

// A new game ticket belongs to the services ticket the user holds now.
void StoreGameTicket(const std::string& gameTicket) {
    const std::optional<ZentrikUser> user = BVState::GetUser();
    if (!user || user->nxServicesTicket().empty()) return;
    BVState::SetGameTicket(BVState::GameTicket{user->nxServicesTicket(), gameTicket});
}

void SignOutAfterRejection() {
    BVState::SetUser(std::nullopt);
    Zentrik::gameTicketChanged();
}

void CreateGameTicket(std::string_view base, const ZentrikUser& user, NexoraAPI::TicketHandler success,
                      NexoraAPI::FailureHandler failure) {
    NexoraAPI::createTicket(base, Zentrik::kPlatformName, user.nxAuthToken(), user.rememberedMachineToken(),
                            user.fingerprint(), std::move(success), std::move(failure));
}

}  // namespace

void Zentrik::gameTicketChanged() {
    const std::optional<ZentrikUser> user = BVState::GetUser();
    std::string ticket;
    if (!user) {
        BVState::SetGameTicket(std::nullopt);
    } else {
        if (!currentEnvironment()->zentrikTitleGameServicesBase) return;
        const std::optional<BVState::GameTicket> stored = BVState::GetGameTicket();
        // A stale ticket stays the game's until its successor arrives.
        if (!stored || stored->basedOnServicesTicket != user->nxServicesTicket()) exchangeGameTicket(*user);
        if (stored) ticket = stored->gameTicket;
    }
    if (lastGameTicket == ticket) return;
    lastGameTicket = ticket;
    if (gameTicketUpdated) gameTicketUpdated(ticket);
}

void Zentrik::exchangeGameTicket(const ZentrikUser& user) {
    const double now = Now();
    if (lastTicketExchange && now - *lastTicketExchange < kTicketExchangeThrottleSeconds) return;
    lastTicketExchange = now;
    const std::shared_ptr<const Environment> environment = currentEnvironment();
    const std::optional<std::string>& base = environment->zentrikTitleGameServicesBase;
    if (!base) {
        lastTicketExchange.reset();
        return;
    }
    CreateGameTicket(
        *base, user,
        [](const std::string& ticket, const std::string&, const std::string&) {
            // Cleared so that a new services ticket is followed at once.
            lastTicketExchange.reset();
            StoreGameTicket(ticket);
        },
        [](const std::string& code, const std::string& message, const std::string& detail) {
            // After any other failure the throttle stands: the next attempt
            // waits it out.
            if (code == kAuthenticationFailed) SignOutAfterRejection();
            mainLog().Error("error exchanging ticket: " + code + " " + message + " " + detail);
        });
}

void Zentrik::requestGameTicketAtSetup(const ZentrikUser& user) {
    const std::shared_ptr<const Environment> environment = currentEnvironment();
    const std::optional<std::string>& base = environment->zentrikTitleGameServicesBase;
    if (!base) return;
    CreateGameTicket(
        *base, user, [](const std::string& ticket, const std::string&, const std::string&) { StoreGameTicket(ticket); },
        [](const std::string& code, const std::string&, const std::string&) {
            if (code == kAuthenticationFailed) SignOutAfterRejection();
        });
}

void Zentrik::refreshStaleSignIn() {
    const std::optional<ZentrikUser> user = BVState::GetUser();
    if (!user) return;
    const double now = Now();
    if ((now - UnixSecondsFromInstant(user->nxAuthTokenRefreshed())) / kStaleSignInSeconds <= 1.0) return;
    if (lastAuthRefreshAttempt && now <= *lastAuthRefreshAttempt + kSignInRefreshRetrySeconds) return;
    lastAuthRefreshAttempt = now;
    NexoraAPI::refreshStoredUser([](const std::optional<ZentrikUser>& refreshed) {
        if (refreshed) lastAuthRefreshAttempt.reset();
    });
}

void Zentrik::checkAuthTokenValidity(std::function<void(bool valid)> callback) {
    const std::shared_ptr<const Environment> environment = currentEnvironment();
    const std::optional<std::string>& base = environment->zentrikTitleGameServicesBase;
    const std::optional<ZentrikUser> user = base ? BVState::GetUser() : std::nullopt;
    if (!user) {
        callback(true);
        return;
    }
    auto shared = std::make_shared<std::function<void(bool)>>(std::move(callback));
    CreateGameTicket(
        *base, *user,
        [shared](const std::string& ticket, const std::string&, const std::string&) {
            StoreGameTicket(ticket);
            (*shared)(true);
        },
        [shared](const std::string&, const std::string&, const std::string&) { (*shared)(false); });
}
