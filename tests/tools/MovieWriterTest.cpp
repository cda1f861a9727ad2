// The sample movie description: what it takes and what it refuses.

#include "tools/sampledata/MovieWriter.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Feeds descriptions as text to ParseMovieSource and checks the filled sMovieSource on success, or
// the false return and its error text on refusal.
TEST(MovieWriterTest, ADescriptionGivesColoursAndATone) {
    sMovieSource movie;
    std::string error;
    ASSERT_TRUE(ParseMovieSource("size 320 240 # comment\nrate 15\ncolour 1.5 C02020\ncolour 0.5 00ff7F\n"
                                 "tone 440 1 0.25\n",
                                 movie, &error))
        << error;
    EXPECT_EQ(movie.width, 320);
    EXPECT_EQ(movie.rate, 15);
    ASSERT_EQ(movie.colours.size(), 2u);
    // The second colour is written 00ff7F, so this and the blue check show that hex digits of
    // either case are read.
    EXPECT_EQ(movie.colours[1].green, 0xFF);
    EXPECT_EQ(movie.colours[1].blue, 0x7F);
    // The colours' lengths add up: 1.5 + 0.5 = 2.0.
    EXPECT_DOUBLE_EQ(movie.Seconds(), 2.0);
    EXPECT_DOUBLE_EQ(movie.toneHertz, 440.0);
}

TEST(MovieWriterTest, MalformedDescriptionsAreRefusedWithTheirLine) {
    struct sCase {
        const char* text;
        // A fragment the message must contain, not its whole wording.
        const char* error;
    };
    const sCase cases[] = {
        {"size 321 240\nrate 15\ncolour 1 000000\n", "line 1"},
        {"size 320 240\nrate 0\ncolour 1 000000\n", "line 2"},
        {"size 320 240\nrate 15\ncolour 1 00000G\n", "line 3"},
        {"size 320 240\nrate 15\ncolour 0 000000\n", "line 3"},
        {"size 320 240\nrate 15\ncolour 1 000000\ntone 440 1 1.5\n", "line 4"},
        {"size 320 240\nrate 15\ncolour 1 000000\ntone 440 1 1\ntone 220 1 1\n", "one tone"},
        {"size 320 240\nrate 15\nflash 1\n", "flash"},
        {"size 320 240\nrate 15\n", "at least one colour"},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.text);
        // Fresh for each case, so an error left by an earlier one cannot satisfy the search below.
        sMovieSource movie;
        std::string error;
        EXPECT_FALSE(ParseMovieSource(c.text, movie, &error));
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
}

}  // namespace
