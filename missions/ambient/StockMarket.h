#pragma once
// The stock market world object of the ambient scripts: a script process
// of the main script that keeps the six traded goods with their current
// and starting prices, moves the prices now and then inside their class
// bands, asks for a dealer tip when few are saved and ages the five
// recent-dealer slots. It also serves the dealer network: it stocks a
// dealer before a deal, accounts for the deal after it, makes the dealer
// tips and remembers what the last dealers sold, so that a dealer visited
// again soon sells the same goods at the same prices.

#include <array>
#include <cstdint>

#include "engine/core/MarketTip.h"
#include "engine/foundation/FixedMath.h"
#include "script/runtime/ScriptProcess.h"

struct sDealerTip;

// A market: which goods it moves and where it lies. A point of all zeros
// stands for no point.
struct sStockMarketEvent {
    uint32_t index = 0;
    uint32_t firstCommodity = 0;
    uint32_t secondCommodity = 0;
    sFixedVector firstPoint{};
    sFixedVector secondPoint{};
};

// One traded goods of the stock list.
struct sStockEntry {
    int32_t goods = 0;
    int32_t priceClass = 0;
    int32_t spare = 0;
    int32_t price = 0;
    uint8_t flag = 0;
};

// What one dealer sold, kept while the slot's age stays below 211 updates.
struct sRecentDealer {
    static constexpr int32_t kNoSite = -1;
    static constexpr int32_t kMaxItems = 6;
    int32_t site = kNoSite;
    std::array<int32_t, kMaxItems> itemGoods{};
    std::array<int32_t, kMaxItems> itemQuantity{};
    std::array<int32_t, kMaxItems> itemPrice{};
    int32_t itemCount = 0;
    int32_t age = 0;
};

// --- the market's arithmetic -------------------------------------------------

// The hidden packages' discount in 1/4096: 0 for none, 2048 for all 100.
int32_t PackageDiscount(int32_t packages);
// price less its share of the discount.
int32_t DiscountedPrice(int32_t price, int32_t discount);
// Class 0: 8..100, class 1: 150..500, class 2: 600..1000; no band for
// another class.
bool IsInPriceBand(int32_t priceClass, int32_t price);
// The class's price cut drawn (1..4, 1..19, 1..99; 0 for another class).
int32_t DrawClassCut(int32_t priceClass);
// 1 in this many deals draws the police, for the value the player took.
int32_t BustChanceDivisor(int32_t sellBackTotal);
// The first of a gang's three dealer e-mail bodies.
int32_t DealerTipMailBase(int32_t gang, bool sellHigh);
// The price a tip names for goods of the class at price now.
int32_t DrawTipPrice(int32_t priceClass, int32_t price, bool sellHigh);
// The site a saved tip names; -1 when its byte (from the save) names none.
int32_t TipSite(const sDealerTip& tip);
// The first saved tip that names the site; -1 when none does.
int32_t FindSiteTip(int32_t site);

// The market's record that the rest of the game reads and the scripts
// set: the dealer tip in force and the market word.
class cStockMarketRecord {
public:
    static constexpr int32_t kNoTip = kNoMarketTip;

    // Index into the progress record's dealer tips; kNoTip when none. The
    // dealer's deal sets it.
    int32_t TipIndex() const { return mTipIndex; }
    void SetTipIndex(int32_t index) { mTipIndex = index; }

    // The market record's word that SetStockMarketValue writes; 0 until set.
    int32_t MarketWord() const { return mMarketWord; }
    void SetMarketWord(int32_t value) { mMarketWord = value; }

private:
    int32_t mTipIndex = kNoTip;
    int32_t mMarketWord = 0;
};

class cStockMarket : public cScriptProcess<cStockMarket, 10>, public cStockMarketRecord {
public:
    static constexpr uint32_t kCommodityCount = 6;
    static constexpr uint32_t kEventCount = 9;
    static constexpr int32_t kRecentDealerCount = 5;
    static constexpr int32_t kMaxDealItems = 6;
    static constexpr int32_t kMaxTipsPending = 3;
    // The tip timer, in updates, drawn at every start and after every tip.
    static constexpr int32_t kTipTimerLeast = 80;
    static constexpr int32_t kTipTimerBound = 170;
    static constexpr int32_t kStartDelayFrames = 90;
    static constexpr int32_t kUpdateFrames = 60;
    // A recent-dealer slot empties at this age.
    static constexpr int32_t kSlotLife = 211;
    // What a start gives the trade economy's market setting.
    static constexpr int32_t kTradeMarketValue = 50;
    static constexpr int32_t kSiteWithOwnStock = 80;
    static constexpr std::array<int32_t, kCommodityCount> kGoods{1096, 1098, 1100, 1102, 1104, 1106};

    // The first market made while none lives is the one StockMarket
    // answers, until it is destroyed.
    cStockMarket();
    ~cStockMarket() override;
    cStockMarket(const cStockMarket&) = delete;
    cStockMarket& operator=(const cStockMarket&) = delete;

    // The world start's reset: no tip in force, a new tip timer, the trade
    // economy's market setting, the stock list and the nine markets; the
    // updates begin 90 frames later.
    void Setup();
    // Appends the six goods while fewer than six are listed, each at its
    // current price, which is also its starting price.
    void AddStocks();

    // --- states ---
    void Update();

    // --- the dealer's deal ---
    // Fills the dealer stock for a deal at the site.
    void PrepareDeal(int32_t site);
    // Accounts for the deal at the site; true when it draws the police.
    bool CloseDeal(int32_t site);
    // Adds one tip, or none. A site of -1 gives no site.
    void MakeTip(bool fromDealer, int32_t site);
    void RecordDealerItem(int32_t site, int32_t goods, int32_t quantity, int32_t price);
    void RefreshRecentDealer(int32_t site);
    void MarkGoodsBought();

    // Stores the price in the entry and the trade economy when it lies in
    // the entry's band.
    void SetPrice(int32_t stock, int32_t price);

    int32_t StockCount() const { return mStockCount; }
    const sStockEntry& Stock(int32_t n) const { return mStocks[static_cast<size_t>(n)]; }
    int32_t StartingPrice(int32_t n) const { return mStartingPrices[static_cast<size_t>(n)]; }
    // The list's index of the goods; -1 when it is not listed.
    int32_t FindStock(int32_t goods) const;
    const std::array<sStockMarketEvent, kEventCount>& Events() const { return mEvents; }
    const sRecentDealer& RecentDealer(int32_t n) const { return mRecent[static_cast<size_t>(n)]; }
    int32_t DealGoodsCount() const { return mDealCount; }
    int32_t DealGoods(int32_t n) const { return mDealGoods[static_cast<size_t>(n)]; }
    int32_t DealQuantity(int32_t n) const { return mDealQuantities[static_cast<size_t>(n)]; }
    int32_t SellBackTotal() const { return mSellBackTotal; }
    int32_t TipTimer() const { return mTipTimer; }
    int32_t TipTextMemory() const { return mTipTextMemory; }
    // While set the prices do not move.
    bool IsHeld() const { return mFrozen != 0; }
    void SetHeld(bool held) { mFrozen = held ? 1 : 0; }

private:
    void StockFromMarkets(int32_t& stocked);
    void StockMarketGoodsA(uint32_t goods, int32_t distance, int32_t discount, int32_t& stocked);
    void StockMarketGoodsB(uint32_t goods, int32_t discount, int32_t& stocked);
    void StockBaseGoods(int32_t site, int32_t stocked);
    void RebuildDealList();
    void RestoreStartingPrices();
    int32_t CurrentPriceOf(int32_t goods) const;
    int32_t ClassOf(int32_t goods) const;

    std::array<sStockEntry, kCommodityCount> mStocks{};
    std::array<int32_t, kCommodityCount> mStartingPrices{};
    int32_t mStockCount = 0;
    std::array<sStockMarketEvent, kEventCount> mEvents{};
    std::array<sRecentDealer, kRecentDealerCount> mRecent{};
    std::array<int32_t, kMaxDealItems> mDealGoods{};
    std::array<int32_t, kMaxDealItems> mDealQuantities{};
    int32_t mSellBackTotal = 0;
    int32_t mDealCount = 0;
    uint8_t mFrozen = 0;
    int32_t mTipTimer = 0;
    int32_t mTipTextMemory = 0;
};

// The record of the stock market the main script runs; while none lives,
// a resting record (no tip, word 0) that keeps what is set until a market
// is made. The world object itself is the main script's: a process outlives
// neither its owner nor the pools its handles come from.
cStockMarketRecord& StockMarket();
// The running market itself; null while none lives.
cStockMarket* RunningStockMarket();
