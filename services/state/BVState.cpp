/*
 * Moves the library's state between its callers and two host stores, the keychain and the user
 * defaults, with static caches in front. Shared keychain texts go in through StoreKeychainText and
 * come out through KeychainRead, while the game ticket bypasses the cache and uses the
 * application's own group. The user and the configuration travel as JSON: EncodeJson and JsonText
 * on the way out, DecodeText on the way in. KeyPrefix must be set before a prefixed key is built,
 * and SetUpSharedKeychain must have filled AccessGroup before the shared group is used.
 */
#include "services/state/BVState.h"

#include <cstdio>

#include "platform/host/system/Uuid.h"
#include "services/facade/Zentrik.h"
#include "services/facade/ZentrikHost.h"

std::string BVState::KeyPrefix;
std::string BVState::AccessGroup;
// The transparent comparator lets KeychainRead look a string_view up without building a string
// first.
std::map<std::string, std::string, std::less<>> BVState::keychainCache;
std::optional<ZentrikUser> BVState::cachedUser;
std::optional<BVState::Config> BVState::cachedConfig;
std::vector<BSWrapper> BVState::observers;

// Each section's fields in their order (see JsonFields in JsonRecord.h).
template <typename Fields, typename Section>
static void JsonFields(Fields& fields, Section& section)
    requires std::same_as<std::remove_const_t<Section>, BVState::Config::Experiments>
{
    fields.Required("version", section.version).Optional("experiments", section.experiments);
}

// The constraints keep these otherwise identical templates apart, and remove_const_t lets one
// field list match both a const section and a mutable one.
template <typename Fields, typename Section>
static void JsonFields(Fields& fields, Section& section)
    requires std::same_as<std::remove_const_t<Section>, BVState::Config::GameChallenges> ||
             std::same_as<std::remove_const_t<Section>, BVState::Config::Scorelists>
{
    fields.Required("version", section.version);
}

template <typename Fields, typename Section>
static void JsonFields(Fields& fields, Section& section)
    requires std::same_as<std::remove_const_t<Section>, BVState::Config::Events>
{
    fields.Required("version", section.version).Required("enabled", section.enabled);
}

template <typename Fields, typename Config>
static void JsonFields(Fields& fields, Config& config)
    requires std::same_as<std::remove_const_t<Config>, BVState::Config>
{
    fields.Required("experiments", config.experiments)
        .Required("gamechallenges", config.gamechallenges)
        .Required("scorelists", config.scorelists)
        .Required("events", config.events);
}

bool DecodeJson(const tJson& json, BVState::Config& out, const std::string& where, std::string& error) {
    return DecodeJsonRecord(json, out, where, error);
}

tJson EncodeJson(const BVState::Config& config) { return EncodeJsonRecord(config); }

bool DecodeJson(const tJson& json, BVState::Config::Experiments& out, const std::string& where, std::string& error) {
    return DecodeJsonRecord(json, out, where, error);
}

bool DecodeJson(const tJson& json, BVState::Config::GameChallenges& out, const std::string& where,
                std::string& error) {
    return DecodeJsonRecord(json, out, where, error);
}

bool DecodeJson(const tJson& json, BVState::Config::Scorelists& out, const std::string& where, std::string& error) {
    return DecodeJsonRecord(json, out, where, error);
}

bool DecodeJson(const tJson& json, BVState::Config::Events& out, const std::string& where, std::string& error) {
    return DecodeJsonRecord(json, out, where, error);
}

namespace {

constexpr std::string_view kTicketSeparator = "|||";

// Compact output with non-ASCII characters left as they are. The replace handler substitutes
// invalid UTF-8, where the default strict handler would throw out of the setters.
std::string JsonText(const tJson& json) { return json.dump(-1, ' ', false, tJson::error_handler_t::replace); }

// The record the text holds, or none when it is not one.
template <typename Record>
std::optional<Record> DecodeText(std::string_view text) {
    tJson document;
    std::string error;
    // The error text is dropped here and below, so a caller cannot tell malformed JSON from a
    // document of the wrong shape.
    if (!ParseJsonDocument(text, document, error)) return std::nullopt;
    Record record;
    if (!DecodeJson(document, record, "", error)) return std::nullopt;
    return record;
}

// The writer rule: the read cache first, then the keychain.
void StoreKeychainText(const std::string& key, std::string_view text) {
    // The cache takes the new text whether or not the write succeeds, so this process reads it
    // back until ResetCaches; after that the keychain's own content counts.
    BVState::keychainCache.insert_or_assign(key, std::string(text));
    BVState::KeychainWrite(key, text);
}

void PrintBanner(std::initializer_list<std::string> lines) {
    for (const std::string& line : lines) std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

}  // namespace

BVState::Config BVState::Config::Default() {
    Config config;
    // Makes the list present but empty. Left unset, the optional would compare unequal to an empty
    // list.
    config.experiments.experiments.emplace();
    return config;
}

std::string BVState::PrefixedKey(std::string_view key) {
    std::string full = KeyPrefix;
    full += key;
    return full;
}

std::optional<GCError> BVState::SetUpSharedKeychain() {
    // This application's own group holds the probe item; its leading
    // component is the team that the maker's applications share. Items here
    // have no service attribute, so the probe's empty service is no part of
    // its name.
    iKeychain& keychain = ZentrikHost::Keychain();
    const std::string applicationGroup = keychain.ApplicationGroup();
    std::string probe;
    eKeychainStatus status = keychain.Read(applicationGroup, kProbeAccount, probe);
    // A missing probe is created, and the write's status then decides. Other read failures go
    // straight to the banner without a write.
    if (status == eKeychainStatus::ItemNotFound) status = keychain.Write(applicationGroup, kProbeAccount, "");
    const std::string rule(47, '=');
    // The empty group is tested as well as the status, because the derivation below would turn it
    // into the bare ".zentrik".
    if (status != eKeychainStatus::Success || applicationGroup.empty()) {
        PrintBanner({rule, "== ZentrikMobile Error =======================",
                     "== Could not load bundleSeedId from keychain ==", rule});
        return std::nullopt;
    }
    // A group "TEAM.com.example.game" gives "TEAM.zentrik". Without a dot, find returns npos and
    // the whole name is kept before the suffix.
    AccessGroup = applicationGroup.substr(0, applicationGroup.find('.')) + ".zentrik";

    // Under a key of this run's own, taken out again: two games started at
    // the same moment each read back their own value, not the other's.
    const std::string written = MakeRandomUuid();
    // Built without PrefixedKey on purpose: behind a prefix such as "dev" the key would no longer
    // begin with kTestValueKey, and KeychainRead would answer from the cache, proving nothing
    // about the keychain.
    const std::string testKey = std::string(kTestValueKey) + written;
    StoreKeychainText(testKey, written);
    const bool readBack = KeychainRead(testKey, "") == written;
    keychain.Delete(AccessGroup, testKey);
    // Both the store and a successful read leave the test text in the cache. It is erased before
    // the result is examined, so neither outcome leaves it behind.
    keychainCache.erase(testKey);
    if (readBack) return std::nullopt;
    const std::string location = keychain.Location();
    PrintBanner({rule, "== ZentrikMobile Error =======================",
                 "== Could not read/write from shared keychain ==", "== group '" + AccessGroup + "'",
                 "The account data cannot be stored: the keychain could not be written and read back.",
                 location.empty() ? std::string("Check that your data folder can be written to and the disk is not full.")
                                  : "Check that the folder " + location +
                                        " belongs to you, can be written to, and that the disk is not full.",
                 rule});
    return GCError::keychainSharingNotEanbled();
}

std::string BVState::KeychainRead(std::string_view key, std::string_view defaultValue) {
    const bool selfTest = key.starts_with(kTestValueKey);
    if (!selfTest) {
        if (const auto cached = keychainCache.find(key); cached != keychainCache.end()) return cached->second;
    }
    std::string value;
    // Returning before the insert keeps a failure out of the cache, so the next call asks the
    // keychain again and can find an item stored meanwhile.
    if (ZentrikHost::Keychain().Read(AccessGroup, key, value) != eKeychainStatus::Success || !IsUtf8(value)) {
        return std::string(defaultValue);
    }
    keychainCache.insert_or_assign(std::string(key), value);
    return value;
}

// Leaves keychainCache alone: after a direct call, a key already cached still reads as its old
// text. StoreKeychainText keeps the two in step.
void BVState::KeychainWrite(std::string_view key, std::string_view data) {
    ZentrikHost::Keychain().Write(AccessGroup, key, data);
}

// The decoded values must go along with the texts, since GetUser and GetConfig answer from them
// before looking at a store. The prefix, the group and the observers stay.
void BVState::ResetCaches() {
    keychainCache.clear();
    cachedUser.reset();
    cachedConfig.reset();
}

std::string BVState::CreateDeviceId() {
    // No stored id is looked up first, so each call replaces the previous id.
    std::string deviceId = MakeRandomUuid();
    StoreKeychainText(PrefixedKey(Key::deviceId), deviceId);
    return deviceId;
}

void BVState::SetFirstInstalledGame(std::string_view bundleIdentifier) {
    StoreKeychainText(PrefixedKey(Key::firstInstalledGame), bundleIdentifier);
}

void BVState::RecordFirstInstalledGame(std::string_view bundleIdentifier) {
    // A stored empty text counts as none. The key carries the prefix, so each environment records
    // its own first game.
    if (KeychainRead(PrefixedKey(Key::firstInstalledGame), "").empty()) SetFirstInstalledGame(bundleIdentifier);
}

std::optional<ZentrikUser> BVState::GetUser() {
    if (cachedUser) return cachedUser;
    const std::string text = KeychainRead(PrefixedKey(Key::user), "");
    if (text.empty()) return std::nullopt;
    // "null" (signed out) decodes as no user too, and is read again next time.
    cachedUser = DecodeText<ZentrikUser>(text);
    return cachedUser;
}

void BVState::SetUser(const std::optional<ZentrikUser>& user) {
    // Signing out overwrites the item with "null" instead of deleting it, which also replaces the
    // old user's JSON in the text cache.
    StoreKeychainText(PrefixedKey(Key::user), JsonText(user ? EncodeJson(*user) : tJson(nullptr)));
    cachedUser = user;
    // Comes after both updates, so that a GetUser call made from there would already see the new
    // user.
    Zentrik::updateAnalyticsProperties();
}

BVState::Config BVState::GetConfig() {
    // A default chosen below is cached too, so the store is not consulted again until ResetCaches.
    if (cachedConfig) return *cachedConfig;
    const std::optional<std::string> text = ZentrikHost::UserDefaults().GetText(PrefixedKey(Key::config));
    if (text) cachedConfig = DecodeText<Config>(*text);
    // The default is not written: the stored text, if any, stays as it was.
    if (!cachedConfig) cachedConfig = Config::Default();
    return *cachedConfig;
}

void BVState::SetConfig(const Config& config) {
    ZentrikHost::UserDefaults().SetText(PrefixedKey(Key::config), JsonText(EncodeJson(config)));
    cachedConfig = config;
}

std::optional<BVState::GameTicket> BVState::GetGameTicket() {
    iKeychain& keychain = ZentrikHost::Keychain();
    std::string text;
    if (keychain.Read(keychain.ApplicationGroup(), PrefixedKey(Key::gameTicket), text) != eKeychainStatus::Success ||
        !IsUtf8(text)) {
        return std::nullopt;
    }
    const size_t first = text.find(kTicketSeparator);
    if (first == std::string::npos) return std::nullopt;
    const size_t rest = first + kTicketSeparator.size();
    // "A|||B" has first 1 and rest 4, giving "A" and "B"; "A|||B|||C" is refused. "A|||" still
    // counts as a ticket, with an empty second part.
    if (text.find(kTicketSeparator, rest) != std::string::npos) return std::nullopt;
    return GameTicket{text.substr(0, first), text.substr(rest)};
}

void BVState::SetGameTicket(const std::optional<GameTicket>& ticket) {
    iKeychain& keychain = ZentrikHost::Keychain();
    const std::string key = PrefixedKey(Key::gameTicket);
    if (!ticket) {
        keychain.Delete(keychain.ApplicationGroup(), key);
        return;
    }
    // Neither part may contain the separator, or GetGameTicket will find a second one and report
    // no ticket.
    std::string text = ticket->basedOnServicesTicket;
    text += kTicketSeparator;
    text += ticket->gameTicket;
    keychain.Write(keychain.ApplicationGroup(), key, text);
}

void BVState::SetActiveChallenges(int64_t gameId, std::string_view value) {
    const std::string key = PrefixedKey(Key::activeChallenges) + std::to_string(gameId);
    // A missing item reads as empty, so setting an empty text for a game with nothing stored
    // neither writes nor notifies.
    if (KeychainRead(key, "") == value) return;
    StoreKeychainText(key, value);
    // Sent after the store, so observers that read back get the new text. The kind does not say
    // which game changed.
    NotifyObservers(kActiveChallengesChanged);
}

std::optional<std::string> BVState::GetCompletedChallenges() {
    return ZentrikHost::UserDefaults().GetText(PrefixedKey(Key::completedChallenges));
}

void BVState::SetCompletedChallenges(std::string_view value) {
    // Unlike the active challenges, this is written without a comparison and no observer is told.
    ZentrikHost::UserDefaults().SetText(PrefixedKey(Key::completedChallenges), std::string(value));
}

void BVState::AddObserver(std::weak_ptr<BVStateObserver> observer) {
    // Duplicates are not filtered: an observer added twice is told twice.
    observers.push_back(BSWrapper{std::move(observer)});
}

void BVState::NotifyObservers(int kind) {
    std::erase_if(observers, [](const BSWrapper& wrapper) { return wrapper.observer.expired(); });
    // Held while they are told, and told from a copy: an observer may add
    // another or let itself go.
    std::vector<std::shared_ptr<BVStateObserver>> alive;
    // An observer added during the round is first told at the next one; one released during it is
    // still told, as this list owns it until the end.
    alive.reserve(observers.size());
    for (const BSWrapper& wrapper : observers) {
        if (auto observer = wrapper.observer.lock()) alive.push_back(std::move(observer));
    }
    for (const auto& observer : alive) observer->stateChanged(kind);
}

std::optional<ToolOverrides> BVState::ReadToolOverrides() {
    // The text may come from the read cache, so a change made by another application shows after
    // ResetCaches.
    const std::string text = KeychainRead(PrefixedKey(Key::toolOverrides), "");
    if (text.empty()) return std::nullopt;
    return DecodeText<ToolOverrides>(text);
}
