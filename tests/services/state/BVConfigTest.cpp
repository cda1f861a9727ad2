/*
 * Puts an SDK.config into a temporary asset folder, or a text under "sdkconfig" into the user
 * defaults, then loads or decodes it and compares the values, the error text and the printed
 * output. The tests start from one full document and change a single part of it, so that a failure
 * points at one rule. A load puts its result in the shared BVConfig::Current, which stays until
 * the next successful load or a reset. A test that loads several times must therefore reset it to
 * see that the newest load filled it.
 */
#include "services/state/BVConfig.h"

#include <gtest/gtest.h>

#include "services/facade/Environment.h"
#include "tests/services/ServicesTestHost.h"

namespace {

// A document with every section; one small catalogue entry.
constexpr const char* kDocument = R"({
    "general": {"name": "MVK", "genres": ["action"], "apikey": "key", "urlscheme": "mvk",
                "supportscontroller": true, "background_video": "", "slug": "mvk", "id": 1001},
    "firebase": {"json": "{}", "plist": "<plist/>"},
    "adjust": {"apptoken": "t", "events": ""},
    "gameevents": {"mission_passed": {"event_name": "Mission Passed", "event_args": {"mission": "id"}}},
    "ads": {"pause": {"type": "interstitial"}},
    "games": {"mvk": {"id": 1001, "name": "MVK", "slug": "mvk", "subtitle": "s",
                      "short_description": "d", "url_scheme": "mvk", "tags": [], "genres": [],
                      "ios_app_store_id": "1", "ios_bundle_ids": [], "ios_release_date": 0,
                      "android_package_name": "p", "android_release_date": 0, "icon_url": "",
                      "cover_url": "", "trailer_url": "", "trailer_stream_url": "",
                      "background_image_url": "", "background_video_url": "",
                      "background_video_stream_url": ""}}
})";

// Parsed anew at each call, so a test can change its copy without touching what the next case
// starts from.
tJson Document() { return tJson::parse(kDocument); }

// The parentheses matter: with braces this would be a text of two characters, the one with code 46
// and '='. 46 is also the width of the lines between the two rules.
const std::string kBannerRule(46, '=');

class BVConfigTest : public testing::Test {
protected:
    // Members are built before this body runs, so mAssets has its path here although it is
    // declared after mHost. Files written later by Embed land in the folder the host already uses.
    BVConfigTest() { mHost.UseAssetFolder(mAssets.Path()); }

    void Embed(const tJson& document) { EmbedText(document.dump()); }
    // Takes the raw text, so that a test can also embed something that is not JSON. A second call
    // replaces the first document.
    void EmbedText(std::string_view text) { mAssets.Write("SDK.config", text); }

    // Loads; the standard output of the load goes to printed.
    std::optional<GCError> Load(std::string& printed) {
        // Google Test allows one capture of the standard output at a time. It is ended before
        // returning, so a test can call Load repeatedly, and each call gives the output of its own
        // load.
        testing::internal::CaptureStdout();
        std::optional<GCError> failure = BVConfig::Load();
        printed = testing::internal::GetCapturedStdout();
        return failure;
    }

    cServicesTestHost mHost;
    cTemporaryFolder mAssets;
};

TEST_F(BVConfigTest, LoadsTheEmbeddedDocument) {
    Embed(Document());
    std::string printed;
    // Load gives the failure, so an empty optional means success and ASSERT_FALSE reads as "no
    // error".
    ASSERT_FALSE(Load(printed));
    EXPECT_EQ(printed, "");
    const auto config = BVConfig::Current;
    ASSERT_TRUE(config);
    EXPECT_EQ(config->general.name, "MVK");
    EXPECT_EQ(config->general.supportscontroller, true);
    EXPECT_EQ(config->general.id, 1001);
    EXPECT_EQ(config->firebase.plist, "<plist/>");
    // The section is optional and has to be checked before it is dereferenced; DocumentRules loads
    // documents without it.
    ASSERT_TRUE(config->gameevents);
    const BVConfig::eventConfig* passed = config->gameevents->Find("mission_passed");
    ASSERT_NE(passed, nullptr);
    // The keys event_name and event_args of the document arrive as logName and logArgs.
    EXPECT_EQ(passed->logName, "Mission Passed");
    EXPECT_EQ(*passed->logArgs.Find("mission"), "id");
    EXPECT_EQ(config->ads.Find("pause")->type, "interstitial");
    ASSERT_NE(config->games.Find("mvk"), nullptr);
    EXPECT_EQ(config->games.Find("mvk")->ios_app_store_id, "1");
}

TEST_F(BVConfigTest, AValidOverrideWinsEvenOverABrokenEmbeddedDocument) {
    // A load that needed this text would fail and print the banner. Success with no output shows
    // that the override is enough by itself.
    EmbedText("not json");
    tJson document = Document();
    document["general"]["name"] = "Override";
    mHost.userDefaults.SetText("sdkconfig", document.dump());
    std::string printed;
    ASSERT_FALSE(Load(printed));
    EXPECT_EQ(printed, "");
    EXPECT_EQ(BVConfig::Current->general.name, "Override");
}

TEST_F(BVConfigTest, AnUnusableOverrideFallsBackWithoutABanner) {
    Embed(Document());
    // The texts are unusable in different ways: no JSON at all, an object without its sections, an
    // array, a section of the wrong type, and a number too large for a double, which the parser
    // refuses.
    for (const char* text : {"", "{}", "not json", "[1]", R"({"general": 5})", "[1e400]"}) {
        // Without the reset, the configuration from the previous round would satisfy the checks
        // below even if this load stored nothing.
        BVConfig::Current.reset();
        mHost.userDefaults.SetText("sdkconfig", text);
        std::string printed;
        EXPECT_FALSE(Load(printed)) << text;
        EXPECT_EQ(printed, "") << text;
        ASSERT_TRUE(BVConfig::Current) << text;
        EXPECT_EQ(BVConfig::Current->general.name, "MVK");
    }
    // The key now holds an integer, so there is no text to parse, and the load must still succeed.
    mHost.userDefaults.SetInteger("sdkconfig", 3);
    std::string printed;
    EXPECT_FALSE(Load(printed)) << "an override that is not a text";
}

TEST_F(BVConfigTest, DocumentRules) {
    // One change to the full document and the error it must give. The change is a plain function
    // pointer, so its lambda cannot capture anything.
    struct sCase {
        const char* what;
        void (*change)(tJson&);
        const char* error;  // empty when the document loads
    };
    // An error starts with the dotted path of the offending key, followed by the reason. The value
    // found is printed as JSON, so the text yes appears in quotes and 12.5 without them. An
    // integer may be written as 12.0, because it has no fraction.
    const sCase cases[] = {
        {"no gameevents", [](tJson& d) { d.erase("gameevents"); }, ""},
        {"gameevents null", [](tJson& d) { d["gameevents"] = nullptr; }, ""},
        {"no ads", [](tJson& d) { d.erase("ads"); }, "ads: missing"},
        {"no adjust", [](tJson& d) { d.erase("adjust"); }, "adjust: missing"},
        {"empty analytics section", [](tJson& d) { d["firebase"] = tJson::object(); }, ""},
        {"supportscontroller absent", [](tJson& d) { d["general"].erase("supportscontroller"); }, ""},
        {"supportscontroller null", [](tJson& d) { d["general"]["supportscontroller"] = nullptr; }, ""},
        {"supportscontroller yes", [](tJson& d) { d["general"]["supportscontroller"] = "yes"; },
         R"(general.supportscontroller: expected true or false, found "yes")"},
        {"id 12.0", [](tJson& d) { d["general"]["id"] = 12.0; }, ""},
        {"id 12.5", [](tJson& d) { d["general"]["id"] = 12.5; }, "general.id: expected an integer, found 12.5"},
        {"no event_args", [](tJson& d) { d["gameevents"]["mission_passed"].erase("event_args"); },
         "gameevents.mission_passed.event_args: missing"},
        {"empty event_args", [](tJson& d) { d["gameevents"]["mission_passed"]["event_args"] = tJson::object(); }, ""},
        {"event_args not texts", [](tJson& d) { d["gameevents"]["mission_passed"]["event_args"]["x"] = 1; },
         "gameevents.mission_passed.event_args.x: expected a text, found 1"},
        {"an ad without type", [](tJson& d) { d["ads"]["pause"] = tJson::object(); }, "ads.pause.type: missing"},
        {"a bad catalogue entry", [](tJson& d) { d["games"]["mvk"]["id"] = "12"; },
         R"(games.mvk.id: expected an integer, found "12")"},
        {"unknown keys", [](tJson& d) { d["extra"] = 1; d["general"]["extra"] = tJson::array(); }, ""},
        {"no analytics plist", [](tJson& d) { d["firebase"].erase("plist"); }, ""},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.what);
        tJson document = Document();
        c.change(document);
        std::string error;
        const std::optional<BVConfig::config> config = BVConfig::Decode(document.dump(), error);
        // The view compares the characters of the expected error, not its pointer: an empty one
        // means that the document must decode.
        EXPECT_EQ(config.has_value(), std::string_view(c.error).empty());
        // The error text is compared after a failure alone; what it holds after a success is left
        // open.
        if (!config) {
            EXPECT_EQ(error, c.error);
        }
    }
    // The table shows that an empty firebase section decodes. This part shows that both of its
    // fields are then absent rather than empty texts.
    std::string error;
    tJson document = Document();
    document["firebase"] = tJson::object();
    const auto config = BVConfig::Decode(document.dump(), error);
    ASSERT_TRUE(config);
    EXPECT_FALSE(config->firebase.plist) << "no analytics package is started from it";
    EXPECT_FALSE(config->firebase.json);
}

TEST_F(BVConfigTest, AnUndecodableEmbeddedDocumentPrintsTheBannerAndFails) {
    Embed(Document());
    std::string printed;
    ASSERT_FALSE(Load(printed));
    // Kept for the last check, which compares it with what is current after the failed load.
    const auto loaded = BVConfig::Current;

    tJson broken = Document();
    // 12.5 is valid JSON but not an integer, so the parser accepts the document and the decoding
    // refuses it.
    broken["general"]["id"] = 12.5;
    Embed(broken);
    const std::optional<GCError> failure = Load(printed);
    ASSERT_TRUE(failure);
    EXPECT_EQ(*failure, GCError::badConfig());
    // The whole output is compared: a rule, two title lines, the decoding error with its path, and
    // a closing rule.
    EXPECT_EQ(printed, kBannerRule + "\n"
                       "==  Error ====================================\n"
                       "== Could not parse embedded SDK.config     ===\n"
                       "== general.id: expected an integer, found 12.5\n" +
                       kBannerRule + "\n");
    EXPECT_EQ(BVConfig::Current, loaded) << "a failed load keeps what was loaded";
}

TEST_F(BVConfigTest, UnreadableOrMissingEmbeddedDocumentsFail) {
    // Just the start of each reason is listed, since the rest is the JSON library's own wording.
    // An empty file is a parse error like any other text that is not JSON, while 1e400 is well
    // formed but exceeds the range of a double.
    const std::pair<const char*, const char*> cases[] = {
        {"not json", "== [json.exception.parse_error.101]"},
        {"", "== [json.exception.parse_error.101]"},
        {R"({"general": 1e400})", "== [json.exception.out_of_range.406]"},
    };
    for (const auto& [text, reason] : cases) {
        EmbedText(text);
        std::string printed;
        EXPECT_EQ(Load(printed), GCError::badConfig()) << text;
        // The newline in front requires the reason to begin a line of its own.
        EXPECT_NE(printed.find(std::string("\n") + reason), std::string::npos) << printed;
    }
    std::filesystem::remove(mAssets.Path() / "SDK.config");
    std::string printed;
    EXPECT_EQ(Load(printed), GCError::badConfig());
    EXPECT_NE(printed.find("== the asset folder holds no SDK.config\n"), std::string::npos) << printed;
    // None of the loads above succeeded, so no configuration was put in place.
    EXPECT_FALSE(BVConfig::Current);
}

TEST_F(BVConfigTest, TheApiKeyChoosesTheEnvironmentAndStaysWhole) {
    // Of these keys, just "key|dev" names an environment. An empty part on either side of the bar,
    // or a third part as in "a|b|dev", leaves the choice to the fallback, which answers "local"
    // here.
    const std::pair<const char*, const char*> cases[] = {
        {"key|dev", "dev"},  {"key", "local"}, {"key|", "local"},
        {"|key", "local"},   {"a|b|dev", "local"},
    };
    for (const auto& [apikey, id] : cases) {
        tJson document = Document();
        document["general"]["apikey"] = apikey;
        Embed(document);
        std::string printed;
        ASSERT_FALSE(Load(printed));
        const std::string& key = BVConfig::Current->general.apikey;
        const std::string name = EnvironmentName(key, [] { return std::string("local"); });
        const Environment environment = Environment::Build(name, key);
        EXPECT_EQ(environment.id, id) << apikey;
        // The part that named the environment is not cut off: "key|dev" is still "key|dev" here.
        EXPECT_EQ(environment.zentrikMobileApiKey, apikey);
        EXPECT_EQ(environment.nxAuthClientId, "ios-mobilemvk");
    }
}

}  // namespace
