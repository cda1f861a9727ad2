// The trade commands: the player's goods by name id, the dealer's stock
// that refuses goods not traded, the ledger's average price and value,
// and the dealer tips with the weekday that any days ahead must name.

#include "script/runtime/TradeCommands.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Game.h"
#include "engine/core/ProgressRecord.h"
#include "engine/core/SaveGame.h"
#include "engine/core/TradeMgr.h"
#include "engine/foundation/RomArchive.h"
#include "engine/renderer/TextTable.h"
#include "engine/renderer/TimeCycle.h"
#include "tests/engine/core/ScreenDoubles.h"
#include "tests/engine/foundation/RecordBytes.h"
#include "tests/engine/renderer/TextTableBytes.h"
#include "tests/platform/host/TestFolders.h"

namespace {

using namespace record_bytes;

// kScript is an offset into the whole save record. The four offsets below count from kScript, so
// the first tip lies at byte 1144 + 950 = 2094 of the record.
constexpr uint32_t kScript = 1144;
constexpr uint32_t kTips = 950;
constexpr uint32_t kTipCount = 1955;
constexpr uint32_t kMailCount = 1949;
constexpr uint32_t kTradeFlags = 1966;

// Two of the six goods (name id, base price) and an id that is none.
constexpr int32_t kFirstGoods = 1104;
// The ledger values goods at this price whatever was paid for them, so the expected values below
// are multiples of 650.
constexpr int32_t kFirstBase = 650;
constexpr int32_t kCheapGoods = 1096;
constexpr int32_t kNoGoods = 4242;

// Points into the live record, so the tests see the bytes the commands store and not what a getter
// reports.
uint8_t* Script() { return SaveGameRecord().bytes + kScript; }

class TradeCommandsTest : public ::testing::Test {
protected:
    void SetUp() override { Clean(); }
    void TearDown() override { Clean(); }
    // The save record, trade manager, goods ledger and clock are shared by the whole process. Each
    // is reset before and after every test, so no test depends on the order they run in.
    static void Clean() {
        std::fill_n(SaveGameRecord().bytes, kSaveRecordSize, uint8_t{0});
        TradeMgr().Init();
        ResetGoodsLedger();
        TimeCycle().SetDayOfWeek(0);
    }

    // The PDA's notice of new mail.
    cMailNoticesDouble mMail;
};

TEST_F(TradeCommandsTest, GoodsAreGivenReadAndTakenByNameId) {
    EXPECT_FALSE(GiveGoods(kNoGoods, 5, 10));
    ASSERT_TRUE(GiveGoods(kFirstGoods, 5, 100));
    // Starting at -1 shows that the getter writes both results, also when the answer is 0.
    int32_t amount = -1;
    int32_t value = -1;
    GetCarriedGoods(kFirstGoods, amount, value);
    EXPECT_EQ(amount, 5);
    EXPECT_EQ(value, 100);
    GetCarriedGoods(kNoGoods, amount, value);
    EXPECT_EQ(amount, 0);
    EXPECT_EQ(value, 0);
    GetStashedGoods(kFirstGoods, amount, value);
    EXPECT_EQ(amount, 0) << "nothing stashed";

    TradeMgr().AdjustStored(static_cast<uint32_t>(kFirstGoods), 4, 80);
    // With the last argument true the same amount leaves both places: 5 - 3 = 2 carried and 4 - 3
    // = 1 stashed.
    TakeGoods(kFirstGoods, 3, true);
    GetCarriedGoods(kFirstGoods, amount, value);
    EXPECT_EQ(amount, 2);
    GetStashedGoods(kFirstGoods, amount, value);
    EXPECT_EQ(amount, 1);
    // Asking for 9 when 2 are carried empties the entry and does not go negative.
    TakeGoods(kFirstGoods, 9, false);
    GetCarriedGoods(kFirstGoods, amount, value);
    EXPECT_EQ(amount, 0);
    GetStashedGoods(kFirstGoods, amount, value);
    EXPECT_EQ(amount, 1) << "the stash stays without also-stash";
}

TEST_F(TradeCommandsTest, PricesAreTheGoodsOwnAndUnknownGoodsHaveNone) {
    EXPECT_EQ(GetGoodsPrice(kFirstGoods), kFirstBase);
    SetGoodsPrice(kFirstGoods, 700);
    EXPECT_EQ(GetGoodsPrice(kFirstGoods), 700);
    // Setting a price for an unknown id has no effect, so reading it back gives 0 and not 700.
    SetGoodsPrice(kNoGoods, 700);
    EXPECT_EQ(GetGoodsPrice(kNoGoods), 0);
    SetTradeMarketFlag(3);
    EXPECT_EQ(TradeMgr().MarketFlag(), 3);
}

TEST_F(TradeCommandsTest, TheDealersStockAddsSetsAndRefusesGoodsThatAreNotTraded) {
    ASSERT_TRUE(AddDealerOffer(kCheapGoods, 10, 12));
    // A second offer adds to the quantity, 10 + 5 = 15, but its price replaces the old one: 14,
    // not an average of 12 and 14.
    ASSERT_TRUE(AddDealerOffer(kCheapGoods, 5, 14));
    int32_t quantity = -1;
    int32_t price = -1;
    GetDealerStock(kCheapGoods, quantity, price);
    EXPECT_EQ(quantity, 15);
    EXPECT_EQ(price, 14);
    // Setting replaces quantity and price together, where offering would have made 18.
    ASSERT_TRUE(SetDealerStock(kCheapGoods, 3, 9));
    GetDealerStock(kCheapGoods, quantity, price);
    EXPECT_EQ(quantity, 3);
    EXPECT_EQ(price, 9);

    EXPECT_FALSE(AddDealerOffer(kNoGoods, 1, 1));
    EXPECT_FALSE(SetDealerStock(kNoGoods, 1, 1));
    // For unknown goods the getter still writes both results, so the 3 and 9 read before do not
    // linger.
    GetDealerStock(kNoGoods, quantity, price);
    EXPECT_EQ(quantity, 0);
    EXPECT_EQ(price, 0);

    ResetDealerStock();
    GetDealerStock(kCheapGoods, quantity, price);
    EXPECT_EQ(quantity, 0);
}

TEST_F(TradeCommandsTest, TheLedgerAveragesThePriceAndValuesAtTheBasePrice) {
    AddGoodsToLedger(kFirstGoods, 10, 100);
    // The average is weighted by amount: (30 * 200 + 10 * 100) / 40 = 175. The value ignores what
    // was paid and is 40 * 650 = 26000.
    AddGoodsToLedger(kFirstGoods, 30, 200);
    sLedgerEntry entry = GetLedgerEntry(kFirstGoods);
    EXPECT_EQ(entry.amount, 40);
    EXPECT_EQ(entry.averagePrice, (30 * 200 + 10 * 100) / 40);
    EXPECT_EQ(entry.value, 40 * kFirstBase);
    AddGoodsToLedger(kCheapGoods, 2, 5);
    EXPECT_EQ(GetLedgerSummary().amount, 42);
    // The summary runs over all goods. 15 is the base price of kCheapGoods, so the total is 26000
    // + 30 = 26030.
    EXPECT_EQ(GetLedgerSummary().value, 40 * kFirstBase + 2 * 15);

    RemoveGoodsFromLedger(kFirstGoods, 15);
    entry = GetLedgerEntry(kFirstGoods);
    EXPECT_EQ(entry.amount, 25);
    EXPECT_EQ(entry.value, 25 * kFirstBase);
    // Only 25 are left, so removing 100 stops at 0. The average price is cleared with the amount,
    // and the summary keeps just the 2 cheap goods.
    RemoveGoodsFromLedger(kFirstGoods, 100);
    entry = GetLedgerEntry(kFirstGoods);
    EXPECT_EQ(entry.amount, 0) << "never below none";
    EXPECT_EQ(entry.averagePrice, 0);
    EXPECT_EQ(entry.value, 0);
    EXPECT_EQ(GetLedgerSummary().amount, 2);

    // With an amount of 0 a weighted average would divide by zero, so this case must be answered
    // with 0.
    AddGoodsToLedger(kFirstGoods, 0, 100);
    EXPECT_EQ(GetLedgerEntry(kFirstGoods).averagePrice, 0) << "an empty entry has no average";
    AddGoodsToLedger(kNoGoods, 5, 5);
    EXPECT_EQ(GetLedgerEntry(kNoGoods).amount, 0);
    EXPECT_EQ(GetLedgerSummary().amount, 2);
}

TEST_F(TradeCommandsTest, EveryDaysAheadNamesOneOfTheSevenWeekdays) {
    // The weekday names are texts 249 to 255; d = 15 once ran past them.
    struct sCase {
        int32_t dayOfWeek;
        int32_t daysAhead;
        int32_t text;
    };
    // The text is 249 plus the day sum modulo 7. From day 2, 13 days ahead gives 15, remainder 1,
    // text 250. From day 1, 100 ahead gives 101, remainder 3, text 252. The remainder must also
    // wrap upwards: day 0 with -1 ahead is day 6, text 255, where a plain C++ % would give -1 and
    // text 248.
    for (const sCase c : {sCase{0, 0, 249}, sCase{3, 2, 254}, sCase{6, 1, 249}, sCase{0, 15, 250}, sCase{5, 10, 250},
                          sCase{6, 15, 249 + 0}, sCase{2, 13, 250}, sCase{1, 100, 249 + 3}, sCase{0, -1, 255}}) {
        TimeCycle().SetDayOfWeek(c.dayOfWeek);
        const int32_t text = DealerTipWeekdayText(c.daysAhead);
        EXPECT_EQ(text, c.text) << c.dayOfWeek << " + " << c.daysAhead;
        EXPECT_GE(text, 249);
        EXPECT_LE(text, 255);
    }
}

// The market flag is the economy's: the progress record's trade flags
// (which ask for their help text and count towards completion) stay 0.
TEST_F(TradeCommandsTest, TheMarketFlagIsTheEconomysAndNoTradeFlag) {
    SetTradeMarketFlag(100);
    EXPECT_EQ(TradeMgr().MarketFlag(), 100);
    for (uint32_t n = 0; n < 8; ++n) EXPECT_EQ(Script()[kTradeFlags + n], 0) << "trade flag " << n;
    EXPECT_EQ(cProgressRecord::GetCompletionPercent(), 0u);
    TradeMgr().Init();
    EXPECT_EQ(TradeMgr().MarketFlag(), 0) << "as at program start";
}

// The tip's text from a main table written in its file layout: format 10
// takes the two texts and the weekday name, names 249 to 255.
TEST_F(TradeCommandsTest, ATipFifteenDaysAheadNamesTheWeekdayInItsText) {
    MakeTextHeap();
    cTestFolders folders;
    // 256 entries make 255, the last weekday name, a valid index.
    std::vector<std::u16string> texts(256, u"-");
    // Each \xFEFF marks a place to fill in, taken in order: the goods name, the place name, then
    // the weekday.
    texts[10] = u"\xFEFF for \xFEFF on \xFEFF";
    texts[20] = u"Pills";
    texts[21] = u"Docks";
    for (int32_t day = 0; day < 7; ++day) {
        texts[static_cast<size_t>(249 + day)] = u"day" + std::u16string(1, static_cast<char16_t>(u'0' + day));
    }
    // The table must be in the bundle folder before the archive is set up and the text loaded from
    // it.
    WriteWholeFile(folders.Bundle() / "E_MAIN.wqt", TextTableBytes(texts));
    RomArchive().InitWithoutResourceManager();
    ASSERT_TRUE(LoadMainText("E_MAIN.wqt"));
    struct sCase {
        int32_t dayOfWeek;
        int32_t daysAhead;
        const char16_t* text;
    };
    for (const sCase c : {sCase{4, 15, u"Pills for Docks on day5"}, sCase{0, 14, u"Pills for Docks on day0"},
                          sCase{6, 1, u"Pills for Docks on day0"}, sCase{2, 3, u"Pills for Docks on day5"}}) {
        // Making a text also records a tip and only three fit, so the four cases would otherwise
        // fill the list.
        ClearDealerTips();
        TimeCycle().SetDayOfWeek(c.dayOfWeek);
        const uint16_t* text = MakeDealerTipText(10, 20, 21, 30, c.daysAhead);
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(text)), c.text)
            << c.dayOfWeek << " + " << c.daysAhead;
    }
    UnloadMainText();
    EXPECT_EQ(MakeDealerTipText(10, 20, 21, 30, 15), nullptr) << "no table, no text";
}

TEST_F(TradeCommandsTest, ATipIsRecordedWithItsFieldsAndAFourthIsRefused) {
    TimeCycle().SetDayOfWeek(4);
    EXPECT_TRUE(HasDealerTipRoom());
    // This test loads no text table, yet the tip is recorded: storing it does not depend on the
    // text being made.
    MakeDealerTipText(10, 1104, 1020, 30, 15);
    ASSERT_EQ(Script()[kTipCount], 1);
    const uint8_t* tip = Script() + kTips;
    EXPECT_EQ(Read16(tip), 1104);
    EXPECT_EQ(Read16(tip + 2), 1020);
    EXPECT_EQ(tip[4], 30);
    EXPECT_EQ(tip[5], 15);
    EXPECT_EQ(tip[7], 0) << "no mail";

    ASSERT_TRUE(AddDealerTipEmail(3, 1200, 1201, 1106, 1021, 12, 2));
    // Tips are 12 bytes apart and byte 7 of each is its mail flag, so this is the flag of the
    // second tip.
    EXPECT_EQ(Script()[kTips + 12 + 7], 1);
    EXPECT_EQ(Script()[kMailCount], 1);
    EXPECT_TRUE(mMail.raised);
    // This third tip takes the last place. The next one must be refused before its mail is sent,
    // or the mail count would rise to 2.
    MakeDealerTipText(10, 1100, 1022, 1, 0);
    EXPECT_FALSE(HasDealerTipRoom());
    EXPECT_FALSE(AddDealerTipEmail(3, 1202, 1203, 1100, 1022, 1, 0));
    EXPECT_EQ(Script()[kMailCount], 1) << "a refused tip sends no mail";
    ClearDealerTips();
    EXPECT_TRUE(HasDealerTipRoom());

    // The amount is the tip's in-force byte: 256 held at 255, not wrapped
    // to a tip that is not in force.
    MakeDealerTipText(10, 1104, 1020, 256, 300);
    // Clearing made the first slot free again, so tip still points at the newest tip. Amount and
    // days are single bytes: 256 would wrap to 0 and 300 to 44, and both are held at 255.
    EXPECT_EQ(tip[4], 255);
    EXPECT_EQ(tip[5], 255);
}

TEST_F(TradeCommandsTest, AMailedTipThatFindsTheMailStoreFullKeepsNoMailFlag) {
    for (uint32_t n = 0; n < progress::kMaxEmails; ++n) {
        ASSERT_TRUE(cProgressRecord::AddEmail(5, 6, 7, 0, false, false, false)) << n;
    }
    // With the store full the tip itself is still accepted and the call returns true. Only the
    // mail is dropped, and the flag stays 0 so that the tip does not claim a mail that is not
    // there.
    ASSERT_TRUE(AddDealerTipEmail(1020, 1485, 1333, 1106, 1021, 1, 2));
    ASSERT_EQ(Script()[kTipCount], 1);
    EXPECT_EQ(Script()[kTips + 7], 0) << "no mail was stored";
    EXPECT_EQ(Script()[kMailCount], progress::kMaxEmails);
}

}  // namespace
