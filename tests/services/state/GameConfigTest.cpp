/*
 * Checks the conversion of a game record from JSON to gameConfig and back. A complete sample entry
 * is the base: each test that needs it parses a new copy, changes a key or two where its case asks
 * for it, and decodes the result. It then looks at the fields, at the JSON written from them, or
 * at the error text, which starts with the path the shared helper passes in.
 */
#include "services/state/GameConfig.h"

#include <gtest/gtest.h>

namespace {

// Every field of the record, in its declared order.
constexpr const char* kFullEntry = R"({
    "id": 1002,
    "name": "Harbour Run",
    "slug": "harbour-run",
    "subtitle": "Outrun the tide",
    "description": "Boats.",
    "short_description": "Racing",
    "challenges_count": 4,
    "url_scheme": "harbourrun",
    "tags": ["racing"],
    "genres": ["racing", "arcade"],
    "ios_app_store_id": "100001002",
    "ios_bundle_ids": ["a.b", "a.c"],
    "ios_release_date": 1650000000,
    "android_package_name": "a.b",
    "android_release_date": -5,
    "icon_url": "i",
    "cover_url": "c",
    "trailer_url": "t",
    "trailer_stream_url": "ts",
    "background_image_url": "bi",
    "background_video_url": "bv",
    "background_video_stream_url": "bvs",
    "infotags": [{"caption": "New", "color": "#FF8800"}]
})";

// The keys that must be present and not null. Of the sample entry's keys only description,
// challenges_count and infotags are left out, as those may be absent.
const char* const kRequiredKeys[] = {
    "id", "name", "slug", "subtitle", "short_description", "url_scheme", "tags", "genres",
    "ios_app_store_id", "ios_bundle_ids", "ios_release_date", "android_package_name",
    "android_release_date", "icon_url", "cover_url", "trailer_url", "trailer_stream_url",
    "background_image_url", "background_video_url", "background_video_stream_url",
};

// Parses again at each call, so a test can erase or overwrite keys without changing the entry
// another test or case starts from.
tJson FullEntry() { return tJson::parse(kFullEntry); }

// The path given here is the prefix of the expected error texts below, so the two have to change
// together.
bool Decode(const tJson& json, gameConfig& game, std::string& error) {
    return DecodeJson(json, game, "games.harbour-run", error);
}

TEST(GameConfigTest, DecodesEveryFieldAndWritesThemBackInOrder) {
    gameConfig game;
    std::string error;
    ASSERT_TRUE(Decode(FullEntry(), game, error)) << error;
    EXPECT_EQ(game.id, 1002);
    EXPECT_EQ(game.slug, "harbour-run");
    EXPECT_EQ(game.description, "Boats.");
    EXPECT_EQ(game.challenges_count, 4);
    EXPECT_EQ(game.genres, (std::vector<std::string>{"racing", "arcade"}));
    EXPECT_EQ(game.android_release_date, -5);
    EXPECT_EQ(game.background_video_stream_url, "bvs");
    ASSERT_TRUE(game.infotags);
    EXPECT_EQ(*game.infotags, (std::vector<gameConfig::InfoTag>{{"New", "#FF8800"}}));
    // The dumped text also carries the order of the keys, which a comparison of values could pass
    // over. Both sides are dumped the same way, so the layout of the sample does not matter.
    EXPECT_EQ(EncodeJson(game).dump(), FullEntry().dump());
}

TEST(GameConfigTest, OptionalFieldsAbsentOrNullAreLeftOutWhenWritten) {
    tJson entry = FullEntry();
    entry.erase("description");
    entry["challenges_count"] = nullptr;
    entry.erase("infotags");
    // A key the record does not know must neither fail the decoding nor come back in the written
    // JSON.
    entry["unknown"] = "ignored";
    gameConfig game;
    std::string error;
    ASSERT_TRUE(Decode(entry, game, error)) << error;
    EXPECT_FALSE(game.description);
    EXPECT_FALSE(game.challenges_count);
    EXPECT_FALSE(game.infotags);
    const tJson written = EncodeJson(game);
    for (const char* key : {"description", "challenges_count", "infotags", "unknown"}) {
        EXPECT_FALSE(written.contains(key)) << key;
    }

    // An empty list is not the same as an absent one: the optional is set and holds no elements,
    // and it is written as [] instead of being left out.
    entry["infotags"] = tJson::array();
    ASSERT_TRUE(Decode(entry, game, error)) << error;
    ASSERT_TRUE(game.infotags);
    EXPECT_TRUE(game.infotags->empty());
    EXPECT_EQ(EncodeJson(game)["infotags"], tJson::array());
}

TEST(GameConfigTest, EveryRequiredKeyMissingOrNullFails) {
    for (const char* key : kRequiredKeys) {
        // Both variants must fail, with different endings: for "id" the texts are
        // "games.harbour-run.id: missing" and "games.harbour-run.id: is null".
        for (const bool asNull : {false, true}) {
            tJson entry = FullEntry();
            if (asNull) {
                entry[key] = nullptr;
            } else {
                entry.erase(key);
            }
            gameConfig game;
            std::string error;
            EXPECT_FALSE(Decode(entry, game, error)) << key;
            EXPECT_EQ(error, std::string("games.harbour-run.") + key + (asNull ? ": is null" : ": missing"));
        }
    }
}

TEST(GameConfigTest, ValuesOfAnotherTypeFail) {
    struct sCase {
        const char* key;
        tJson value;
        bool decodes;
    };
    // The id rows mark the range of a signed 64-bit integer: -2^63 and 2^63 - 1 decode, 2^63 and
    // 1e19 do not. The lowest value is written as a subtraction because 9223372036854775808 does
    // not fit a long long literal.
    const sCase cases[] = {
        {"id", "12", false},
        {"id", 12.0, true},  // whole-valued
        {"id", 12.5, false},
        {"id", -9223372036854775807LL - 1, true},
        {"id", 9223372036854775807ULL, true},
        {"id", 9223372036854775808ULL, false},
        {"id", 1e19, false},
        {"id", true, false},
        {"name", 5, false},
        {"tags", "racing", false},
        {"tags", tJson::array({"a", 1}), false},
        {"challenges_count", "3", false},  // optional, but of the wrong type
        {"challenges_count", 3, true},
        {"description", tJson::array(), false},
        {"infotags", tJson::array({{{"caption", "New"}}}), false},  // no "color"
        {"infotags", tJson::object(), false},
        {"ios_release_date", 1.5e9, true},
    };
    for (const sCase& c : cases) {
        tJson entry = FullEntry();
        entry[c.key] = c.value;
        gameConfig game;
        std::string error;
        EXPECT_EQ(Decode(entry, game, error), c.decodes) << c.key << " = " << c.value.dump() << ": " << error;
        if (!c.decodes) {
            // Only the start is compared, so the text may go on to name a place inside the value,
            // such as a list element.
            EXPECT_TRUE(error.starts_with(std::string("games.harbour-run.") + c.key)) << error;
        }
    }
    gameConfig game;
    std::string error;
    EXPECT_FALSE(Decode(tJson::array(), game, error));
    EXPECT_EQ(error, "games.harbour-run: expected an object, found an empty list");
}

TEST(GameConfigTest, WholeNumbersAreWrittenBackAsIntegers) {
    tJson entry = FullEntry();
    // Stored as a floating-point number, which would be dumped as "3.0". The written "3" shows
    // that decoding turned it into an integer.
    entry["challenges_count"] = 3.0;
    gameConfig game;
    std::string error;
    ASSERT_TRUE(Decode(entry, game, error)) << error;
    EXPECT_EQ(EncodeJson(game)["challenges_count"].dump(), "3");
}

}  // namespace
