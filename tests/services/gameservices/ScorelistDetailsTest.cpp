#include "services/gameservices/ScorelistDetails.h"

#include <gtest/gtest.h>

#include "tests/services/gameservices/ScorelistDetailsJson.h"

namespace {

using gameservices_test::ScorelistDetailsJson;
using scorelistDetails = ZentrikMobileAPI::scorelistDetails;
using LeagueUser = scorelistDetails::LeagueEntry::LeagueUser;

std::optional<scorelistDetails> Decode(const tJson& json) {
    scorelistDetails details;
    std::string error;
    if (!DecodeJson(json, details, "", error)) return std::nullopt;
    return details;
}

TEST(ScorelistDetailsTest, DecodesTheWholeNest) {
    const std::optional<scorelistDetails> details = Decode(ScorelistDetailsJson());
    ASSERT_TRUE(details);
    EXPECT_EQ(details->id, 42);
    EXPECT_EQ(details->game.slug, "harbour-run");
    EXPECT_EQ(details->qualifydescription, "Finish one lap.");
    ASSERT_TRUE(details->league);
    const scorelistDetails::LeagueEntry& league = *details->league;
    EXPECT_EQ(league.end, 1700600000);
    EXPECT_EQ(league.uncollectedxp, 120);
    ASSERT_EQ(league.users.size(), 2u);
    EXPECT_EQ(league.users[0].user, (ZentrikMobileAPI::UserInfo{7, "Ana", 900, "a.png"}));
    EXPECT_EQ(league.users[0].sparkline, (std::vector<int64_t>{3, 2, 1}));
    EXPECT_EQ(league.users[1].score, 12.0) << "a whole number reads as a real";
    EXPECT_EQ(league.users[1].diff, std::nullopt);
    // Written back, the same document.
    EXPECT_EQ(EncodeJson(*details), ScorelistDetailsJson());
}

TEST(ScorelistDetailsTest, OptionalFieldsMayBeMissingOrNull) {
    tJson json = ScorelistDetailsJson();
    json["league"]["users"] = tJson::array();
    json.erase("qualifydescription");
    std::optional<scorelistDetails> details = Decode(json);
    ASSERT_TRUE(details);
    EXPECT_TRUE(details->league->users.empty());
    EXPECT_EQ(details->qualifydescription, std::nullopt);

    json["league"] = nullptr;
    details = Decode(json);
    ASSERT_TRUE(details);
    EXPECT_EQ(details->league, std::nullopt);
    EXPECT_FALSE(EncodeJson(*details).contains("league")) << "an absent optional is left out, not null";
}

TEST(ScorelistDetailsTest, AWrongOrMissingValueFailsTheWholeRecord) {
    struct sCase {
        const char* title;
        void (*change)(tJson&);
    };
    const sCase cases[] = {
        {"no users", [](tJson& json) { json["league"].erase("users"); }},
        {"a real rank", [](tJson& json) { json["league"]["users"][0]["rank"] = 3.5; }},
        {"a text id", [](tJson& json) { json["id"] = "42"; }},
        {"a null required text", [](tJson& json) { json["unit"] = nullptr; }},
        {"a text score", [](tJson& json) { json["league"]["users"][1]["score"] = "12"; }},
        {"a user without xp", [](tJson& json) { json["league"]["users"][1]["user"].erase("xp"); }},
        {"a game without its slug", [](tJson& json) { json["game"].erase("slug"); }},
        {"a sparkline with a real", [](tJson& json) { json["league"]["users"][0]["sparkline"][1] = 0.5; }},
        {"a text promotion index", [](tJson& json) { json["league"]["promotionindex"] = "3"; }},
    };
    for (const sCase& testCase : cases) {
        tJson json = ScorelistDetailsJson();
        testCase.change(json);
        EXPECT_FALSE(Decode(json)) << testCase.title;
    }
}

TEST(ScorelistDetailsTest, ALeagueUserWithoutDiffWritesNoDiff) {
    LeagueUser user;
    user.user = {9, "Bo", 10, "b.png"};
    user.rank = 2;
    user.score = 12.0;
    user.diffcaption = "-";
    const tJson written = EncodeJson(user);
    EXPECT_FALSE(written.contains("diff"));
    EXPECT_FALSE(written.contains("sparkline"));
    LeagueUser read;
    std::string error;
    ASSERT_TRUE(DecodeJson(written, read, "", error)) << error;
    EXPECT_EQ(read, user);
}

}  // namespace
