/*
 * Feeds argument lists to ParseHostOptions and checks the options or the exact error text that
 * comes out. Parsing starts from defaults whatever the options object held, lets the last of a
 * repeated option win, and accepts one bare argument with a URL scheme as the URL to open. That
 * URL gets special care: it may carry a token, so it is left out of error texts and can be wiped
 * from the argument memory by ForgetOpenedUrl after parsing.
 */
#include "platform/host/HostOptions.h"

#include "platform/host/UrlHandoff.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// One list that must parse, with the complete options it leads to; the cases fill expected by
// position, so they follow the field order of sHostOptions.
struct sAccepted {
    std::vector<const char*> arguments;
    sHostOptions expected;
};

// Each row spells out the untouched defaults too, phone and 1024x768, so an option that changes
// another compared field is caught. Leading zeros are allowed in a frame count: 007 gives 7. A
// lone dash is an ordinary folder name.
TEST(HostOptionsTest, AcceptsEveryOptionInAnyOrder) {
    constexpr eHostIdiom kPhone = eHostIdiom::Phone;
    // Fields in order: data, documents, idiom, screenshot, frames (0: not
    // given), headless, fixed clock, width, height, music, cloud, URL, socket,
    // input script.
    const sAccepted cases[] = {
        {{}, {"", "", kPhone, "", 0, false, false, 1024, 768, "", "", "", "", ""}},
        {{"--data", "d"}, {"d", "", kPhone, "", 0, false, false, 1024, 768, "", "", "", "", ""}},
        {{"--documents", "/tmp/docs"}, {"", "/tmp/docs", kPhone, "", 0, false, false, 1024, 768, "", "", "", "", ""}},
        {{"--idiom", "pad"}, {"", "", eHostIdiom::Pad, "", 0, false, false, 1024, 768, "", "", "", "", ""}},
        {{"--idiom", "phone"}, {"", "", kPhone, "", 0, false, false, 1024, 768, "", "", "", "", ""}},
        {{"--screenshot", "f.png"}, {"", "", kPhone, "f.png", 0, false, false, 1024, 768, "", "", "", "", ""}},
        {{"--screenshot", "s.png", "--idiom", "pad", "--documents", "doc", "--data", "dat"},
         {"dat", "doc", eHostIdiom::Pad, "s.png", 0, false, false, 1024, 768, "", "", "", "", ""}},
        {{"--data", "first", "--data", "second"}, {"second", "", kPhone, "", 0, false, false, 1024, 768, "", "", "", "", ""}},
        {{"--idiom", "pad", "--idiom", "phone"}, {"", "", kPhone, "", 0, false, false, 1024, 768, "", "", "", "", ""}},
        {{"--data", "-"}, {"-", "", kPhone, "", 0, false, false, 1024, 768, "", "", "", "", ""}},
        {{"--frames", "1"}, {"", "", kPhone, "", 1, false, false, 1024, 768, "", "", "", "", ""}},
        {{"--frames", "30", "--screenshot", "f.png"}, {"", "", kPhone, "f.png", 30, false, false, 1024, 768, "", "", "", "", ""}},
        {{"--frames", "007"}, {"", "", kPhone, "", 7, false, false, 1024, 768, "", "", "", "", ""}},
        {{"--frames", "2147483647"}, {"", "", kPhone, "", 2147483647, false, false, 1024, 768, "", "", "", "", ""}},
        {{"--frames", "5", "--frames", "9"}, {"", "", kPhone, "", 9, false, false, 1024, 768, "", "", "", "", ""}},
        {{"--headless"}, {"", "", kPhone, "", 0, true, false, 1024, 768, "", "", "", "", ""}},
        {{"--fixed-clock", "--frames", "3"}, {"", "", kPhone, "", 3, false, true, 1024, 768, "", "", "", "", ""}},
        {{"--headless", "--fixed-clock", "--headless"}, {"", "", kPhone, "", 0, true, true, 1024, 768, "", "", "", "", ""}},
        {{"--size", "2436x1125"}, {"", "", kPhone, "", 0, false, false, 2436, 1125, "", "", "", "", ""}},
        {{"--size", "1x1"}, {"", "", kPhone, "", 0, false, false, 1, 1, "", "", "", "", ""}},
        {{"--size", "8192x8192", "--size", "640x480"}, {"", "", kPhone, "", 0, false, false, 640, 480, "", "", "", "", ""}},
    };
    for (const sAccepted& c : cases) {
        std::string trace;
        for (const char* argument : c.arguments) {
            trace += std::string(argument) + " ";
        }
        SCOPED_TRACE(trace);
        sHostOptions options;
        // Left-over values from an earlier use. Parsing has to reset them: the empty list must end
        // with no data folder, 0 frames, not headless and a width of 1024.
        options.dataFolder = "stale";
        options.frames = 12;
        options.headless = true;
        options.width = 5;
        std::string error;
        ASSERT_TRUE(ParseHostOptions(c.arguments, options, error)) << error;
        EXPECT_EQ(options.dataFolder, c.expected.dataFolder);
        EXPECT_EQ(options.documentsFolder, c.expected.documentsFolder);
        EXPECT_EQ(options.idiom, c.expected.idiom);
        EXPECT_EQ(options.screenshotPath, c.expected.screenshotPath);
        EXPECT_EQ(options.frames, c.expected.frames);
        EXPECT_EQ(options.headless, c.expected.headless);
        EXPECT_EQ(options.fixedClock, c.expected.fixedClock);
        EXPECT_EQ(options.width, c.expected.width);
        EXPECT_EQ(options.height, c.expected.height);
        EXPECT_EQ(options.musicFolder, c.expected.musicFolder);
        EXPECT_EQ(options.cloudFolder, c.expected.cloudFolder);
    }
}

TEST(HostOptionsTest, TheMusicAndCloudFoldersAreTakenAsGiven) {
    const struct {
        const char* option;
        std::string sHostOptions::*folder;
    } folders[] = {{"--music", &sHostOptions::musicFolder}, {"--cloud", &sHostOptions::cloudFolder}};
    for (const auto& c : folders) {
        SCOPED_TRACE(c.option);
        // The option is given twice with another in between, so the later value must replace the
        // earlier one and leave --data alone.
        const std::vector<const char*> arguments = {c.option, "/srv/songs", "--data", "d", c.option, "mine"};
        sHostOptions options;
        std::string error;
        ASSERT_TRUE(ParseHostOptions(arguments, options, error)) << error;
        EXPECT_EQ(options.*c.folder, "mine") << "the last one wins";
        EXPECT_EQ(options.dataFolder, "d");
        // The same object is parsed into again, so the empty result shows that the folder from the
        // first call was cleared.
        ASSERT_TRUE(ParseHostOptions({}, options, error));
        EXPECT_EQ(options.*c.folder, "") << "not given";
    }
}

TEST(HostOptionsTest, TheOneArgumentWithAUrlSchemeIsTheUrlToOpen) {
    // The part before the fill is 23 bytes, so the whole is exactly kMaxHandedUrlBytes long, the
    // longest that is taken.
    const std::string longest = "zentrikgame://gateway/?" + std::string(kMaxHandedUrlBytes - 23, 'a');
    // A scheme may hold digits, plus, minus and dots after its first letter, as in x-game+1.2. The
    // URL may stand between other options.
    const struct {
        std::vector<const char*> arguments;
        std::string url;
    } cases[] = {
        {{"zentrikgame://gateway/return?access_token=a.b.c"}, "zentrikgame://gateway/return?access_token=a.b.c"},
        {{"--headless", "x-game+1.2:rest", "--frames", "3"}, "x-game+1.2:rest"},
        {{longest.c_str()}, longest},
        {{"--data", "d"}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url.substr(0, 40));
        sHostOptions options;
        std::string error;
        ASSERT_TRUE(ParseHostOptions(c.arguments, options, error)) << error;
        EXPECT_EQ(options.openUrl, c.url);
    }
}

TEST(HostOptionsTest, TheOpenedUrlIsWipedFromTheArgumentMemoryAndNothingElse) {
    // The program's arguments as the process holds them: one block of
    // strings, each followed by its NUL.
    char block[] = "--headless\0zentrikgame://gateway/return?access_token=a.b.c\0--data\0zentrik:folder";
    std::vector<char*> arguments;
    // Steps from string to string by length plus one for the NUL. sizeof counts the literal's
    // closing NUL too, so the last step lands exactly on the end after four strings.
    for (char* at = block; at < block + sizeof(block); at += std::string_view(at).size() + 1) arguments.push_back(at);
    ASSERT_EQ(arguments.size(), 4u);
    sHostOptions options;
    std::string error;
    // The parser gets pointers into block itself, so openUrl must hold a copy of its own to
    // outlast the wipe below.
    ASSERT_TRUE(ParseHostOptions(std::vector<const char*>(arguments.begin(), arguments.end()), options, error))
        << error;

    // Needs the URL that parsing found, so it comes after ParseHostOptions, and it takes writable
    // pointers because it clears the argument in place.
    ForgetOpenedUrl(arguments, options.openUrl);
    EXPECT_EQ(options.openUrl, "zentrikgame://gateway/return?access_token=a.b.c") << "the options keep it";
    // Searches the whole block, past the NULs, because an argument that merely starts with NUL
    // would read as empty while the token was still there.
    EXPECT_EQ(std::string_view(block, sizeof(block) - 1).find("access_token"), std::string_view::npos);
    EXPECT_EQ(std::string_view(arguments[0]), "--headless");
    EXPECT_EQ(std::string_view(arguments[1]), "");
    EXPECT_EQ(std::string_view(arguments[2]), "--data");
    EXPECT_EQ(std::string_view(arguments[3]), "zentrik:folder") << "a folder named like a URL is not the URL it opened";
}

TEST(HostOptionsTest, ARefusedUrlIsNotRepeatedInTheReason) {
    // One byte over the limit: 23 bytes of prefix plus kMaxHandedUrlBytes - 22.
    const std::string tooLong = "zentrikgame://gateway/?" + std::string(kMaxHandedUrlBytes - 22, 'a');
    const std::string kOneLine = "the URL to open must be one line of 1 to 8192 bytes";
    // The three URL refusals give a fixed text without the argument. The last two rows are not
    // URLs, as a scheme must begin with a letter, so they are unknown options and are quoted.
    const struct {
        std::vector<const char*> arguments;
        std::string error;
    } cases[] = {
        {{tooLong.c_str()}, kOneLine},
        {{"zentrikgame://gateway/?token=secret\nnext"}, kOneLine},
        {{"zentrikgame://a?token=secret", "zentrikgame://b?token=secret"}, "only one URL can be opened"},
        {{"1game:x"}, "unknown option '1game:x'"},
        {{":x"}, "unknown option ':x'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.error);
        sHostOptions options;
        std::string error;
        EXPECT_FALSE(ParseHostOptions(c.arguments, options, error));
        EXPECT_EQ(error, c.error);
        // Guards the token apart from the exact text, so a reworded error still may not repeat it.
        EXPECT_EQ(error.find("secret"), std::string::npos);
    }
}

struct sRejected {
    std::vector<const char*> arguments;
    std::string error;
};

// Landscape includes a square, since 1x1 parses while 768x1024 is refused. The rejected value is
// quoted as it was typed.
std::string SizeError(const char* value) {
    return std::string("option --size takes WIDTHxHEIGHT in landscape, each from 1 to 8192, not '") +
           value + "'";
}

TEST(HostOptionsTest, RejectsWithAClearReason) {
    // A following option is not taken as a value, so --data --idiom pad reports --data. A value
    // such as -3 does get through to the number check, which wants digits alone: no sign, space,
    // point or suffix. 2147483648 is refused as one more than a 32-bit int holds; 2147483647 is
    // accepted above.
    const sRejected cases[] = {
        {{"--frobnicate"}, "unknown option '--frobnicate'"},
        {{"data"}, "unknown option 'data'"},
        {{"--data=dir"}, "unknown option '--data=dir'"},
        {{"--data", "d", "extra"}, "unknown option 'extra'"},
        {{"--data"}, "option --data needs a value"},
        {{"--documents"}, "option --documents needs a value"},
        {{"--screenshot"}, "option --screenshot needs a value"},
        {{"--idiom"}, "option --idiom needs a value"},
        {{"--data", "--idiom", "pad"}, "option --data needs a value"},
        {{"--data", ""}, "option --data needs a non-empty value"},
        {{"--idiom", "tablet"}, "option --idiom takes phone or pad, not 'tablet'"},
        {{"--idiom", "Pad"}, "option --idiom takes phone or pad, not 'Pad'"},
        {{"--frames"}, "option --frames needs a value"},
        {{"--frames", "0"}, "option --frames takes a whole number of frames from 1, not '0'"},
        {{"--frames", "-3"}, "option --frames takes a whole number of frames from 1, not '-3'"},
        {{"--frames", "+3"}, "option --frames takes a whole number of frames from 1, not '+3'"},
        {{"--frames", "ten"}, "option --frames takes a whole number of frames from 1, not 'ten'"},
        {{"--frames", "30x"}, "option --frames takes a whole number of frames from 1, not '30x'"},
        {{"--frames", " 30"}, "option --frames takes a whole number of frames from 1, not ' 30'"},
        {{"--frames", "2.5"}, "option --frames takes a whole number of frames from 1, not '2.5'"},
        {{"--frames", "2147483648"},
         "option --frames takes a whole number of frames from 1, not '2147483648'"},
        {{"--size"}, "option --size needs a value"},
        {{"--music"}, "option --music needs a value"},
        {{"--music", ""}, "option --music needs a non-empty value"},
        {{"--cloud"}, "option --cloud needs a value"},
        {{"--cloud", ""}, "option --cloud needs a non-empty value"},
        {{"--headless=yes"}, "unknown option '--headless=yes'"},
        {{"--size", "768x1024"}, SizeError("768x1024")},
        {{"--size", "1024"}, SizeError("1024")},
        {{"--size", "1024x"}, SizeError("1024x")},
        {{"--size", "x768"}, SizeError("x768")},
        {{"--size", "0x0"}, SizeError("0x0")},
        {{"--size", "8193x768"}, SizeError("8193x768")},
        {{"--size", "1024X768"}, SizeError("1024X768")},
        {{"--size", "1024x768x2"}, SizeError("1024x768x2")},
        {{"--size", "-1024x768"}, SizeError("-1024x768")},
    };
    for (const sRejected& c : cases) {
        SCOPED_TRACE(c.error);
        sHostOptions options;
        std::string error;
        EXPECT_FALSE(ParseHostOptions(c.arguments, options, error));
        EXPECT_EQ(error, c.error);
    }
}

TEST(HostOptionsTest, AnInputScriptIsTakenAsGiven) {
    const std::vector<const char*> arguments = {"--headless", "--input-script", "tests/run.script", "--fixed-clock"};
    sHostOptions options;
    std::string error;
    ASSERT_TRUE(ParseHostOptions(arguments, options, error)) << error;
    EXPECT_EQ(options.inputScript, "tests/run.script");
    EXPECT_TRUE(options.headless);
    EXPECT_TRUE(options.fixedClock);
    // Here --headless is the next option, not a file name, so --input-script is left without a
    // value.
    const std::vector<const char*> missing = {"--input-script", "--headless"};
    EXPECT_FALSE(ParseHostOptions(missing, options, error));
    EXPECT_EQ(error, "option --input-script needs a value");
}

TEST(HostOptionsTest, HelpAsksForTheUsageWithoutAnError) {
    for (const char* help : {"--help", "-h"}) {
        const std::vector<const char*> arguments = {"--headless", help};
        sHostOptions options;
        std::string error;
        // Help is a successful parse: the caller has to look at options.help after a true result
        // to learn that the usage was asked for.
        EXPECT_TRUE(ParseHostOptions(arguments, options, error)) << help << ": " << error;
        EXPECT_TRUE(options.help);
        EXPECT_TRUE(error.empty());
    }
    sHostOptions options;
    std::string error;
    ASSERT_TRUE(ParseHostOptions(std::vector<const char*>{"--headless"}, options, error));
    EXPECT_FALSE(options.help);
}

TEST(HostOptionsTest, UsageNamesEveryOption) {
    const std::string usage = HostUsage("mvk");
    // rfind with position 0 matches at the start alone, so the text has to begin with the label
    // and the program name passed in.
    EXPECT_EQ(usage.rfind("usage: mvk", 0), 0u);
    // Each option but the bare flags is looked for together with its placeholder, so changing
    // either in the usage text breaks the test.
    for (const char* option : {"--data DIR", "--documents DIR", "--idiom phone|pad", "--frames N",
                               "--screenshot FILE", "--size WxH", "--headless", "--fixed-clock",
                               "--music DIR", "--cloud DIR", "--input-script FILE", "--help"}) {
        EXPECT_NE(usage.find(option), std::string::npos) << option;
    }
    // The text ends its own last line, so a caller can print it without adding a newline.
    EXPECT_EQ(usage.back(), '\n');
}

}  // namespace
