// The scroll menu in the game on the sample data: the help lines' places,
// the five-line pages, the slide after a flip and its refusals, the page
// replaced in place, the Time and Medal lines, and Close in mid-slide.

#include "missions/rampages/ScrollMenu.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/renderer/Fonts.h"
#include "engine/renderer/SpriteManager.h"
#include "script/runtime/HUDText.h"
#include "script/runtime/ScriptSprite.h"
#include "tests/missions/MissionKit.h"
#include "tests/script/runtime/HeadlessScriptRunner.h"

namespace {

// Checks the scroll menu on two levels: the placement, time, medal and slide arithmetic is called
// directly, with no game running, while the fixture's tests drive a real menu inside one headless
// game shared by the whole suite. Those tests put up the help lines, add items to the current
// page, flip or replace it, then run frames and read back positions, counts and live texts. A flip
// turns the current page into the previous one and both move together, one slide step per frame,
// until the old page is dropped. Frame counts are therefore exact, and an extra frame in a test
// changes its expected numbers.
constexpr uint32_t kPriceText = 94;
constexpr std::array<uint32_t, 3> kHelpTexts{371, 376, 373};

class ScrollMenuTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(StartKitGame(sRunner, 5)); }
    static void TearDownTestSuite() { sRunner.reset(); }
    void SetUp() override {
        menu = std::make_unique<cScrollMenu>();
        menu->Reset();
    }
    // Also runs after a test that has already closed the menu, so Close has to bear a second call.
    // The menu goes before the frame is run, which leaves the shared game one frame without it
    // before the next test.
    void TearDown() override {
        menu->Close();
        menu.reset();
        sRunner->RunFrames(1);
    }
    // The one direct Update call in these tests. From here on they only run frames, and the menu
    // moves along with them.
    void Open() {
        for (int32_t row = 0; row < 3; ++row) menu->ShowHelpLine(row, kHelpTexts[static_cast<size_t>(row)]);
        menu->Update();
    }
    // Counts text handles only, so a medal line, which holds a sprite instead, adds nothing.
    static int32_t LiveTexts(const cScrollMenu::tPage& page) {
        int32_t live = 0;
        for (const sScrollMenuItem& item : page) live += item.text.IsAlive() ? 1 : 0;
        return live;
    }

    // Static because the game is started once for the suite; whatever a test leaves on screen
    // would still be there for the next one.
    static std::unique_ptr<cHeadlessScriptRunner> sRunner;
    std::unique_ptr<cScrollMenu> menu;
};

std::unique_ptr<cHeadlessScriptRunner> ScrollMenuTest::sRunner;

TEST(ScrollMenuArithmetic, HelpLinesSitAtTheirRowsAndHigherOnWideScreens) {
    // The rows are unevenly spaced, 22 and then 23 apart, and wide screens lift each of them by
    // 40.
    const std::array<int32_t, 3> normal{688, 710, 733};
    const std::array<int32_t, 3> wide{648, 670, 693};
    for (int32_t row = 0; row < 3; ++row) {
        EXPECT_EQ(scrollmenu::HelpLineY(row, false), normal[static_cast<size_t>(row)]) << row;
        EXPECT_EQ(scrollmenu::HelpLineY(row, true), wide[static_cast<size_t>(row)]) << row;
    }
}

TEST(ScrollMenuArithmetic, TimeLinesShowTheMinutesUnitsSecondsAndHundredths) {
    struct sCase {
        int64_t frames;
        std::array<int32_t, 5> digits;
    };
    // At 30 frames a second, 1799 frames are 59 seconds and 29 frames; 29/30 is 0.966, cut to 96
    // and not rounded up. 18000 frames are ten minutes, of which only the units digit, 0, is
    // shown. The last case is 1 minute, 15 seconds and half a second.
    const std::array<sCase, 4> cases{{
        {0, {0, 0, 0, 0, 0}},
        {1799, {0, 5, 9, 9, 6}},
        {18000, {0, 0, 0, 0, 0}},
        {1800 + 15 * 30 + 15, {1, 1, 5, 5, 0}},
    }};
    for (const sCase& c : cases) EXPECT_EQ(scrollmenu::TimeDigits(c.frames), c.digits) << c.frames;
}

TEST(ScrollMenuArithmetic, MedalLevelsPickTheirSharedFrames) {
    // Levels outside 1 to 3 fall back to the frame of level 1, and the frames don't follow level
    // order: 2 gives 84 and 3 gives 83.
    const std::array<std::array<int64_t, 2>, 5> cases{{{0, 82}, {1, 82}, {2, 84}, {3, 83}, {7, 82}}};
    for (const auto& c : cases) EXPECT_EQ(scrollmenu::MedalFrame(c[0]), c[1]) << c[0];
}

TEST(ScrollMenuArithmetic, ASlideFromAFlipReachesTheCentreIn31Steps) {
    for (const int32_t start : {1536, -512}) {
        int32_t x = start;
        int32_t steps = 0;
        std::vector<int32_t> seen;
        // The bound ends the loop if a step comes out as 0 short of the centre.
        while (x != 512 && steps < 100) {
            x += scrollmenu::SlideStep(x);
            seen.push_back(x);
            ++steps;
        }
        EXPECT_EQ(steps, 31) << start;
        if (start == 1536) {
            // Each step here is a fifth of the distance left, cut to a whole number: 1024 / 5
            // gives 204, so 1536 becomes 1332, then 820 / 5 gives 164 and 1168. Near the centre a
            // fifth would be cut to 0, so reaching 512 needs steps of at least 1.
            const std::vector<int32_t> first{1332, 1168, 1037, 932, 848, 781, 728, 685};
            EXPECT_EQ(std::vector<int32_t>(seen.begin(), seen.begin() + 8), first);
        }
    }
    EXPECT_EQ(scrollmenu::SlideStep(512), 0);
}

TEST_F(ScrollMenuTest, EmptyPagesShowOnlyTheHelpLines) {
    Open();
    sRunner->RunFrames(2);
    for (int32_t row = 0; row < 3; ++row) {
        const ScriptTextRef& line = menu->HelpLine(row);
        ASSERT_TRUE(line.IsAlive()) << row;
        EXPECT_EQ(line.Get()->Y(), scrollmenu::HelpLineY(row, false)) << row;
        EXPECT_EQ(line.Get()->X(), (1024 -
                                    [&] {
                                        // The width depends on the current text scale, so it is
                                        // measured at the help lines' 1.5 and the scale is put
                                        // back to 1 before anything else uses it.
                                        SetTextScaleByDevice(1.5f, 1.5f);
                                        const int32_t width = GetTextWidth(
                                            0, static_cast<uint16_t>(kHelpTexts[static_cast<size_t>(row)]));
                                        SetTextScale(1.0f);
                                        return width;
                                    }()) /
                                       2)
            << row;
    }
    EXPECT_EQ(menu->CurrentCount(), 0);
    EXPECT_EQ(LiveTexts(menu->CurrentPage()), 0);
    EXPECT_EQ(LiveTexts(menu->PreviousPage()), 0);
}

TEST_F(ScrollMenuTest, ASixthLineIsIgnored) {
    Open();
    // Line i stands at y 40 + 30 * i with value 100 + i, so index 2 is at 100 showing 102, and the
    // refused sixth would have shown 105.
    for (int32_t i = 0; i < 6; ++i) menu->AddItem(eScrollMenuItemKind::kNumber, kPriceText, 40 + 30 * i, 5, 100 + i);
    EXPECT_EQ(menu->CurrentCount(), 5);
    sRunner->RunFrames(1);
    EXPECT_EQ(LiveTexts(menu->CurrentPage()), 5);
    EXPECT_EQ(menu->CurrentPage()[4].value, 104);
    // Every line is drawn centred on the page at its own y.
    const sScrollMenuItem& line = menu->CurrentPage()[2];
    ASSERT_TRUE(line.text.IsAlive());
    EXPECT_EQ(line.text.Get()->Y(), 100);
    const std::array<int32_t, 1> value{102};
    EXPECT_EQ(line.text.Get()->X(), 512 - GetFormattedTextWidth(5, kPriceText, value) / 2);
}

TEST_F(ScrollMenuTest, ASecondFlipWaitsForFourSlideStepsAndThePagesStay1024Apart) {
    Open();
    menu->AddItem(eScrollMenuItemKind::kNumber, kPriceText, 63, 5, 300);
    ASSERT_TRUE(menu->FlipPage(cScrollMenu::eDirection::kRight));
    EXPECT_EQ(menu->CurrentX(), 1536);
    EXPECT_EQ(menu->PreviousCount(), 1);
    menu->AddItem(eScrollMenuItemKind::kNumber, kPriceText, 63, 5, 500);
    // Refused flips after steps 1, 2 and 3 must leave the slide alone: the fourth frame still
    // lands on 932, the fourth position in the arithmetic test.
    for (int32_t step = 0; step < 3; ++step) {
        sRunner->RunFrames(1);
        EXPECT_FALSE(menu->FlipPage(cScrollMenu::eDirection::kRight)) << step;
        EXPECT_EQ(menu->CurrentX() - menu->PreviousX(), 1024);
    }
    sRunner->RunFrames(1);
    EXPECT_EQ(menu->CurrentX(), 932);
    const int32_t from = menu->CurrentX();
    ASSERT_TRUE(menu->FlipPage(cScrollMenu::eDirection::kRight));
    // The page that slid in goes on from where it stood.
    EXPECT_EQ(menu->PreviousX(), from);
    EXPECT_EQ(menu->CurrentX(), from + 1024);
    // The page holding 500 is now the outgoing one; the first page, with 300, has been dropped
    // although its slide never finished.
    EXPECT_EQ(menu->PreviousPage()[0].value, 500);
    sRunner->RunFrames(5);
    EXPECT_EQ(menu->CurrentX() - menu->PreviousX(), 1024);
}

TEST_F(ScrollMenuTest, ASlideReachesTheCentreAfter31FramesAndTheOldPageGoesAtThe32nd) {
    Open();
    menu->AddItem(eScrollMenuItemKind::kText, kPriceText, 63, 5, 0);
    ASSERT_TRUE(menu->FlipPage(cScrollMenu::eDirection::kRight));
    menu->AddItem(eScrollMenuItemKind::kText, kPriceText, 63, 5, 0);
    // Reaching the centre doesn't end the slide: the old page stays alive at -512 until the
    // following frame clears it.
    sRunner->RunFrames(31);
    EXPECT_EQ(menu->CurrentX(), 512);
    EXPECT_EQ(menu->PreviousX(), -512);
    EXPECT_TRUE(menu->IsSliding());
    EXPECT_EQ(LiveTexts(menu->PreviousPage()), 1);
    sRunner->RunFrames(1);
    EXPECT_FALSE(menu->IsSliding());
    EXPECT_EQ(menu->PreviousCount(), 0);
    EXPECT_EQ(LiveTexts(menu->PreviousPage()), 0);
    EXPECT_EQ(LiveTexts(menu->CurrentPage()), 1);
}

TEST_F(ScrollMenuTest, ReplacePageClearsTheOldLinesNextFrameWithoutSliding) {
    Open();
    menu->AddItem(eScrollMenuItemKind::kNumber, kPriceText, 63, 5, 300);
    sRunner->RunFrames(1);
    ASSERT_EQ(LiveTexts(menu->CurrentPage()), 1);
    menu->ReplacePage();
    // The new y of 105 tells this line from the replaced one at 63.
    menu->AddItem(eScrollMenuItemKind::kNumber, kPriceText, 105, 5, 700);
    EXPECT_EQ(menu->CurrentX(), 512);
    sRunner->RunFrames(1);
    EXPECT_EQ(menu->CurrentX(), 512);
    EXPECT_FALSE(menu->IsSliding());
    EXPECT_EQ(LiveTexts(menu->PreviousPage()), 0);
    ASSERT_TRUE(menu->CurrentPage()[0].text.IsAlive());
    EXPECT_EQ(menu->CurrentPage()[0].text.Get()->Y(), 105);
}

TEST_F(ScrollMenuTest, MedalLinesAreSpritesOnLayerFourAtTheirCorner) {
    Open();
    for (const int64_t level : {1, 2, 3}) menu->AddItem(eScrollMenuItemKind::kMedal, 0, 200, 5, level);
    sRunner->RunFrames(1);
    for (int32_t i = 0; i < 3; ++i) {
        const sScrollMenuItem& item = menu->CurrentPage()[static_cast<size_t>(i)];
        EXPECT_FALSE(item.text.IsAlive());
        ASSERT_TRUE(item.sprite.IsValid()) << i;
        EXPECT_EQ(item.sprite.Get()->layer, 4);
        EXPECT_EQ(item.sprite.Get()->anchorFlags, 0u);
    }
}

TEST_F(ScrollMenuTest, CloseInMidSlideRemovesEverything) {
    Open();
    menu->AddItem(eScrollMenuItemKind::kText, kPriceText, 63, 5, 0);
    menu->AddItem(eScrollMenuItemKind::kMedal, 0, 200, 5, 3);
    // The flip leaves a text and the medal on the previous page and the next text goes on the
    // current one, so Close has both pages to clear.
    ASSERT_TRUE(menu->FlipPage(cScrollMenu::eDirection::kLeft));
    menu->AddItem(eScrollMenuItemKind::kText, kPriceText, 63, 5, 0);
    sRunner->RunFrames(3);
    ASSERT_TRUE(menu->IsSliding());
    // Counts every script sprite in the game, so the check is on the difference: the medal is the
    // only one this menu owns.
    const uint32_t spritesBefore = cScriptSprite::LiveCount();
    menu->Close();
    EXPECT_FALSE(menu->IsSliding());
    EXPECT_EQ(menu->CurrentCount(), 0);
    EXPECT_EQ(menu->PreviousCount(), 0);
    EXPECT_EQ(cScriptSprite::LiveCount(), spritesBefore - 1);
    // Taken after Close, to show that further frames no longer move the page.
    const int32_t x = menu->CurrentX();
    sRunner->RunFrames(3);
    EXPECT_EQ(menu->CurrentX(), x);
    for (int32_t row = 0; row < 3; ++row) EXPECT_FALSE(menu->HelpLine(row).IsAlive()) << row;
    EXPECT_EQ(LiveTexts(menu->CurrentPage()), 0);
    EXPECT_EQ(LiveTexts(menu->PreviousPage()), 0);
}

}  // namespace
