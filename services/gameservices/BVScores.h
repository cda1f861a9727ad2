#pragma once
// The score lists of the running game: competitions on game events that the
// backend defines. Each list adds weighted event arguments to a running
// score, hands the score in on its submit events (an event-log record
// "Score") and throws it away on its reset events. A list with a
// qualification trigger counts for the player only once the trigger fired
// ("League Qualified"); from then on it is stored as a list that needs none.
//
// The setup is kept in the user defaults across launches. Every 30 seconds
// one qualified list whose details have not come yet asks the backend for
// them (league standings and texts), for the host to show in a popup.
//
// Main thread only: set-up, the timer, the request callbacks and the game
// events all run there; nothing is locked.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/host/system/DynamicValue.h"
#include "platform/host/system/MainQueue.h"
#include "services/facade/Log.h"
#include "services/gameservices/ScorelistDetails.h"
#include "services/gameservices/TriggerDefinition.h"
#include "services/state/JsonRecord.h"

class EventTrigger;

// One argument of one event that scores, with its weight.
struct ScoreEventRule {
    std::string event;     // "event": the game event's name
    std::string property;  // "property": the argument carrying the amount
    double modifier = 0.0; // "modifier": the factor applied to the amount
    bool operator==(const ScoreEventRule&) const = default;
};

struct ScoreRules {
    std::vector<ScoreEventRule> scoreEvents;   // "score_events"
    std::vector<std::string> submitEvents;     // "submit_events": hand the score in
    std::vector<std::string> resetEvents;      // "reset_events": throw it away
    bool operator==(const ScoreRules&) const = default;
};

// A score list's definition; a setup is a JSON array of them.
struct scorelistConfig {
    int64_t listID = 0;                     // "list_id"
    std::string name;                       // "name"
    std::string imageID;                    // "image_id"
    std::optional<trigger> qualifyTrigger;  // "qualify_trigger": none needs no qualification
    ScoreRules rules;                       // "rules"
    bool operator==(const scorelistConfig&) const = default;
};

bool DecodeJson(const tJson& json, ScoreEventRule& out, const std::string& where, std::string& error);
bool DecodeJson(const tJson& json, ScoreRules& out, const std::string& where, std::string& error);
bool DecodeJson(const tJson& json, scorelistConfig& out, const std::string& where, std::string& error);
tJson EncodeJson(const ScoreEventRule& rule);
tJson EncodeJson(const ScoreRules& rules);
tJson EncodeJson(const scorelistConfig& definition);

class BVScores {
public:
    static constexpr double kCheckIntervalSeconds = 30.0;
    static constexpr double kDetailsTimeoutSeconds = 30.0;

    // One score list's live state.
    class Entry {
    public:
        // The entry of the definition; active when asked to be, or when the
        // list needs no qualification. The entry's trigger reports back to
        // the owner, which must outlive it.
        static std::shared_ptr<Entry> create(BVScores& owner, scorelistConfig definition, bool active);

        scorelistConfig conf;
        bool active = false;
        // The qualification trigger while inactive; none for good when the
        // definition's trigger has no member.
        std::shared_ptr<EventTrigger> trigger;
        double score = 0.0;  // never stored
        std::optional<ZentrikMobileAPI::scorelistDetails> unseenDetails;
        bool forcePopup = false;
        // The details the player saw last, as stored when the entry was made.
        std::optional<ZentrikMobileAPI::scorelistDetails> _seenDetails;

    private:
        explicit Entry(BVScores& owner, scorelistConfig definition) : conf(std::move(definition)), mOwner(owner) {}
        // The trigger's completion, inside its onEvent.
        void qualified();

        BVScores& mOwner;
    };

    BVScores() = default;
    BVScores(const BVScores&) = delete;
    BVScores& operator=(const BVScores&) = delete;

    // The list to show a popup for: a forced one first, else one with
    // details not shown yet; the flag tells whether it was forced.
    std::pair<std::optional<int64_t>, bool> showPopupForList() const;
    void setForcedPopup(int64_t listID);
    // Loads the stored setup and starts the backend check on the main queue.
    void setup();
    // Asks the backend for the details of one qualified list that has none
    // yet, picked at random.
    void checkBackend();
    void checkBackend(std::mt19937_64& random);
    void gotSetupFromBackend(std::string_view setup);
    // Every game event, after the challenge triggers.
    void event(std::string_view name, const cDynamicValue::Map& arguments);

    // Keyed by list id, visited in ascending order.
    const std::map<int64_t, std::shared_ptr<Entry>>& lists() const { return mLists; }
    const cRepeatingTimer& timer() const { return mTimer; }
    // Ends the backend check, for a main queue that goes away before the
    // process ends.
    void stopTimer() { mTimer.End(); }

    // "scorelist_<prefix>_<id>_seen": the details the player saw last.
    static std::string SeenDetailsKey(int64_t listID);

private:
    void saveLists() const;
    // An empty or unreadable setup changes nothing.
    void loadLists(std::string_view setup);
    static void submitScore(int64_t listID, double score);

    Log mLog{"Scores"};
    std::map<int64_t, std::shared_ptr<Entry>> mLists;
    cRepeatingTimer mTimer;
    std::mt19937_64 mRandom{std::random_device{}()};
};
