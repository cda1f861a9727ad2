// Reading JSON from outside: how deep a document may nest, and what an error
// line shows of a value.

#include <gtest/gtest.h>

#include <string>

#include "services/state/JsonRecord.h"

namespace {

std::string Nested(size_t depth, char open, char close) { return std::string(depth, open) + std::string(depth, close); }

TEST(JsonRecordTest, ADocumentNestedPastTheLimitIsRefusedBeforeItIsRead) {
    struct sCase {
        const char* name;
        std::string text;
        bool read;
    };
    const sCase cases[] = {
        {"lists at the limit", Nested(kDeepestJsonNesting, '[', ']'), true},
        {"lists one past", Nested(kDeepestJsonNesting + 1, '[', ']'), false},
        // An answer of 300 KB, under the loader's limit, that would overrun
        // the reading thread's stack.
        {"150,000 lists", Nested(150000, '[', ']'), false},
        {"objects one past",
         [] {
             std::string text;
             for (size_t i = 0; i <= kDeepestJsonNesting; ++i) text += R"({"a":)";
             text += "1";
             return text + std::string(kDeepestJsonNesting + 1, '}');
         }(),
         false},
        // Brackets inside texts, escaped quotes among them, are no nesting.
        {"brackets in a text", "[\"" + std::string(1000, '[') + "\\\"" + std::string(1000, '{') + "\"]", true},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.name);
        tJson document;
        std::string error;
        EXPECT_EQ(ParseJsonDocument(c.text, document, error), c.read);
        if (!c.read) {
            EXPECT_EQ(error, "JSON nested deeper than " + std::to_string(kDeepestJsonNesting) + " levels");
        }
    }
}

TEST(JsonRecordTest, AMismatchShowsAListOrObjectByItsKindAndSizeAndOtherValuesCutShort) {
    struct sCase {
        tJson value;
        const char* shown;
    };
    const sCase cases[] = {
        {tJson::array(), "an empty list"},
        {tJson::array({1, 2, 3}), "a list of 3 values"},
        {tJson::object(), "an empty object"},
        {tJson{{"secret", "token"}, {"b", 2}}, "an object of 2 members"},
        {tJson(12.5), "12.5"},
        {tJson(std::string(60, 'x')), "\"xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx..."},
    };
    for (const sCase& c : cases) {
        std::string error;
        EXPECT_FALSE(JsonTypeMismatch(c.value, "a text", "where", error));
        EXPECT_EQ(error, std::string("where: expected a text, found ") + c.shown);
    }
}

}  // namespace
