// The asset folder the build places beside the library, as the library
// reads it, and the writer's checks of its sources.

#include <gtest/gtest.h>

#include "services/facade/Lang.h"
#include "services/state/BVConfig.h"
#include "services/state/PngImageFile.h"
#include "tests/services/ServicesTestHost.h"
#include "tools/sampledata/ServicesAssetWriter.h"

namespace {

TEST(SampleAssetsTest, TheBuiltConfigurationAndLanguageTablesLoad) {
    cServicesTestHost host;
    host.UseAssetFolder(MVK_SERVICES_ASSETS);
    // Loading the built configuration must print nothing. The capture ends before the assertions,
    // so an early return cannot leave it open.
    testing::internal::CaptureStdout();
    const std::optional<GCError> failure = BVConfig::Load();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    // The streamed message is evaluated only when the assertion fails, so Describe is never called
    // on an empty optional.
    ASSERT_FALSE(failure) << failure->Describe();

    const auto config = BVConfig::Current;
    EXPECT_EQ(config->general.slug, "mvk");
    EXPECT_EQ(config->general.urlscheme, "mvk");
    EXPECT_EQ(config->general.apikey.find('|'), std::string::npos);
    std::vector<std::string> slugs;
    for (const auto& [key, game] : config->games.entries) {
        EXPECT_EQ(key, game.slug);
        slugs.push_back(game.slug);
    }
    // The games keep an order of their own that is not alphabetical: a container sorted by key
    // would put harbour-run before mvk.
    EXPECT_EQ(slugs, (std::vector<std::string>{"mvk", "harbour-run", "neon-blocks"}));
    ASSERT_TRUE(config->gameevents);
    EXPECT_FALSE(config->gameevents->entries.empty());
    EXPECT_TRUE(config->firebase.plist);
    EXPECT_FALSE(config->ads.entries.empty());

    host.preferredLanguages = {"fr-FR", "en-US"};
    Lang::load({}, true);
    // The preference fr-FR is served by the plain fr table, while en-US matches as it stands. One
    // more en-US closes the list, and the repetition is kept.
    EXPECT_EQ(Lang::languages, (std::vector<std::string>{"fr", "en-US", "en-US"}));
    EXPECT_EQ(Lang::lookup("LOGOUT_CONFIRM_BUTTON_CANCEL", "Cancel"), "Annuler");
    // An explicit list takes the place of the device's preferences, so French no longer answers.
    Lang::load(std::vector<std::string>{"en-US"}, false);
    // The default passed here differs from the table's text, so "Cancel" can only have come from
    // the en-US table.
    EXPECT_EQ(Lang::lookup("LOGOUT_CONFIRM_BUTTON_CANCEL", "x"), "Cancel");
}

TEST(SampleAssetsTest, TheWriterChecksItsSourcesAgainstTheFormats) {
    // The comment inside the text is deliberate input: the writer has to accept it in a source
    // that is otherwise JSON.
    const char* kConfiguration = R"({
        // sections as objects
        "general": {}, "firebase": {}, "adjust": {}, "ads": {},
        "games": {"a": {"slug": "a"}}
    })";
    struct sCase {
        const char* configuration;
        const char* table;
        const char* error;  // a piece of the error; empty when it writes
    };
    // Every refused case has a single fault, so the expected piece of the error names the rule
    // that was broken. The last one pairs a valid configuration with a faulty table, which shows
    // that the tables are checked as well.
    const sCase cases[] = {
        {kConfiguration, R"({"K": "v"})", ""},
        {R"({"general": {}, "firebase": {}, "adjust": {}, "games": {}})", "{}", "section \"ads\""},
        {R"({"general": {}, "firebase": {}, "adjust": {}, "ads": {}, "games": {"a": {"slug": "b"}}})", "{}",
         "the games entry \"a\" does not lie under its own slug"},
        {R"({"general": {}, "firebase": {}, "adjust": {}, "ads": {}, "games": {}, "gameevents": []})", "{}",
         "section \"gameevents\""},
        {"{", "{}", "not valid JSON"},
        {kConfiguration, R"({"K": 1})", "a language table is an object of texts"},
    };
    for (const sCase& c : cases) {
        // Fresh folders for each case keep the output of an earlier one from satisfying the checks
        // that files exist.
        cTemporaryFolder source;
        cTemporaryFolder assets;
        source.Write("SDK.json", c.configuration);
        source.Write("Lang/de.json", c.table);
        std::string error;
        const bool written = WriteServicesAssets(source.Path(), assets.Path(), &error);
        // The error column also decides the outcome: a case without a piece must write. Searching
        // for an empty piece succeeds at position 0, so the next line holds for such a case too.
        EXPECT_EQ(written, std::string_view(c.error).empty()) << error;
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
        if (written) {
            // The names change on the way: SDK.json becomes SDK.config, and Lang/de.json becomes
            // Lang/lang_de.json.
            EXPECT_TRUE(std::filesystem::exists(assets.Path() / "SDK.config"));
            EXPECT_TRUE(std::filesystem::exists(assets.Path() / "Lang/lang_de.json"));
        }
    }
}

TEST(SampleAssetsTest, TheFallbackPictureIsAPngCloseMark) {
    const std::shared_ptr<const cImage> image =
        DecodePngFile(std::filesystem::path(MVK_SERVICES_ASSETS) / "Images/CloseDark.png", 0);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->width(), 48u);
    EXPECT_EQ(image->height(), 48u);
    // Copies into a vector for the same reason as a span cannot be compared directly; the values
    // are straight RGBA.
    const auto colour = [&](uint32_t x, uint32_t y) {
        const std::span<const uint8_t, 4> pixel = image->Pixel(x, y);
        return std::vector<uint8_t>(pixel.begin(), pixel.end());
    };
    // The probes tell three regions apart. The corner lies about 34 pixels from the centre,
    // outside any disc that fits a 48-pixel square, while (24, 4) lies 20 above the centre, inside
    // the disc but clear of the cross.
    EXPECT_EQ(colour(0, 0), (std::vector<uint8_t>{0, 0, 0, 0})) << "clear corners";
    EXPECT_EQ(colour(24, 24), (std::vector<uint8_t>{235, 235, 240, 255})) << "the cross at the centre";
    EXPECT_EQ(colour(24, 4), (std::vector<uint8_t>{28, 28, 30, 230})) << "the disc above it";
}

TEST(SampleAssetsTest, APictureSourceOutOfRangeIsRefused) {
    const char* kValid = R"({"size": 8, "disc": [1, 2, 3, 4], "cross": [5, 6, 7, 8], "stroke": 2})";
    struct sCase {
        const char* picture;
        const char* error;  // a piece of the error; empty when it writes
    };
    // Each refused picture changes one thing in the valid one: 256 is one more than a byte holds,
    // a colour needs four numbers, and a stroke of 0 is too thin.
    const sCase cases[] = {
        {kValid, ""},
        {R"({"size": 513, "disc": [1, 2, 3, 4], "cross": [5, 6, 7, 8], "stroke": 2})", "\"size\""},
        {R"({"size": 8, "disc": [1, 2, 3], "cross": [5, 6, 7, 8], "stroke": 2})", "\"disc\""},
        {R"({"size": 8, "disc": [1, 2, 3, 4], "cross": [5, 6, 7, 256], "stroke": 2})", "\"cross\""},
        {R"({"size": 8, "disc": [1, 2, 3, 4], "cross": [5, 6, 7, 8], "stroke": 0})", "\"stroke\""},
        {"[]", "a picture is an object"},
    };
    for (const sCase& c : cases) {
        cTemporaryFolder source;
        cTemporaryFolder assets;
        // The smallest configuration the writer accepts, so that only the picture can make it
        // fail.
        source.Write("SDK.json", R"({"general": {}, "firebase": {}, "adjust": {}, "ads": {}, "games": {}})");
        source.Write("Lang/de.json", "{}");
        source.Write("Images/Mark.json", c.picture);
        std::string error;
        const bool written = WriteServicesAssets(source.Path(), assets.Path(), &error);
        EXPECT_EQ(written, std::string_view(c.error).empty()) << c.picture << ": " << error;
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
        // Images/Mark.json is drawn to Images/Mark.png, and a refused source must leave no picture
        // behind.
        EXPECT_EQ(std::filesystem::exists(assets.Path() / "Images/Mark.png"), written) << c.picture;
    }
}

}  // namespace
