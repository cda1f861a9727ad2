// The user refresh of NexoraAPI: one refresh of a given user, and the shared
// refresh of the stored user.

#include <array>
#include <memory>
#include <utility>

#include "services/account/NexoraAPI.h"
#include "services/facade/Environment.h"
#include "services/facade/Lang.h"
#include "services/facade/Zentrik.h"
#include "services/facade/ZentrikHost.h"

namespace {

constexpr std::string_view kPlatformName = "ios";
constexpr std::string_view kAuthTokenAudience = "Game,Nx";
constexpr std::string_view kAuthenticationFailed = "AuthenticationFailed";

struct sProgressText {
    std::string_view key;
    std::string_view englishDefault;
};

constexpr std::array<sProgressText, 6> kProgressTexts = {{
    {"USER_REFRESH_MSG1", "loading..."},
    {"USER_REFRESH_MSG2", "checking data..."},
    {"USER_REFRESH_MSG3", "inspecting profile..."},
    {"USER_REFRESH_MSG4", "awaiting response..."},
    {"USER_REFRESH_MSG5", "checking permissions..."},
    {"USER_REFRESH_MSG1", "loading..."},
}};

tInstant Now() { return InstantFromUnixSeconds(ZentrikHost::WallClock().UnixSeconds()); }

// What one refresh has gathered so far. Each step deposits its companion
// entries before its main entry (the ticket, the token, the policies flag,
// the game ticket), so a main entry's companions are there when it is.
struct sRefreshResults {
    std::optional<std::string> zentrikId;
    std::optional<std::string> email;
    std::optional<tInstant> nxServicesTicketExpires;
    std::optional<tInstant> nxServicesTicketRefreshed;
    std::optional<std::string> nxServicesTicket;
    std::optional<tInstant> nxAuthTokenExpires;
    std::optional<tInstant> nxAuthTokenRefreshed;
    std::optional<std::string> nxAuthToken;
    std::optional<tInstant> acceptedAllPoliciesRefreshed;
    std::optional<std::optional<bool>> acceptedAllPolicies;  // an absent flag is an entry too
    std::optional<std::string> gameTicket;  // empty for none
    bool done = false;  // the outcome has been delivered

    bool HasEveryMainEntry() const { return nxServicesTicket && nxAuthToken && acceptedAllPolicies && gameTicket; }
};

// One refresh from its start until its outcome; later answers are dropped.
class cUserRefresh : public std::enable_shared_from_this<cUserRefresh> {
public:
    cUserRefresh(const ZentrikUser& user, NexoraAPI::RefreshSteps steps, NexoraAPI::RefreshSuccessHandler success,
                 NexoraAPI::FailureHandler failure)
        : mUser(user), mSteps(steps), mSuccess(std::move(success)), mFailure(std::move(failure)), mStart(Now()) {}

    void Start() { TicketStep(); }

private:
    using tDeposit = std::function<void(sRefreshResults&)>;

    NexoraAPI::FailureHandler FailHandler() {
        return [self = shared_from_this()](const std::string& code, const std::string& message,
                                           const std::string& detail) { self->Fail(code, message, detail); };
    }

    void TicketStep() {
        if (!mSteps.refreshTicket) {
            const ZentrikUser& user = mUser;
            Deposit([user](sRefreshResults& results) {
                results.zentrikId = user.zentrikId();
                results.email = user.email();
                results.nxServicesTicketExpires = user.nxServicesTicketExpires();
                results.nxServicesTicketRefreshed = user.nxServicesTicketRefreshed();
                results.nxServicesTicket = user.nxServicesTicket();
            });
            RemainingSteps(mUser.nxServicesTicket());
            return;
        }
        NexoraAPI::createTicket(
            Zentrik::currentEnvironment()->zentrikMobileLauncherGameServicesBase, kPlatformName,
            mUser.nxAuthToken(), mUser.rememberedMachineToken(), mUser.fingerprint(),
            [self = shared_from_this()](const std::string& ticket, const std::string& zentrikId,
                                        const std::string& email) {
                const tInstant start = self->mStart;
                self->Deposit([=](sRefreshResults& results) {
                    results.zentrikId = zentrikId;
                    results.email = email;
                    results.nxServicesTicketExpires = start + NexoraAPI::kServicesTicketLifetimeSeconds;
                    results.nxServicesTicketRefreshed = start;
                    results.nxServicesTicket = ticket;
                });
                self->RemainingSteps(ticket);
            },
            FailHandler());
    }

    // The token, policies and game-ticket steps, all at once.
    void RemainingSteps(const std::string& ticket) {
        TokenStep(ticket);
        PoliciesStep(ticket);
        GameTicketStep();
    }

    void TokenStep(const std::string& ticket) {
        if (!mSteps.refreshAuthToken) {
            const ZentrikUser& user = mUser;
            Deposit([user](sRefreshResults& results) {
                results.nxAuthTokenExpires = user.nxAuthTokenExpires();
                results.nxAuthTokenRefreshed = user.nxAuthTokenRefreshed();
                results.nxAuthToken = user.nxAuthToken();
            });
            return;
        }
        NexoraAPI::createNxAuthToken(
            ticket, kAuthTokenAudience, NexoraAPI::kAuthTokenLifetimeMinutes, true, true,
            mUser.rememberedMachineToken(), mUser.fingerprint(),
            [self = shared_from_this()](const std::string& token) {
                const tInstant start = self->mStart;
                self->Deposit([=](sRefreshResults& results) {
                    results.nxAuthTokenExpires =
                        start + static_cast<double>(NexoraAPI::kAuthTokenLifetimeMinutes) * 60.0;
                    results.nxAuthTokenRefreshed = start;
                    results.nxAuthToken = token;
                });
            },
            FailHandler());
    }

    void PoliciesStep(const std::string& ticket) {
        if (!mSteps.refreshPolicies) {
            KeepPolicies();
            return;
        }
        NexoraAPI::checkAcceptedAllPolicies(ticket, [self = shared_from_this()](std::optional<bool> acceptedAll) {
            // Unknown (a number could not be obtained): what the user had
            // stays, and the next refresh of the stored user checks again.
            if (!acceptedAll) {
                self->KeepPolicies();
                return;
            }
            const tInstant delivered = Now();
            self->Deposit([delivered, acceptedAll](sRefreshResults& results) {
                results.acceptedAllPoliciesRefreshed = delivered;
                results.acceptedAllPolicies = acceptedAll;
            });
        });
    }

    void KeepPolicies() {
        const ZentrikUser& user = mUser;
        Deposit([user](sRefreshResults& results) {
            results.acceptedAllPoliciesRefreshed = user.acceptedAllPoliciesRefreshed();
            results.acceptedAllPolicies = user.acceptedAllPolicies();
        });
    }

    void GameTicketStep() {
        const std::optional<std::string> titleBase = Zentrik::currentEnvironment()->zentrikTitleGameServicesBase;
        if (!mSteps.requestGameTicket || !titleBase) {
            Deposit([](sRefreshResults& results) { results.gameTicket = std::string(); });
            return;
        }
        // With the auth token the user came with, even while the token step
        // renews it.
        NexoraAPI::createTicket(
            *titleBase, kPlatformName, mUser.nxAuthToken(), mUser.rememberedMachineToken(), mUser.fingerprint(),
            [self = shared_from_this()](const std::string& ticket, const std::string&, const std::string&) {
                self->Deposit([ticket](sRefreshResults& results) { results.gameTicket = ticket; });
            },
            FailHandler());
    }

    void Deposit(tDeposit deposit) {
        ZentrikHost::MainQueue().Post([self = shared_from_this(), deposit = std::move(deposit)] {
            sRefreshResults& results = self->mResults;
            if (results.done) return;
            deposit(results);
            if (!results.HasEveryMainEntry()) return;
            results.done = true;
            self->Deliver();
        });
    }

    void Fail(const std::string& code, const std::string& message, const std::string& detail) {
        ZentrikHost::MainQueue().Post([self = shared_from_this(), code, message, detail] {
            if (self->mResults.done) return;
            self->mResults.done = true;
            self->mFailure(code, message, detail);
        });
    }

    void Deliver() {
        const sRefreshResults& results = mResults;
        // The fields no step renews come from the user as passed.
        ZentrikUser::sFields fields = mUser.fields();
        fields.nxAuthToken = *results.nxAuthToken;
        fields.nxAuthTokenExpires = results.nxAuthTokenExpires.value_or(0.0);
        fields.nxAuthTokenRefreshed = results.nxAuthTokenRefreshed.value_or(0.0);
        fields.nxServicesTicket = *results.nxServicesTicket;
        fields.nxServicesTicketExpires = results.nxServicesTicketExpires.value_or(0.0);
        fields.nxServicesTicketRefreshed = results.nxServicesTicketRefreshed.value_or(0.0);
        fields.email = results.email.value_or(std::string());
        fields.zentrikId = results.zentrikId.value_or(std::string());
        fields.acceptedAllPolicies = *results.acceptedAllPolicies;
        fields.acceptedAllPoliciesRefreshed = results.acceptedAllPoliciesRefreshed.value_or(0.0);

        std::optional<BVState::GameTicket> gameTicket;
        if (!results.gameTicket->empty()) {
            gameTicket = BVState::GameTicket{*results.nxServicesTicket, *results.gameTicket};
        }
        mSuccess(ZentrikUser(std::move(fields)), gameTicket);
    }

    const ZentrikUser mUser;
    const NexoraAPI::RefreshSteps mSteps;
    const NexoraAPI::RefreshSuccessHandler mSuccess;
    const NexoraAPI::FailureHandler mFailure;
    const tInstant mStart;
    sRefreshResults mResults;
};

// Takes the waiting completions, leaving none, so that a completion that
// asks again starts a new refresh.
std::vector<NexoraAPI::StoredUserCompletion> TakePendingCompletions() {
    std::vector<NexoraAPI::StoredUserCompletion> waiting =
        std::move(NexoraAPI::pendingStoredUserCompletions).value_or(std::vector<NexoraAPI::StoredUserCompletion>());
    NexoraAPI::pendingStoredUserCompletions.reset();
    return waiting;
}

}  // namespace

void NexoraAPI::refreshUser(const ZentrikUser& user, RefreshSteps steps, ProgressHandler progress,
                            RefreshSuccessHandler success, FailureHandler failure) {
    auto refresh = std::make_shared<cUserRefresh>(user, steps, std::move(success), std::move(failure));
    ZentrikHost::MainQueue().Post([refresh, progress = std::move(progress)] {
        cMainQueue& mainQueue = ZentrikHost::MainQueue();
        // The texts run their course whatever the outcome, and when.
        for (size_t i = 0; i < kProgressTexts.size(); ++i) {
            const auto show = [progress, text = kProgressTexts[i]] {
                progress(Lang::lookup(text.key, text.englishDefault));
            };
            if (i == 0) {
                show();
            } else {
                mainQueue.PostAfter(kProgressIntervalSeconds * static_cast<double>(i), show);
            }
        }
        refresh->Start();
    });
}

void NexoraAPI::refreshStoredUser(StoredUserCompletion completion) {
    ZentrikHost::MainQueue().Post([completion = std::move(completion)]() mutable {
        const std::optional<ZentrikUser> user = BVState::GetUser();
        if (!user) {
            completion(std::nullopt);
            return;
        }
        if (pendingStoredUserCompletions) {
            pendingStoredUserCompletions->push_back(std::move(completion));
            return;
        }
        pendingStoredUserCompletions.emplace();
        pendingStoredUserCompletions->push_back(std::move(completion));

        // A check in the future counts as fresh.
        const bool policiesStale = Now() - user->acceptedAllPoliciesRefreshed() > kPoliciesCheckIntervalSeconds;
        refreshUser(
            *user,
            {.refreshTicket = true, .refreshAuthToken = true, .refreshPolicies = policiesStale,
             .requestGameTicket = false},
            [](const std::string&) {},
            [](const ZentrikUser& refreshed, const std::optional<BVState::GameTicket>&) {
                BVState::SetUser(refreshed);
                for (const StoredUserCompletion& waiting : TakePendingCompletions()) waiting(refreshed);
            },
            [](const std::string& code, const std::string&, const std::string&) {
                if (code == kAuthenticationFailed) BVState::SetUser(std::nullopt);
                for (const StoredUserCompletion& waiting : TakePendingCompletions()) waiting(std::nullopt);
            });
    });
}
