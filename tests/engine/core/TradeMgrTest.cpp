/*
 * Drives the trade manager through deals, storage visits and list edits, and compares its lists
 * and offer rows with the raw bytes of the save record. The fixture supplies a player, a zeroed
 * record, a settled HUD and GL functions that do nothing, so a deal can create its render target
 * without a context. A deal runs from the carried list through OpenDeal, which fills the player's
 * rows, to Trade and then EndDeal, which fires the callback handle and saves the lists. TradeMgr()
 * is shared, so its state lasts between cases until NewGame or the tear-down resets it.
 */
#include "engine/core/TradeMgr.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <set>
#include <type_traits>
#include <vector>

#include "engine/core/GameStats.h"
#include "engine/core/MarketTip.h"
#include "engine/core/RandomInt.h"
#include "engine/core/SaveGame.h"
#include "engine/foundation/EventHandler.h"
#include "engine/foundation/RandomStreams.h"
#include "engine/foundation/Seam.h"
#include "engine/peds/Player.h"
#include "engine/renderer/GlDispatch.h"
#include "engine/renderer/Renderer.h"
#include "platform/base/EnginePlatform.h"
#include "tests/engine/core/ScreenDoubles.h"
#include "tests/engine/foundation/RecordBytes.h"
#include "tests/engine/foundation/SystemPoolsFixture.h"
#include "tests/engine/peds/PlayerTestSupport.h"

namespace {

using namespace record_bytes;

// Record offsets: the stats section starts at 472, the script section at
// 1144.
constexpr uint32_t kStats = 472;
constexpr uint32_t kScript = 1144;
// Starts at 724 and ends at 724 + 7 x 60 = 1144, exactly where the script section begins. Within a
// day, profit starts at 0, spending per price class at 24, income per class at 36, unit bytes per
// class at 48, confiscated value is at 52 and handed-over value at 56.
constexpr uint32_t kHistory = kStats + 252;  // seven days of 60 bytes
constexpr uint32_t kDay = 60;
constexpr uint32_t kListA = kScript + 2230;  // carried, 6 x {id, units, average}
// Six entries of 6 bytes put this list 36 bytes after the carried one with no gap, so a single
// fill can cover both.
constexpr uint32_t kListB = kScript + 2266;  // stored
constexpr uint32_t kTips = kScript + 950;    // 12 bytes each
constexpr uint32_t kTipCount = kScript + 1955;

// Stats counters.
constexpr uint32_t kStatIncome = kStats + 76;
constexpr uint32_t kStatSpending = kStats + 80;
constexpr uint32_t kStatProfit = kStats + 96;
constexpr uint32_t kStatUnitsSold = kStats + 130;
constexpr uint32_t kStatUnitsBought = kStats + 132;
constexpr uint32_t kStatWide = kStats + 214;  // deals closed in bits 36-55
constexpr uint32_t kStatConfiscated = kStats + 224;

// Name ids and base prices of goods slots 0-5; price classes 2, 2, 1, 1, 0, 0
// with ranges 100, 100, 20, 20, 5, 5.
constexpr uint16_t kIds[6] = {1104, 1106, 1100, 1102, 1096, 1098};
constexpr uint16_t kBase[6] = {650, 725, 175, 190, 15, 20};
constexpr int32_t kRange[6] = {100, 100, 20, 20, 5, 5};

// Offer rows 0-5 are the player's and 6-11 the dealer's, both in goods slot order: the dealer's
// row for slot 3 is 6 + 3 = 9.
constexpr int32_t kDealerRow = 6;  // + goods slot

// Gives the live record, not a copy, so tests can both plant saved data and read what the manager
// wrote.
uint8_t* Rec() { return SaveGameRecord().bytes; }

// Joins seven bytes, lowest first in memory, into a 56-bit value and takes 20 bits from bit 36.
// Bit 36 is bit 4 of the fifth byte, so a count of 1 is stored there as 0x10.
uint32_t DealsClosed() {
    uint64_t wide = 0;
    for (int i = 6; i >= 0; --i) wide = (wide << 8) | Rec()[kStatWide + i];
    return static_cast<uint32_t>((wide >> 36) & 0xFFFFF);
}

// A GL table that touches no context; it keeps the size of the last
// renderbuffer storage so the render target's size can be checked.
int32_t gStorageWidth = 0;
int32_t gStorageHeight = 0;

// Left undefined, so a table member that is not a plain function pointer fails to compile instead
// of getting a wrong stub.
template <class F>
struct sNoGl;
template <class R, class... A>
struct sNoGl<R (*)(A...)> {
    // Matches the pointer's exact signature, so the stub can be assigned without a cast. Results
    // come back as zero or null, and a void function skips the return.
    static R Call(A...) {
        if constexpr (!std::is_void_v<R>) return R{};
    }
};

sGlDispatch NoGlTable() {
    sGlDispatch table{};
// The type of the table member selects the stub, so the function list needs no signatures here. It
// has to run before the renderbuffer entry is set below, or it would overwrite that recorder.
#define MVK_NO_GL(fn) table.fn = &sNoGl<decltype(table.fn)>::Call;
    MVK_GL_DISPATCH_FUNCTIONS(MVK_NO_GL)
#undef MVK_NO_GL
    table.glRenderbufferStorage = [](GLenum, GLenum, GLsizei width, GLsizei height) {
        // A lambda must capture nothing to convert to a function pointer, which is why the size
        // goes to globals.
        gStorageWidth = width;
        gStorageHeight = height;
    };
    return table;
}

// Records the callback indexes it is called with.
class cReceiver : public cEventHandler {
public:
    void HandleEvent(uint32_t index) override { calls.push_back(index); }
    // The index comes back as the argument of HandleEvent, so a test can tell which of several
    // handles was fired.
    sCallbackHandle Handle(uint32_t index) { return sCallbackHandle(WeakProxy(), index); }
    std::vector<uint32_t> calls;
};

// The stock market in place of the ambient scripts': the tip in force.
class cMarketTipDouble final : public iMarketTip {
public:
    int32_t TipIndex() const override { return tipIndex; }
    int32_t tipIndex = kNoMarketTip;

private:
    cSeamRegistration<iMarketTip> mRegistration{*this};
};

// Sets up the world, the record and the doubles that a deal asks about, and offers short forms of
// the calls that the tests repeat.
class cTradeMgrTest : public cSystemPoolsTest {
protected:
    void SetUp() override {
        TouchPlayerWorld();
        cSystemPoolsTest::SetUp();
        GameStats().Init();
        CreatePlayerPools();
        mPlayer = &PlacePlayer(0, {});
        SetViewSize(320, 240);
        ShowHud();
        SeedRandomStreams(0);
        // Runs after GameStats().Init() and the player's creation, so the record that a test
        // starts from is zeroed whatever those steps wrote.
        NewGame();
        mReceiver = std::make_unique<cReceiver>();
    }
    void TearDown() override {
        // Ending a deal fires its handle, so this must come before the receiver is destroyed.
        // Without an open deal it does nothing. Clear then drops a storage handle that a test left
        // behind.
        TradeMgr().EndDeal();
        TradeMgr().Clear();
        mReceiver.reset();
        DestroyPlayers();
        ClearView();
        cSystemPoolsTest::TearDown();
    }

    // A new-game record (all zero for what trade reads) and the trade
    // manager as at program start.
    void NewGame() {
        // The bytes must be zeroed before Init, because Init reads the carried and stored lists
        // from them; the other way round, the last case's goods would come back. The player and
        // his cash are not touched.
        std::fill(std::begin(SaveGameRecord().bytes), std::end(SaveGameRecord().bytes), uint8_t{0});
        mSettings.tutorial = 0;
        TradeMgr().Init();
    }
    // The HUD shown and settled, as it is again once a deal's trade screen
    // has closed: a deal opened in the same frame as the last one finds the
    // PDA still switching to that one's screen.
    void ShowHud() {
        mScreen.appId = iCurrentScreen::kHudAppId;
        mScreen.switching = false;
        // -1 stands for no request, which lets a refused deal be told from one that asked for a
        // screen.
        mScreen.requested = -1;
    }
    // Adds to what is carried instead of replacing it: a second call for a slot sums the units and
    // averages the price. It gives the exact values just for a slot that is empty, and 0 units
    // change nothing.
    static void SetCarried(uint32_t slot, uint16_t units, uint16_t average) {
        TradeMgr().AdjustCarried(kIds[slot], units, average);
    }
    // Opens a deal without goal goods, whose handle reports index 7 when fired.
    void Open(int32_t dealer) { TradeMgr().OpenDeal(mReceiver->Handle(7), dealer, 0, 0, 0, 0); }
    // Writes dealer tip n and the tip count by their offsets.
    static void PutTip(uint32_t n, uint16_t goods, uint8_t active, uint16_t price, uint8_t count) {
        // A tip keeps its goods id at 0, its active flag at 4 and its price at 8; the other bytes
        // stay as they were. The count is shared by all tips, so the last call decides it.
        uint8_t* tip = Rec() + kTips + 12 * n;
        Write16(tip, goods);
        tip[4] = active;
        Write16(tip + 8, price);
        Rec()[kTipCount] = count;
    }

    cPlayer* mPlayer = nullptr;
    cMarketTipDouble mMarket;
    // Made once the proxy pool exists, and gone before the pools are checked.
    std::unique_ptr<cReceiver> mReceiver;
    // Must be declared before the scope below, which takes it by reference: members are built in
    // declaration order and destroyed in reverse, so the table outlives the scope.
    sGlDispatch mNoGl = NoGlTable();
    cGlDispatchScope mGlScope{mNoGl};
    // The PDA as the deals ask it: the screen shown and the tutorial.
    cScreenDouble mScreen;
    cPdaSettingsDouble mSettings;
};

// Compares whole 12-byte records, so a moved, resized or reordered field shows up. The 16-bit
// values are low byte first: 0x50, 0x04 is 1104 and 0x8A, 0x02 is 650, the id and base price of
// slot 0.
TEST(TradeGoodsTest, TableIsLaidOutInItsFieldOrder) {
    // name, second, base, storage units, display, 0, class, enabled.
    const uint8_t expected[6][12] = {
        {0x50, 0x04, 0x51, 0x04, 0x8A, 0x02, 1, 0, 16, 0, 2, 1},
        {0x52, 0x04, 0x53, 0x04, 0xD5, 0x02, 1, 0, 23, 0, 2, 1},
        {0x4C, 0x04, 0x4D, 0x04, 0xAF, 0x00, 1, 0, 14, 0, 1, 1},
        {0x4E, 0x04, 0x4F, 0x04, 0xBE, 0x00, 1, 0, 18, 0, 1, 1},
        {0x48, 0x04, 0x49, 0x04, 0x0F, 0x00, 1, 0, 21, 0, 0, 1},
        {0x4A, 0x04, 0x4B, 0x04, 0x14, 0x00, 1, 0, 12, 0, 0, 1},
    };
    // A manager of its own, without Init or fixture: the goods table is already filled when it is
    // constructed.
    cTradeMgr trade;
    for (uint32_t slot = 0; slot < 6; ++slot) {
        uint8_t bytes[12];
        std::memcpy(bytes, &trade.GetGoods(slot), sizeof bytes);
        EXPECT_EQ(std::memcmp(bytes, expected[slot], sizeof bytes), 0) << "slot " << slot;
    }
    EXPECT_EQ(trade.FindGoodsSlot(1102), 3);
    // 1108 continues the even numbering of the six ids but belongs to none of them, so the lookup
    // must compare ids and not compute a slot.
    EXPECT_EQ(trade.FindGoodsSlot(1108), -1);
}

// Sites 0, 81 and -3 lie outside the mapped ones and fall back to kind 9 and district 0. Kind 9
// alone does not mean an unknown site: 2 and 80 have it too, with districts 21 and 11.
TEST(TradeGoodsTest, DealerKindsAndDistrictsBySite) {
    struct sCase {
        int32_t site;
        int32_t kind;
        const char* block;
        int32_t district;
    };
    const sCase cases[] = {
        {7, 0, "DEA_AM", 18},   {41, 0, "DEA_AM", 7},   {10, 1, "DEA_RUS", 8},  {1, 2, "DEA_BIK", 6},
        {75, 2, "DEA_BIK", 12}, {18, 3, "DEA_IR", 6},   {73, 4, "DEA_MAF", 5},  {79, 5, "DEA_KOR", 6},
        {40, 6, "DEA_SPA", 17}, {15, 7, "DEA_JAM", 3},  {72, 8, "DEA_TRI", 20}, {2, 9, "DEA_GEN", 21},
        {80, 9, "DEA_GEN", 11}, {0, 9, "DEA_GEN", 0},   {81, 9, "DEA_GEN", 0},  {-3, 9, "DEA_GEN", 0},
    };
    for (const sCase& c : cases) {
        EXPECT_EQ(cTradeMgr::GetDealerKind(c.site), c.kind) << "site " << c.site;
        EXPECT_EQ(cTradeMgr::GetDealerKindBlock(c.kind), c.block) << "site " << c.site;
        EXPECT_EQ(cTradeMgr::GetSiteDistrict(c.site), c.district) << "site " << c.site;
    }
}

// The upper bound is excluded: RandomInt(-5, 15) is -5 plus a draw below 20, so it ends at 14.
// Seeding again replays the same draws, which ties each result to stream A and to one draw per
// call.
TEST(RandomIntTest, DrawsFromStreamAInsideTheRange) {
    SeedRandomStreams(0);
    std::vector<uint32_t> expected;
    for (int i = 0; i < 50; ++i) expected.push_back(Random64A(20));
    SeedRandomStreams(0);
    std::set<int32_t> seen;
    for (int i = 0; i < 50; ++i) {
        const int32_t value = RandomInt(-5, 15);
        EXPECT_EQ(value, -5 + static_cast<int32_t>(expected[i]));
        seen.insert(value);
    }
    EXPECT_GE(*seen.begin(), -5);
    EXPECT_LE(*seen.rbegin(), 14);
}

// An empty range still has to advance the stream, or later draws in a seeded run would shift. The
// reference takes one draw and keeps the next; after RandomInt, the following draw must equal that
// one.
TEST(RandomIntTest, EqualBoundsGiveTheBoundAndStillTakeTheirDraw) {
    SeedRandomStreams(0);
    Random64A(0);
    const uint32_t second = Random64A(1000);
    for (const int32_t bound : {4, -7, 0}) {
        SCOPED_TRACE(bound);
        SeedRandomStreams(0);
        EXPECT_EQ(RandomInt(bound, bound), bound) << "not the stream's raw value added";
        EXPECT_EQ(Random64A(1000), second) << "the stream moved on by one draw";
    }
}

// Bounds 9 and 2 act like 2 and 9: a draw below 7 is added to 2, which gives 2 to 8.
TEST(RandomIntTest, ReversedBoundsDrawFromTheSmallerOne) {
    SeedRandomStreams(0);
    const uint32_t draw = Random64A(7);
    SeedRandomStreams(0);
    EXPECT_EQ(RandomInt(9, 2), 2 + static_cast<int32_t>(draw));
}

// A purchase averages by units: (10 x 50 + 10 x 100) / 20 = 75. Integer division drops the rest,
// so (1 x 1 + 2 x 2) / 3 gives 1. The third case buys 2 from a stock of 1, and the row stops at 0
// instead of wrapping its unsigned count.
TEST_F(cTradeMgrTest, BuyingMergesIntoTheCarriedEntry) {
    struct sCase {
        uint16_t units, average, rowUnits, n, price;
        uint16_t wantUnits, wantAverage, wantRowUnits;
    };
    const sCase cases[] = {
        {10, 50, 30, 10, 100, 20, 75, 20},  // the weighted average
        {0, 0, 8, 5, 30, 5, 30, 3},
        {1, 1, 1, 2, 2, 3, 1, 0},  // average rounds down; stock stops at 0
    };
    for (const sCase& c : cases) {
        NewGame();
        DestroyPlayers();
        mPlayer = &PlacePlayer(0, {});
        mPlayer->AddMoney(100000);
        // Must come before the deal is opened, since that is when the player's rows are filled
        // from the carried list.
        SetCarried(3, c.units, c.average);
        ShowHud();
        Open(1020);
        // The row price of 120 differs from the agreed prices, so the checks can tell which of the
        // two a total uses.
        ASSERT_TRUE(TradeMgr().AddOffer(kIds[3], c.rowUnits, 120));

        EXPECT_FALSE(TradeMgr().Trade(kDealerRow + 3, c.n, c.price));
        const sTradeListEntry& entry = TradeMgr().GetTradeListA().entries[3];
        EXPECT_EQ(entry.units, c.wantUnits);
        EXPECT_EQ(entry.averagePrice, c.wantAverage);
        // A unit of any of the six goods takes one unit of space, so used space equals the units
        // carried.
        EXPECT_EQ(TradeMgr().GetTradeListA().usedSpace, c.wantUnits);
        EXPECT_EQ(TradeMgr().GetOfferRow(kDealerRow + 3).units, c.wantRowUnits);
        // The player's row offers what is now carried, at the base price.
        EXPECT_EQ(TradeMgr().GetOfferRow(3).units, c.wantUnits);
        EXPECT_EQ(TradeMgr().GetOfferRow(3).price, kBase[3]);
        // Cash moves by the agreed price: 10 units at 100 leave 99000, while the spending below is
        // 10 x 120 = 1200.
        EXPECT_EQ(mPlayer->Cash(), 100000 - c.n * c.price);
        // History and statistics count the row price; class 1 for slot 3.
        EXPECT_EQ(Get32(Rec(), kHistory + 24 + 4), uint32_t{120} * c.n);
        EXPECT_EQ(Rec()[kHistory + 48 + 1], c.n);
        EXPECT_EQ(Get32(Rec(), kStatSpending), uint32_t{120} * c.n);
        EXPECT_EQ(Get16(Rec(), kStatUnitsBought), c.n);
        EXPECT_TRUE(TradeMgr().HasTradedThisDeal());
        TradeMgr().EndDeal();
    }
}

// Profit is the row price less the carried average, times the units asked for: (650 - 600) x 10 =
// 500, and (650 - 700) x 5 = -250. The agreed price affects the cash alone.
TEST_F(cTradeMgrTest, SellingTakesFromTheCarriedEntry) {
    struct sCase {
        uint16_t units, average, n, price;
        uint16_t wantUnits, wantAverage;
        int32_t profit;
    };
    // The row price is slot 0's base price, 650.
    const sCase cases[] = {
        {10, 600, 10, 700, 0, 0, 500},       // all sold: the entry empties
        {10, 600, 4, 700, 6, 600, 200},
        {3, 700, 5, 640, 0, 0, -250},        // more than carried: only 3 leave
    };
    for (const sCase& c : cases) {
        NewGame();
        // A fresh player starts without cash, so the cash after the sale is exactly what the sale
        // paid.
        DestroyPlayers();
        mPlayer = &PlacePlayer(0, {});
        SetCarried(0, c.units, c.average);
        ShowHud();
        Open(1020);
        ASSERT_EQ(TradeMgr().GetOfferRow(0).units, c.units);

        EXPECT_FALSE(TradeMgr().Trade(0, c.n, c.price));
        const sTradeListEntry& entry = TradeMgr().GetTradeListA().entries[0];
        EXPECT_EQ(entry.units, c.wantUnits);
        // An entry that is sold out also loses its average; a partial sale keeps it, since the
        // remaining units cost the same.
        EXPECT_EQ(entry.averagePrice, c.wantAverage);
        EXPECT_EQ(TradeMgr().GetTradeListA().usedSpace, c.wantUnits);
        EXPECT_EQ(TradeMgr().GetOfferRow(0).units, c.wantUnits);
        // Cash, history and statistics count the units asked for: the third case pays 5 x 640 =
        // 3200 although 3 units leave the list.
        EXPECT_EQ(mPlayer->Cash(), c.n * c.price);
        // Class 2 for slot 0: income, units and the goods' profit.
        EXPECT_EQ(Get32(Rec(), kHistory + 36 + 8), uint32_t{650} * c.n);
        EXPECT_EQ(Rec()[kHistory + 48 + 2], c.n);
        EXPECT_EQ(static_cast<int32_t>(Get32(Rec(), kHistory + 0)), c.profit);
        EXPECT_EQ(Get32(Rec(), kStatIncome), uint32_t{650} * c.n);
        EXPECT_EQ(static_cast<int32_t>(Get32(Rec(), kStatProfit)), c.profit);
        EXPECT_EQ(Get16(Rec(), kStatUnitsSold), c.n);
        TradeMgr().EndDeal();
    }
}

// A day keeps its units per class in one byte. Sales of 200 and 100 each fit, but their sum of 300
// leaves 44, and DayUnits reports that stored byte. Slot 4 belongs to class 0.
TEST_F(cTradeMgrTest, HistoryUnitsWrapAtAByte) {
    SetCarried(4, 300, 10);
    Open(1020);
    TradeMgr().Trade(4, 200, 1);
    TradeMgr().Trade(4, 100, 1);
    EXPECT_EQ(Rec()[kHistory + 48 + 0], 300 - 256);
    EXPECT_EQ(TradeMgr().DayUnits(0, 0), 300 - 256);
}

TEST_F(cTradeMgrTest, TradingTheGoalGoodsReachesTheGoal) {
    SetCarried(2, 10, 100);
    SetCarried(5, 10, 5);
    // The goal is 6 units of slot 2's goods. Trade returns true once the units traded in that
    // goods add up to the goal: 4 is short of it, 4 + 2 reaches it.
    TradeMgr().OpenDeal(mReceiver->Handle(1), 1020, 0, kIds[2], 6, 0);
    EXPECT_FALSE(TradeMgr().Trade(5, 10, 20));  // not the goal goods
    EXPECT_FALSE(TradeMgr().Trade(2, 4, 200));
    EXPECT_EQ(TradeMgr().GoalTraded(), 4u);
    EXPECT_TRUE(TradeMgr().Trade(2, 2, 200));
    EXPECT_EQ(TradeMgr().GoalTraded(), 6u);
}

// A refused deal fires its handle at once, so the caller is not left waiting, and leaves no deal,
// screen request or render target behind.
TEST_F(cTradeMgrTest, DealRefusedUnlessTheHudIsShownAndSettled) {
    for (int variant = 0; variant < 2; ++variant) {
        if (variant == 0) {
            mScreen.appId = 0;
        } else {
            // The HUD is shown again by the end of the first pass, so here the running switch is
            // the sole reason for the refusal.
            mScreen.switching = true;
        }
        // Without this the second pass would also find the call of the first.
        mReceiver->calls.clear();
        Open(1020);
        EXPECT_EQ(mReceiver->calls, std::vector<uint32_t>{7});
        EXPECT_FALSE(TradeMgr().IsDealActive());
        EXPECT_EQ(mScreen.requested, -1);
        EXPECT_FALSE(Renderer().Target().IsCreated());
        ShowHud();
    }
}

TEST_F(cTradeMgrTest, OpenDealFillsThePlayersRowsAndOpensTheTradeScreen) {
    SetCarried(1, 12, 600);
    TradeMgr().AddOffer(kIds[2], 9, 150);  // the stock set up for this deal
    // The arguments after the handle are dealer, deal value, goal goods, goal units and goal
    // value; different numbers show a swap of two of them.
    TradeMgr().OpenDeal(mReceiver->Handle(3), 1030, 11, kIds[4], 50, 22);
    EXPECT_TRUE(TradeMgr().IsDealActive());
    // An accepted deal holds its handle until EndDeal.
    EXPECT_TRUE(mReceiver->calls.empty());
    EXPECT_EQ(mScreen.requested, 55);
    EXPECT_TRUE(Renderer().Target().IsCreated());
    // The target takes the view size given in SetUp, as recorded by the renderbuffer stub.
    EXPECT_EQ(gStorageWidth, 320);
    EXPECT_EQ(gStorageHeight, 240);
    EXPECT_EQ(TradeMgr().DealerId(), 1030);
    EXPECT_EQ(TradeMgr().DealValue(), 11);
    EXPECT_EQ(TradeMgr().GoalValue(), 22);
    EXPECT_EQ(TradeMgr().GoalGoods(), kIds[4]);
    EXPECT_EQ(TradeMgr().GoalUnits(), 50u);
    for (uint32_t slot = 0; slot < 6; ++slot) {
        const sOfferRow& player = TradeMgr().GetOfferRow(slot);
        EXPECT_EQ(player.units, slot == 1 ? 12 : 0) << "slot " << slot;
        EXPECT_EQ(player.price, kBase[slot]) << "slot " << slot;
        EXPECT_EQ(player.listKind, 0);
        EXPECT_EQ(player.goodsSlot, slot);
        EXPECT_EQ(TradeMgr().GetOfferRow(kDealerRow + slot).units, slot == 2 ? 9 : 0) << "slot " << slot;
        EXPECT_EQ(TradeMgr().DealerPrice(slot), 0);  // no tutorial 3
    }
}

// The player's rows must be emptied before they are filled again. Adding the 5 carried units to
// the row left from the first deal would show 10.
TEST_F(cTradeMgrTest, ReopeningADealDoesNotOfferCarriedGoodsTwice) {
    SetCarried(0, 5, 600);
    Open(1020);
    TradeMgr().EndDeal();
    ShowHud();
    Open(1020);
    ASSERT_TRUE(TradeMgr().IsDealActive());
    EXPECT_EQ(TradeMgr().GetOfferRow(0).units, 5);
}

TEST_F(cTradeMgrTest, NewDealerDrawsPricesAndTheSameDealerKeepsThem) {
    // With tutorial 3 a new dealer gets drawn prices, strictly between the base price and base
    // plus range: 651 to 749 for slot 0.
    mSettings.tutorial = 3;
    Open(1020);
    std::vector<int32_t> first;
    for (uint32_t slot = 0; slot < 6; ++slot) {
        const int32_t price = TradeMgr().DealerPrice(slot);
        EXPECT_GE(price, kBase[slot] + 1) << "slot " << slot;
        EXPECT_LE(price, kBase[slot] + kRange[slot] - 1) << "slot " << slot;
        first.push_back(price);
    }
    TradeMgr().EndDeal();

    ShowHud();
    Open(1020);
    // The same dealer id keeps its prices, so closing and reopening a deal cannot be used to draw
    // better ones.
    for (uint32_t slot = 0; slot < 6; ++slot) EXPECT_EQ(TradeMgr().DealerPrice(slot), first[slot]);
    TradeMgr().EndDeal();

    mSettings.tutorial = 0;
    ShowHud();
    // A different id starts over, and with tutorial 0 nothing is drawn, so the earlier prices must
    // be gone and read as 0.
    Open(1021);
    for (uint32_t slot = 0; slot < 6; ++slot) EXPECT_EQ(TradeMgr().DealerPrice(slot), 0);
    EXPECT_EQ(TradeMgr().LastDealerId(), 1021);
}

// A tip applies if its index is from 0 to below the count and it is active. Its goods row then
// takes the tip price, and the drawn dealer price for that goods becomes 0.
TEST_F(cTradeMgrTest, ActiveTipSetsItsGoodsRowToTheTipPrice) {
    struct sCase {
        int32_t tipIndex;
        uint8_t tipCount;
        uint8_t active;
        bool applies;
    };
    const sCase cases[] = {
        {1, 2, 1, true},
        {1, 2, 0, false},  // tip not active
        {2, 2, 1, false},  // index past the count
        {-1, 2, 1, false},
    };
    for (const sCase& c : cases) {
        NewGame();
        mSettings.tutorial = 3;
        PutTip(0, kIds[0], 1, 999, c.tipCount);  // another goods
        PutTip(1, kIds[3], c.active, 333, c.tipCount);
        // Active and for the same goods, but past a count of 2. Each tip has its own price, so a
        // wrong row price shows which tip was read.
        PutTip(2, kIds[3], 1, 444, c.tipCount);
        mMarket.tipIndex = c.tipIndex;
        ShowHud();
        Open(1040 + c.tipIndex);
        for (uint32_t slot = 0; slot < 6; ++slot) {
            const bool tipped = c.applies && slot == 3;
            EXPECT_EQ(TradeMgr().GetOfferRow(slot).price, tipped ? 333 : kBase[slot]) << "slot " << slot;
            // Both sides are truth values: the dealer price has to be 0 for the tipped slot and
            // nonzero for the others.
            EXPECT_EQ(TradeMgr().DealerPrice(slot) == 0, tipped) << "slot " << slot;
        }
        TradeMgr().EndDeal();
    }
}

TEST_F(cTradeMgrTest, EndDealFiresSavesDestroysAndCountsOnce) {
    SetCarried(5, 4, 10);
    Open(1020);
    TradeMgr().EndDeal();
    EXPECT_EQ(mReceiver->calls, std::vector<uint32_t>{7});
    EXPECT_FALSE(TradeMgr().IsDealActive());
    EXPECT_FALSE(Renderer().Target().IsCreated());
    EXPECT_EQ(DealsClosed(), 0u);  // nothing traded

    ShowHud();
    Open(1020);
    TradeMgr().Trade(5, 1, 20);
    // Wipes the saved carried list after the trade, so the values found later can come from no
    // other save than the one in EndDeal.
    std::fill(Rec() + kListA, Rec() + kListA + 36, uint8_t{0});
    TradeMgr().EndDeal();
    TradeMgr().EndDeal();  // a second screen closing the same deal
    // Two deals give two calls; the third EndDeal finds no open deal and neither fires nor counts
    // again.
    EXPECT_EQ(mReceiver->calls, (std::vector<uint32_t>{7, 7}));
    EXPECT_EQ(DealsClosed(), 1u);
    EXPECT_EQ(Get16(Rec(), kListA + 6 * 5), kIds[5]);
    // One of the 4 carried units was sold, so 3 are saved.
    EXPECT_EQ(Get16(Rec(), kListA + 6 * 5 + 2), 3);
}

// The bid is the row price less a drawn amount of at least 1 and at most the range: 550 to 649 for
// slot 0. With a price of 2 the result is 1 or falls to 0 or below, and the floor turns every such
// bid into 1.
TEST_F(cTradeMgrTest, DealerBidFallsBelowTheRowPrice) {
    struct sCase {
        uint32_t slot;
        uint16_t rowPrice;
        int32_t low, high;
    };
    const sCase cases[] = {
        {0, 650, 650 - 100, 649},
        {3, 190, 190 - 20, 189},
        {4, 15, 15 - 5, 14},
        {5, 2, 1, 1},  // a bid of 0 or less becomes 1
    };
    for (const sCase& c : cases) {
        // Set before the deal is opened, because the player's rows take the base price at that
        // moment.
        TradeMgr().SetBasePrice(kIds[c.slot], c.rowPrice);
        ShowHud();
        Open(1020);
        // Repeated draws make it likely that a bid outside the limits would show up.
        for (int draw = 0; draw < 40; ++draw) {
            const int32_t bid = TradeMgr().MakeDealerBid(c.slot);
            EXPECT_GE(bid, c.low) << "slot " << c.slot;
            EXPECT_LE(bid, c.high) << "slot " << c.slot;
            EXPECT_EQ(TradeMgr().GetDealerPrice(c.slot), bid);
            // The bid is kept per goods, so the player's row and the dealer's row for one slot
            // read the same value.
            EXPECT_EQ(TradeMgr().GetDealerPrice(kDealerRow + c.slot), bid);
        }
        TradeMgr().EndDeal();
    }
}

TEST_F(cTradeMgrTest, StorageVisitKeepsTheScriptsHandleAndFiresItOnClose) {
    cReceiver screen;
    TradeMgr().OpenStorage(mReceiver->Handle(4), 9);
    // An empty handle must not replace the script's, and the 0 must not replace its value of 9;
    // otherwise nobody would be told when the visit ends.
    TradeMgr().OpenStorage(sCallbackHandle(), 0);  // the screen announcing itself
    EXPECT_TRUE(TradeMgr().IsStorageOpen());
    EXPECT_EQ(TradeMgr().SafehouseValue(), 9);
    EXPECT_EQ(mScreen.requested, 52);

    TradeMgr().AdjustStored(kIds[2], 7, 160);
    // Clears the saved stored list, so the entry found after closing proves that CloseStorage
    // writes it. Slot 2 starts 12 bytes in, with its units at 14 and its average at 16.
    std::fill(Rec() + kListB, Rec() + kListB + 36, uint8_t{0});
    TradeMgr().CloseStorage(false);
    EXPECT_FALSE(TradeMgr().IsStorageOpen());
    EXPECT_EQ(mReceiver->calls, std::vector<uint32_t>{4});
    EXPECT_EQ(Get16(Rec(), kListB + 12), kIds[2]);
    EXPECT_EQ(Get16(Rec(), kListB + 14), 7);
    EXPECT_EQ(Get16(Rec(), kListB + 16), 160);

    TradeMgr().OpenStorage(screen.Handle(5), 1);
    // Passing true holds back the callback but keeps the handle, so the later close with false
    // still fires it.
    TradeMgr().CloseStorage(true);
    EXPECT_TRUE(screen.calls.empty());
    TradeMgr().CloseStorage(false);
    EXPECT_EQ(screen.calls, std::vector<uint32_t>{5});
    TradeMgr().SetSafehouseValue(0);
    EXPECT_EQ(TradeMgr().SafehouseValue(), 0);
}

TEST_F(cTradeMgrTest, SaveListsWritesEveryEntryByItsGoods) {
    SetCarried(1, 3, 700);
    TradeMgr().AdjustStored(kIds[4], 40, 12);
    // Covers both lists, since they touch. A field that SaveLists skipped would read 0xAAAA
    // instead of its value, and empty slots must get their id and zeros too.
    std::fill(Rec() + kListA, Rec() + kListB + 36, uint8_t{0xAA});
    TradeMgr().SaveLists();
    for (uint32_t slot = 0; slot < 6; ++slot) {
        EXPECT_EQ(Get16(Rec(), kListA + 6 * slot), kIds[slot]);
        EXPECT_EQ(Get16(Rec(), kListA + 6 * slot + 2), slot == 1 ? 3 : 0);
        EXPECT_EQ(Get16(Rec(), kListA + 6 * slot + 4), slot == 1 ? 700 : 0);
        EXPECT_EQ(Get16(Rec(), kListB + 6 * slot), kIds[slot]);
        EXPECT_EQ(Get16(Rec(), kListB + 6 * slot + 2), slot == 4 ? 40 : 0);
        EXPECT_EQ(Get16(Rec(), kListB + 6 * slot + 4), slot == 4 ? 12 : 0);
    }
}

TEST_F(cTradeMgrTest, RebuildMergesTheSavedEntries) {
    // Saved entries in any order; repeats merge, unknown ids and empty
    // entries are passed over.
    const uint16_t carried[6][3] = {
        {kIds[2], 10, 100}, {kIds[2], 30, 200}, {1234, 50, 9}, {kIds[0], 0, 500}, {0, 5, 5}, {kIds[5], 8, 3},
    };
    const uint16_t stored[6][3] = {
        {kIds[1], 2, 800}, {}, {}, {}, {}, {},
    };
    for (uint32_t i = 0; i < 6; ++i) {
        for (uint32_t f = 0; f < 3; ++f) {
            Put16(Rec(), kListA + 6 * i + 2 * f, carried[i][f]);
            Put16(Rec(), kListB + 6 * i + 2 * f, stored[i][f]);
        }
    }
    // Empties the lists in memory but not the record. RebuildLists merges into them, so goods
    // already held would be counted twice.
    TradeMgr().Clear();
    TradeMgr().RebuildLists();

    const sTradeList& a = TradeMgr().GetTradeListA();
    EXPECT_EQ(a.entries[2].units, 40);
    // (10 x 100 + 30 x 200) / 40 = 175, the same weighting as a purchase.
    EXPECT_EQ(a.entries[2].averagePrice, 175);
    EXPECT_EQ(a.entries[5].units, 8);
    EXPECT_EQ(a.entries[5].averagePrice, 3);
    EXPECT_EQ(a.entries[0].units, 0);
    EXPECT_EQ(a.entries[0].averagePrice, 0);
    // 40 + 8: the 50 units with the unknown id and the 5 with id 0 take no space.
    EXPECT_EQ(a.usedSpace, 48);
    const sTradeList& b = TradeMgr().GetTradeListB();
    EXPECT_EQ(b.entries[1].units, 2);
    EXPECT_EQ(b.entries[1].averagePrice, 800);
    EXPECT_EQ(b.usedSpace, 2);
    EXPECT_EQ(a.capacity, 50000);
}

TEST_F(cTradeMgrTest, InitRestoresBasePricesAndReadsTheSavedLists) {
    TradeMgr().SetBasePrice(kIds[0], 1);
    TradeMgr().SetBasePrice(4242, 1);  // not one of the six
    EXPECT_EQ(TradeMgr().GetBasePrice(kIds[0]), 1);
    // An unknown id is ignored when set and reads as a price of 0.
    EXPECT_EQ(TradeMgr().GetBasePrice(4242), 0);
    Put16(Rec(), kListB + 6 * 4, kIds[4]);
    Put16(Rec(), kListB + 6 * 4 + 2, 11);
    Put16(Rec(), kListB + 6 * 4 + 4, 14);
    // Base prices go back to the table's values, while the lists come from the record, where the
    // lines above planted 11 units for slot 4.
    TradeMgr().Init();
    EXPECT_EQ(TradeMgr().GetBasePrice(kIds[0]), 650);
    EXPECT_EQ(TradeMgr().GetTradeListB().entries[4].units, 11);
    EXPECT_EQ(TradeMgr().GetTradeListB().entries[4].averagePrice, 14);
    EXPECT_EQ(TradeMgr().GetTradeListA().capacity, 50000);
    EXPECT_FALSE(TradeMgr().IsDealActive());
    EXPECT_FALSE(TradeMgr().IsStorageOpen());
}

// The steps build on each other, and each edit must reach the record at once, without SaveLists.
// All of them check slot 3, so the step with id 4242 proves that an unknown goods leaves that slot
// alone.
TEST_F(cTradeMgrTest, ListEditsKeepUsedSpaceAndTheSavedCopy) {
    enum eOp { kAdjustA, kRemoveA, kAdjustB, kRemoveB };
    struct sStep {
        eOp op;
        uint16_t goods, units, price;
        uint16_t wantUnits, wantAverage, wantUsed;
    };
    const sStep steps[] = {
        {kAdjustA, kIds[3], 10, 50, 10, 50, 10},
        {kAdjustA, kIds[3], 10, 100, 20, 75, 20},
        {kAdjustA, kIds[3], 0, 900, 20, 75, 20},  // no units: nothing merged
        {kRemoveA, kIds[3], 5, 0, 15, 75, 15},
        {kRemoveA, kIds[3], 99, 0, 0, 0, 0},  // only the 15 held are removed
        {kAdjustA, 4242, 10, 10, 0, 0, 0},    // not one of the six
        {kAdjustB, kIds[3], 6, 30, 6, 30, 6},
        {kRemoveB, kIds[3], 6, 0, 0, 0, 0},
    };
    for (const sStep& s : steps) {
        const bool stored = s.op == kAdjustB || s.op == kRemoveB;
        switch (s.op) {
            case kAdjustA: TradeMgr().AdjustCarried(s.goods, s.units, s.price); break;
            case kRemoveA: TradeMgr().RemoveCarried(s.goods, s.units); break;
            case kAdjustB: TradeMgr().AdjustStored(s.goods, s.units, s.price); break;
            case kRemoveB: TradeMgr().RemoveStored(s.goods, s.units); break;
        }
        const sTradeList& list = stored ? TradeMgr().GetTradeListB() : TradeMgr().GetTradeListA();
        // Entries are 6 bytes, so slot 3 starts 18 bytes into its list, with its id first.
        const uint32_t saved = (stored ? kListB : kListA) + 6 * 3;
        EXPECT_EQ(list.entries[3].units, s.wantUnits);
        EXPECT_EQ(list.entries[3].averagePrice, s.wantAverage);
        EXPECT_EQ(list.usedSpace, s.wantUsed);
        EXPECT_EQ(Get16(Rec(), saved + 2), s.wantUnits);
        EXPECT_EQ(Get16(Rec(), saved + 4), s.wantAverage);
    }
    EXPECT_EQ(TradeMgr().GetCarried(kIds[3]), 0);
    EXPECT_EQ(TradeMgr().GetCarried(4242), 0);
}

// Offers of the same goods add their units, 5 + 3 = 8, but take the latest price instead of an
// average. An unknown id is refused and reads as 0 units.
TEST_F(cTradeMgrTest, OffersAddReadAndClear) {
    EXPECT_TRUE(TradeMgr().AddOffer(kIds[1], 5, 800));
    EXPECT_TRUE(TradeMgr().AddOffer(kIds[1], 3, 780));
    EXPECT_FALSE(TradeMgr().AddOffer(999, 3, 10));
    const sOffer offer = TradeMgr().GetOffer(kIds[1]);
    EXPECT_EQ(offer.units, 8);
    EXPECT_EQ(offer.price, 780);
    EXPECT_EQ(TradeMgr().GetOffer(999).units, 0);
    SetCarried(0, 4, 1);
    Open(1020);
    TradeMgr().AddOffer(kIds[1], 5, 800);
    TradeMgr().ClearOffers();
    // Clearing covers all twelve rows, the player's as well as the dealer's.
    for (uint32_t row = 0; row < 12; ++row) EXPECT_EQ(TradeMgr().GetOfferRow(row).units, 0);
}

TEST_F(cTradeMgrTest, ConfiscateRecordsTheCarriedValueAndEmptiesTheList) {
    SetCarried(0, 2, 600);
    SetCarried(4, 10, 15);
    TradeMgr().AdjustStored(kIds[1], 3, 700);
    // A value already present shows that the day's total is added to and not overwritten.
    Put32(Rec(), kHistory + 52, 100);
    TradeMgr().Confiscate();
    // The value is units times average over the carried goods: 2 x 600 + 10 x 15 = 1350. Stored
    // goods are left out of it.
    EXPECT_EQ(Get32(Rec(), kHistory + 52), 100u + 1350u);
    EXPECT_EQ(Get32(Rec(), kStatConfiscated), 1350u);
    for (const sTradeListEntry& entry : TradeMgr().GetTradeListA().entries) {
        EXPECT_EQ(entry.units, 0);
        EXPECT_EQ(entry.averagePrice, 0);
    }
    EXPECT_EQ(TradeMgr().GetTradeListA().usedSpace, 0);
    EXPECT_EQ(Get16(Rec(), kListA + 2), 0);
    EXPECT_EQ(TradeMgr().GetTradeListB().entries[1].units, 3);  // storage is safe
}

// Day 0 is the current day. Each day moves one place on, the oldest drops out and day 0 is zeroed.
// Day d was filled with d + 1, so it must now hold d, the old value of the day before it.
TEST_F(cTradeMgrTest, ShiftHistoryAgesEveryDay) {
    for (uint32_t day = 0; day < 7; ++day) {
        for (uint32_t b = 0; b < kDay; ++b) Rec()[kHistory + kDay * day + b] = static_cast<uint8_t>(day + 1);
    }
    TradeMgr().ShiftHistory();
    for (uint32_t b = 0; b < kDay; ++b) EXPECT_EQ(Rec()[kHistory + b], 0);
    for (uint32_t day = 1; day < 7; ++day) {
        for (uint32_t b = 0; b < kDay; ++b) EXPECT_EQ(Rec()[kHistory + kDay * day + b], day) << day;
    }
    // This is the first byte of the script section, still 0 from the new-game record; a shift that
    // ran one day too far would change it.
    EXPECT_EQ(Rec()[kHistory + 7 * kDay], 0);  // the byte after the history
}

// Every field gets a value built from its day and class, so a wrong offset gives a wrong number.
// Day 1 spends 20 + 21 + 22 = 63 and earns 200 + 201 + 202 = 603, a balance of 540. The
// confiscated values 1 to 7 sum to 28.
TEST_F(cTradeMgrTest, HistoryQueriesSumTheFields) {
    for (uint32_t day = 0; day < 7; ++day) {
        const uint32_t base = kHistory + kDay * day;
        for (uint32_t c = 0; c < 3; ++c) {
            Put32(Rec(), base + 24 + 4 * c, 10 * (day + 1) + c);   // spending
            Put32(Rec(), base + 36 + 4 * c, 100 * (day + 1) + c);  // income
            Rec()[base + 48 + c] = static_cast<uint8_t>(day + c);
        }
        Put32(Rec(), base + 52, day + 1);
        Put32(Rec(), base + 56, 1000 * (day + 1));
    }
    EXPECT_EQ(TradeMgr().TotalConfiscated(), 28);
    EXPECT_EQ(TradeMgr().TotalHandedOver(), 28000);
    EXPECT_EQ(TradeMgr().DaySpending(2, 1), 31);
    EXPECT_EQ(TradeMgr().DayIncome(6, 2), 702);
    EXPECT_EQ(TradeMgr().DayUnits(4, 2), 6);
    EXPECT_EQ(TradeMgr().DaySpendingTotal(1), 63);
    EXPECT_EQ(TradeMgr().DayIncomeTotal(1), 603);
    EXPECT_EQ(TradeMgr().DayBalance(1), 540);
    EXPECT_EQ(TradeMgr().DayIncome(7, 0), 0);
    // A class past the last gives 0. Unchecked, class 3 of the spending would read the first
    // income field, which holds 100 here.
    EXPECT_EQ(TradeMgr().DaySpending(0, 3), 0);
}

// 4 units at the carried average of 180 add 720 to the day. An unknown id adds nothing.
TEST_F(cTradeMgrTest, HandedOverValueUsesTheCarriedAverage) {
    SetCarried(2, 10, 180);
    TradeMgr().AddHandedOverValue(kIds[2], 4);
    TradeMgr().AddHandedOverValue(4242, 4);
    EXPECT_EQ(Get32(Rec(), kHistory + 56), 720u);
    EXPECT_EQ(TradeMgr().GetCarried(kIds[2]), 10);  // the script removes them itself
}

TEST_F(cTradeMgrTest, ClearEmptiesListsOffersHandlesAndFlags) {
    SetCarried(0, 5, 600);
    TradeMgr().AdjustStored(kIds[1], 5, 700);
    TradeMgr().AddOffer(kIds[2], 5, 150);
    TradeMgr().OpenStorage(mReceiver->Handle(2), 6);
    TradeMgr().Clear();
    EXPECT_FALSE(TradeMgr().IsStorageOpen());
    EXPECT_EQ(TradeMgr().SafehouseValue(), 0);
    EXPECT_EQ(TradeMgr().GetTradeListA().entries[0].units, 0);
    EXPECT_EQ(TradeMgr().GetTradeListA().usedSpace, 0);
    EXPECT_EQ(TradeMgr().GetTradeListB().entries[1].units, 0);
    EXPECT_EQ(TradeMgr().GetOffer(kIds[2]).units, 0);
    TradeMgr().CloseStorage(false);  // the handle was dropped, not kept
    // Had Clear kept the handle, this close would have reported index 2.
    EXPECT_TRUE(mReceiver->calls.empty());
}

}  // namespace
