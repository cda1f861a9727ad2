#include "platform/host/HostOptions.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct sAccepted {
    std::vector<const char*> arguments;
    sHostOptions expected;
};

TEST(HostOptionsTest, AcceptsEveryOptionInAnyOrder) {
    const sAccepted cases[] = {
        {{}, {"", "", eHostIdiom::Phone, ""}},
        {{"--data", "d"}, {"d", "", eHostIdiom::Phone, ""}},
        {{"--documents", "/tmp/docs"}, {"", "/tmp/docs", eHostIdiom::Phone, ""}},
        {{"--idiom", "pad"}, {"", "", eHostIdiom::Pad, ""}},
        {{"--idiom", "phone"}, {"", "", eHostIdiom::Phone, ""}},
        {{"--screenshot", "f.png"}, {"", "", eHostIdiom::Phone, "f.png"}},
        {{"--screenshot", "s.png", "--idiom", "pad", "--documents", "doc", "--data", "dat"},
         {"dat", "doc", eHostIdiom::Pad, "s.png"}},
        {{"--data", "first", "--data", "second"}, {"second", "", eHostIdiom::Phone, ""}},
        {{"--idiom", "pad", "--idiom", "phone"}, {"", "", eHostIdiom::Phone, ""}},
        {{"--data", "-"}, {"-", "", eHostIdiom::Phone, ""}},
    };
    for (const sAccepted& c : cases) {
        std::string trace;
        for (const char* argument : c.arguments) {
            trace += std::string(argument) + " ";
        }
        SCOPED_TRACE(trace);
        sHostOptions options;
        options.dataFolder = "stale";
        std::string error;
        ASSERT_TRUE(ParseHostOptions(c.arguments, options, error)) << error;
        EXPECT_EQ(options.dataFolder, c.expected.dataFolder);
        EXPECT_EQ(options.documentsFolder, c.expected.documentsFolder);
        EXPECT_EQ(options.idiom, c.expected.idiom);
        EXPECT_EQ(options.screenshotPath, c.expected.screenshotPath);
    }
}

struct sRejected {
    std::vector<const char*> arguments;
    const char* error;
};

TEST(HostOptionsTest, RejectsWithAClearReason) {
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
    };
    for (const sRejected& c : cases) {
        SCOPED_TRACE(c.error);
        sHostOptions options;
        std::string error;
        EXPECT_FALSE(ParseHostOptions(c.arguments, options, error));
        EXPECT_EQ(error, c.error);
    }
}

TEST(HostOptionsTest, UsageNamesEveryOption) {
    const std::string usage = HostUsage("mvk");
    EXPECT_EQ(usage.rfind("usage: mvk", 0), 0u);
    for (const char* option : {"--data DIR", "--documents DIR", "--idiom phone|pad",
                               "--screenshot FILE"}) {
        EXPECT_NE(usage.find(option), std::string::npos) << option;
    }
    EXPECT_EQ(usage.back(), '\n');
}

}  // namespace
