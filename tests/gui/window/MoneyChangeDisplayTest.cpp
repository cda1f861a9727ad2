// The money figure's rolling count and change text, and the trade screens'
// count of used places, driven update by update for a player whose money
// they read.
#include "gui/window/MoneyChangeDisplay.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/audio/SoundEffects.h"
#include "engine/core/TradeMgr.h"
#include "engine/renderer/SpriteManager.h"
#include "gui/window/TradeCountDisplay.h"
#include "engine/renderer/Heap2d.h"
#include "engine/renderer/PrintingText.h"
#include "tests/engine/peds/PlayerTestSupport.h"
#include "tests/engine/renderer/GridFontTest.h"
#include "tests/gui/window/WindowTestSupport.h"

namespace {

using namespace window_test;
using Gui::MoneyChangeDisplay;
using Gui::TradeCountDisplay;

// Fonts 2 and 3 (the count's and the change's) are the grid font, so that
// their texts have a size.
class MoneyChangeDisplayTest : public GridFontTest {
protected:
    // An ASSERT that fails in the base's SetUp returns from that function only, so the fatal state
    // is checked before anything here builds on the surface and fonts.
    void SetUp() override {
        GridFontTest::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_TRUE(LoadFont(2, "grid.bin", kGridSlot, kLineHeight, 0));
        CreateSpritePool();
        CreatePrintingTextPool();
        Init2DHeap(k2DHeapSize);
        CreatePlayerPools();
        mPlayer = &PlacePlayer(0, {});
        PlayerTable().SetCurrentIndex(0);
    }
    // The displays are fixture members and outlive this function, so they are released by hand.
    // Otherwise the sprites they still hold would be missing from the free count below, and the 2D
    // heap would go before them.
    void TearDown() override {
        mDisplay.Release();
        mCount.Release();
        DestroyPlayers();
        EXPECT_EQ(SpritePool().FreeCount(), kSpritePoolSize) << "every sprite went back";
        Shutdown2DHeap();
        GridFontTest::TearDown();
    }
    // The player's money moves from shown to real, the display starts.
    void Begin(int32_t shown, int32_t real) {
        // The cases of one test share a player, so the cash is emptied before the new amount is
        // added: the last speed case finds 999 left by the one before and still starts at exactly
        // 1000000.
        mPlayer->SetShownCash(shown);
        mPlayer->SubtractMoney(mPlayer->Cash());
        mPlayer->AddMoney(real);
        mDisplay.Init(3, 280, 8, MoneyChangeDisplay::kModeRightOfFigure);
    }
    // Updates until the shown money is the real one; answers the count.
    int32_t RollToEnd(int32_t limit) {
        for (int32_t n = 1; n <= limit; ++n) {
            mDisplay.Update(true, true);
            if (mPlayer->ShownCash() == mPlayer->Cash()) return n;
        }
        return -1;
    }

    cWindowTestScope mScope;
    // Not owned; it points at the player placed in SetUp and is good until DestroyPlayers.
    cPlayer* mPlayer = nullptr;
    MoneyChangeDisplay mDisplay;
    TradeCountDisplay mCount;
};

TEST_F(MoneyChangeDisplayTest, TheSpeedGrowsByAFixedShareOfTheChangeEachUpdate) {
    struct sCase {
        int32_t shown;
        int32_t real;
        int64_t step;  // 20.12 per update
    };
    // The shares are reduced fractions of 4096, which is one unit of money in 20.12: 1024 / 25 is
    // a hundredth of it and 1024 / 125 a five-hundredth.
    const sCase cases[] = {
        {0, 3, 3 * 1024 / 25},                  // below 5: a hundredth (122)
        {0, 1000, 1000 * 1024 / 125},           // a five-hundredth: 2 a frame
        {0, 500000, 500000LL * 1024 / 125},     // the large step is for more than that
        {0, 700000, 1000LL * 4096},             // above 500000: 1000 a frame
        {1000, 999, -41},                       // losses round down
        {2000000, 1000000, -10000LL * 4096},    // every loss at a hundredth
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.real - c.shown);
        Begin(c.shown, c.real);
        mDisplay.Update(false, true);
        EXPECT_EQ(mDisplay.Progress(), c.step);
        EXPECT_EQ(mPlayer->ShownCash(), c.shown) << "the first update rolls at the old speed, 0";
        mDisplay.Update(false, true);
        EXPECT_EQ(mDisplay.Progress(), 2 * c.step);
        // The shift rounds towards minus infinity. -41 >> 12 is -1, so the loss of one shows 999
        // already in the second update, while 122 >> 12 is 0 and the gain of 3 still shows 0.
        EXPECT_EQ(mPlayer->ShownCash(), c.shown + (c.step >> 12));
    }
}

TEST_F(MoneyChangeDisplayTest, ALossOfAMillionArrivesInTheFifteenthUpdateAndStops) {
    Begin(1500000, 500000);
    // Each update moves by the speed so far and then raises it by a step, so n updates cover n(n -
    // 1) / 2 steps. With steps of 10000 that is 910000 after 14 updates and 1050000 after 15,
    // which is cut off at the real amount.
    EXPECT_EQ(RollToEnd(30), 15);
    EXPECT_EQ(mPlayer->ShownCash(), 500000);
    mDisplay.Update(true, true);
    EXPECT_EQ(mPlayer->ShownCash(), 500000);
    EXPECT_EQ(mDisplay.ChangeText(), nullptr) << "no change, no change text";
}

TEST_F(MoneyChangeDisplayTest, EveryChangeOfTheShownAmountTicks) {
    Begin(0, 1000);
    const uint32_t before = SoundEffectCount();
    int32_t changes = 0;
    int32_t last = 0;
    // The gain grows by 2 a frame, so n updates cover n(n - 1): 992 after 32 and the full 1000 in
    // the 33rd. The first update moves nothing and must not tick, which leaves 32 changes.
    for (int32_t n = 0; n < 200 && mPlayer->ShownCash() != mPlayer->Cash(); ++n) {
        mDisplay.Update(false, true);
        if (mPlayer->ShownCash() != last) ++changes;
        last = mPlayer->ShownCash();
    }
    EXPECT_EQ(mPlayer->ShownCash(), 1000);
    EXPECT_EQ(static_cast<int32_t>(SoundEffectCount() - before), changes);
    EXPECT_EQ(LastSoundEffect().soundId, MoneyChangeDisplay::kTickSound);
    EXPECT_EQ(LastSoundEffect().volume, MoneyChangeDisplay::kTickVolume);
}

TEST_F(MoneyChangeDisplayTest, ChangesBeyondTheThirtyTwoBitSpeedStillEndExactly) {
    // A loss of the whole cash would outgrow a 32-bit 20.12 speed long
    // before it ends; the largest gain runs at 1000 a frame.
    for (const auto& [shown, real] : {std::pair{cPlayer::kMaxCash, 0}, std::pair{0, cPlayer::kMaxCash}}) {
        SCOPED_TRACE(real - shown);
        Begin(shown, real);
        // The limit only stops a roll that would never end. With 1000 more each update, even a
        // gain of 2147483647 takes about 2070 updates.
        ASSERT_GT(RollToEnd(100000), 0);
        EXPECT_EQ(mPlayer->ShownCash(), real);
    }
}

TEST_F(MoneyChangeDisplayTest, ANewChangeRestartsTheCountFromTheAmountOnScreen) {
    Begin(0, 1000);
    // Five updates show 2 * (0 + 1 + 2 + 3 + 4) = 20 and leave a speed of 10 a frame.
    for (int32_t i = 0; i < 5; ++i) mDisplay.Update(false, true);
    const int32_t onScreen = mPlayer->ShownCash();
    ASSERT_GT(onScreen, 0);
    mPlayer->AddMoney(500);
    mDisplay.Update(false, true);
    EXPECT_EQ(mDisplay.Target(), 1500);
    EXPECT_EQ(mDisplay.Start(), onScreen);
    // The old speed is dropped rather than added to: one step for the remaining 1480 is 12124,
    // just under 3 a frame.
    EXPECT_EQ(mDisplay.Progress(), (1500 - onScreen) * 1024 / 125);
}

TEST_F(MoneyChangeDisplayTest, WithoutAdvanceItOnlyDrawsBesideTheFigure) {
    Begin(100, 1100);
    const uint32_t before = SoundEffectCount();
    for (int32_t i = 0; i < 10; ++i) mDisplay.Update(true, false);
    EXPECT_EQ(mPlayer->ShownCash(), 100) << "the shown money never moves";
    EXPECT_EQ(SoundEffectCount(), before);
    const cSprite* text = mDisplay.ChangeText();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->x, 280 + MoneyChangeDisplay::kGap) << "mode 2: 8 units right of the record's x";
    EXPECT_EQ(text->layer, MoneyChangeDisplay::kChangeLayer);
    mDisplay.SetX(300);
    mDisplay.Update(true, false);
    EXPECT_EQ(mDisplay.ChangeText()->x, 308);
}

TEST_F(MoneyChangeDisplayTest, WithoutAPlayerNothingHappens) {
    Begin(0, 50);
    // Only index 0 was given a player, so index 1 leaves the table without a current one.
    PlayerTable().SetCurrentIndex(1);
    mDisplay.Update(true, true);
    EXPECT_EQ(mDisplay.ChangeText(), nullptr);
    PlayerTable().SetCurrentIndex(0);
    EXPECT_EQ(mPlayer->ShownCash(), 0);
}

// Null gives an empty string. Each unit is cut to its low byte, which is enough for digits and the
// slash.
std::string Narrow(const uint16_t* text) {
    std::string out;
    for (; text != nullptr && *text != 0; ++text) out.push_back(static_cast<char>(*text));
    return out;
}

TEST_F(MoneyChangeDisplayTest, TheTradeCountShowsUsedPlusExtraOfTheCapacity) {
    sTradeList& list = TradeMgr().GetTradeListA();
    // The list belongs to the global trade manager, so its contents are copied here and put back
    // at the end for the tests that follow.
    const sTradeList saved = list;
    list.usedSpace = 7;
    list.capacity = 40;
    mCount.Init();
    // Points are 20.12 like the speeds; the sprites' coordinates below are whole units.
    mCount.MoveTo(200 * 4096, 300 * 4096);
    constexpr sSpriteFrame kPicture = {0, 0, 0, 0, 0, 0, 31, 31};
    mCount.Create(&kPicture);
    EXPECT_EQ(Narrow(mCount.CountString()), "7/40");
    ASSERT_NE(mCount.Icon(), nullptr);
    EXPECT_EQ(mCount.Icon()->x, 245) << "made 45 right of the point";
    mCount.SetCount(3);
    EXPECT_EQ(Narrow(mCount.CountString()), "10/40");
    mCount.MoveTo(100 * 4096, 100 * 4096);
    EXPECT_EQ(mCount.Icon()->x, 55) << "every move puts it 45 left of the point";
    ASSERT_NE(mCount.CountText(), nullptr);
    EXPECT_EQ(mCount.CountText()->x, 104);
    EXPECT_EQ(mCount.CountText()->y, 82);

    // TearDown releases this display again, so Release has to bear a second call.
    mCount.Release();
    // Never released by hand: it goes out of scope before TearDown counts the free sprites, so
    // that count covers its destructor too.
    TradeCountDisplay bare;
    bare.Init();
    bare.Create(nullptr);
    EXPECT_EQ(bare.Icon(), nullptr) << "no picture, no icon";
    EXPECT_NE(bare.CountText(), nullptr);
    list = saved;
}

}  // namespace
