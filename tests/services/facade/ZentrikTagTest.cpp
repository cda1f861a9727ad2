/*
 * Checks how Zentrik::Tag reads a tag of the form {zentrik:type.identifier} out of a text, with
 * optional arguments, value or free text. Each case hands the constructor a text and the type the
 * call expects, then compares the parsed fields. What happens to a bad tag depends on the shared
 * developmentMode flag: when off, the tag becomes "invalid" in both type and identifier, and when
 * on, the program stops with a message. The fixture therefore turns the flag off before each test,
 * and the death test turns it on again.
 */
#include "services/facade/ZentrikTag.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Args = std::vector<std::string>;

// One text and the fields expected from it; an empty value stands both for no "=" and for "=" with
// nothing after it.
struct sTagCase {
    const char* text;
    const char* type;
    const char* identifier;
    Args args;
    const char* value;
};

class ZentrikTagTest : public testing::Test {
protected:
    ZentrikTagTest() { Zentrik::developmentMode = false; }
    // The flag is static and outlives the test, so it is put back to true for whichever test runs
    // next in this process.
    ~ZentrikTagTest() override { Zentrik::developmentMode = true; }

    // Checks all four fields, so that a rejected tag keeps no part of what was read before it
    // failed.
    static void ExpectInvalid(const std::string& text, std::string_view expectedType = "nexora") {
        const Zentrik::Tag tag(text, expectedType);
        EXPECT_EQ(tag.type, "invalid") << text;
        EXPECT_EQ(tag.identifier, "invalid") << text;
        EXPECT_TRUE(tag.args.empty()) << text;
        EXPECT_EQ(tag.value, "") << text;
    }
};

TEST_F(ZentrikTagTest, AValidTagGivesItsTypeIdentifierArgumentsAndValue) {
    // Arguments are split at commas and empty ones dropped, so (a,,b-1,) gives "a" and "b-1".
    // After "=" a comma is plain text, so "a,b" stays one value. Text after ":" is accepted but
    // kept in none of the fields. In the row with two tags, nexora.x fails because its identifier
    // has one character, and the search goes on to signup.
    const sTagCase cases[] = {
        {"{zentrik:nexora.gameload}", "nexora", "gameload", {}, ""},
        {"{zentrik:nexora.signin(a,b)}", "nexora", "signin", {"a", "b"}, ""},
        {"{zentrik:nexora.signin(a,,b-1,)}", "nexora", "signin", {"a", "b-1"}, ""},
        {"{zentrik:nexora.signin=x}", "nexora", "signin", {}, "x"},
        {"{zentrik:nexora.signin=}", "nexora", "signin", {}, ""},
        {"{zentrik:nexora.signin=a,b}", "nexora", "signin", {}, "a,b"},
        {"{zentrik:nexora.signin:Some text}", "nexora", "signin", {}, ""},
        {"{zentrik:nexora.signin(a):Some text}", "nexora", "signin", {"a"}, ""},
        {"{zentrik:nexora.level_2-b}", "nexora", "level_2-b", {}, ""},
        {"Words before {zentrik:nexora.signup} and after", "nexora", "signup", {}, ""},
        // The first well-formed one counts, after one that is not.
        {"{zentrik:nexora.x} {zentrik:nexora.signup}", "nexora", "signup", {}, ""},
        // Characters beyond the basic plane before the tag and in its text.
        {"\xF0\x9F\x8E\xAE {zentrik:nexora.signin:\xF0\x9F\x98\x80 go}", "nexora", "signin", {}, ""},
        {"\xF0\x9F\x8E\xAE{zentrik:nexora.signin:\xF0\x9F\x98\x80\xF0\x9F\x98\x80}", "nexora", "signin", {}, ""},
    };
    for (const sTagCase& c : cases) {
        const Zentrik::Tag tag(c.text, "nexora");
        EXPECT_EQ(tag.type, c.type) << c.text;
        EXPECT_EQ(tag.identifier, c.identifier) << c.text;
        EXPECT_EQ(tag.args, c.args) << c.text;
        EXPECT_EQ(tag.value, c.value) << c.text;
    }
}

TEST_F(ZentrikTagTest, AnythingElseIsTheInvalidTagOutsideDevelopmentMode) {
    // Each text departs from the valid form in one respect: letter case, the end of the
    // identifier, its length, its first character, an argument, the value, the free text or a
    // missing brace.
    for (const char* text : {
             "",
             "nexora.signin",
             "{zentrik:Nexora.signin}",
             "{zentrik:nexora.Signin}",
             "{zentrik:nexora.signin-}",
             "{zentrik:nexora.signin_}",
             "{zentrik:nexora.s}",          // an identifier has two characters at least
             "{zentrik:nexora.1signin}",
             "{zentrik:nexora.signin(A)}",
             "{zentrik:nexora.signin()}",
             "{zentrik:nexora.signin(1)}",
             "{zentrik:nexora.signin=X}",
             "{zentrik:nexora.signin:x}",   // free text of one character
             "{zentrik:nexora.signin:\nxy}", // beginning with a line's end
             "{zentrik:nexora.signin:\xF0\x9F\x98\x80}",  // one character, however many bytes
             "{zentrik:nexora.signin",
             "{Zentrik:nexora.signin}",
         }) {
        ExpectInvalid(text);
    }
    // These two are well formed and fail only because their type is not the one the call expects,
    // once from each side.
    ExpectInvalid("{zentrik:other.signin}");
    ExpectInvalid("{zentrik:nexora.signin}", "other");
}

TEST_F(ZentrikTagTest, TheShortestWrittenFormNamesTypeAndIdentifier) {
    // The value "3:x y" is read but not written back: only type and identifier remain.
    EXPECT_EQ(Zentrik::Tag("{zentrik:nexora.levelstart=3:x y}", "nexora").Written(), "{zentrik:nexora.levelstart}");
    // A rejected tag is written with its "invalid" fields, so the text it came from cannot be
    // recovered.
    EXPECT_EQ(Zentrik::Tag("{zentrik:other.signin}", "nexora").Written(), "{zentrik:invalid.invalid}");
}

using ZentrikTagDeathTest = ZentrikTagTest;

TEST_F(ZentrikTagDeathTest, InDevelopmentModeABadTagStopsTheProgramSayingHowToWriteOne) {
    Zentrik::developmentMode = true;
    // The expected texts are regular expressions, so the braces are escaped. A malformed tag and
    // one of the wrong type give different messages, and only the second names the type to use.
    EXPECT_DEATH(Zentrik::Tag("signin", "nexora"),
                 "fatal error: The given tag \"signin\" was invalid. Please use the format: "
                 "\\{zentrik:nexora.identifier-goes-here\\}. You can make up the identifier. For instance you "
                 "could use: \\{zentrik:nexora.levelstart\\}");
    EXPECT_DEATH(Zentrik::Tag("{zentrik:other.signin}", "nexora"),
                 "fatal error: The given tag \"\\{zentrik:other.signin\\}\" was invalid for this call; you have to "
                 "use the type 'nexora'. For example: \\{zentrik:nexora.identifier-goes-here\\}");
    const Zentrik::Tag good("{zentrik:nexora.signin}", "nexora");
    EXPECT_EQ(good.identifier, "signin") << "a good tag passes in development mode";
}

}  // namespace
