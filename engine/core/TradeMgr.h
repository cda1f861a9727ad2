#pragma once
// The trade economy: six goods bought from dealers across the city, carried
// by the player, kept in safehouse storage and sold to other dealers. The
// manager owns the goods, the rows of the deal that is open, the player's
// carried and stored lists (saved in the progress record), the dealer prices
// and the seven-day trade history (saved in the statistics).

#include <array>
#include <cstdint>
#include <string_view>

#include "engine/foundation/EventWord.h"

// One kind of goods. Its name text id is its identity everywhere: lists,
// tips and scripts.
struct sTradeGoods {
    uint16_t nameId;
    uint16_t secondId;
    uint16_t basePrice;
    uint16_t storageUnits;  // per item
    uint8_t display;
    uint8_t unused;
    uint8_t priceClass;  // 0-2
    uint8_t enabled;
};
static_assert(sizeof(sTradeGoods) == 12);

// A price-history curve of the trade screen's graphs.
struct sPriceCurve;

// A row of the open deal: rows 0-5 (list kind 0) are the player's goods with
// the price the dealer pays, rows 6-11 (list kind 1) the dealer's stock.
struct sOfferRow {
    uint16_t price = 0;
    uint16_t units = 0;
    // The trade screen hangs its graph here; the manager never reads it and
    // it is not saved.
    const sPriceCurve* priceCurve = nullptr;
    uint8_t goodsSlot = 0;
    uint8_t listKind = 0;
    uint8_t flag = 0;
};

struct sTradeListEntry {
    uint8_t goodsSlot = 0;
    uint16_t units = 0;
    uint16_t averagePrice = 0;
};

// The carried or the stored goods, one entry per goods slot.
struct sTradeList {
    std::array<sTradeListEntry, 6> entries{};
    uint16_t usedSpace = 0;  // units x storage units
    uint16_t capacity = 0;
    uint32_t savedCopy = 0;  // script-section offset of the saved copy
};

// What a dealer row has left.
struct sOffer {
    uint16_t units = 0;
    uint16_t price = 0;
};

class cTradeMgr {
public:
    static constexpr uint32_t kGoodsCount = 6;
    static constexpr uint32_t kOfferRows = 12;
    static constexpr uint8_t kPlayerList = 0;
    static constexpr uint8_t kDealerList = 1;
    static constexpr uint32_t kPriceClasses = 3;
    static constexpr uint16_t kStartCapacity = 50000;
    static constexpr int32_t kFirstDealerId = 1015;  // + dealer site 0-80
    static constexpr uint32_t kHistoryDays = 7;
    static constexpr int32_t kDealerKinds = 10;

    cTradeMgr();
    cTradeMgr(const cTradeMgr&) = delete;
    cTradeMgr& operator=(const cTradeMgr&) = delete;

    // Program start: goods and lists as built, no deal, the lists rebuilt
    // from the progress record.
    void Init();
    // Game shutdown and player reset: offer stock, list contents, used
    // space, handles and flags. Handles are dropped without firing.
    void Clear();

    // Goods by slot 0-5, and the slot of a name id (-1 for none of the six).
    const sTradeGoods& GetGoods(uint32_t slot) const { return mGoods[slot]; }
    int32_t FindGoodsSlot(uint32_t goods) const;
    // 0 for an unknown goods. Base prices are not saved.
    uint16_t GetBasePrice(uint32_t goods) const;
    void SetBasePrice(uint32_t goods, uint16_t price);

    // A deal. Refused (the handle fired at once) unless the HUD screen is
    // current and no screen transition runs.
    void OpenDeal(const sCallbackHandle& handle, int32_t dealer, int32_t value, uint32_t goalGoods,
                  uint32_t goalUnits, int32_t value2);
    // Buys from a dealer row or sells from a player row; true when the goal
    // goods was traded and its goal units are now reached.
    bool Trade(uint32_t row, uint16_t units, uint16_t unitPrice);
    // Draws the dealer's bid below the row price for the row's goods.
    int32_t MakeDealerBid(uint32_t row);
    int32_t GetDealerPrice(uint32_t row) const;
    // Closes the open deal; without one it does nothing.
    void EndDeal();
    // The handle the deal's end fires; empty when none is held.
    const sCallbackHandle& DealHandle() const { return mDealHandle; }
    bool IsDealActive() const { return mDealActive != 0; }

    // A safehouse visit. An empty handle while a visit is open keeps the
    // visit's handle and value (the storage screen announces itself so).
    void OpenStorage(const sCallbackHandle& handle, uint8_t value);
    void CloseStorage(bool keepHandle);
    bool IsStorageOpen() const { return mStorageOpen != 0; }
    // The handle the storage's close fires; empty when none is held.
    const sCallbackHandle& StorageHandle() const { return mStorageHandle; }
    uint8_t SafehouseValue() const { return mSafehouseValue; }
    void SetSafehouseValue(uint8_t value) { mSafehouseValue = value; }

    // The carried list (A) and the stored list (B).
    sTradeList& GetTradeListA() { return mCarried; }
    const sTradeList& GetTradeListA() const { return mCarried; }
    sTradeList& GetTradeListB() { return mStored; }
    const sTradeList& GetTradeListB() const { return mStored; }
    // The market record's flag that scripts set (a completion award sets
    // it); no screen reads it yet. Not saved; 0 from Init, kept by Clear.
    uint8_t MarketFlag() const { return mMarketFlag; }
    void SetMarketFlag(uint8_t value) { mMarketFlag = value; }

    // List edits by scripts, mini-games and the storage screen; each
    // rewrites the list's saved copy.
    void AdjustCarried(uint32_t goods, uint16_t units, uint16_t price);
    void RemoveCarried(uint32_t goods, uint16_t units);
    uint16_t GetCarried(uint32_t goods) const;
    void AdjustStored(uint32_t goods, uint16_t units, uint16_t price);
    void RemoveStored(uint32_t goods, uint16_t units);

    // The dealer's rows. AddOffer adds stock at a price and answers whether
    // the goods is traded at all.
    bool AddOffer(uint32_t goods, uint16_t units, uint16_t price);
    sOffer GetOffer(uint32_t goods) const;
    // Puts the row's stock and price at these values; false, and nothing
    // changed, for a goods that is not traded.
    bool SetOffer(uint32_t goods, uint16_t units, uint16_t price);
    void ClearOffers();
    // Row 0-11.
    const sOfferRow& GetOfferRow(uint32_t row) const { return mRows[row]; }

    // On arrest: the carried goods are lost and their value recorded.
    void Confiscate();
    // The daily step: every day one older, today empty, the oldest dropped.
    void ShiftHistory();
    // Before a script takes carried goods: their value joins today's
    // handed-over value.
    void AddHandedOverValue(uint32_t goods, uint16_t units);

    // History queries over days 0 (today) to 6 and price classes 0-2.
    int32_t TotalConfiscated() const;
    int32_t TotalHandedOver() const;
    int32_t DaySpending(uint32_t day, uint32_t priceClass) const;
    int32_t DayIncome(uint32_t day, uint32_t priceClass) const;
    uint8_t DayUnits(uint32_t day, uint32_t priceClass) const;
    int32_t DaySpendingTotal(uint32_t day) const;
    int32_t DayIncomeTotal(uint32_t day) const;
    int32_t DayBalance(uint32_t day) const;

    // The lists and their saved copies in the progress record.
    void SaveLists();
    void RebuildLists();
    void RebuildList(sTradeList& list);

    // Dealer kind 0-9 of a dealer site and the text block its screen loads;
    // district 0-21 of a dealer site.
    static int32_t GetDealerKind(int32_t site);
    static std::string_view GetDealerKindBlock(int32_t kind);
    static int32_t GetSiteDistrict(int32_t site);

    // The open deal, for the trade screens.
    int32_t DealerId() const { return mDealerId; }
    int32_t DealValue() const { return mDealValue; }
    int32_t LastDealerId() const { return mLastDealerId; }
    uint32_t GoalGoods() const { return mGoalGoods; }
    uint32_t GoalUnits() const { return mGoalUnits; }
    uint32_t GoalTraded() const { return mGoalTraded; }
    int32_t GoalValue() const { return mGoalValue; }
    bool HasTradedThisDeal() const { return mTradedThisDeal != 0; }
    // 0 for a slot outside 0-5.
    int32_t DealerPrice(uint32_t slot) const { return slot < kGoodsCount ? mDealerPrices[slot] : 0; }

private:
    void Merge(sTradeList& list, uint32_t slot, uint16_t units, uint16_t price);
    // The units actually taken.
    uint16_t Take(sTradeList& list, uint32_t slot, uint16_t units);
    void SaveList(const sTradeList& list);
    // With units, merges them into the goods' entry; the saved copy is
    // rewritten either way.
    void AdjustList(sTradeList& list, uint32_t goods, uint16_t units, uint16_t price);
    void RemoveFromList(sTradeList& list, uint32_t goods, uint16_t units);
    void SetRow(uint8_t kind, uint32_t slot, uint16_t price, uint16_t units);
    void RecordSale(uint32_t slot, uint16_t units, uint16_t rowPrice);

    // Deal goal.
    uint32_t mGoalGoods = 0;
    uint32_t mGoalUnits = 0;
    uint32_t mGoalTraded = 0;
    int32_t mGoalValue = 0;
    int32_t mDealerId = 0;
    int32_t mDealValue = 0;
    std::array<sOfferRow, kOfferRows> mRows{};
    sTradeList mCarried;
    sTradeList mStored;
    sCallbackHandle mDealHandle;
    sCallbackHandle mStorageHandle;
    uint8_t mDealActive = 0;
    uint8_t mStorageOpen = 0;
    uint8_t mSafehouseValue = 0;
    uint8_t mTradedThisDeal = 0;
    uint8_t mMarketFlag = 0;
    std::array<int32_t, kGoodsCount> mDealerPrices{};
    int32_t mLastDealerId = 0;  // none yet
    std::array<sTradeGoods, kGoodsCount> mGoods{};
};

// The one trade economy.
cTradeMgr& TradeMgr();
