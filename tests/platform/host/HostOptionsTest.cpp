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
        {{}, {"", "", eHostIdiom::Phone, "", 300}},
        {{"--data", "d"}, {"d", "", eHostIdiom::Phone, "", 300}},
        {{"--documents", "/tmp/docs"}, {"", "/tmp/docs", eHostIdiom::Phone, "", 300}},
        {{"--idiom", "pad"}, {"", "", eHostIdiom::Pad, "", 300}},
        {{"--idiom", "phone"}, {"", "", eHostIdiom::Phone, "", 300}},
        {{"--screenshot", "f.png"}, {"", "", eHostIdiom::Phone, "f.png", 300}},
        {{"--screenshot", "s.png", "--idiom", "pad", "--documents", "doc", "--data", "dat"},
         {"dat", "doc", eHostIdiom::Pad, "s.png", 300}},
        {{"--data", "first", "--data", "second"}, {"second", "", eHostIdiom::Phone, "", 300}},
        {{"--idiom", "pad", "--idiom", "phone"}, {"", "", eHostIdiom::Phone, "", 300}},
        {{"--data", "-"}, {"-", "", eHostIdiom::Phone, "", 300}},
        {{"--frames", "1"}, {"", "", eHostIdiom::Phone, "", 1}},
        {{"--frames", "30", "--screenshot", "f.png"}, {"", "", eHostIdiom::Phone, "f.png", 30}},
        {{"--frames", "007"}, {"", "", eHostIdiom::Phone, "", 7}},
        {{"--frames", "2147483647"}, {"", "", eHostIdiom::Phone, "", 2147483647}},
        {{"--frames", "5", "--frames", "9"}, {"", "", eHostIdiom::Phone, "", 9}},
    };
    for (const sAccepted& c : cases) {
        std::string trace;
        for (const char* argument : c.arguments) {
            trace += std::string(argument) + " ";
        }
        SCOPED_TRACE(trace);
        sHostOptions options;
        options.dataFolder = "stale";
        options.frames = 12;
        std::string error;
        ASSERT_TRUE(ParseHostOptions(c.arguments, options, error)) << error;
        EXPECT_EQ(options.dataFolder, c.expected.dataFolder);
        EXPECT_EQ(options.documentsFolder, c.expected.documentsFolder);
        EXPECT_EQ(options.idiom, c.expected.idiom);
        EXPECT_EQ(options.screenshotPath, c.expected.screenshotPath);
        EXPECT_EQ(options.frames, c.expected.frames);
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
                               "--frames N", "--screenshot FILE"}) {
        EXPECT_NE(usage.find(option), std::string::npos) << option;
    }
    EXPECT_EQ(usage.back(), '\n');
}

}  // namespace
