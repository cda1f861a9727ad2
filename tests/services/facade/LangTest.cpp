/*
 * Checks which language tables load, in what order, and which of them answers a text. The fixture
 * writes small JSON tables into a temporary asset folder and can fix the order in which they are
 * listed; a test then sets the preferred languages on the host and calls Lang::load. The results
 * sit in the static Lang::languages and Lang::tables, which must stay in step: entry n of one is
 * the code of entry n of the other. Lookups and the current language code depend on that shared
 * state.
 */
#include "services/facade/Lang.h"

#include <gtest/gtest.h>

#include "tests/services/ServicesTestHost.h"

namespace {

// An asset folder whose "Lang" folder holds one table per name, each
// mapping "id" to its own language and "only_<language>" to "yes", listed
// in the given order.
class LangTest : public testing::Test {
protected:
    void UseLanguageFiles(std::vector<std::string> names) {
        for (const std::string& name : names) {
            // Cuts the five characters of "lang_" and the five of ".json": "lang_en-GB.json" has
            // 15, so 5 are taken from position 5, giving "en-GB". Names must have that form.
            std::string language = name.substr(5, name.size() - 10);
            mAssets.Write("Lang/" + name,
                          R"({"id": ")" + language + R"(", "only_)" + language + R"(": "yes"})");
        }
        // A real directory gives no promised order, so the lister returns the names as the test
        // wrote them.
        mHost.UseAssetFolder(mAssets.Path(), [names](const std::filesystem::path& folder)
                                                 -> std::optional<std::vector<std::string>> {
            if (folder.filename() != "Lang") return std::nullopt;
            return names;
        });
    }

    // Needs an earlier load: value() throws while no tables are set, and at() throws for a table
    // without "id".
    static std::vector<std::string> TableIds() {
        std::vector<std::string> ids;
        for (const Lang::Table& table : Lang::tables.value()) ids.push_back(table.at("id"));
        return ids;
    }

    cServicesTestHost mHost;
    cTemporaryFolder mAssets;
};

using Codes = std::vector<std::string>;

TEST_F(LangTest, ExactMatchesComeFirstThenLanguageMatchesInListingOrder) {
    UseLanguageFiles({"lang_en.json", "lang_en-GB.json", "lang_fr.json"});
    mHost.preferredLanguages = {"en-GB", "fr"};
    // Each preferred language runs both passes before the next one starts: en-GB gives its exact
    // match, then en and en-GB by language, and only then comes fr.
    Lang::load({}, false);
    // fr matches in both passes; nothing is de-duplicated.
    EXPECT_EQ(Lang::languages, (Codes{"en-GB", "en", "en-GB", "fr", "fr"}));
    EXPECT_EQ(TableIds(), Lang::languages);
    EXPECT_EQ(Lang::currentLanguageCode(), "en-GB");
}

TEST_F(LangTest, CandidateCodesAndTheirMatches) {
    UseLanguageFiles({"lang_en-GB.json", "lang_zh-TW.json", "lang_zh-CN.json", "lang_fr.json"});
    struct sCase {
        Codes priority;
        Codes preferred;
        Codes loaded;
    };
    // The script subtag picks the exact candidate: zh-Hans-CN finds zh-CN first and ZH-HANT-HK
    // finds zh-TW first, then both take every zh table in listing order.
    const sCase cases[] = {
        {{}, {"zh-Hans-CN"}, {"zh-CN", "zh-TW", "zh-CN"}},
        {{}, {"ZH-HANT-HK"}, {"zh-TW", "zh-TW", "zh-CN"}},
        {{}, {"EN-gb"}, {}},  // case matters in both passes
        {{}, {"en"}, {"en-GB"}},
        {{}, {"-fr-"}, {"fr"}},  // the first non-empty piece
        {{"fr"}, {"en-GB"}, {"fr", "fr", "en-GB", "en-GB"}},
        {{}, {}, {}},
        {{}, {"de"}, {}},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.priority) + testing::PrintToString(c.preferred));
        mHost.preferredLanguages = c.preferred;
        Lang::load(c.priority, false);
        EXPECT_EQ(Lang::languages, c.loaded);
        EXPECT_EQ(TableIds(), c.loaded);
    }
    EXPECT_EQ(Lang::currentLanguageCode(), "en-US") << "after a load that found nothing";
}

TEST_F(LangTest, LookupTakesTheFirstTableThatHoldsTheKey) {
    UseLanguageFiles({"lang_fr.json", "lang_en.json"});
    EXPECT_EQ(Lang::lookup("id", "default"), "default") << "nothing loaded yet";
    EXPECT_EQ(Lang::currentLanguageCode(), "en-US");

    mHost.preferredLanguages = {"fr", "en"};
    Lang::load({}, false);
    EXPECT_EQ(Lang::lookup("id", "default"), "fr");
    EXPECT_EQ(Lang::lookup("only_en", "default"), "yes") << "missing from fr, found in en";
    EXPECT_EQ(Lang::lookup("missing", "Logout?"), "Logout?");
}

TEST_F(LangTest, OnlyIfEmptyKeepsLoadedTables) {
    UseLanguageFiles({"lang_fr.json", "lang_en.json"});
    mHost.preferredLanguages = {"fr"};
    Lang::load({}, true);
    EXPECT_EQ(Lang::languages, (Codes{"fr", "fr"}));
    Lang::load(Codes{"en"}, true);
    EXPECT_EQ(Lang::languages, (Codes{"fr", "fr"}));
    Lang::load(Codes{"en"}, false);
    // A forced load replaces the old list instead of adding to it, and the priority codes go ahead
    // of the preferred ones.
    EXPECT_EQ(Lang::languages, (Codes{"en", "en", "fr", "fr"}));
}

TEST_F(LangTest, FilesThatAreNotLanguageTablesAreSkipped) {
    mAssets.Write("Lang/lang_de.json", R"({"id": "de"})");
    mAssets.Write("Lang/lang_de-AT.json", R"(["id", "de-AT"])");
    mAssets.Write("Lang/lang_de-CH.json", R"({"id": "de-CH", "count": 3})");
    mAssets.Write("Lang/lang_de-LU.json", R"({"id": )");
    mAssets.Write("Lang/lang_de-LI.json", R"({"id": 1e400})");
    mAssets.Write("Lang/lang_.json", R"({"id": "empty"})");
    mAssets.Write("Lang/lang_-.json", R"({"id": "dash"})");
    mAssets.Write("Lang/.lang_de-BE.json", R"({"id": "hidden"})");
    mHost.UseAssetFolder(mAssets.Path());
    // The regional files would all match "de" in the language pass, so only their content or
    // hidden name keeps them out. With one table left, the unfixed listing order cannot change the
    // result.
    mHost.preferredLanguages = {"de", "-", ""};
    Lang::load({}, false);
    EXPECT_EQ(Lang::languages, (Codes{"de", "de"}));
}

TEST_F(LangTest, NoLanguageFolderLeavesEveryTextItsDefault) {
    mHost.UseAssetFolder(mAssets.Path());
    mHost.preferredLanguages = {"fr"};
    Lang::load(Codes{"en"}, false);
    // Tables that are set but empty show that a load ran and found nothing.
    ASSERT_TRUE(Lang::tables.has_value());
    EXPECT_TRUE(Lang::tables->empty());
    EXPECT_TRUE(Lang::languages.empty());
    EXPECT_EQ(Lang::currentLanguageCode(), "en-US");
}

TEST_F(LangTest, SetLocalePriorityDoesNothingUnderThePinnedApplications) {
    UseLanguageFiles({"lang_fr.json", "lang_en.json"});
    mHost.preferredLanguages = {"en"};
    Lang::load({}, true);
    ASSERT_EQ(Lang::languages, (Codes{"en", "en"}));

    for (const std::string& pinned : mHost.settings.localePinnedBundleIdentifiers) {
        mHost.settings.bundleIdentifier = pinned;
        Zentrik::setLocalePriority({"fr"});
        EXPECT_EQ(Lang::languages, (Codes{"en", "en"})) << pinned;
    }
    EXPECT_EQ(mHost.settings.localePinnedBundleIdentifiers[0], ShippedDeploymentSettings().bundleIdentifier)
        << "the game's own identifier is one of the two";

    // Under an identifier that is not pinned, the call reloads even though tables are already
    // there, with fr ahead of the preferred en.
    mHost.settings.bundleIdentifier = "zentrik.games.other";
    Zentrik::setLocalePriority({"fr"});
    EXPECT_EQ(Lang::languages, (Codes{"fr", "fr", "en", "en"}));
}

}  // namespace
