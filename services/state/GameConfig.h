#pragma once
// One game of the maker's catalogue: the same JSON record in the embedded
// configuration's "games", a challenge's "game_info" and a score list's
// "game". The services read its identity and store fields and carry the rest
// unchanged. Each field's JSON key is its name.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "services/state/JsonRecord.h"

struct gameConfig {
    struct InfoTag {
        std::string caption;
        std::string color;
        bool operator==(const InfoTag&) const = default;
    };

    int64_t id = 0;  // the game's number in the catalogue
    std::string name;
    std::string slug;  // the catalogue keeps the entry under it
    std::string subtitle;
    std::optional<std::string> description;
    std::string short_description;
    std::optional<int64_t> challenges_count;
    std::string url_scheme;  // the scheme the installed game answers to
    std::vector<std::string> tags;
    std::vector<std::string> genres;
    std::string ios_app_store_id;
    std::vector<std::string> ios_bundle_ids;
    int64_t ios_release_date = 0;
    std::string android_package_name;
    int64_t android_release_date = 0;
    std::string icon_url;
    std::string cover_url;
    std::string trailer_url;
    std::string trailer_stream_url;
    std::string background_image_url;
    std::string background_video_url;
    std::string background_video_stream_url;
    std::optional<std::vector<InfoTag>> infotags;

    bool operator==(const gameConfig&) const = default;
};

bool DecodeJson(const tJson& json, gameConfig::InfoTag& out, const std::string& where, std::string& error);
bool DecodeJson(const tJson& json, gameConfig& out, const std::string& where, std::string& error);
tJson EncodeJson(const gameConfig::InfoTag& tag);
tJson EncodeJson(const gameConfig& game);
