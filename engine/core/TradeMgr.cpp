/*
 * Keeps the player's trade goods: what is carried and stored, what both sides of a deal offer, and
 * a history of daily figures in the saved statistics. Goods are named from outside by name id and
 * inside by slot, and the same slot indexes the goods table, both lists, the dealer prices and the
 * offer rows of each side. A deal runs from OpenDeal through MakeDealerBid and Trade to EndDeal;
 * Trade changes the lists in memory and EndDeal writes them to the save. Init rebuilds both lists
 * from the saved copies, so those must be in place first.
 */
#include "engine/core/TradeMgr.h"

#include <algorithm>
#include <limits>

#include "engine/core/CurrentScreen.h"
#include "engine/core/GameStats.h"
#include "engine/core/MarketTip.h"
#include "engine/core/PdaSettings.h"
#include "engine/core/ProgressRecord.h"
#include "engine/core/RandomInt.h"
#include "engine/core/SaveGame.h"
#include "engine/foundation/ByteOrder.h"
#include "engine/foundation/EventHandler.h"
#include "engine/foundation/Seam.h"
#include "engine/peds/Player.h"
#include "engine/renderer/Renderer.h"
#include "platform/base/EnginePlatform.h"

namespace {

// The position in this table is the goods slot. Saved lists carry name ids and survive a new
// order, but the saved profit fields are kept by slot and would then belong to other goods.
constexpr std::array<sTradeGoods, cTradeMgr::kGoodsCount> kStartGoods = {{
    {1104, 1105, 650, 1, 16, 0, 2, 1},
    {1106, 1107, 725, 1, 23, 0, 2, 1},
    {1100, 1101, 175, 1, 14, 0, 1, 1},
    {1102, 1103, 190, 1, 18, 0, 1, 1},
    {1096, 1097, 15, 1, 21, 0, 0, 1},
    {1098, 1099, 20, 1, 12, 0, 0, 1},
}};

constexpr std::array<int32_t, cTradeMgr::kPriceClasses> kClassRange = {5, 20, 100};

constexpr int32_t kTradeAppId = 55;
constexpr int32_t kStorageAppId = 52;
constexpr int32_t kTutorialDealerPrices = 3;

// A trade-history day.
constexpr uint32_t kDayBytes = 60;
// Six profits fill bytes 0 to 23, three spendings 24 to 35, three incomes 36 to 47 and the unit
// counts 48 to 50. Byte 51 belongs to no field; the last two int32 values start at 52 and 56.
constexpr uint32_t kDayProfit = 0;      // int32 per goods slot
constexpr uint32_t kDaySpending = 24;   // int32 per price class
constexpr uint32_t kDayIncome = 36;     // int32 per price class
constexpr uint32_t kDayUnits = 48;      // byte per price class
constexpr uint32_t kDayConfiscated = 52;
constexpr uint32_t kDayHandedOver = 56;
static_assert(kDayBytes * cTradeMgr::kHistoryDays == stats::kTradeHistorySize);

// A saved list entry: goods name id, units, average price.
constexpr uint32_t kSavedEntryBytes = 6;

constexpr uint32_t kDealerSites = 80;
constexpr std::array<uint8_t, kDealerSites> kSiteDistricts = {
    6,  21, 14, 21, 18, 18, 18, 0,  0,  8,  10, 6,  18, 3,  3,  18, 19, 6,  19, 3,
    21, 6,  4,  1,  2,  1,  11, 11, 9,  6,  6,  5,  5,  6,  17, 7,  7,  17, 17, 17,
    7,  17, 15, 6,  16, 15, 15, 6,  15, 15, 6,  20, 20, 15, 6,  20, 20, 6,  20, 20,
    20, 20, 20, 12, 6,  12, 6,  6,  12, 12, 7,  20, 5,  5,  12, 13, 11, 2,  6,  11,
};

constexpr int32_t kGenericDealer = 9;
constexpr std::array<std::string_view, cTradeMgr::kDealerKinds> kDealerBlocks = {
    "DEA_AM", "DEA_RUS", "DEA_BIK", "DEA_IR", "DEA_MAF", "DEA_KOR", "DEA_SPA", "DEA_JAM", "DEA_TRI", "DEA_GEN",
};

// Day 0 is today. Day(kHistoryDays) is the end of the block, which ShiftHistory uses as its limit;
// there is no range check, so the getters test a day before they pass it on.
uint8_t* Day(uint32_t day) { return GameStats().TradeHistory().data() + kDayBytes * day; }

int32_t GetDay32(uint32_t day, uint32_t offset) {
    return static_cast<int32_t>(ReadLittleEndian32(Day(day) + offset));
}
// Wraps at 32 bits as the saved counters do.
void AddDay32(uint32_t offset, int64_t amount) {
    uint8_t* field = Day(0) + offset;
    // A loss comes in negative and works through the wrap: -50 turns into 4294967246, and adding
    // that to 200 leaves 150.
    WriteLittleEndian32(field, ReadLittleEndian32(field) + static_cast<uint32_t>(amount));
}

uint16_t Saturate16(uint64_t value) {
    return static_cast<uint16_t>(std::min<uint64_t>(value, std::numeric_limits<uint16_t>::max()));
}
int32_t SaturateMoney(uint64_t value) {
    // Trade needs the limit: 65535 units at 65535 make 4294836225, more than an int32 holds.
    return static_cast<int32_t>(std::min<uint64_t>(value, std::numeric_limits<int32_t>::max()));
}

// A completion handle fires once: it is emptied before its receiver runs,
// so the receiver may hand in a new one.
void Fire(sCallbackHandle& handle) {
    const sCallbackHandle fired = handle;
    handle = sCallbackHandle();
    if (cEventHandler* receiver = fired.receiver.Get<cEventHandler>()) {
        receiver->HandleEvent(fired.Index());
    }
}

cTradeMgr gTradeMgr;

}  // namespace

cTradeMgr::cTradeMgr() {
    // Runs during static initialisation, so it uses only constants and leaves reading the save to
    // Init.
    mGoods = kStartGoods;
    for (uint32_t row = 0; row < kOfferRows; ++row) {
        // Row 8 becomes slot 2 of list kind 1. SetRow, GetOffer and SetOffer compute their row
        // index from this layout.
        mRows[row].goodsSlot = static_cast<uint8_t>(row % kGoodsCount);
        mRows[row].listKind = static_cast<uint8_t>(row / kGoodsCount);
    }
    for (uint32_t slot = 0; slot < kGoodsCount; ++slot) {
        mCarried.entries[slot].goodsSlot = static_cast<uint8_t>(slot);
        mStored.entries[slot].goodsSlot = static_cast<uint8_t>(slot);
    }
    mCarried.capacity = mStored.capacity = kStartCapacity;
    mCarried.savedCopy = progress::kSavedTradeListA;
    mStored.savedCopy = progress::kSavedTradeListB;
}

void cTradeMgr::Init() {
    mGoods = kStartGoods;
    mCarried.capacity = mStored.capacity = kStartCapacity;
    mDealerPrices.fill(0);
    mLastDealerId = 0;
    mMarketFlag = 0;
    mGoalGoods = mGoalUnits = mGoalTraded = 0;
    mGoalValue = mDealerId = mDealValue = 0;
    for (sOfferRow& row : mRows) row.price = 0;
    // Clear has to come before RebuildLists: the rebuild merges into the entries, so units left
    // there would be counted on top of the saved ones.
    Clear();
    RebuildLists();
}

void cTradeMgr::Clear() {
    for (sOfferRow& row : mRows) row.units = 0;
    for (sTradeList* list : {&mCarried, &mStored}) {
        // Only memory is emptied; the saved copies stay, which is what lets Init read them back.
        for (sTradeListEntry& entry : list->entries) entry.units = entry.averagePrice = 0;
        list->usedSpace = 0;
    }
    // Dropped without firing, so a receiver waiting for a deal or the storage to end hears
    // nothing.
    mDealHandle = sCallbackHandle();
    mStorageHandle = sCallbackHandle();
    mDealActive = mStorageOpen = mSafehouseValue = mTradedThisDeal = 0;
}

// Goods

int32_t cTradeMgr::FindGoodsSlot(uint32_t goods) const {
    for (uint32_t slot = 0; slot < kGoodsCount; ++slot) {
        if (mGoods[slot].nameId == goods) return static_cast<int32_t>(slot);
    }
    return -1;
}

uint16_t cTradeMgr::GetBasePrice(uint32_t goods) const {
    const int32_t slot = FindGoodsSlot(goods);
    return slot < 0 ? 0 : mGoods[slot].basePrice;
}

void cTradeMgr::SetBasePrice(uint32_t goods, uint16_t price) {
    const int32_t slot = FindGoodsSlot(goods);
    if (slot >= 0) mGoods[slot].basePrice = price;
}

// Deals

void cTradeMgr::SetRow(uint8_t kind, uint32_t slot, uint16_t price, uint16_t units) {
    // The rows of a kind are laid out by goods slot, so the matching row is
    // found by index.
    sOfferRow& row = mRows[kind * kGoodsCount + slot];
    row.listKind = kind;
    row.goodsSlot = static_cast<uint8_t>(slot);
    row.price = price;
    // Units add to the row while the price replaces the old one, so a caller that wants a fresh
    // amount zeroes the row first, as OpenDeal and SetOffer do.
    row.units = Saturate16(uint32_t{row.units} + units);
}

void cTradeMgr::OpenDeal(const sCallbackHandle& handle, int32_t dealer, int32_t value, uint32_t goalGoods,
                         uint32_t goalUnits, int32_t value2) {
    if (CurrentScreen().IsAppSwitching() || CurrentScreen().GetCurrentAppId() != iCurrentScreen::kHudAppId) {
        // A refused deal still completes: the handle fires at once, before any deal state has
        // changed. Fire empties the handle it is given, hence the copy.
        sCallbackHandle refused = handle;
        Fire(refused);
        return;
    }
    mGoalValue = value2;
    mTradedThisDeal = 0;
    mDealHandle = handle;
    // Returning to the same dealer keeps the prices already bid, because EndDeal leaves
    // mLastDealerId and mDealerPrices alone.
    const bool newDealer = dealer != mLastDealerId;
    if (newDealer) mDealerPrices.fill(0);
    mDealerId = dealer;
    mDealValue = value;
    // The player's rows are refilled from the carried list below; left over
    // from an earlier deal they would offer goods twice. The dealer's rows
    // keep their stock: the callers set it just before (the stock market
    // for a street dealer, a mission for its own dealer), and cleared here
    // every deal would open with nothing to buy. ClearOffers empties them.
    for (sOfferRow& row : mRows) {
        if (row.listKind == kDealerList) {
            row.flag = 0;
        } else {
            row.units = 0;
        }
    }

    const int32_t tipIndex = cSeam<iMarketTip>::Get().TipIndex();
    const bool tipValid = tipIndex >= 0 && static_cast<uint32_t>(tipIndex) < GetDealerTipCount();
    const sDealerTip tip = tipValid ? cProgressRecord::GetDealerTip(static_cast<uint32_t>(tipIndex)) : sDealerTip{};
    for (uint32_t slot = 0; slot < kGoodsCount; ++slot) {
        const sTradeGoods& goods = mGoods[slot];
        if (goods.enabled == 0) continue;
        if (newDealer && PdaSettings().TutorialId() == kTutorialDealerPrices && goods.priceClass < kPriceClasses) {
            const int32_t price = goods.basePrice + RandomInt(1, kClassRange[goods.priceClass]);
            mDealerPrices[slot] = std::max(price, 1);
        }
        uint16_t rowPrice = goods.basePrice;
        if (tipValid && tip.active != 0 && tip.goodsNameId == goods.nameId) {
            // The tip overrides a tutorial price just drawn. 0 cannot be mistaken for a bid, since
            // MakeDealerBid stores at least 1.
            mDealerPrices[slot] = 0;
            rowPrice = tip.price;
        }
        // The player's rows were zeroed above, so adding gives exactly the carried units. Goods
        // that are not enabled were skipped and are not offered even when carried.
        SetRow(kPlayerList, slot, rowPrice, mCarried.entries[slot].units);
    }

    mGoalGoods = goalGoods;
    mGoalUnits = goalUnits;
    mGoalTraded = 0;
    mDealActive = 1;
    mLastDealerId = dealer;
    Renderer().Target().Create(static_cast<int32_t>(GetScreenWidth()), static_cast<int32_t>(GetScreenHeight()));
    CurrentScreen().OpenApp(kTradeAppId);
}

void cTradeMgr::RecordSale(uint32_t slot, uint16_t units, uint16_t rowPrice) {
    const sTradeGoods& goods = mGoods[slot];
    const int64_t income = int64_t{rowPrice} * units;
    // Ten units with an average of 100 sold at 130 bring 1300 income and 300 profit. This must run
    // before Take, which clears the average with the last unit and would turn the whole income
    // into profit.
    const int64_t profit = int64_t{units} * (int64_t{rowPrice} - mCarried.entries[slot].averagePrice);
    if (goods.priceClass < kPriceClasses) {
        AddDay32(kDayIncome + 4 * goods.priceClass, income);
        // Sales and purchases share this count, so DayUnits reports units moved in either
        // direction.
        Day(0)[kDayUnits + goods.priceClass] += static_cast<uint8_t>(units);
    }
    AddDay32(kDayProfit + 4 * slot, profit);
    GameStats().AddTradeProfit(static_cast<int32_t>(profit));
    GameStats().AddTradeIncome(static_cast<uint32_t>(income));
    GameStats().AddTradeUnitsSold(units);
}

bool cTradeMgr::Trade(uint32_t rowIndex, uint16_t units, uint16_t unitPrice) {
    if (rowIndex >= kOfferRows) return false;
    sOfferRow& row = mRows[rowIndex];
    const uint32_t slot = row.goodsSlot;
    const sTradeGoods& goods = mGoods[slot];
    // Money changes hands at unitPrice, while the statistics use row.price. Stock, free space and
    // money are not tested here; the caller must settle them beforehand.
    const uint64_t paid = uint64_t{units} * unitPrice;
    cPlayer* player = PlayerTable().Get(0);

    if (row.listKind == kDealerList) {
        const int64_t spending = int64_t{row.price} * units;
        if (goods.priceClass < kPriceClasses) {
            AddDay32(kDaySpending + 4 * goods.priceClass, spending);
            Day(0)[kDayUnits + goods.priceClass] += static_cast<uint8_t>(units);
        }
        GameStats().AddTradeSpending(static_cast<uint32_t>(spending));
        GameStats().AddTradeUnitsBought(units);
        if (units > 0) {
            Merge(mCarried, slot, units, unitPrice);
            SetRow(kPlayerList, slot, goods.basePrice, units);
            // Limited to what the row holds, because the result is unsigned: taking 8 from 5
            // leaves 0 instead of wrapping to 65533.
            row.units = static_cast<uint16_t>(row.units - std::min(row.units, units));
            if (player != nullptr) player->SubtractMoney(SaturateMoney(paid));
        }
    } else {
        RecordSale(slot, units, row.price);
        row.units = static_cast<uint16_t>(row.units - std::min(row.units, units));
        if (player != nullptr) player->AddMoney(SaturateMoney(paid));
        Take(mCarried, slot, units);
    }

    mTradedThisDeal = 1;
    if (goods.nameId != mGoalGoods) return false;
    // Buying and selling both count towards the goal. With 20 units wanted, trades of 12 and 8
    // return false and then true.
    mGoalTraded += units;
    return mGoalTraded >= mGoalUnits;
}

int32_t cTradeMgr::MakeDealerBid(uint32_t rowIndex) {
    if (rowIndex >= kOfferRows) return 0;
    const sOfferRow& row = mRows[rowIndex];
    const uint8_t priceClass = mGoods[row.goodsSlot].priceClass;
    int32_t price = row.price;
    // A row price of 100 and a random step of 7 give a bid of 92; a step of 0 still bids 1 below
    // the row. The floor of 1 below covers cheap goods.
    if (priceClass < kPriceClasses) price = row.price - 1 - RandomInt(0, kClassRange[priceClass]);
    price = std::max(price, 1);
    // Kept per goods, so the player's and the dealer's row of the same goods share one bid.
    mDealerPrices[row.goodsSlot] = price;
    return price;
}

int32_t cTradeMgr::GetDealerPrice(uint32_t rowIndex) const {
    if (rowIndex >= kOfferRows) return 0;
    return mDealerPrices[mRows[rowIndex].goodsSlot];
}

void cTradeMgr::EndDeal() {
    // Every screen that takes over closes the deal; only the first close
    // may count it.
    if (mDealActive == 0) return;
    Fire(mDealHandle);
    mDealActive = 0;
    // Trade leaves the saved copies alone; here they catch up with the deal.
    SaveLists();
    if (Renderer().Target().IsCreated()) Renderer().Target().Destroy();
    if (mTradedThisDeal != 0) GameStats().AddTradeDeal();
}

// Storage

void cTradeMgr::OpenStorage(const sCallbackHandle& handle, uint8_t value) {
    // Opening again while the storage is open, without a live handle, only brings the screen up:
    // the first handle and its value stay. Otherwise the new handle replaces the old one, which is
    // not fired.
    const bool announce = mStorageOpen != 0 && !handle.IsLive();
    mStorageOpen = 1;
    if (!announce) {
        mStorageHandle = handle;
        mSafehouseValue = value;
    }
    CurrentScreen().OpenApp(kStorageAppId);
}

void cTradeMgr::CloseStorage(bool keepHandle) {
    mStorageOpen = 0;
    // With keepHandle the receiver is not told yet; a later close without it can still fire the
    // same handle.
    if (!keepHandle) Fire(mStorageHandle);
    SaveLists();
}

// Lists

void cTradeMgr::Merge(sTradeList& list, uint32_t slot, uint16_t units, uint16_t price) {
    sTradeListEntry& entry = list.entries[slot];
    const uint64_t total = uint64_t{entry.units} + units;
    if (total == 0) {
        entry.averagePrice = 0;
    } else {
        // The average is weighted by units: 10 at 100 joined by 5 at 130 give 1650 / 15 = 110,
        // rounded down. The sum of the products can pass 32 bits.
        const uint64_t value = uint64_t{units} * price + uint64_t{entry.units} * entry.averagePrice;
        entry.averagePrice = Saturate16(value / total);
    }
    entry.units = Saturate16(total);
    list.usedSpace = Saturate16(list.usedSpace + uint64_t{units} * mGoods[slot].storageUnits);
}

uint16_t cTradeMgr::Take(sTradeList& list, uint32_t slot, uint16_t units) {
    sTradeListEntry& entry = list.entries[slot];
    uint16_t taken = units;
    // Asking for more than there is empties the entry and returns the real amount. A partial take
    // leaves the average as it was, since the units go at average cost.
    if (entry.units <= units) {
        taken = entry.units;
        entry.units = 0;
        entry.averagePrice = 0;
    } else {
        entry.units = static_cast<uint16_t>(entry.units - units);
    }
    const uint32_t space = uint32_t{taken} * mGoods[slot].storageUnits;
    list.usedSpace = static_cast<uint16_t>(list.usedSpace - std::min<uint32_t>(list.usedSpace, space));
    return taken;
}

void cTradeMgr::AdjustList(sTradeList& list, uint32_t goods, uint16_t units, uint16_t price) {
    const int32_t slot = FindGoodsSlot(goods);
    if (slot < 0) return;
    if (units > 0) Merge(list, static_cast<uint32_t>(slot), units, price);
    SaveList(list);
}

void cTradeMgr::RemoveFromList(sTradeList& list, uint32_t goods, uint16_t units) {
    const int32_t slot = FindGoodsSlot(goods);
    if (slot < 0) return;
    Take(list, static_cast<uint32_t>(slot), units);
    SaveList(list);
}

void cTradeMgr::AdjustCarried(uint32_t goods, uint16_t units, uint16_t price) {
    AdjustList(mCarried, goods, units, price);
}

void cTradeMgr::RemoveCarried(uint32_t goods, uint16_t units) { RemoveFromList(mCarried, goods, units); }

uint16_t cTradeMgr::GetCarried(uint32_t goods) const {
    const int32_t slot = FindGoodsSlot(goods);
    return slot < 0 ? 0 : mCarried.entries[slot].units;
}

void cTradeMgr::AdjustStored(uint32_t goods, uint16_t units, uint16_t price) {
    AdjustList(mStored, goods, units, price);
}

void cTradeMgr::RemoveStored(uint32_t goods, uint16_t units) { RemoveFromList(mStored, goods, units); }

// Offers

bool cTradeMgr::AddOffer(uint32_t goods, uint16_t units, uint16_t price) {
    const int32_t slot = FindGoodsSlot(goods);
    if (slot < 0 || mGoods[slot].enabled == 0) return false;
    // Adds to what is already on offer and sets one price for all of it: 10 units followed by 5
    // make 15, where SetOffer would end at 5.
    SetRow(kDealerList, static_cast<uint32_t>(slot), price, units);
    return true;
}

sOffer cTradeMgr::GetOffer(uint32_t goods) const {
    const int32_t slot = FindGoodsSlot(goods);
    if (slot < 0) return {};
    const sOfferRow& row = mRows[kGoodsCount + slot];
    return {row.units, row.price};
}

bool cTradeMgr::SetOffer(uint32_t goods, uint16_t units, uint16_t price) {
    const int32_t slot = FindGoodsSlot(goods);
    if (slot < 0 || mGoods[slot].enabled == 0) return false;
    sOfferRow& row = mRows[kGoodsCount + static_cast<uint32_t>(slot)];
    row.units = 0;
    SetRow(kDealerList, static_cast<uint32_t>(slot), price, units);
    return true;
}

void cTradeMgr::ClearOffers() {
    // Empties the player's rows as well, which loses no goods: OpenDeal refills them from the
    // carried list.
    for (sOfferRow& row : mRows) row.units = 0;
}

// History

void cTradeMgr::Confiscate() {
    uint64_t value = 0;
    // Valued at the average price held with the goods, not at current prices: 3 units at 50 and 2
    // at 200 make 550. The sum must be taken before the entries are cleared.
    for (const sTradeListEntry& entry : mCarried.entries) value += uint64_t{entry.units} * entry.averagePrice;
    AddDay32(kDayConfiscated, static_cast<int64_t>(value));
    GameStats().AddConfiscatedGoods(static_cast<uint32_t>(value));
    for (sTradeListEntry& entry : mCarried.entries) entry.units = entry.averagePrice = 0;
    mCarried.usedSpace = 0;
    SaveList(mCarried);
}

void cTradeMgr::ShiftHistory() {
    uint8_t* today = Day(0);
    // Each day moves up one place and the oldest falls off. The ranges overlap, so the copy starts
    // from the end; done from the front, it would repeat today over the whole history.
    std::copy_backward(today, Day(kHistoryDays - 1), Day(kHistoryDays));
    std::fill(today, today + kDayBytes, uint8_t{0});
}

void cTradeMgr::AddHandedOverValue(uint32_t goods, uint16_t units) {
    const int32_t slot = FindGoodsSlot(goods);
    if (slot < 0) return;
    // The average comes from the carried entry, so this must run before the goods are removed:
    // emptying the entry resets it to 0.
    AddDay32(kDayHandedOver, int64_t{units} * mCarried.entries[slot].averagePrice);
}

int32_t cTradeMgr::TotalConfiscated() const {
    int32_t total = 0;
    // Covers only the days still held; older amounts left with ShiftHistory.
    for (uint32_t day = 0; day < kHistoryDays; ++day) total += GetDay32(day, kDayConfiscated);
    return total;
}

int32_t cTradeMgr::TotalHandedOver() const {
    int32_t total = 0;
    for (uint32_t day = 0; day < kHistoryDays; ++day) total += GetDay32(day, kDayHandedOver);
    return total;
}

int32_t cTradeMgr::DaySpending(uint32_t day, uint32_t priceClass) const {
    if (day >= kHistoryDays || priceClass >= kPriceClasses) return 0;
    return GetDay32(day, kDaySpending + 4 * priceClass);
}

int32_t cTradeMgr::DayIncome(uint32_t day, uint32_t priceClass) const {
    if (day >= kHistoryDays || priceClass >= kPriceClasses) return 0;
    return GetDay32(day, kDayIncome + 4 * priceClass);
}

uint8_t cTradeMgr::DayUnits(uint32_t day, uint32_t priceClass) const {
    if (day >= kHistoryDays || priceClass >= kPriceClasses) return 0;
    return Day(day)[kDayUnits + priceClass];
}

int32_t cTradeMgr::DaySpendingTotal(uint32_t day) const {
    int32_t total = 0;
    for (uint32_t c = 0; c < kPriceClasses; ++c) total += DaySpending(day, c);
    return total;
}

int32_t cTradeMgr::DayIncomeTotal(uint32_t day) const {
    int32_t total = 0;
    for (uint32_t c = 0; c < kPriceClasses; ++c) total += DayIncome(day, c);
    return total;
}

// A cash balance, unlike the profit from RecordSale: buying 10 at 100 and selling 4 at 150 gives
// -400 here but a profit of 200.
int32_t cTradeMgr::DayBalance(uint32_t day) const { return DayIncomeTotal(day) - DaySpendingTotal(day); }

// Saved copies

void cTradeMgr::SaveList(const sTradeList& list) {
    uint8_t* saved = GetSaveScriptData() + list.savedCopy;
    for (const sTradeListEntry& entry : list.entries) {
        // Entries with zero units are written too, so goods that have run out overwrite their
        // former amount.
        WriteLittleEndian16(saved, mGoods[entry.goodsSlot].nameId);
        WriteLittleEndian16(saved + 2, entry.units);
        WriteLittleEndian16(saved + 4, entry.averagePrice);
        saved += kSavedEntryBytes;
    }
}

void cTradeMgr::SaveLists() {
    SaveList(mCarried);
    SaveList(mStored);
}

void cTradeMgr::RebuildLists() {
    RebuildList(mCarried);
    RebuildList(mStored);
}

void cTradeMgr::RebuildList(sTradeList& list) {
    list.usedSpace = 0;
    const uint8_t* saved = GetSaveScriptData() + list.savedCopy;
    for (uint32_t i = 0; i < progress::kSavedTradeEntries; ++i, saved += kSavedEntryBytes) {
        const uint16_t goods = ReadLittleEndian16(saved);
        const uint16_t units = ReadLittleEndian16(saved + 2);
        const int32_t slot = FindGoodsSlot(goods);
        // Matching by name id lets the saved order differ from the slot order. Used space is not
        // saved; Merge counts it again.
        if (goods == 0 || units == 0 || slot < 0) continue;
        Merge(list, static_cast<uint32_t>(slot), units, ReadLittleEndian16(saved + 4));
    }
}

// Dealer sites

int32_t cTradeMgr::GetDealerKind(int32_t site) {
    switch (site) {
        case 7: case 8: case 37: case 38: case 39: case 41: return 0;
        case 10: case 11: return 1;
        case 1: case 75: return 2;
        case 18: return 3;
        case 69: case 73: return 4;
        case 26: case 27: case 76: case 79: return 5;
        case 23: case 24: case 25: case 40: case 70: return 6;
        case 4: case 5: case 15: return 7;
        case 19: case 31: case 32: case 72: return 8;
        default: return kGenericDealer;
    }
}

std::string_view cTradeMgr::GetDealerKindBlock(int32_t kind) {
    if (kind < 0 || kind >= kDealerKinds) kind = kGenericDealer;
    return kDealerBlocks[static_cast<uint32_t>(kind)];
}

int32_t cTradeMgr::GetSiteDistrict(int32_t site) {
    // Sites count from 1 and the table from 0: site 1 gives 6, site 80 gives 11. The 0 for a site
    // out of range is also the table's value for sites 8 and 9.
    if (site < 1 || site > static_cast<int32_t>(kDealerSites)) return 0;
    return kSiteDistricts[static_cast<uint32_t>(site - 1)];
}

cTradeMgr& TradeMgr() { return gTradeMgr; }
