// The stock market: its arithmetic, the price moves inside the class bands,
// the tip timer, the recent dealers' slots, a dealer's stock by case, the
// deal's accounting (busts, restored prices, goods bought and milestones)
// and the tips' mended faults (a full mail store, a saved site byte that
// names no site).

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <map>

#include "missions/ambient/AmbDealerHandler.h"
#include "missions/ambient/StockMarket.h"
#include "script/runtime/TradeCommands.h"
#include "tests/missions/ambient/DealerTestWorld.h"

namespace {

// 3,000 map units in raw 4.12 fixed point, 12,288,000. The fixture parks the player there so that
// no market is near unless a test moves him.
constexpr int32_t kFar = 3000 * 4096;

// Reads back what the open deal has on sale, as goods id to quantity and price. Goods with a
// quantity of 0 are left out, so size() is the number of goods offered and a goods id that is
// missing means none for sale.
std::map<int32_t, std::pair<int32_t, int32_t>> DealerStock() {
    std::map<int32_t, std::pair<int32_t, int32_t>> stock;
    for (const int32_t goods : cStockMarket::kGoods) {
        int32_t quantity = 0;
        int32_t price = 0;
        GetDealerStock(goods, quantity, price);
        if (quantity > 0) stock[goods] = {quantity, price};
    }
    return stock;
}

TEST(StockMarketArithmeticTest, DiscountBandsBustsAndMailBases) {
    struct sDiscount {
        int32_t packages;
        int32_t discount;
        int32_t price;
        int32_t discounted;
    };
    // The discount is a 4.12 fraction that reaches one half at 100 packages: 50 give 1024, a
    // quarter, and 1 gives 20 because 20.48 is cut down. The amount taken off is cut down too, so
    // the price left rounds up: 725 at 2048 loses 362 and stays at 363, and 1000 at 20 loses 4.
    for (const sDiscount& row : {sDiscount{0, 0, 100, 100}, sDiscount{50, 1024, 100, 75},
                                 sDiscount{100, 2048, 100, 50}, sDiscount{100, 2048, 725, 363},
                                 sDiscount{1, 20, 1000, 996}}) {
        EXPECT_EQ(PackageDiscount(row.packages), row.discount) << row.packages;
        EXPECT_EQ(DiscountedPrice(row.price, row.discount), row.discounted) << row.packages << " " << row.price;
    }
    struct sBand {
        int32_t priceClass;
        int32_t price;
        bool inside;
    };
    // Both ends of a band belong to it, so each row pair sits on an edge: 8 to 100, 150 to 500 and
    // 600 to 1000 for classes 0, 1 and 2. A class outside those three has no band, and a price of
    // 50 in class 3 is refused.
    for (const sBand& row : {sBand{0, 7, false}, sBand{0, 8, true}, sBand{0, 100, true}, sBand{0, 101, false},
                             sBand{1, 149, false}, sBand{1, 150, true}, sBand{1, 500, true}, sBand{1, 501, false},
                             sBand{2, 599, false}, sBand{2, 600, true}, sBand{2, 1000, true},
                             sBand{2, 1001, false}, sBand{3, 50, false}}) {
        EXPECT_EQ(IsInPriceBand(row.priceClass, row.price), row.inside) << row.priceClass << " " << row.price;
    }
    // The divisor is the N of a 1 in N chance of a bust. It changes exactly at totals of 100 and
    // 500, hence the pairs 99 and 100, 499 and 500.
    for (const auto& [total, divisor] : std::array<std::pair<int32_t, int32_t>, 6>{
             {{1, 50}, {99, 50}, {100, 25}, {499, 25}, {500, 3}, {600, 3}}}) {
        EXPECT_EQ(BustChanceDivisor(total), divisor) << total;
    }
    EXPECT_EQ(DealerTipMailBase(0, false), 1345);
    EXPECT_EQ(DealerTipMailBase(9, false), 1327);
    EXPECT_EQ(DealerTipMailBase(7, true), 1342);
    EXPECT_EQ(DealerTipMailBase(8, true), 1372);
}

class StockMarketTest : public cDealerTestWorld {
protected:
    void SetUp() override {
        cDealerTestWorld::SetUp();
        PutPlayer(kFar, kFar);
    }
    // The market's updates, 60 frames apart.
    static void Updates(int32_t count) { Frames(count * cStockMarket::kUpdateFrames); }
    // The goods must be among the market's stocks: FindStock's result is used as an index without
    // a check.
    static int32_t Price(const cStockMarket& market, int32_t goods) {
        return market.Stock(market.FindStock(goods)).price;
    }
};

// A move counts only if the new price lies in the class band. 1100 starts at 497, three below its
// top of 500, so upward moves soon meet the edge. 1102 starts at 520, outside the same band, and
// would have to drop at least 20 in one update to get in.
TEST_F(StockMarketTest, PricesMoveOnlyInsideTheirBandsAndAStartOutsideItsBandStays) {
    SetGoodsPrice(1100, 497);
    SetGoodsPrice(1102, 520);
    cStockMarket market;
    // Setup takes the starting prices from the goods' current prices, so both must be set before
    // it.
    market.Setup();
    ASSERT_EQ(market.StockCount(), 6);
    EXPECT_EQ(market.StartingPrice(market.FindStock(1100)), 497);
    bool moved = false;
    Frames(cStockMarket::kStartDelayFrames);
    for (int32_t n = 0; n < 1000; ++n) {
        Updates(1);
        for (int32_t s = 0; s < market.StockCount(); ++s) {
            const sStockEntry& entry = market.Stock(s);
            if (entry.goods == 1102) continue;
            ASSERT_TRUE(IsInPriceBand(entry.priceClass, entry.price)) << entry.goods << " " << entry.price;
            // The market's entry and the global goods price have to agree after every update,
            // since trading reads the global one.
            ASSERT_EQ(GetGoodsPrice(entry.goods), entry.price);
        }
        ASSERT_EQ(Price(market, 1102), 520) << "no move from outside the band lands inside it";
        moved = moved || Price(market, 1100) != 497;
    }
    // Without this the band checks would also pass for a market that never changes a price.
    EXPECT_TRUE(moved);
}

// SetPrice changes the current price but leaves the starting price alone, so the distance between
// them shows whether a reset took place. With a chance of 1 in 100 per update, 1000 updates miss
// it about 4 times in 100,000 runs.
TEST_F(StockMarketTest, TheOneInAHundredResetGoesBackToTheStartingPricesBeforeItsSmallMove) {
    cStockMarket market;
    market.Setup();
    // Far from their starts, so that a reset shows.
    for (const auto& [goods, price] :
         std::array<std::pair<int32_t, int32_t>, 3>{{{1096, 90}, {1100, 450}, {1104, 950}}}) {
        market.SetPrice(market.FindStock(goods), price);
    }
    bool reset = false;
    Frames(cStockMarket::kStartDelayFrames);
    for (int32_t n = 0; n < 1000 && !reset; ++n) {
        Updates(1);
        // Assumed true for each update and cleared by the first price outside the small move's
        // range, so one update has to bring every stock home together.
        reset = true;
        for (int32_t s = 0; s < market.StockCount(); ++s) {
            const int32_t delta = market.Stock(s).price - market.StartingPrice(s);
            reset = reset && delta >= -5 && delta <= 4;
        }
    }
    EXPECT_TRUE(reset) << "every price within -5..+4 of its start at once";
}

TEST_F(StockMarketTest, ATipIsAskedForBelowThreeTipsAndTheTimerCountsDownAlsoWhileFull) {
    cStockMarket market;
    market.Setup();
    const int32_t first = market.TipTimer();
    EXPECT_GE(first, 80);
    EXPECT_LT(first, 170);
    // Three saved tips are the limit at which the market asks for no more, so the timer can run
    // out without a tip being made.
    SaveTip(1096, true, false, 0, 50, 70);
    SaveTip(1098, true, false, 0, 50, 71);
    SaveTip(1100, true, false, 0, 50, 72);
    Frames(cStockMarket::kStartDelayFrames);
    // Five updates more than the timer needs, to show that it stops at 0 and does not go negative.
    Updates(first + 5);
    EXPECT_EQ(market.TipTimer(), 0) << "down to 0 and waiting there";
    EXPECT_EQ(GetDealerTipCount(), 3u);

    // Removing the last of the three frees index 2, which is where the new tip is read from below.
    cProgressRecord::RemoveDealerTipAt(2, false);
    Updates(1);
    EXPECT_EQ(GetDealerTipCount(), 3u) << "a tip as soon as there is room";
    // A fresh draw is 80 to 169, and the same update already takes one off, which leaves 79 to
    // 168.
    EXPECT_GE(market.TipTimer(), 79) << "drawn anew and counted down at once";
    EXPECT_LT(market.TipTimer(), 169);
    const sDealerTip tip = cProgressRecord::GetDealerTip(2);
    EXPECT_LE(tip.dealerSite, 79);
    EXPECT_EQ(tip.mails, 1) << "the market's tips come by mail";

    mStory.running = true;
    const int32_t held = market.TipTimer();
    Updates(1);
    EXPECT_EQ(market.TipTimer(), held) << "no count while a mission runs";
}

// The state is Update all along: the lock is a test inside the update, which leaves prices and tip
// timer untouched, not a separate waiting state.
TEST_F(StockMarketTest, BeforeMission947TheMarketOnlyWaits) {
    mStory.reached = false;
    cStockMarket market;
    market.Setup();
    const int32_t price = Price(market, 1104);
    const int32_t timer = market.TipTimer();
    Frames(90);
    EXPECT_EQ(State(market), "cStockMarket::Update");
    Frames(200 * cStockMarket::kStartDelayFrames);
    EXPECT_EQ(Price(market, 1104), price);
    EXPECT_EQ(market.TipTimer(), timer);
}

TEST_F(StockMarketTest, ARecentDealerSlotEmpties211UpdatesAfterItsLastUse) {
    SaveTip(1096, true, false, 0, 50, 70);
    SaveTip(1098, true, false, 0, 50, 71);
    SaveTip(1100, true, false, 0, 50, 72);
    cStockMarket market;
    market.Setup();
    market.PrepareDeal(5);
    market.CloseDeal(5);
    ASSERT_EQ(market.RecentDealer(0).site, 5);
    // The slot records all six goods, including those this dealer does not have on sale.
    EXPECT_EQ(market.RecentDealer(0).itemCount, 6);
    // The first update ages it to 1.
    Frames(cStockMarket::kStartDelayFrames);
    // Age 1 plus 209 updates is 210, the last age at which the slot is kept. One more makes 211
    // and empties it.
    Updates(209);
    EXPECT_EQ(market.RecentDealer(0).site, 5);
    Updates(1);
    EXPECT_EQ(market.RecentDealer(0).site, sRecentDealer::kNoSite);
    EXPECT_EQ(market.RecentDealer(0).itemCount, 0);
}

TEST_F(StockMarketTest, ADealerFarFromEveryMarketSellsStockZeroOrOneOrBoth) {
    // The tips belong to sites 70 to 72 while the loop visits 0 to 59, so no dealer's stock is
    // shaped by a tip of his own. Being three, they also leave no room for a new one.
    SaveTip(1096, true, false, 0, 50, 70);
    SaveTip(1098, true, false, 0, 50, 71);
    SaveTip(1100, true, false, 0, 50, 72);
    bool zero = false;
    bool one = false;
    bool both = false;
    for (int32_t n = 0; n < 60; ++n) {
        // A new market for each dealer starts with no recent slots, so every stock is drawn
        // afresh.
        cStockMarket market;
        market.Setup();
        market.PrepareDeal(n % 60);
        const auto stock = DealerStock();
        ASSERT_FALSE(stock.empty()) << n;
        for (const auto& [goods, item] : stock) {
            ASSERT_TRUE(goods == 1096 || goods == 1098) << goods;
            ASSERT_GE(item.first, 3);
            ASSERT_LT(item.first, 20);
        }
        zero = zero || (stock.size() == 1 && stock.count(1096) == 1);
        one = one || (stock.size() == 1 && stock.count(1098) == 1);
        both = both || stock.size() == 2;
    }
    EXPECT_TRUE(zero);
    EXPECT_TRUE(one);
    EXPECT_TRUE(both);
}

TEST_F(StockMarketTest, MarketGoodsComeFromTheNearestMarket) {
    // The tips name neither of market 7's goods and lie at other sites than 40, so what is on sale
    // can come only from the market.
    SaveTip(1100, true, false, 0, 50, 70);
    SaveTip(1102, true, false, 0, 50, 71);
    SaveTip(1104, true, false, 0, 50, 72);
    // Ten units from market 7 (1096 and 1098), the only one within 500.
    PutPlayer((544 + 10) * kUnit, -486 * kUnit);
    cStockMarket market;
    market.Setup();
    market.PrepareDeal(40);
    const auto stock = DealerStock();
    ASSERT_EQ(stock.size(), 2u);
    ASSERT_EQ(stock.count(1096), 1u);
    // The multiplied quantity would be 250 to 700. Anything above 100 is replaced by a draw from
    // 80 to 97.
    EXPECT_GE(stock.at(1096).first, 80) << "50 x 5..14 is above 100";
    EXPECT_LT(stock.at(1096).first, 98);
    EXPECT_LT(stock.at(1096).second, 15) << "cut below its price";
    ASSERT_EQ(stock.count(1098), 1u);
    EXPECT_GE(stock.at(1098).first, 3);
    EXPECT_LT(stock.at(1098).first, 6);
    EXPECT_EQ(market.DealGoodsCount(), 2);
}

TEST_F(StockMarketTest, AllHundredPackagesHalveSite80sPricesAndItSellsAllSix) {
    for (uint32_t n = 0; n < 100; ++n) cProgressRecord::SetPackageBit(n, true);
    cStockMarket market;
    market.Setup();
    market.PrepareDeal(80);
    const auto stock = DealerStock();
    ASSERT_EQ(stock.size(), 6u);
    for (const auto& [goods, item] : stock) {
        EXPECT_GE(item.first, 5) << goods;
        EXPECT_LT(item.first, 20) << goods;
        const int32_t price = Price(market, goods);
        // Written as price minus the truncated half to round as DiscountedPrice does: 725 gives
        // 363, not 362. The market's own price is not cut, only the dealer's offer.
        EXPECT_EQ(item.second, price - price / 2) << goods;
    }
    EXPECT_EQ(GetDealerTipCount(), 0u) << "site 80 makes no tip";
}

// The false second argument makes this a buy-low tip. Its site is the dealer's own, so the deal
// takes it up as tip 0 and its 123 replaces the market price.
TEST_F(StockMarketTest, ABuyLowTipsGoodsAreSoldAtTheTipPrice) {
    SaveTip(1104, false, false, 0, 123, 5);
    cStockMarket market;
    market.Setup();
    market.PrepareDeal(5);
    EXPECT_EQ(market.TipIndex(), 0);
    const auto stock = DealerStock();
    ASSERT_EQ(stock.count(1104), 1u);
    EXPECT_EQ(stock.at(1104).second, 123);
    EXPECT_GE(stock.at(1104).first, 8);
    EXPECT_LT(stock.at(1104).first, 15);
}

TEST_F(StockMarketTest, ADealerVisitedAgainWithinHisSlotsLifeOffersTheSameItemsAndPrices) {
    cStockMarket market;
    market.Setup();
    market.PrepareDeal(12);
    const auto first = DealerStock();
    market.CloseDeal(12);
    Frames(cStockMarket::kStartDelayFrames);
    // 100 updates are well short of the 211 that empty a slot, yet enough for market prices to
    // move. Equal stock therefore has to come from the remembered slot and not from a new draw.
    Updates(100);
    market.SetHeld(true);
    market.PrepareDeal(12);
    EXPECT_EQ(DealerStock(), first);
}

// The bust chance follows the value of goods taken, not the number of units. 900 trials at 1 in 3
// should give about 300 busts and 2500 at 1 in 50 about 50; the limits are wide enough that chance
// alone rarely breaks them.
TEST_F(StockMarketTest, TakenGoodsDrawThePoliceByTheirValueAndASaleAloneNever) {
    struct sCase {
        int32_t value;
        int32_t trials;
        int32_t least;
        int32_t most;
    };
    // 1 in 3 for 600, 1 in 50 for 50, never for a sale.
    for (const sCase& row : {sCase{600, 900, 240, 360}, sCase{50, 2500, 25, 80}, sCase{-100, 300, 0, 0}}) {
        int32_t busts = 0;
        for (int32_t n = 0; n < row.trials; ++n) {
            // A market of its own each time, no dealer remembered; site 80
            // needs no markets.
            cStockMarket market;
            market.AddStocks();
            market.PrepareDeal(80);
            int32_t quantity = 0;
            int32_t price = 0;
            GetDealerStock(1096, quantity, price);
            // One unit taken (or sold) at the goods' value now.
            SetGoodsPrice(1096, row.value > 0 ? row.value : -row.value);
            // CloseDeal compares the stock left with the stock offered: one fewer is a purchase by
            // the player, one more is a sale to the dealer. The dealer's price is passed back
            // unchanged because the value comes from the goods price set above.
            SetDealerStock(1096, row.value > 0 ? quantity - 1 : quantity + 1, price);
            if (market.CloseDeal(80)) ++busts;
        }
        EXPECT_GE(busts, row.least) << row.value;
        EXPECT_LE(busts, row.most) << row.value;
    }
}

TEST_F(StockMarketTest, ABustSetsWantedTwoAndADealRestoresInBandStartingPrices) {
    cStockMarket market;
    const int32_t start = GetGoodsPrice(1098);
    // Beside market 7, whose second goods is 1098, the one whose price is raised for the deal.
    PutPlayer((544 + 10) * kUnit, -486 * kUnit);
    bool bust = false;
    for (int32_t n = 0; n < 200 && !bust; ++n) {
        // A new market each time: no dealer remembered.
        market.Setup();
        market.SetHeld(true);
        market.PrepareDeal(41);
        EXPECT_NE(GetGoodsPrice(1098), start) << "the market's second goods is valued up for the deal";
        int32_t quantity = 0;
        int32_t price = 0;
        GetDealerStock(1096, quantity, price);
        SetDealerStock(1096, 0, price);
        // Buying the whole stock at 100 a unit takes the value past 500, so each round has a 1 in
        // 3 chance and 200 rounds are practically certain to bring a bust. The price must be set
        // before CloseDeal, which reads it.
        SetGoodsPrice(1096, 100);
        bust = market.CloseDeal(41);
        // The price has to come back on every close, with or without a bust, or the raised value
        // would become the next Setup's starting price.
        EXPECT_EQ(GetGoodsPrice(1098), start);
    }
    ASSERT_TRUE(bust);
    EXPECT_EQ(GetScriptPlayer(0).GetWantedLevel(), 2);
}

TEST_F(StockMarketTest, GoodsBoughtBytesAndTheirMilestones) {
    cStockMarket market;
    market.Setup();
    market.SetHeld(true);
    market.PrepareDeal(80);
    for (const int32_t goods : {1096, 1098, 1104}) {
        int32_t quantity = 0;
        int32_t price = 0;
        GetDealerStock(goods, quantity, price);
        SetDealerStock(goods, quantity - 1, price);
    }
    market.CloseDeal(80);
    // The bytes are indexed by the goods' place in the list: 1096 is 0, 1098 is 1, 1100 is 2 and
    // 1104 is 4. Each counts units bought.
    EXPECT_EQ(cProgressRecord::GetDealerNetworkValue(0), 1);
    EXPECT_EQ(cProgressRecord::GetDealerNetworkValue(1), 1);
    EXPECT_EQ(cProgressRecord::GetDealerNetworkValue(2), 0);
    EXPECT_EQ(cProgressRecord::GetDealerNetworkValue(4), 1);
    EXPECT_EQ(cProgressRecord::GetTradeFlag(0), 1);
    EXPECT_EQ(cProgressRecord::GetTradeFlag(1), 0);
    EXPECT_EQ(cProgressRecord::GetTradeFlag(2), 0);
    EXPECT_EQ(mHelp.shown, std::vector<uint16_t>{1179});
    market.PrepareDeal(80);
    int32_t quantity = 0;
    int32_t price = 0;
    GetDealerStock(1106, quantity, price);
    SetDealerStock(1106, quantity - 2, price);
    market.CloseDeal(80);
    EXPECT_EQ(cProgressRecord::GetTradeFlag(2), 1);
    // The help id follows the flag: 1179 for flag 0 and 1179 + 2 for flag 2. The first message is
    // not shown again by the second deal.
    EXPECT_EQ(mHelp.shown, (std::vector<uint16_t>{1179, 1181}));
}

TEST_F(StockMarketTest, ABoughtOutBuyLowTipGoesWithItsMail) {
    // The sender id is 1015 plus the tip's site. That ties this mail to the tip for site 5 saved
    // below.
    ASSERT_TRUE(cProgressRecord::AddEmail(1015 + 5, 1485, 1333, 0, false, false, false));
    SaveTip(1104, false, true, 1, 123, 5);
    cStockMarket market;
    market.Setup();
    market.PrepareDeal(5);
    int32_t quantity = 0;
    int32_t price = 0;
    GetDealerStock(1104, quantity, price);
    ASSERT_GT(quantity, 0);
    // Only a quantity of 0 uses the tip up. CloseDeal then removes tip and mail together and
    // forgets the tip index.
    SetDealerStock(1104, 0, price);
    market.CloseDeal(5);
    EXPECT_EQ(GetDealerTipCount(), 0u);
    EXPECT_EQ(cProgressRecord::GetEmailCount(), 0u);
    EXPECT_EQ(market.TipIndex(), cStockMarket::kNoTip);
}

TEST_F(StockMarketTest, AnUnreadMailedTipLosesItsMailWhenItsDealIsOpenedAndStays) {
    ASSERT_TRUE(cProgressRecord::AddEmail(1015 + 6, 1485, 1333, 0, false, false, false));
    SaveTip(1100, true, true, 0, 600, 6);
    cStockMarket market;
    market.Setup();
    market.PrepareDeal(6);
    ASSERT_EQ(GetDealerTipCount(), 1u);
    // The flag is cleared along with the mail, so the tip that stays does not refer to a mail that
    // is gone.
    EXPECT_EQ(cProgressRecord::GetDealerTip(0).mails, 0);
    EXPECT_EQ(cProgressRecord::GetEmailCount(), 0u);
}

// The store is filled first so that adding the tip's mail must fail. The tip is still kept, but a
// mail flag on it would claim a mail that was never stored.
TEST_F(StockMarketTest, WithTheMailStoreFullADealersTipComesPlain) {
    for (uint32_t n = 0; n < progress::kMaxEmails; ++n) {
        ASSERT_TRUE(cProgressRecord::AddEmail(5, 6, 7, 0, false, false, false)) << n;
    }
    cStockMarket market;
    market.Setup();
    market.MakeTip(true, -1);
    ASSERT_EQ(GetDealerTipCount(), 1u);
    EXPECT_EQ(cProgressRecord::GetDealerTip(0).mails, 0) << "no mail, no mail flag";
    EXPECT_EQ(cProgressRecord::GetEmailCount(), progress::kMaxEmails);
}

TEST_F(StockMarketTest, ASavedTipsSiteByteAbove79NamesNoSite) {
    SaveTip(1104, false, false, 0, 123, 80);
    SaveTip(1104, false, false, 0, 123, 200);
    // Site 80 is a real dealer but tips only reach 0 to 79, so even a byte that equals the site
    // asked for must not match.
    EXPECT_EQ(FindSiteTip(80), -1);
    EXPECT_EQ(TipSite(cProgressRecord::GetDealerTip(1)), -1);
    cStockMarket market;
    market.Setup();
    // Opening the deal at 80 would otherwise take the first bad tip for its own and sell at 123.
    market.PrepareDeal(80);
    EXPECT_EQ(market.TipIndex(), cStockMarket::kNoTip);
    cAmbDealerHandler handler;
    handler.Init();
    EXPECT_EQ(handler.MarkerCount(), 0) << "no site marked for the bad bytes";
}

TEST_F(StockMarketTest, TipsNameTheirSiteTheirGoodsAndAPriceOnTheRightSideOfTheBand) {
    for (int32_t n = 0; n < 200; ++n) {
        // Tips outlive the market object, so they are cleared each round to make index 0 the tip
        // just made.
        cProgressRecord::ClearDealerTips();
        cStockMarket market;
        market.AddStocks();
        market.MakeTip(false, 33);
        // MakeTip may end without a tip, and such a round has nothing to check.
        if (GetDealerTipCount() == 0) continue;
        const sDealerTip tip = cProgressRecord::GetDealerTip(0);
        ASSERT_LE(tip.dealerSite, 79);
        const int32_t stock = market.FindStock(tip.goodsNameId);
        ASSERT_GE(stock, 0);
        const int32_t priceClass = market.Stock(stock).priceClass;
        ASSERT_GE(tip.byteA, 2);
        ASSERT_LE(tip.byteA, 3);
        if (tip.active != 0) {
            // An active tip promises a price above the top of the goods' band, the other kind one
            // below its floor. For class 1 that means over 500 or under 150.
            ASSERT_GT(tip.price, priceClass == 0 ? 100 : priceClass == 1 ? 500 : 1000);
        } else {
            ASSERT_LT(tip.price, priceClass == 0 ? 8 : priceClass == 1 ? 150 : 600);
            // Keeps the low price from reaching 0, which matters most for class 0, where only 1 to
            // 7 lie below the band.
            ASSERT_GE(tip.price, 1);
        }
    }
}

}  // namespace
