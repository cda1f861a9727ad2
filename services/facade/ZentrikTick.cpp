// The facade's one-second tick: the event log's periodic flush, ticket,
// configuration and sign-in upkeep, and the player's play time.

#include "services/facade/Zentrik.h"
#include "services/facade/ZentrikHost.h"
#include "services/gameservices/BVEventLog.h"
#include "services/gameservices/ZentrikMobileAPI.h"
#include "services/state/BVState.h"

namespace {

double Now() { return ZentrikHost::WallClock().UnixSeconds(); }

// The milestone, in minutes, a play-time total has reached; none below the
// first.
std::optional<int64_t> PlayTimeMilestone(int64_t totalMinutes) {
    const auto& milestones = Zentrik::kPlayTimeMilestones;
    for (auto milestone = std::rbegin(milestones); milestone != std::rend(milestones); ++milestone) {
        if (*milestone <= totalMinutes) return *milestone;
    }
    return std::nullopt;
}

void CountPlayMinute() {
    iUserDefaults& defaults = ZentrikHost::UserDefaults();
    const std::string totalKey = BVState::PrefixedKey(BVState::Key::minutesSpentTotal);
    const int64_t total = defaults.GetInteger(totalKey).value_or(0) + 1;
    defaults.SetInteger(totalKey, total);

    const std::optional<int64_t> milestone = PlayTimeMilestone(total);
    if (!milestone) return;
    const std::string lastKey = BVState::PrefixedKey(BVState::Key::minutesSpentLastMilestone);
    if (defaults.GetInteger(lastKey).value_or(0) == *milestone) return;
    defaults.SetInteger(lastKey, *milestone);
    if (Zentrik::eventLog) {
        Zentrik::eventLog->logEvent("Play Time Milestone", {{"Milestone", std::to_string(*milestone) + " mins"}});
    }
}

// Each section the backend answered replaces the stored one.
BVState::Config Merged(BVState::Config stored, const ZentrikMobileAPI::configCheckResponse& answer) {
    if (answer.experiments) stored.experiments = *answer.experiments;
    if (answer.gamechallenges) stored.gamechallenges = *answer.gamechallenges;
    if (answer.scorelists) stored.scorelists = *answer.scorelists;
    if (answer.events) stored.events = *answer.events;
    return stored;
}

}  // namespace

void Zentrik::timerOneSecond() {
    if (++tickCount >= kTicksPerFlush) {
        tickCount = 0;
        if (eventLog) ZentrikHost::MainQueue().Post([log = eventLog] { log->flush(); });
    }
    gameTicketChanged();
    checkConfiguration();
    refreshStaleSignIn();
    // Time spent on a library screen is not play time.
    if (!uiStack.empty()) return;
    if (++secondsCount > kSecondsPerPlayMinute) {
        secondsCount -= kSecondsPerPlayMinute;
        CountPlayMinute();
    }
}

void Zentrik::checkConfiguration() {
    const double now = Now();
    if (nextConfigCheck && *nextConfigCheck >= now) return;
    nextConfigCheck = now + kConfigCheckGuardSeconds;
    const BVState::Config stored = BVState::GetConfig();
    ZentrikMobileAPI::configCheck(
        stored.experiments.version, stored.gamechallenges.version, stored.scorelists.version, stored.events.version,
        kConfigCheckTimeoutSeconds,
        [](const ZentrikMobileAPI::configCheckResponse& answer) {
            BVState::SetConfig(Merged(BVState::GetConfig(), answer));
            nextConfigCheck = Now() + kConfigCheckIntervalSeconds;
        },
        [](const std::string& code, const std::string& message, const std::string&) {
            mainLog().Error("config check error: " + code + " " + message);
            nextConfigCheck = Now() + kConfigCheckRetrySeconds;
        });
}
