/*
 * Checks how locale names turn into language codes, and how a list of preferred languages is built
 * from the values of the locale variables, which are passed in so that the environment plays no
 * part.
 */
#include "platform/host/system/PreferredLanguages.h"

#include <gtest/gtest.h>

namespace {

TEST(PreferredLanguagesTest, LocaleNamesBecomeLanguageCodes) {
    // The encoding and the modifier are cut off and the underscore becomes a hyphen. The C and
    // POSIX locales name no language and give an empty code.
    const std::pair<const char*, const char*> cases[] = {
        {"en_GB.UTF-8", "en-GB"}, {"fr", "fr"},     {"de_DE@euro", "de-DE"}, {"zh_CN.GB2312", "zh-CN"},
        {"C", ""},                {"POSIX", ""},    {"C.UTF-8", ""},         {"", ""},
        {".UTF-8", ""},
    };
    for (const auto& [locale, code] : cases) EXPECT_EQ(LanguageCodeFromLocale(locale), code) << locale;
}

TEST(PreferredLanguagesTest, TheListFollowsTheLocaleVariables) {
    struct sCase {
        const char* language;
        const char* lcAll;
        const char* lcMessages;
        const char* lang;
        std::vector<std::string> codes;
    };
    // The first of lcAll, lcMessages and lang that is neither null nor empty gives the locale. The
    // language list goes before it, with empty entries skipped: fr::en_GB with en_GB.UTF-8 gives
    // fr and a single en-GB.
    const sCase cases[] = {
        {nullptr, nullptr, nullptr, "en_GB.UTF-8", {"en-GB"}},
        {"fr:de_AT", nullptr, nullptr, "en_GB.UTF-8", {"fr", "de-AT", "en-GB"}},
        {"fr::en_GB", nullptr, nullptr, "en_GB.UTF-8", {"fr", "en-GB"}},
        {nullptr, "it_IT", "fr_FR", "en_GB", {"it-IT"}},
        {nullptr, "", "fr_FR", "en_GB", {"fr-FR"}},
        {"fr", nullptr, nullptr, "C", {}},  // LANGUAGE counts only outside the C locale
        {"fr", nullptr, nullptr, nullptr, {}},
        {nullptr, nullptr, nullptr, nullptr, {}},
    };
    for (const sCase& c : cases) {
        EXPECT_EQ(PreferredLanguagesFrom(c.language, c.lcAll, c.lcMessages, c.lang), c.codes)
            << (c.language ? c.language : "-") << " " << (c.lang ? c.lang : "-");
    }
}

}  // namespace
