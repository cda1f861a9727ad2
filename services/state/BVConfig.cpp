/*
 * Turns the configuration text into one shared, read-only record. Load picks the text, Decode
 * parses and maps it, and Current changes only after a whole document has decoded. The JsonFields
 * overloads list the keys of each section and say which may be missing; a required key that is
 * absent fails the document.
 */
#include "services/state/BVConfig.h"

#include <cstdio>

#include "services/facade/Zentrik.h"
#include "services/facade/ZentrikHost.h"
#include "services/state/BVFileSystem.h"

// The pointer has no lock, so Load must finish before other threads read it. Whoever copied the
// pointer keeps that document alive even if a later Load replaces it.
std::shared_ptr<const BVConfig::config> BVConfig::Current;

// Each section's fields in their order (see JsonFields in JsonRecord.h).
template <typename Fields, typename General>
static void JsonFields(Fields& fields, General& general)
    requires std::same_as<std::remove_const_t<General>, BVConfig::generalConfig>
{
    fields.Required("name", general.name)
        .Required("genres", general.genres)
        .Required("apikey", general.apikey)
        .Required("urlscheme", general.urlscheme)
        .Optional("supportscontroller", general.supportscontroller)
        .Required("background_video", general.background_video)
        .Required("slug", general.slug)
        .Required("id", general.id);
}

// The requires clause selects the overload by section type, and stripping const lets one list
// serve both reading into a record and writing from a const one. Both members may be missing here,
// though config demands the "firebase" key itself.
template <typename Fields, typename Firebase>
static void JsonFields(Fields& fields, Firebase& firebase)
    requires std::same_as<std::remove_const_t<Firebase>, BVConfig::firebaseConfig>
{
    fields.Optional("json", firebase.json).Optional("plist", firebase.plist);
}

template <typename Fields, typename Adjust>
static void JsonFields(Fields& fields, Adjust& adjust)
    requires std::same_as<std::remove_const_t<Adjust>, BVConfig::adjustConfig>
{
    fields.Required("apptoken", adjust.apptoken).Required("events", adjust.events);
}

// The keys differ from the member names: {"event_name": "win", "event_args": {"level": "lv"}}
// gives logName "win" and logArgs that map "level" to "lv".
template <typename Fields, typename Event>
static void JsonFields(Fields& fields, Event& event)
    requires std::same_as<std::remove_const_t<Event>, BVConfig::eventConfig>
{
    fields.Required("event_name", event.logName).Required("event_args", event.logArgs);
}

template <typename Fields, typename Ad>
static void JsonFields(Fields& fields, Ad& ad)
    requires std::same_as<std::remove_const_t<Ad>, BVConfig::adConfig>
{
    fields.Required("type", ad.type);
}

// Only "gameevents" may be left out. "ads" and "games" must be present even when there is nothing
// to list.
template <typename Fields, typename Config>
static void JsonFields(Fields& fields, Config& config)
    requires std::same_as<std::remove_const_t<Config>, BVConfig::config>
{
    fields.Required("general", config.general)
        .Required("firebase", config.firebase)
        .Required("adjust", config.adjust)
        .Optional("gameevents", config.gameevents)
        .Required("ads", config.ads)
        .Required("games", config.games);
}

// The field lists are static to this file, so other files decode a single event mapping through
// this function.
bool DecodeJson(const tJson& json, BVConfig::eventConfig& out, const std::string& where, std::string& error) {
    return DecodeJsonRecord(json, out, where, error);
}

namespace {

void PrintBanner(std::string_view reason) {
    const char* kRule = "==============================================";
    std::printf("%s\n", kRule);
    std::printf("==  Error ====================================\n");
    std::printf("== Could not parse embedded SDK.config     ===\n");
    // A string_view need not end in a null character, so the length is passed along, as the int
    // that the format demands.
    std::printf("== %.*s\n", static_cast<int>(reason.size()), reason.data());
    std::printf("%s\n", kRule);
    // Flushed at once, since buffered output would be lost if the program ended abnormally soon
    // after.
    std::fflush(stdout);
}

// The embedded document, or the reason it cannot be had.
std::optional<BVConfig::config> LoadEmbedded(std::string& error) {
    const auto file = Zentrik::SharedFileSystem().URLForAsset(BVConfig::kAssetName);
    if (!file) {
        error = "the asset folder holds no " + std::string(BVConfig::kAssetName);
        return std::nullopt;
    }
    std::string bytes;
    if (!ReadWholeFile(*file, bytes, error)) return std::nullopt;
    return BVConfig::Decode(bytes, error);
}

}  // namespace

std::optional<BVConfig::config> BVConfig::Decode(std::string_view bytes, std::string& error) {
    tJson document;
    if (!ParseJsonDocument(bytes, document, error)) return std::nullopt;
    // Filled locally and returned only when complete, so a failure part-way leaves no partial
    // record with the caller.
    config decoded;
    if (!DecodeJson(document, decoded, "", error)) return std::nullopt;
    return decoded;
}

std::optional<GCError> BVConfig::Load() {
    const std::optional<std::string> override = ZentrikHost::UserDefaults().GetText(kOverrideKey);
    if (override && !override->empty()) {
        std::string ignored;
        // A broken override is passed over without a banner: the text "{" fails to parse, its
        // reason is dropped, and the embedded document is loaded as if no override were set.
        if (auto decoded = Decode(*override, ignored)) {
            Current = std::make_shared<const config>(std::move(*decoded));
            return std::nullopt;
        }
    }
    std::string error;
    std::optional<config> embedded = LoadEmbedded(error);
    if (!embedded) {
        PrintBanner(error);
        return GCError::badConfig();
    }
    Current = std::make_shared<const config>(std::move(*embedded));
    return std::nullopt;
}
