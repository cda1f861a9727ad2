/*
 * Turns game records and their info tags into JSON and back, with one field list per record type
 * serving both directions. The four public functions only hand their record to the shared
 * templates of JsonRecord.h, so a change to the format is made in the lists.
 */
#include "services/state/GameConfig.h"

// Each record's fields in their order (see JsonFields in JsonRecord.h).
template <typename Fields, typename Tag>
static void JsonFields(Fields& fields, Tag& tag)
    requires std::same_as<std::remove_const_t<Tag>, gameConfig::InfoTag>
{
    fields.Required("caption", tag.caption).Required("color", tag.color);
}

// The constraint keeps this overload apart from the tag's, whose parameters have the same shape.
// The fields listed as Optional are the std::optional members; the others must be present. A
// member added to the struct but not here would still count in its equality, yet never reach the
// JSON.
template <typename Fields, typename Game>
static void JsonFields(Fields& fields, Game& game)
    requires std::same_as<std::remove_const_t<Game>, gameConfig>
{
    fields.Required("id", game.id)
        .Required("name", game.name)
        .Required("slug", game.slug)
        .Required("subtitle", game.subtitle)
        .Optional("description", game.description)
        .Required("short_description", game.short_description)
        .Optional("challenges_count", game.challenges_count)
        .Required("url_scheme", game.url_scheme)
        .Required("tags", game.tags)
        .Required("genres", game.genres)
        .Required("ios_app_store_id", game.ios_app_store_id)
        .Required("ios_bundle_ids", game.ios_bundle_ids)
        .Required("ios_release_date", game.ios_release_date)
        .Required("android_package_name", game.android_package_name)
        .Required("android_release_date", game.android_release_date)
        .Required("icon_url", game.icon_url)
        .Required("cover_url", game.cover_url)
        .Required("trailer_url", game.trailer_url)
        .Required("trailer_stream_url", game.trailer_stream_url)
        .Required("background_image_url", game.background_image_url)
        .Required("background_video_url", game.background_video_url)
        .Required("background_video_stream_url", game.background_video_stream_url)
        .Optional("infotags", game.infotags);
}

bool DecodeJson(const tJson& json, gameConfig::InfoTag& out, const std::string& where, std::string& error) {
    return DecodeJsonRecord(json, out, where, error);
}

bool DecodeJson(const tJson& json, gameConfig& out, const std::string& where, std::string& error) {
    return DecodeJsonRecord(json, out, where, error);
}

// The record is const here, so Tag is deduced as const InfoTag; the remove_const_t in the
// constraint lets the same list accept it.
tJson EncodeJson(const gameConfig::InfoTag& tag) { return EncodeJsonRecord(tag); }

tJson EncodeJson(const gameConfig& game) { return EncodeJsonRecord(game); }
