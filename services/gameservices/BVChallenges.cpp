/*
 * Turns challenge definitions and a stored list into EventTriggers, each carrying its challenge in
 * c, and keeps the active ones filled up, reported and saved. setup restores the list and calls
 * refreshActive, which rebuilds it against loadDefinitions; event feeds game events to the
 * triggers, whose completion comes back through onAchieved. The state lies in separate stores: the
 * active list per game, the text of completed ids, and the progress of own triggers under keys
 * ending in the challenge id. onAchieved activates nothing new; that waits for the next
 * refreshActive.
 */
#include "services/gameservices/BVChallenges.h"

#include <algorithm>

#include "services/facade/Zentrik.h"
#include "services/facade/ZentrikHost.h"
#include "services/gameservices/BVEventLog.h"
#include "services/gameservices/EventTrigger.h"
#include "services/state/BVConfig.h"
#include "services/state/BVState.h"

// Each record's fields in their order (see JsonFields in JsonRecord.h); the
// order is also the one a written challenge keeps.
template <typename Fields, typename Record>
static void JsonFields(Fields& fields, Record& challenge)
    requires std::same_as<std::remove_const_t<Record>, BVChallenges::Challenge>
{
    fields.Required("id", challenge.id)
        .Optional("game_info", challenge.gameInfo)
        .Required("progress", challenge.progress)
        .Required("name", challenge.name)
        .Required("description", challenge.description)
        .Required("image_id", challenge.imageID)
        .Required("prerequisite_challenges", challenge.prerequisiteChallenges)
        .Optional("trigger", challenge.trigger)
        .Required("xp", challenge.xp)
        .Optional("badgetype", challenge.badgetype)
        .Optional("badgetext", challenge.badgetext)
        .Optional("avatar_id", challenge.avatarid);
}

// Both lists are required, so a document lacking one of them does not read at all.
template <typename Fields, typename Document>
static void JsonFields(Fields& fields, Document& document)
    requires std::same_as<std::remove_const_t<Document>, BVChallenges::challenges>
{
    fields.Required("game_challenges", document.gameChallenges).Required("brevlo_challenges", document.brevloChallenges);
}

bool DecodeJson(const tJson& json, BVChallenges::Challenge& out, const std::string& where, std::string& error) {
    return DecodeJsonRecord(json, out, where, error);
}

bool DecodeJson(const tJson& json, BVChallenges::challenges& out, const std::string& where, std::string& error) {
    return DecodeJsonRecord(json, out, where, error);
}

tJson EncodeJson(const BVChallenges::Challenge& challenge) { return EncodeJsonRecord(challenge); }

tJson EncodeJson(const BVChallenges::challenges& document) { return EncodeJsonRecord(document); }

namespace {

using Challenge = BVChallenges::Challenge;
using Triggers = std::vector<std::shared_ptr<EventTrigger>>;

// The shared keychain key of a game's active list.
std::string ActiveListKey(int64_t gameId) {
    // Ends in the catalogue number, so the same function finds another game's list when given that
    // game's number.
    return BVState::PrefixedKey(BVState::Key::activeChallenges) + std::to_string(gameId);
}

bool HasChallenge(const Triggers& triggers, std::string_view id) {
    return std::any_of(triggers.begin(), triggers.end(),
                       [id](const std::shared_ptr<EventTrigger>& held) { return held->c.id == id; });
}

// The first match wins. The pointer leads into the list, so it holds only while the list lives
// unchanged.
const Challenge* FindChallenge(const std::vector<Challenge>& list, std::string_view id) {
    const auto found =
        std::find_if(list.begin(), list.end(), [id](const Challenge& challenge) { return challenge.id == id; });
    return found == list.end() ? nullptr : &*found;
}

// A challenge without prerequisites passes, as all_of is true for an empty list.
bool PrerequisitesCompleted(const Challenge& challenge, const std::set<std::string, std::less<>>& completed) {
    return std::all_of(challenge.prerequisiteChallenges.begin(), challenge.prerequisiteChallenges.end(),
                       [&](const std::string& id) { return completed.contains(id); });
}

// What every candidate, own or Brevlo, must meet besides the limits.
bool Eligible(const Challenge& challenge, const BVChallenges::Definitions& definitions, const Triggers& active) {
    return (challenge.xp != 0 || Zentrik::developmentMode) && !definitions.completed.contains(challenge.id) &&
           !HasChallenge(active, challenge.id) && PrerequisitesCompleted(challenge, definitions.completed);
}

}  // namespace

std::optional<std::vector<Challenge>> BVChallenges::ReadChallengeList(std::string_view text) {
    tJson document;
    std::string error;
    std::vector<Challenge> list;
    // All or nothing: list is handed out only when the whole text has been read, so callers never
    // see a partly filled one.
    if (text.empty() || !ParseJsonDocument(text, document, error) || !DecodeJson(document, list, "challenges", error)) {
        return std::nullopt;
    }
    return list;
}

std::shared_ptr<EventTrigger> BVChallenges::makeTrigger(const Challenge& challenge) {
    std::shared_ptr<EventTrigger> made;
    // gameInfo alone decides the kind; a trigger definition given beside it is not looked at.
    if (challenge.gameInfo) {
        made = EventTrigger::NoOperation::create("", [] {});
    } else {
        if (!challenge.trigger) return nullptr;
        // The completion finds its trigger here, without owning it.
        auto holder = std::make_shared<std::weak_ptr<EventTrigger>>();
        // The trigger keeps its completion, so a shared pointer in there would keep the trigger
        // alive for good. While make runs, the holder is still empty and the callback does
        // nothing; it takes effect once the holder is filled below.
        made = EventTrigger::make(*challenge.trigger,
                                  BVState::PrefixedKey(BVState::Key::challengeProgress) + challenge.id,
                                  [this, holder] {
                                      if (const auto achieved = holder->lock()) onAchieved(*achieved);
                                  });
        if (!made) return nullptr;
        *holder = made;
    }
    // onAchieved, saveActive and refreshActive all read the challenge from c, so it must be in
    // place before the trigger is handed out.
    made->c = challenge;
    return made;
}

void BVChallenges::event(std::string_view name, const cDynamicValue::Map& arguments) {
    // Over the list as it stood: a completion reorders active. The copy
    // reuses its storage, so an event allocates nothing; completions never
    // hand in events themselves, so one copy serves.
    mWalk.assign(active.begin(), active.end());
    // The copy shares ownership, so a trigger stays alive through its own onEvent even if active
    // changes meanwhile.
    for (const std::shared_ptr<EventTrigger>& held : mWalk) {
        if (held->completeFunc) held->onEvent(name, arguments);
    }
    // Lets go of the triggers but keeps the storage for the next event.
    mWalk.clear();
}

void BVChallenges::setup() {
    if (!BVConfig::Current) return;
    // A list that is missing or does not read is no failure: refreshActive then starts from an
    // empty one.
    const auto restored = ReadChallengeList(BVState::KeychainRead(ActiveListKey(BVConfig::Current->general.id), ""));
    if (restored) {
        for (const Challenge& challenge : *restored) {
            // Appends, so active has to be empty when setup is called. A challenge no trigger can
            // be made for is dropped.
            if (auto made = makeTrigger(challenge)) active.push_back(std::move(made));
        }
    }
    refreshActive();
}

BVChallenges::Definitions BVChallenges::loadDefinitions() {
    if (!all) {
        const std::string text =
            ZentrikHost::UserDefaults().GetText(BVState::PrefixedKey(BVState::Key::allChallenges)).value_or("");
        mLog.Info("deserializing BVState.ChallengesAll");
        tJson document;
        std::string error;
        challenges read;
        // all is set only by a complete read; after a failure it stays empty and the next call
        // tries the text again.
        if (ParseJsonDocument(text, document, error) && DecodeJson(document, read, "challengesall", error)) {
            all = std::move(read);
        }
    }
    Definitions definitions;
    const std::string completed = BVState::GetCompletedChallenges().value_or("");
    // Splits at commas and skips empty pieces: "a,,b" gives "a" at 0 to 1, nothing at 2, "b" at 3
    // to 4, and then start is 5, past the size of 4. Without a further comma, find gives npos,
    // which min turns into the size.
    for (size_t start = 0; start <= completed.size();) {
        const size_t end = std::min(completed.find(',', start), completed.size());
        if (end > start) definitions.completed.emplace(completed.substr(start, end - start));
        start = end + 1;
    }
    if (all) {
        definitions.own = all->gameChallenges;
        definitions.brevlo = all->brevloChallenges;
        for (const auto* list : {&definitions.own, &definitions.brevlo}) {
            for (const Challenge& challenge : *list) {
                // A definition that arrives with progress 1 or more counts as completed too, even
                // if its id is not in the completed text; it can then satisfy prerequisites and is
                // not offered anew.
                if (challenge.progress >= 1.0) definitions.completed.insert(challenge.id);
            }
        }
    }
    return definitions;
}

bool BVChallenges::isActiveInOtherGame(const Challenge& challenge) {
    if (!challenge.gameInfo) return false;
    const std::string text = BVState::KeychainRead(ActiveListKey(challenge.gameInfo->id), "");
    // No stored text counts as open, but a text that does not read counts as not open, through the
    // empty list below.
    if (text.empty()) return true;
    const auto list = ReadChallengeList(text);
    return list && FindChallenge(*list, challenge.id) != nullptr;
}

void BVChallenges::refreshActive() {
    const Definitions definitions = loadDefinitions();
    // Kept to the end of the method: the rebuild reads progress from it, and the last check
    // compares ids with it to tell new challenges from held ones.
    const Triggers old = std::move(active);

    // Rebuilt from the definitions, each keeping the higher progress.
    active.clear();
    for (const std::shared_ptr<EventTrigger>& held : old) {
        // The definition's current fields replace the held ones, and a challenge without a
        // definition any more falls out. Eligible is not asked here, which is why an achieved
        // challenge stays: held at 1.0 against a defined 0.0, it keeps 1.0.
        for (const auto* list : {&definitions.own, &definitions.brevlo}) {
            const Challenge* definition = FindChallenge(*list, held->c.id);
            if (definition == nullptr) continue;
            Challenge challenge = *definition;
            challenge.progress = std::max(challenge.progress, held->c.progress);
            if (auto made = makeTrigger(challenge)) active.push_back(std::move(made));
        }
    }

    Triggers own;
    Triggers other;
    // Sorts the rebuilt list by kind; a Brevlo challenge no longer open in its own game goes into
    // neither list and so leaves.
    for (const std::shared_ptr<EventTrigger>& held : active) {
        if (!held->c.gameInfo) {
            own.push_back(held);
        } else if (isActiveInOtherGame(held->c)) {
            other.push_back(held);
        }
    }

    // A milestone not stored yet counts as 0 minutes, below what a Brevlo challenge needs.
    const int64_t milestone = ZentrikHost::UserDefaults()
                                  .GetInteger(BVState::PrefixedKey(BVState::Key::minutesSpentLastMilestone))
                                  .value_or(0);
    for (const Challenge& definition : definitions.brevlo) {
        // Once one is added, other is no longer empty and the remaining definitions are passed
        // over, so a refresh adds one Brevlo challenge at most.
        if (!other.empty() || !Eligible(definition, definitions, active) || !definition.gameInfo ||
            !isActiveInOtherGame(definition) || milestone < kBrevloMilestoneMinutes) {
            continue;
        }
        if (auto made = makeTrigger(definition)) other.push_back(std::move(made));
    }

    // The min keeps the unsigned subtraction from wrapping: one Brevlo challenge leaves 2 places,
    // and four would leave 3 - 3 = 0. The limit holds back new own challenges and does not remove
    // those already held.
    const size_t limit = kActiveLimit - std::min(other.size(), kActiveLimit);
    for (const Challenge& definition : definitions.own) {
        if (own.size() >= limit || !Eligible(definition, definitions, active)) continue;
        if (auto made = makeTrigger(definition)) own.push_back(std::move(made));
    }

    active = std::move(own);
    active.insert(active.end(), other.begin(), other.end());
    // During setup the restored list is the old one, so challenges merely carried over from the
    // last run do not raise the flag.
    if (std::any_of(active.begin(), active.end(),
                    [&](const std::shared_ptr<EventTrigger>& held) { return !HasChallenge(old, held->c.id); })) {
        ShouldShowChallengesUI = true;
    }
    saveActive();
}

void BVChallenges::saveActive() {
    if (!BVConfig::Current) return;
    // Reorders active itself, not a copy, so do not call this while iterating over active.
    std::stable_partition(active.begin(), active.end(),
                          [](const std::shared_ptr<EventTrigger>& held) { return !held->c.gameInfo; });
    tJson list = tJson::array();
    // Stores the progress held in c, not the trigger's running value, which getActive works out
    // when asked.
    for (const std::shared_ptr<EventTrigger>& held : active) list.push_back(EncodeJson(held->c));
    std::string text;
    std::string error;
    // If the text cannot be written, the list stored before stays as it is.
    if (!WriteJsonText(list, -1, text, error)) return;
    BVState::SetActiveChallenges(BVConfig::Current->general.id, text);
}

void BVChallenges::onAchieved(EventTrigger& trigger) {
    // Also stops at a progress that is not a number.
    if (!(trigger.c.progress < 1.0)) return;
    ShouldShowChallengesUI = true;
    const Challenge& challenge = trigger.c;
    mLog.Info([&] { return "completed " + challenge.name + " : " + challenge.id; });
    if (Zentrik::eventLog) {
        Zentrik::eventLog->logEvent("Challenge Achieved",
                                    {{"Challenge ID", challenge.id}, {"Challenge Name", challenge.name}});
    }
    // Set before saving, so the stored list already shows the challenge as achieved; it also makes
    // a second completion of this trigger return at the top.
    trigger.c.progress = 1.0;
    saveActive();
    // Builds the comma-separated text that loadDefinitions splits: "a" followed by "b" becomes
    // "a,b". An id must therefore not contain a comma.
    std::string completed = BVState::GetCompletedChallenges().value_or("");
    if (!completed.empty()) completed += ",";
    completed += trigger.c.id;
    BVState::SetCompletedChallenges(completed);
    mLog.Info([] { return "completed is " + BVState::GetCompletedChallenges().value_or(""); });
}

std::vector<Challenge> BVChallenges::getActive() {
    if (overrideActive) return *overrideActive;
    std::vector<Challenge> reported;
    reported.reserve(active.size());
    for (const std::shared_ptr<EventTrigger>& held : active) {
        // Works on a copy, so the computed progress does not reach c or the stored list.
        Challenge challenge = held->c;
        if (challenge.progress >= 1.0) {
            challenge.progress = 1.0;
        } else {
            const auto [current, target] = held->progress();
            // A value of 3 with a target of 4 reports 0.75; the zero check avoids a division by
            // zero.
            challenge.progress = target == 0.0 ? 0.0 : current / target;
        }
        reported.push_back(std::move(challenge));
    }
    return reported;
}

BVChallenges& Zentrik::challenges() {
    // Created on first use and never deleted, so the this pointer held by the trigger completions
    // stays valid until the process ends.
    static BVChallenges* const shared = new BVChallenges;
    return *shared;
}
