#pragma once
// The challenges: tasks the player completes by playing. The running game's
// own challenges each carry a trigger on the game events; the maker's
// cross-game ("Brevlo") challenges name another game of the catalogue
// through gameInfo, are only shown here and never progress in this game.
//
// The definitions come from the user defaults ("challengesall", read once).
// At set-up and each time the application becomes active, refreshActive
// rebuilds the active list from them and activates new challenges: own ones
// while fewer than three are active in all, a Brevlo one only while none is
// active and the player has reached the ten-minute play-time milestone.
// The active list is stored in the shared keychain under this game's
// catalogue number, where the maker's other games read it to decide about
// their Brevlo challenges. An achieved challenge stays active with progress
// 1.0 for as long as its definition exists; its id joins the completed text.
//
// Main thread only, like the game events and the lifecycle handler that
// reach it; nothing is locked. A completion runs inside the trigger's
// onEvent and may reorder active: event walks a copy.

#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/host/system/DynamicValue.h"
#include "services/facade/Log.h"
#include "services/gameservices/TriggerDefinition.h"
#include "services/state/GameConfig.h"
#include "services/state/JsonRecord.h"

class EventTrigger;

class BVChallenges {
public:
    // One challenge. Each field's JSON key is given beside it; every key
    // without optional is required when reading. Written with its keys in
    // the order of Fields in the source.
    struct Challenge {
        std::string id;                                  // "id": compared exactly
        double progress = 0.0;                           // "progress": 1 or more is achieved
        std::string name;                                // "name"
        std::string description;                         // "description"
        std::string imageID;                             // "image_id"
        std::vector<std::string> prerequisiteChallenges; // "prerequisite_challenges"
        int64_t xp = 0;                                  // "xp": 0 activates in development mode only
        std::optional<std::string> badgetype;            // "badgetype"
        std::optional<std::string> badgetext;            // "badgetext"
        std::optional<std::string> avatarid;             // "avatar_id"
        std::optional<::trigger> trigger;                // "trigger"
        std::optional<gameConfig> gameInfo;              // "game_info": present for a Brevlo challenge
        bool operator==(const Challenge&) const = default;
    };

    // The definitions document, each list in the order of offering.
    struct challenges {
        std::vector<Challenge> gameChallenges;   // "game_challenges"
        std::vector<Challenge> brevloChallenges; // "brevlo_challenges"
        bool operator==(const challenges&) const = default;
    };

    // What refreshActive works from.
    struct Definitions {
        std::vector<Challenge> own;
        std::vector<Challenge> brevlo;
        std::set<std::string, std::less<>> completed;
    };

    // Activation stops at this many active challenges, own and Brevlo together.
    static constexpr size_t kActiveLimit = 3;
    // The play-time milestone, in minutes, a Brevlo challenge waits for.
    static constexpr int64_t kBrevloMilestoneMinutes = 10;

    BVChallenges() = default;
    BVChallenges(const BVChallenges&) = delete;
    BVChallenges& operator=(const BVChallenges&) = delete;

    // Restores the stored active list, then refreshes it. Nothing happens
    // without the embedded configuration, which set-up loads first.
    void setup();
    // The active challenges with their progress: 1 when achieved, else the
    // trigger's value over its target (0 for a target of 0), unbounded. The
    // host's override instead when it set one.
    std::vector<Challenge> getActive();
    // Hands one game event to the armed triggers of active.
    void event(std::string_view name, const cDynamicValue::Map& arguments);
    void refreshActive();
    Definitions loadDefinitions();
    // Stores active, own challenges first, under this game's number.
    void saveActive();

    // The trigger of a challenge: a never-firing one for a Brevlo challenge,
    // the definition's for an own one (continuing from its stored state), or
    // none without a usable definition.
    std::shared_ptr<EventTrigger> makeTrigger(const Challenge& challenge);

    // Reads a challenge list; none for the empty text, bad JSON or one
    // challenge that does not read.
    static std::optional<std::vector<Challenge>> ReadChallengeList(std::string_view text);

    // Each trigger's c holds its challenge.
    std::vector<std::shared_ptr<EventTrigger>> active;
    std::optional<challenges> all;
    // Raised when a challenge became active or was achieved; only the host
    // lowers it.
    bool ShouldShowChallengesUI = false;
    // What getActive gives while the host sets it; the engine ignores it.
    std::optional<std::vector<Challenge>> overrideActive;

private:
    // Whether the Brevlo challenge is open in its own game: that game stored
    // no list, or its list holds the challenge.
    static bool isActiveInOtherGame(const Challenge& challenge);
    // The completion of an own challenge's trigger.
    void onAchieved(EventTrigger& trigger);
    Log mLog{"Challenges"};
    std::vector<std::shared_ptr<EventTrigger>> mWalk;  // event's copy of active
};

bool DecodeJson(const tJson& json, BVChallenges::Challenge& out, const std::string& where, std::string& error);
bool DecodeJson(const tJson& json, BVChallenges::challenges& out, const std::string& where, std::string& error);
tJson EncodeJson(const BVChallenges::Challenge& challenge);
tJson EncodeJson(const BVChallenges::challenges& document);
