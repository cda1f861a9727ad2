#pragma once
// The embedded configuration: the JSON document "SDK.config" of the asset
// folder, which a developer may replace without a new build by a JSON text
// under the user default "sdkconfig". Set-up loads it once, before anything
// reads it; afterwards it is only read, from any thread.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "services/facade/ErrorValues.h"
#include "services/state/GameConfig.h"
#include "services/state/JsonRecord.h"

class BVConfig {
public:
    struct generalConfig {
        std::string name;  // the game's display name
        std::vector<std::string> genres;
        std::string apikey;  // the game-services key, maybe "|" and an environment name
        std::string urlscheme;  // the title code
        std::optional<bool> supportscontroller;
        std::string background_video;
        std::string slug;  // the running game's catalogue slug
        int64_t id = 0;  // the running game's catalogue number
        bool operator==(const generalConfig&) const = default;
    };
    // The analytics package's settings.
    struct firebaseConfig {
        std::optional<std::string> json;
        std::optional<std::string> plist;  // a property-list document's whole text
        bool operator==(const firebaseConfig&) const = default;
    };
    struct adjustConfig {
        std::string apptoken;
        std::string events;
        bool operator==(const adjustConfig&) const = default;
    };
    // How one game event is recorded.
    struct eventConfig {
        std::string logName;  // "event_name"
        sJsonMap<std::string> logArgs;  // "event_args": event argument to record argument
        bool operator==(const eventConfig&) const = default;
    };
    struct adConfig {
        std::string type;
        bool operator==(const adConfig&) const = default;
    };
    struct config {
        generalConfig general;
        firebaseConfig firebase;
        adjustConfig adjust;
        std::optional<sJsonMap<eventConfig>> gameevents;  // game event name to its record
        sJsonMap<adConfig> ads;
        sJsonMap<gameConfig> games;  // the maker's catalogue, by slug
        bool operator==(const config&) const = default;
    };

    static constexpr std::string_view kOverrideKey = "sdkconfig";
    static constexpr std::string_view kAssetName = "SDK.config";

    BVConfig() = delete;

    // The loaded document; null until the first successful load.
    static std::shared_ptr<const config> Current;

    // Loads the override when it decodes, else the embedded document. An
    // embedded document that cannot be read or decoded prints a banner with
    // the reason and fails with GCError::badConfig, leaving Current as it
    // was. Returns the failure, or nothing on success.
    [[nodiscard]] static std::optional<GCError> Load();

    // Decodes a document's bytes; on failure error says where and why.
    static std::optional<config> Decode(std::string_view bytes, std::string& error);
};

// The game events' own mapping decodes with the configuration's rules.
bool DecodeJson(const tJson& json, BVConfig::eventConfig& out, const std::string& where, std::string& error);
