/*
 * Turns game events into running scores per list and asks the backend for the lists' details. A
 * setup arrives as JSON, from the user defaults at start or later from the backend, and becomes a
 * map of entries that replaces the previous one. Each event then passes through every entry in a
 * fixed order: qualification, scoring, submission, reset. Qualifying rewrites the stored setup, so
 * that the next launch loads the list as active. The timer separately fills in details, which the
 * popup query reads; setup must run once before either the stored lists or the timer exist.
 */
#include "services/gameservices/BVScores.h"

#include <algorithm>
#include <cstdio>

#include "services/facade/Zentrik.h"
#include "services/facade/ZentrikHost.h"
#include "services/gameservices/BVEventLog.h"
#include "services/gameservices/EventTrigger.h"
#include "services/state/BVState.h"

// Each record's fields in their order (see JsonFields in JsonRecord.h).
template <typename Fields, typename Rule>
static void JsonFields(Fields& fields, Rule& rule)
    requires std::same_as<std::remove_const_t<Rule>, ScoreEventRule>
{
    fields.Required("event", rule.event).Required("property", rule.property).Required("modifier", rule.modifier);
}

template <typename Fields, typename Rules>
static void JsonFields(Fields& fields, Rules& rules)
    requires std::same_as<std::remove_const_t<Rules>, ScoreRules>
{
    fields.Required("score_events", rules.scoreEvents)
        .Required("submit_events", rules.submitEvents)
        .Required("reset_events", rules.resetEvents);
}

template <typename Fields, typename Definition>
static void JsonFields(Fields& fields, Definition& definition)
    requires std::same_as<std::remove_const_t<Definition>, scorelistConfig>
{
    fields.Required("list_id", definition.listID)
        .Required("name", definition.name)
        .Required("image_id", definition.imageID)
        .Optional("qualify_trigger", definition.qualifyTrigger)
        .Required("rules", definition.rules);
}

bool DecodeJson(const tJson& json, ScoreEventRule& out, const std::string& where, std::string& error) {
    return DecodeJsonRecord(json, out, where, error);
}

bool DecodeJson(const tJson& json, ScoreRules& out, const std::string& where, std::string& error) {
    return DecodeJsonRecord(json, out, where, error);
}

bool DecodeJson(const tJson& json, scorelistConfig& out, const std::string& where, std::string& error) {
    return DecodeJsonRecord(json, out, where, error);
}

tJson EncodeJson(const ScoreEventRule& rule) { return EncodeJsonRecord(rule); }

tJson EncodeJson(const ScoreRules& rules) { return EncodeJsonRecord(rules); }

tJson EncodeJson(const scorelistConfig& definition) { return EncodeJsonRecord(definition); }

namespace {

std::string ScoreListsKey() { return BVState::PrefixedKey(BVState::Key::scoreLists); }

// The amount an argument carries: a number of either kind. Texts, Booleans
// and lists score nothing.
std::optional<double> Amount(const cDynamicValue::Map& arguments, std::string_view property) {
    // An absent argument and one of another kind both give no amount, so the rule is skipped.
    // Integers are widened to double, which is exact up to 2^53.
    const auto found = arguments.find(property);
    if (found == arguments.end()) return std::nullopt;
    if (const double* value = found->second.AsDouble()) return *value;
    if (const int64_t* value = found->second.AsInteger()) return static_cast<double>(*value);
    return std::nullopt;
}

bool Names(const std::vector<std::string>& events, std::string_view name) {
    return std::find(events.begin(), events.end(), name) != events.end();
}

}  // namespace

std::string BVScores::SeenDetailsKey(int64_t listID) {
    return "scorelist_" + BVState::KeyPrefix + "_" + std::to_string(listID) + "_seen";
}

std::shared_ptr<BVScores::Entry> BVScores::Entry::create(BVScores& owner, scorelistConfig definition, bool active) {
    std::shared_ptr<Entry> entry(new Entry(owner, std::move(definition)));
    // Missing or undecodable details leave the field empty, and checkBackend then sends its
    // request without a checksum.
    if (const auto seen = ZentrikHost::UserDefaults().GetText(SeenDetailsKey(entry->conf.listID))) {
        tJson document;
        std::string error;
        ZentrikMobileAPI::scorelistDetails details;
        if (ParseJsonDocument(*seen, document, error) && DecodeJson(document, details, "seen", error)) {
            entry->_seenDetails = std::move(details);
        }
    }
    // A list that qualified in an earlier launch also comes through here, since saveLists stored
    // it without its trigger.
    if (active || !entry->conf.qualifyTrigger) {
        entry->active = true;
        return entry;
    }
    // The entry owns the trigger and the trigger owns this callback, so a strong pointer here
    // would be a cycle that keeps both alive for good.
    const std::weak_ptr<Entry> self = entry;
    entry->trigger = EventTrigger::make(
        *entry->conf.qualifyTrigger,
        BVState::PrefixedKey(BVState::Key::scoreListTrigger) + std::to_string(entry->conf.listID), [self] {
            if (const auto qualifying = self.lock()) qualifying->qualified();
        });
    return entry;
}

// The entry must be active before saveLists runs, because that is what makes saveLists leave the
// trigger out. Resetting the trigger here releases the object whose callback is running; event
// holds its own reference until onEvent returns.
void BVScores::Entry::qualified() {
    active = true;
    trigger.reset();
    mOwner.saveLists();
    if (Zentrik::eventLog) Zentrik::eventLog->logEvent("League Qualified", {{"League Name", conf.name}});
    // Called directly, this records a score of 0 on qualifying, which the submit step in event
    // would leave out.
    submitScore(conf.listID, 0.0);
}

void BVScores::submitScore(int64_t listID, double score) {
    if (Zentrik::eventLog) Zentrik::eventLog->logEvent("Score", {{"Scorelist ID", listID}, {"Score", score}});
}

void BVScores::setup() {
    loadLists(ZentrikHost::UserDefaults().GetText(ScoreListsKey()).value_or(""));
    mTimer = ZentrikHost::MainQueue().AddRepeatingTimer(kCheckIntervalSeconds, [this] { checkBackend(); });
}

// The new map is built aside and swapped in at the end, so a setup that fails to decode leaves the
// current lists untouched. An empty JSON array does decode, and removes every list.
void BVScores::loadLists(std::string_view setup) {
    if (setup.empty()) return;
    tJson document;
    std::string error;
    std::vector<scorelistConfig> definitions;
    if (!ParseJsonDocument(setup, document, error) || !DecodeJson(document, definitions, "scorelists", error)) return;
    std::map<int64_t, std::shared_ptr<Entry>> lists;
    for (scorelistConfig& definition : definitions) {
        const auto previous = mLists.find(definition.listID);
        // Only qualification carries over by id: if list 7 has qualified and the new setup still
        // gives it a trigger, it stays active. Its running score, fetched details and forced popup
        // start afresh.
        const bool active = previous != mLists.end() && previous->second->active;
        const int64_t listID = definition.listID;
        // With a repeated id the later definition wins. The id was copied beforehand because the
        // order in which arguments are evaluated is unspecified, and the definition is moved from
        // here.
        lists.insert_or_assign(listID, Entry::create(*this, std::move(definition), active));
    }
    mLists = std::move(lists);
}

void BVScores::saveLists() const {
    std::vector<scorelistConfig> definitions;
    definitions.reserve(mLists.size());
    for (const auto& [listID, entry] : mLists) {
        // A copy, so that dropping the trigger affects the stored text and not the live
        // definition.
        scorelistConfig definition = entry->conf;
        definition.listID = listID;
        if (entry->active) definition.qualifyTrigger.reset();
        definitions.push_back(std::move(definition));
    }
    std::string text;
    std::string error;
    if (!WriteJsonText(EncodeJson(definitions), -1, text, error)) return;
    ZentrikHost::UserDefaults().SetText(ScoreListsKey(), std::move(text));
}

void BVScores::gotSetupFromBackend(std::string_view setup) {
    loadLists(setup);
    saveLists();
}

// Qualification comes first, so the event that qualifies a list can also score and submit in the
// same call. For example, a rule with modifier 2 and an amount of 5 adds 10; if the event is also
// a submit event, 10 is recorded and the score returns to 0.
void BVScores::event(std::string_view name, const cDynamicValue::Map& arguments) {
    for (const auto& [listID, entry] : mLists) {
        // Held here: the completion drops it from the entry while it runs.
        if (const std::shared_ptr<EventTrigger> qualification = entry->trigger;
            qualification && qualification->completeFunc) {
            qualification->onEvent(name, arguments);
        }
        for (const ScoreEventRule& rule : entry->conf.rules.scoreEvents) {
            if (rule.event != name) continue;
            // Rules add up: two rules naming the same event both count.
            if (const auto amount = Amount(arguments, rule.property)) entry->score += rule.modifier * *amount;
        }
        for (const std::string& submit : entry->conf.rules.submitEvents) {
            if (submit != name) continue;
            // A list not yet qualified gathers a score too, but its submit event discards it
            // unrecorded. A name listed twice records once, as the score is 0 by the second pass.
            if (entry->score != 0.0 && entry->active) submitScore(entry->conf.listID, entry->score);
            entry->score = 0.0;
        }
        if (Names(entry->conf.rules.resetEvents, name)) entry->score = 0.0;
    }
}

void BVScores::checkBackend() { checkBackend(mRandom); }

void BVScores::checkBackend(std::mt19937_64& random) {
    std::vector<std::shared_ptr<Entry>> candidates;
    for (const auto& [listID, entry] : mLists) {
        // A list leaves the draw once its details have arrived, until a new setup replaces its
        // entry.
        if (entry->active && !entry->unseenDetails) candidates.push_back(entry);
    }
    if (candidates.empty()) return;
    std::shuffle(candidates.begin(), candidates.end(), random);
    const std::shared_ptr<Entry>& chosen = candidates.front();
    std::optional<std::string> checksum;
    if (chosen->_seenDetails) checksum = chosen->_seenDetails->checksum;
    // A list replaced by a new setup meanwhile takes nothing.
    const std::weak_ptr<Entry> target = chosen;
    ZentrikMobileAPI::getScorelistDetails(
        chosen->conf.listID, checksum, kDetailsTimeoutSeconds,
        [target](const ZentrikMobileAPI::scorelistDetails& details) {
            if (const auto entry = target.lock()) entry->unseenDetails = details;
        },
        [](const std::string& code, const std::string& message, const std::string& detail) {
            // A failure stores nothing, so the list stays a candidate for a later check.
            std::printf("code %s %s %s\n", code.c_str(), message.c_str(), detail.c_str());
        });
}

// Two passes let a forced list 9 win over a list 3 that merely has details; within a pass the
// lowest id wins. Nothing is cleared here, so repeated calls give the same answer.
std::pair<std::optional<int64_t>, bool> BVScores::showPopupForList() const {
    for (const auto& [listID, entry] : mLists) {
        if (entry->active && entry->forcePopup) return {listID, true};
    }
    for (const auto& [listID, entry] : mLists) {
        if (entry->active && entry->unseenDetails) return {listID, false};
    }
    return {std::nullopt, false};
}

void BVScores::setForcedPopup(int64_t listID) {
    // An unknown or unqualified id is ignored, and the request is not remembered for later.
    const auto found = mLists.find(listID);
    if (found != mLists.end() && found->second->active) found->second->forcePopup = true;
}

BVScores& Zentrik::scores() {
    // Never destroyed: its timer must not outlive the main queue at exit.
    static BVScores* const shared = new BVScores;
    return *shared;
}
