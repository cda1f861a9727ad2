#pragma once
// The library's state across launches, in two stores: keychain items of the
// group the maker's applications share ("<team>.zentrik"), so a player signed
// in to one of them is signed in to all, and the application's user defaults.
// BVState has no instances; its caches are process-wide.
//
// Every persistent key is the key prefix (the current environment's id: empty
// in production, "dev", "local") followed by one of the key words of Key, so
// each environment keeps its own values side by side.
//
// Keychain values pass through a read cache: a value read or written once is
// served from memory until ResetCaches, which the facade calls at every
// application lifecycle notification so that values another application
// changed meanwhile are read afresh. Every writer of a keychain value puts the
// text in the cache first and then writes it; keychain and user-defaults
// write failures are not reported, and a stored text that does not decode
// counts as absent.
//
// No locks: the facade and the game services call all of this on the main
// thread.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "services/account/ZentrikUser.h"
#include "services/facade/ErrorValues.h"
#include "services/state/BVExperiments.h"
#include "services/state/ToolOverrides.h"

// Something that wants to hear when the stored state changes.
class BVStateObserver {
public:
    virtual ~BVStateObserver() = default;
    // The kind of change, one of BVState's k...Changed values.
    virtual void stateChanged(int kind) = 0;
};

// An observer held without keeping it alive.
struct BSWrapper {
    std::weak_ptr<BVStateObserver> observer;
};

class BVState {
public:
    BVState() = delete;

    // The catalogue of persistent keys, as they follow the key prefix.
    struct Key {
        // Keychain, shared group.
        static constexpr std::string_view user = "zentrikmobileuser";  // JSON of ZentrikUser, or "null"
        static constexpr std::string_view deviceId = "deviceid";  // a UUID text
        static constexpr std::string_view firstInstalledGame = "firstinstalledgame";  // a bundle identifier
        static constexpr std::string_view toolOverrides = "tooloverrides";  // JSON of ToolOverrides
        static constexpr std::string_view activeChallenges = "challengesactive_";  // + a game's catalogue id
        static constexpr std::string_view openedAppStoreGames = "openedappstoregames";
        static constexpr std::string_view debugGameEvents = "debuggameevents";  // "1" switches it on
        static constexpr std::string_view forceDevMode = "forcedevmode";  // "1" switches it on
        // Keychain, this application's own group.
        static constexpr std::string_view gameTicket = "gameticket";
        // User defaults.
        static constexpr std::string_view config = "mutableconfig";  // JSON of Config
        static constexpr std::string_view completedChallenges = "challengescompleted";
        static constexpr std::string_view allChallenges = "challengesall";
        static constexpr std::string_view challengeProgress = "challengeprogress_";  // + a challenge id
        static constexpr std::string_view scoreListTrigger = "scorelisttrigger_";  // + a score list id
        static constexpr std::string_view scoreLists = "scorelists";
        static constexpr std::string_view eventMapping = "eventmapping";
        static constexpr std::string_view launchCount = "launchcount";  // integer
        static constexpr std::string_view firstLaunch = "firstlaunch";  // Boolean
        static constexpr std::string_view minutesSpentTotal = "minutesspenttotal";  // integer
        static constexpr std::string_view minutesSpentLastMilestone = "minutesspentlastmilestone";  // integer
        static constexpr std::string_view acceptedLaunchTerms = "acceptedlaunchterms";  // Boolean
        static constexpr std::string_view gameMusicVolume = "gameMusicVolume";  // double
        static constexpr std::string_view gameSoundFxVolume = "gameSoundFxVolume";  // double
    };
    // Keys used without the prefix.
    static constexpr std::string_view kProbeAccount = "bundleSeedID";
    static constexpr std::string_view kTestValueKey = "_testvalue_";

    // The configuration the game-services configuration check delivers, one
    // section per service, each with the backend's opaque version text.
    struct Config {
        struct Experiments {
            std::string version;
            std::optional<std::vector<BVExperiments::Experiment>> experiments;
            bool operator==(const Experiments&) const = default;
        };
        struct GameChallenges {
            std::string version;
            bool operator==(const GameChallenges&) const = default;
        };
        struct Scorelists {
            std::string version;
            bool operator==(const Scorelists&) const = default;
        };
        struct Events {
            std::string version;
            bool enabled = true;
            bool operator==(const Events&) const = default;
        };

        Experiments experiments;
        GameChallenges gamechallenges;
        Scorelists scorelists;
        Events events;

        // What holds while nothing valid is stored: every version empty, an
        // empty experiment list, events enabled.
        static Config Default();
        bool operator==(const Config&) const = default;
    };

    // The ticket handed to the game, with the account's services ticket it
    // was obtained from. Stored as the two joined by "|||".
    struct GameTicket {
        std::string basedOnServicesTicket;
        std::string gameTicket;
        bool operator==(const GameTicket&) const = default;
    };

    // The stored active challenges changed.
    static constexpr int kActiveChallengesChanged = 2;

    // Set once by set-up from the environment; empty before.
    static std::string KeyPrefix;
    // The shared group, "<team>.zentrik"; set by SetUpSharedKeychain, empty
    // until then and when it could not be derived.
    static std::string AccessGroup;
    // Keychain texts read or written, by full key.
    static std::map<std::string, std::string, std::less<>> keychainCache;
    // The user last loaded or stored; none until then.
    static std::optional<ZentrikUser> cachedUser;
    // The configuration once loaded.
    static std::optional<Config> cachedConfig;
    static std::vector<BSWrapper> observers;

    // KeyPrefix followed by the key word.
    static std::string PrefixedKey(std::string_view key);

    // Derives AccessGroup from this application's own group and checks that
    // the shared group can be written and read back, under a test key of
    // this run's own (kTestValueKey and the value written) that it takes out
    // again. When this application's group cannot be used it prints a
    // four-line banner and returns nothing, AccessGroup staying empty. When
    // the read-back differs it prints a banner that says what the player can
    // check (the keychain's folder, when it has one) and returns
    // keychainSharingNotEanbled: here, the user's data folder cannot be
    // written.
    [[nodiscard]] static std::optional<GCError> SetUpSharedKeychain();

    // The shared group's item of that account as text, or the default when it
    // is missing, unreadable or not UTF-8. Found values are cached; the
    // default never is. A self-test's key (one that begins with
    // kTestValueKey) is always read from the keychain, never from the cache.
    static std::string KeychainRead(std::string_view key, std::string_view defaultValue);
    // Replaces the shared group's item of that account by the bytes. The
    // result is not reported: a failed write leaves the stored item as it was.
    static void KeychainWrite(std::string_view key, std::string_view data);
    // Empties the read cache and forgets the cached user and configuration;
    // the stores are untouched.
    static void ResetCaches();

    // Makes a new device id (a random UUID: this platform has no vendor id),
    // stores it under the prefixed "deviceid" and returns it. For the request
    // builder, when the stored id reads as the empty text.
    static std::string CreateDeviceId();
    static void SetFirstInstalledGame(std::string_view bundleIdentifier);
    // Set-up's step: stores the bundle identifier as the first installed game
    // unless one is stored already.
    static void RecordFirstInstalledGame(std::string_view bundleIdentifier);

    static std::optional<ZentrikUser> GetUser();
    // Stores the user, or "null" for none (signed out), then tells the
    // analytics package.
    static void SetUser(const std::optional<ZentrikUser>& user);

    static Config GetConfig();
    static void SetConfig(const Config& config);

    // Kept in this application's own group, not in the shared one, and not
    // cached. A stored text that does not split into exactly two parts is no
    // ticket.
    static std::optional<GameTicket> GetGameTicket();
    static void SetGameTicket(const std::optional<GameTicket>& ticket);

    // Stores a game's active challenges and tells the observers, unless the
    // text is already stored.
    static void SetActiveChallenges(int64_t gameId, std::string_view value);
    static std::optional<std::string> GetCompletedChallenges();
    static void SetCompletedChallenges(std::string_view value);

    static void AddObserver(std::weak_ptr<BVStateObserver> observer);
    // Drops the observers that are gone, then tells the others in order.
    static void NotifyObservers(int kind);

    // The developer tools' overrides, decoded afresh at each call; none when
    // nothing usable is stored.
    static std::optional<ToolOverrides> ReadToolOverrides();
};

bool DecodeJson(const tJson& json, BVState::Config& out, const std::string& where, std::string& error);
tJson EncodeJson(const BVState::Config& config);
// Each section alone, as the configuration check answers them.
bool DecodeJson(const tJson& json, BVState::Config::Experiments& out, const std::string& where, std::string& error);
bool DecodeJson(const tJson& json, BVState::Config::GameChallenges& out, const std::string& where,
                std::string& error);
bool DecodeJson(const tJson& json, BVState::Config::Scorelists& out, const std::string& where, std::string& error);
bool DecodeJson(const tJson& json, BVState::Config::Events& out, const std::string& where, std::string& error);
