/*
 * Checks how PreferredLanguage picks one language out of four locale settings, tried in argument
 * order, with null and empty both passed over.
 */
#include "platform/host/HostLanguage.h"

#include <gtest/gtest.h>

namespace {

TEST(HostLanguageTest, TheFirstSetVariableGivesTheLanguage) {
    struct sCase {
        const char* language;
        const char* lcAll;
        const char* lcMessages;
        const char* lang;
        const char* expected;
    };
    // The first setting is a colon-separated list whose first non-empty entry counts, so "::it"
    // gives "it" and ":" falls through to "fr_FR".
    const sCase cases[] = {
        {"pt_BR:en", "de_DE.UTF-8", "fr_FR", "es_ES", "pt_BR"},
        {"::it", nullptr, nullptr, "es_ES", "it"},
        {"", "de_DE.UTF-8", "fr_FR", "es_ES", "de_DE.UTF-8"},
        {":", nullptr, "fr_FR", "es_ES", "fr_FR"},
        {nullptr, "", "", "ja_JP.UTF-8", "ja_JP.UTF-8"},
        {nullptr, nullptr, nullptr, nullptr, ""},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(PreferredLanguage(c.language, c.lcAll, c.lcMessages, c.lang), c.expected);
    }
}

}  // namespace
