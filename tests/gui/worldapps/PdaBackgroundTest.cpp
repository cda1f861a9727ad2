/*
 * Checks which colours a background reports for each set number, and how its phase counts. One
 * test changes sets directly; the other relies on SwitchOn both choosing a set and letting Update
 * advance the phase.
 */
#include "gui/worldapps/PdaBackground.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

TEST(PdaBackgroundTest, TheColourSetsGiveThreeTriplesAndOtherValuesChangeNothing) {
    PdaBackground background;
    const sColourTriple startUp = background.Colours();

    background.SetColourSet(1);
    const sColourTriple ordinary = background.Colours();
    background.SetColourSet(2);
    const sColourTriple help = background.Colours();
    background.SetColourSet(3);
    // Set 3 shares set 1's triple, so the four accepted values 0 to 3 give three different
    // triples.
    EXPECT_EQ(background.Colours(), ordinary);
    background.SetColourSet(0);
    EXPECT_EQ(background.Colours(), startUp);

    EXPECT_NE(startUp, ordinary);
    EXPECT_NE(startUp, help);
    EXPECT_NE(ordinary, help);

    // Starting from set 2 rather than the start-up set exposes a rejected value that falls back to
    // the default.
    background.SetColourSet(2);
    for (int32_t other : {5, 4, -1}) {
        background.SetColourSet(other);
        EXPECT_EQ(background.ColourSet(), 2) << other;
        EXPECT_EQ(background.Colours(), help) << other;
    }
}

TEST(PdaBackgroundTest, ThePhaseRunsOnlyOnceSwitchedOnAndWrapsAfterACycle) {
    PdaBackground background;
    background.Update();
    EXPECT_FALSE(background.IsRunning());
    EXPECT_EQ(background.Phase(), 0u);

    background.SwitchOn(2);
    EXPECT_TRUE(background.IsRunning());
    EXPECT_EQ(background.ColourSet(), 2);
    for (uint32_t i = 0; i < 3; ++i) background.Update();
    EXPECT_EQ(background.Phase(), 3u);
    // Three steps are already done, so this loop brings the total to exactly kCycleSteps.
    for (uint32_t i = 3; i < PdaBackground::kCycleSteps; ++i) background.Update();
    EXPECT_EQ(background.Phase(), 0u);

    // Switching on again with a set out of range keeps the set.
    background.SwitchOn(9);
    EXPECT_EQ(background.ColourSet(), 2);
}

}  // namespace
