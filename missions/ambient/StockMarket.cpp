/*
 * Moves the prices of six traded goods on a timer and, around a deal, works out what a dealer
 * holds and what the player took. Setup fills the stock list from the trade economy and schedules
 * Update, which then keeps rescheduling itself. PrepareDeal must come before CloseDeal: it
 * snapshots the prices, fills the dealer stock and lists the quantities offered, and CloseDeal
 * subtracts what is left, empties the stock and puts the prices back. Tips live in the progress
 * record and are looked up by site, while mRecent carries a dealer's goods from one deal to the
 * next.
 */
#include "missions/ambient/StockMarket.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstddef>

#include "engine/core/ProgressRecord.h"
#include "engine/core/RandomInt.h"
#include "engine/core/TradeMgr.h"
#include "engine/core/Zones.h"
#include "missions/ambient/AmbDealerHandler.h"
#include "script/runtime/HUDText.h"
#include "script/runtime/MissionControlCommands.h"
#include "script/runtime/MissionEnd.h"
#include "script/runtime/ScriptPlayer.h"
#include "script/runtime/TradeCommands.h"

namespace {

// One whole unit in fixed point with 12 fraction bits; the shift by 12 in DistanceInUnits relies
// on the same scale.
constexpr int32_t kUnit = 4096;
constexpr int32_t kNoPrice = -1;
constexpr int32_t kMarketReach = 500;
constexpr int32_t kSupplyRecords = 99;
constexpr int32_t kMaxMarketQuantity = 100;
// Exclusive for RandomInt, so a drawn tip site is 0..79. Site 80, the one with its own stock, lies
// outside and cannot be named by a tip.
constexpr int32_t kTipSiteBound = 80;
constexpr int32_t kLastTipSite = 79;
constexpr int32_t kObjectiveFrames = 210;
constexpr uint16_t kBustObjective = 1008;
constexpr int32_t kBustWantedLevel = 2;
constexpr int32_t kTipSubject = 1485;
constexpr int32_t kDealerSender = 1015;
constexpr int32_t kTipDaysLeast = 2;
// Exclusive as well: a tip is given 2 or 3 days.
constexpr int32_t kTipDaysBound = 4;
constexpr int32_t kResetChance = 100;
constexpr int32_t kMoveChance = 10;

constexpr sFixedVector Units(int32_t x, int32_t y) { return {x * kUnit, y * kUnit, 0}; }

// clang-format off
constexpr std::array<sStockMarketEvent, cStockMarket::kEventCount> kEvents{{
    {0,  1102, 1102, Units(-1869, 1154), Units(487, -1141)},
    {3,  1100, 1106, Units(-24, -1286),  {}},
    {5,  1106, 1100, Units(1094, 438),   {}},
    {7,  1102, 1100, Units(182, 492),    {}},
    {11, 1100, 1106, Units(-1519, -898), {}},
    {12, 1104, 1102, Units(298, 1677),   {}},
    {8,  1106, 1100, Units(-1297, 1139), Units(-493, 1179)},
    {15, 1096, 1098, Units(544, -486),   {}},
    {19, 1098, 1104, Units(-1219, -1073), Units(377, -61)},
}};
// clang-format on

struct sPriceStep {
    int32_t low;
    int32_t bound;
};
// RandomInt's upper bound is exclusive: -2..+1, -5..+14, -1..+24.
constexpr std::array<sPriceStep, 3> kSteps{{{-2, 2}, {-5, 15}, {-1, 25}}};
// Half-width of the random shift per price class. With the exclusive upper bound, 5 draws -5..+4,
// and since StockBaseGoods subtracts the draw, the price moves by -4..+5.
constexpr std::array<int32_t, 3> kJitter{5, 20, 50};
constexpr std::array<int32_t, 3> kCutBound{5, 20, 100};

// One row per gang. The values lie six apart, which leaves room for three buy-low bodies at +0..+2
// and three sell-high bodies at +3..+5 without running into another gang's.
constexpr std::array<int32_t, 10> kBuyLowMail{1345, 1363, 1357, 1333, 1351, 1375, 1381, 1339, 1369, 1327};
constexpr int32_t kSellHighMailOffset = 3;

cStockMarket* gCurrentMarket = nullptr;
cStockMarketRecord gRestingRecord;

// Guards the three-entry tables above; ClassOf answers -1 for goods that are not listed, which
// must not become an index.
bool IsClass(int32_t priceClass) { return priceClass >= 0 && priceClass < 3; }
bool IsOrigin(const sFixedVector& p) { return p.x == 0 && p.y == 0 && p.z == 0; }

// Whole units: the raw 3D distance shifted down.
int32_t DistanceInUnits(const sFixedVector& a, const sFixedVector& b) {
    // The subtraction is done in 64 bits because two 32-bit coordinates far apart could overflow
    // an int32_t.
    const int64_t dx = int64_t{a.x} - b.x;
    const int64_t dy = int64_t{a.y} - b.y;
    const int64_t dz = int64_t{a.z} - b.z;
    const auto raw = static_cast<int64_t>(std::sqrt(static_cast<double>(dx * dx + dy * dy + dz * dz)));
    // Rounds down: offsets of 3 and 4 units give a raw length of 20480, which is 5, and a raw
    // 10240 gives 2. The cap keeps the narrowing cast in range.
    return static_cast<int32_t>(std::min<int64_t>(raw >> 12, INT32_MAX));
}

// Cuts, discounts and random shifts can take a cheap price to zero or below, so dealer prices pass
// through here before they are stored.
int32_t AtLeastOne(int32_t price) { return std::max(price, 1); }

void RefreshDealerMarkersIfAny() {
    if (cAmbDealerHandler* handler = AmbDealerHandler()) handler->RefreshMarkers();
}

int32_t DealerQuantity(int32_t goods) {
    int32_t quantity = 0;
    int32_t price = 0;
    GetDealerStock(goods, quantity, price);
    return quantity;
}

}  // namespace

// --- the arithmetic ----------------------------------------------------------

int32_t PackageDiscount(int32_t packages) {
    const int64_t n = std::clamp(packages, 0, 100);
    // Works out to n * 20.48 rounded down: 1 package gives 20, 50 give 1024 and 100 give 2048. The
    // clamp above keeps the discount at half or less whatever count comes in.
    return static_cast<int32_t>(((n << 44) / 409600) >> 21);
}

int32_t DiscountedPrice(int32_t price, int32_t discount) {
    // The product is taken in 64 bits and its fraction dropped, so small discounts vanish on cheap
    // goods: price 100 at 1024 becomes 75, but price 80 at 20 stays 80.
    return price - static_cast<int32_t>((int64_t{price} * discount) >> 12);
}

bool IsInPriceBand(int32_t priceClass, int32_t price) {
    switch (priceClass) {
        case 0: return price >= 8 && price <= 100;
        case 1: return price >= 150 && price <= 500;
        case 2: return price >= 600 && price <= 1000;
        default: return false;
    }
}

int32_t DrawClassCut(int32_t priceClass) {
    if (!IsClass(priceClass)) return 0;
    return RandomInt(1, kCutBound[static_cast<size_t>(priceClass)]);
}

int32_t BustChanceDivisor(int32_t sellBackTotal) {
    if (sellBackTotal < 100) return 50;
    if (sellBackTotal < 500) return 25;
    return 3;
}

int32_t DealerTipMailBase(int32_t gang, bool sellHigh) {
    // The clamp keeps the row inside the ten-entry table for any gang number.
    const auto row = static_cast<size_t>(std::clamp(gang, 0, 9));
    return kBuyLowMail[row] + (sellHigh ? kSellHighMailOffset : 0);
}

// For the three classes the result falls outside the normal band, so a tip beats any ordinary
// price. Selling high gives 103..107, 525..624 or 1050..1549; buying low gives 1..5, 26..125 or
// 101..550.
int32_t DrawTipPrice(int32_t priceClass, int32_t price, bool sellHigh) {
    if (sellHigh) {
        switch (priceClass) {
            case 0: return 100 + RandomInt(3, 8);
            case 1: return 500 + RandomInt(25, 125);
            case 2: return 1000 + RandomInt(50, 500);
            default: return price;
        }
    }
    switch (priceClass) {
        case 0: return AtLeastOne(8 - RandomInt(3, 8));
        case 1: return AtLeastOne(150 - RandomInt(25, 125));
        case 2: return AtLeastOne(600 - RandomInt(50, 500));
        default: return AtLeastOne(price);
    }
}

// The site byte comes from the save: a byte above the last tip site names
// no site, so it never reaches the site table.
int32_t TipSite(const sDealerTip& tip) { return tip.dealerSite <= kLastTipSite ? tip.dealerSite : -1; }

int32_t FindSiteTip(int32_t site) {
    // Without this test a site of -1 would match every tip whose byte names no site, since TipSite
    // answers -1 for those too.
    if (site < 0) return -1;
    const uint32_t count = GetDealerTipCount();
    for (uint32_t n = 0; n < count; ++n) {
        if (TipSite(cProgressRecord::GetDealerTip(n)) == site) return static_cast<int32_t>(n);
    }
    return -1;
}

// --- the market ----------------------------------------------------------------

cStockMarket::cStockMarket() {
    if (gCurrentMarket == nullptr) gCurrentMarket = this;
}

cStockMarket::~cStockMarket() {
    // Only the market being answered clears the pointer; destroying a second one leaves the first
    // in place.
    if (gCurrentMarket == this) gCurrentMarket = nullptr;
}

void cStockMarket::Setup() {
    // A start begins the market over: the updates of an earlier one must
    // not begin before this one's delay.
    ClearCallbacks();
    // AddStocks appends behind this count, so it must be zero first or a second Setup would keep
    // the old entries and prices.
    mStockCount = 0;
    mFrozen = 0;
    SetTipIndex(kNoTip);
    mTipTimer = RandomInt(kTipTimerLeast, kTipTimerBound);
    mTipTextMemory = 0;
    SetTradeMarketFlag(kTradeMarketValue);
    AddStocks();
    mEvents = kEvents;
    for (sRecentDealer& slot : mRecent) slot = sRecentDealer{};
    WaitFrames(kStartDelayFrames, MakeCallback(MVK_SCRIPT_FN(cStockMarket::Update)));
}

void cStockMarket::AddStocks() {
    constexpr std::array<int32_t, kCommodityCount> kClasses{0, 0, 1, 1, 2, 2};
    for (size_t n = 0; n < kGoods.size() && mStockCount < static_cast<int32_t>(kCommodityCount); ++n) {
        sStockEntry& entry = mStocks[static_cast<size_t>(mStockCount)];
        entry.goods = kGoods[n];
        // Goods come in pairs of one class, so indices 0 and 1 are class 0, 2 and 3 class 1, 4 and
        // 5 class 2. StockBaseGoods and MarkGoodsBought depend on this order.
        entry.priceClass = kClasses[n];
        entry.spare = 0;
        entry.price = GetGoodsPrice(kGoods[n]);
        entry.flag = 0;
        mStartingPrices[static_cast<size_t>(mStockCount)] = entry.price;
        ++mStockCount;
    }
}

void cStockMarket::SetPrice(int32_t stock, int32_t price) {
    if (stock < 0 || stock >= mStockCount) return;
    sStockEntry& entry = mStocks[static_cast<size_t>(stock)];
    // A price outside the band is dropped, not clamped. Class 2 goods at 990 that draw +20 stay at
    // 990, so near an edge some moves have no effect.
    if (!IsInPriceBand(entry.priceClass, price)) return;
    entry.price = price;
    SetGoodsPrice(entry.goods, price);
}

int32_t cStockMarket::FindStock(int32_t goods) const {
    for (int32_t n = 0; n < mStockCount; ++n) {
        if (mStocks[static_cast<size_t>(n)].goods == goods) return n;
    }
    return -1;
}

int32_t cStockMarket::CurrentPriceOf(int32_t goods) const {
    const int32_t stock = FindStock(goods);
    return stock < 0 ? kNoPrice : mStocks[static_cast<size_t>(stock)].price;
}

int32_t cStockMarket::ClassOf(int32_t goods) const {
    const int32_t stock = FindStock(goods);
    return stock < 0 ? -1 : mStocks[static_cast<size_t>(stock)].priceClass;
}

void cStockMarket::Update() {
    ClearCallbacks();
    EnterState(MVK_SCRIPT_FN(cStockMarket::Update).name);
    // Until this condition holds, the state only polls every 90 frames: no price moves, no tip is
    // made and no slot ages.
    if (!HasMission947BeenReached()) {
        WaitFrames(kStartDelayFrames, MakeCallback(MVK_SCRIPT_FN(cStockMarket::Update)));
        return;
    }
    if (mFrozen == 0) {
        // One update in 100 takes the reset branch below; in the others each goods has its own 1
        // in 10 chance to move.
        if (RandomInt(0, kResetChance) != 0) {
            for (int32_t n = 0; n < mStockCount; ++n) {
                const sStockEntry& entry = mStocks[static_cast<size_t>(n)];
                if (RandomInt(0, kMoveChance) != 0 || !IsClass(entry.priceClass)) continue;
                const sPriceStep& step = kSteps[static_cast<size_t>(entry.priceClass)];
                SetPrice(n, entry.price + RandomInt(step.low, step.bound));
            }
        } else {
            for (int32_t n = 0; n < mStockCount; ++n) {
                // Two steps on purpose: the price first returns to its starting value, then shifts
                // by -5..+4. If the shifted price is out of band, SetPrice drops it and the
                // starting price stands. PrepareDeal overwrites the starting prices, so after a
                // deal this returns to the prices of that moment.
                SetPrice(n, mStartingPrices[static_cast<size_t>(n)]);
                SetPrice(n, mStocks[static_cast<size_t>(n)].price + RandomInt(-5, 5));
            }
        }
    }
    if (!IsMissionRunning()) {
        // The timer stands still during a mission. Once at 0 it waits there until there is room
        // for a tip, and it is drawn anew even if MakeTip adds none.
        if (HasDealerTipRoom() && mTipTimer == 0) {
            MakeTip(true, -1);
            mTipTimer = RandomInt(kTipTimerLeast, kTipTimerBound);
        }
        if (mTipTimer > 0) --mTipTimer;
    }
    for (sRecentDealer& slot : mRecent) {
        if (slot.site == sRecentDealer::kNoSite) continue;
        // The age is raised before the test, so a slot empties on the 211th update after its last
        // use, about 12660 frames at 60 per update. Assigning a fresh value also zeroes itemCount,
        // which RecordDealerItem counts on when it takes a free slot.
        if (++slot.age >= kSlotLife) slot = sRecentDealer{};
    }
    WaitFrames(kUpdateFrames, MakeCallback(MVK_SCRIPT_FN(cStockMarket::Update)));
}

// --- the dealer's deal ---------------------------------------------------------

void cStockMarket::PrepareDeal(int32_t site) {
    const int32_t discount = PackageDiscount(static_cast<int32_t>(cProgressRecord::CountPackageBits()));
    ResetDealerStock();
    for (int32_t n = 0; n < mStockCount; ++n) {
        // CloseDeal restores from this snapshot. It has to be taken before any stocking, because
        // StockMarketGoodsB raises prices in the trade economy.
        mStartingPrices[static_cast<size_t>(n)] = mStocks[static_cast<size_t>(n)].price;
    }
    // A visit to a site without a tip has a 1 in 5 chance of making one. MakeTip may pick another
    // site or add nothing, so the site is searched again below.
    if (site != kSiteWithOwnStock && FindSiteTip(site) < 0 && HasDealerTipRoom() && RandomInt(0, 5) == 0) {
        MakeTip(false, site);
    }
    const int32_t tip = FindSiteTip(site);
    // Must be set before StockBaseGoods, which reads the tip in force to decide what to stock.
    SetTipIndex(tip);
    if (tip >= 0) {
        const sDealerTip saved = cProgressRecord::GetDealerTip(static_cast<uint32_t>(tip));
        // The tip stays, now plain.
        if (saved.mails != 0 && saved.byte10 == 0) cProgressRecord::RemoveDealerTipEmail(static_cast<uint32_t>(tip));
    }

    auto remembered = std::find_if(mRecent.begin(), mRecent.end(), [site](const sRecentDealer& s) {
        return s.site == site;
    });
    // A remembered dealer gets the saved quantities and prices back and draws nothing new. Goods
    // that had run out are skipped and so remain sold out while the slot lives.
    if (remembered != mRecent.end()) {
        remembered->age = 0;
        for (int32_t n = 0; n < remembered->itemCount; ++n) {
            const auto i = static_cast<size_t>(n);
            if (remembered->itemQuantity[i] == 0) continue;
            SetDealerStock(remembered->itemGoods[i], remembered->itemQuantity[i], remembered->itemPrice[i]);
        }
    } else {
        for (uint32_t slot = 0; slot < cTradeMgr::kGoodsCount; ++slot) {
            // Claims a slot and lists the goods with zeros; RefreshRecentDealer fills in the real
            // figures once the stocking is done. If no slot can be claimed, the deal still works
            // but is not remembered.
            RecordDealerItem(site, TradeMgr().GetGoods(slot).nameId, 0, 0);
        }
        if (site == kSiteWithOwnStock) {
            for (const int32_t goods : kGoods) {
                SetDealerStock(goods, RandomInt(5, 20), AtLeastOne(DiscountedPrice(CurrentPriceOf(goods), discount)));
            }
        } else {
            int32_t stocked = 0;
            StockFromMarkets(stocked);
            StockBaseGoods(site, stocked);
        }
    }
    RefreshRecentDealer(site);
    // Comes last, since it records the final stock as the baseline that CloseDeal subtracts from.
    RebuildDealList();
}

void cStockMarket::StockFromMarkets(int32_t& stocked) {
    const int32_t discount = PackageDiscount(static_cast<int32_t>(cProgressRecord::CountPackageBits()));
    const sFixedVector player = GetScriptPlayer(0).GetPosition();
    int32_t nearest = -1;
    int32_t nearestDistance = INT32_MAX;
    int32_t second = -1;
    int32_t secondDistance = INT32_MAX;
    for (int32_t m = 0; m < static_cast<int32_t>(kEventCount); ++m) {
        const sStockMarketEvent& market = mEvents[static_cast<size_t>(m)];
        for (const sFixedVector* point : {&market.firstPoint, &market.secondPoint}) {
            // A market with a single point leaves the other at zero; without this test a player
            // near the map's origin would seem close to it.
            if (IsOrigin(*point)) continue;
            const int32_t d = DistanceInUnits(player, *point);
            // A point beyond 500 units is ignored, so a distance handed on is 0..500 and the
            // division in StockMarketGoodsA gives at least 1 when it is not 0.
            if (d > kMarketReach || d >= nearestDistance) continue;
            second = nearest;
            secondDistance = nearestDistance;
            nearest = m;
            nearestDistance = d;
        }
    }
    for (const auto& [market, distance] : {std::pair{nearest, nearestDistance}, std::pair{second, secondDistance}}) {
        if (market < 0) continue;
        const sStockMarketEvent& at = mEvents[static_cast<size_t>(market)];
        StockMarketGoodsA(at.firstCommodity, distance, discount, stocked);
        StockMarketGoodsB(at.secondCommodity, discount, stocked);
    }
}

void cStockMarket::StockMarketGoodsA(uint32_t goodsId, int32_t distance, int32_t discount, int32_t& stocked) {
    const auto goods = static_cast<int32_t>(goodsId);
    int32_t price = CurrentPriceOf(goods);
    const int32_t priceClass = ClassOf(goods);
    // Nearer markets supply more, in whole steps: distance 300 gives 1 * 5..14, distance 120 gives
    // 4 * 5..14, or 20..56. Distance 0 takes the factor 0, which avoids dividing by zero.
    const int32_t base = (distance == 0 ? 0 : kMarketReach / distance) * RandomInt(5, 15);
    int32_t quantity = base;
    for (int32_t record = 0; record < kSupplyRecords; ++record) {
        uint32_t item = 0;
        uint32_t amount = 0;
        if (!GetMissionEntryCost(record, item, amount)) continue;
        // The first record for these goods with an amount above base is added to it: base 20 and
        // amount 60 make 80. Smaller amounts are passed over and the search goes on.
        if (item == goodsId && static_cast<int64_t>(amount) > base) {
            quantity = static_cast<int32_t>(std::min<int64_t>(int64_t{base} + amount, INT32_MAX));
            break;
        }
    }
    // Reached with 0 only at distance 0 and with no matching record; stocked then stays as it was.
    if (quantity == 0) return;
    // A quantity above 100 is redrawn as 80..97, so distance 10, where base is at least 250, ends
    // there.
    if (quantity > kMaxMarketQuantity) quantity = RandomInt(80, 98);
    price = DiscountedPrice(price, discount) - DrawClassCut(priceClass);
    SetDealerStock(goods, quantity, AtLeastOne(price));
    stocked = 1;
}

void cStockMarket::StockMarketGoodsB(uint32_t goodsId, int32_t discount, int32_t& stocked) {
    const auto goods = static_cast<int32_t>(goodsId);
    const int32_t priceClass = ClassOf(goods);
    int32_t price = CurrentPriceOf(goods) + RandomInt(5, 20);
    // Raises only the trade economy's price; the stock entry keeps the old one. The raise lasts
    // until RestoreStartingPrices, and CloseDeal values these goods at the raised price.
    SetGoodsPrice(goods, price);
    price += DrawClassCut(priceClass);
    int32_t held = 0;
    int32_t heldPrice = 0;
    GetDealerStock(goods, held, heldPrice);
    // Goods already on offer, for instance from the nearer market, keep their quantity and only
    // become dearer. Otherwise a small lot of 3..5 is added with the discount and a class cut
    // taken off.
    if (held > 0) {
        SetDealerStock(goods, held, AtLeastOne(price + RandomInt(5, 20)));
    } else {
        const int32_t quantity = RandomInt(3, 6);
        price = DiscountedPrice(price, discount) - DrawClassCut(priceClass);
        SetDealerStock(goods, quantity, AtLeastOne(price));
    }
    stocked = 1;
}

void cStockMarket::StockBaseGoods(int32_t site, int32_t stocked) {
    const int32_t tip = TipIndex();
    // Picks which of the first two goods is guaranteed. With neither a tip nor market goods, v is
    // 0 or 1 and at least one of them ends up in stock; with -1 both are left to their 1 in 4
    // chances.
    const int32_t v = (tip >= 0 || stocked != 0) ? -1 : RandomInt(0, 2);
    const auto put = [this](int32_t stock) {
        const sStockEntry& entry = mStocks[static_cast<size_t>(stock)];
        const int32_t jitter = IsClass(entry.priceClass) ? kJitter[static_cast<size_t>(entry.priceClass)] : 0;
        const int32_t quantity = RandomInt(3, 20);
        const int32_t price = entry.price - (jitter == 0 ? 0 : RandomInt(-jitter, jitter));
        SetDealerStock(entry.goods, quantity, AtLeastOne(price));
    };
    bool putFirst = false;
    if (mStockCount > 0 && DealerQuantity(mStocks[0].goods) == 0) {
        const bool chance = RandomInt(0, 3) == 0;
        if (chance || v == 0) {
            put(0);
            putFirst = true;
        }
    }
    if (mStockCount > 1 && DealerQuantity(mStocks[1].goods) == 0) {
        const bool chance = RandomInt(0, 3) == 0;
        // If v is 1 but the first goods were put by chance, the guarantee is already met and the
        // second has only its own chance.
        if (chance || (v == 1 && !putFirst)) put(1);
    }
    if (tip >= 0) {
        const sDealerTip saved = cProgressRecord::GetDealerTip(static_cast<uint32_t>(tip));
        // A tip that names this site and has active at 0 is honoured here: the dealer holds 8..14
        // of its goods at the price the tip gave.
        if (saved.active == 0 && TipSite(saved) == site) {
            SetDealerStock(saved.goodsNameId, RandomInt(8, 15), AtLeastOne(saved.price));
        }
    }
}

void cStockMarket::RebuildDealList() {
    // Starts a new account: the total is cleared, and goods absent from the dealer's stock are
    // left out, so CloseDeal does not count them.
    mSellBackTotal = 0;
    mDealCount = 0;
    for (int32_t n = 0; n < mStockCount && mDealCount < kMaxDealItems; ++n) {
        const int32_t goods = mStocks[static_cast<size_t>(n)].goods;
        const int32_t quantity = DealerQuantity(goods);
        if (quantity <= 0) continue;
        mDealGoods[static_cast<size_t>(mDealCount)] = goods;
        mDealQuantities[static_cast<size_t>(mDealCount)] = quantity;
        ++mDealCount;
    }
}

bool cStockMarket::CloseDeal(int32_t site) {
    for (int32_t n = 0; n < mDealCount; ++n) {
        const auto i = static_cast<size_t>(n);
        if (mDealQuantities[i] < 1) continue;
        const int32_t taken = mDealQuantities[i] - DealerQuantity(mDealGoods[i]);
        // From here on the array holds what was taken instead of what was offered. MarkGoodsBought
        // reads it in that sense, and a second CloseDeal without a new PrepareDeal would subtract
        // from the wrong figures.
        mDealQuantities[i] = taken;
        // With 10 offered, 4 left and a price of 50, 6 * 50 adds 300. If the dealer ends with more
        // than was offered, taken is negative and lowers the total. The sum is formed in 64 bits
        // and clamped to fit the field.
        const int64_t total = int64_t{mSellBackTotal} + int64_t{taken} * GetGoodsPrice(mDealGoods[i]);
        mSellBackTotal = static_cast<int32_t>(std::clamp<int64_t>(total, INT32_MIN, INT32_MAX));
    }
    MarkGoodsBought();
    // This order matters: the slot copies the remaining stock before it is reset, and prices are
    // restored only after the total above has used them.
    RefreshRecentDealer(site);
    ResetDealerStock();
    RestoreStartingPrices();
    if (mSellBackTotal <= 0) return false;
    // A total of 300 has divisor 25, so the police come in 1 deal of 25; from 500 upward it is 1
    // in 3.
    if (RandomInt(0, BustChanceDivisor(mSellBackTotal)) != 0) return false;
    GetScriptPlayer(0).SetWantedLevel(kBustWantedLevel, false, false, true);
    PrintObjective(kBustObjective, kObjectiveFrames, false);
    return true;
}

void cStockMarket::RestoreStartingPrices() {
    for (int32_t n = 0; n < mStockCount; ++n) {
        sStockEntry& entry = mStocks[static_cast<size_t>(n)];
        const int32_t start = mStartingPrices[static_cast<size_t>(n)];
        // A starting price the market moved out of its band stays out.
        if (!IsInPriceBand(entry.priceClass, start)) continue;
        entry.price = start;
        SetGoodsPrice(entry.goods, start);
    }
}

void cStockMarket::MarkGoodsBought() {
    for (int32_t n = 0; n < mDealCount; ++n) {
        const auto i = static_cast<size_t>(n);
        if (mDealQuantities[i] < 1) continue;
        const int32_t stock = FindStock(mDealGoods[i]);
        // The network value is kept by stock list index, not by goods id, which lets the loop
        // below find pairs as 2n and 2n + 1.
        if (stock >= 0) cProgressRecord::SetDealerNetworkValue(static_cast<uint32_t>(stock), 1);
    }
    for (uint32_t milestone = 0; milestone < 3; ++milestone) {
        if (cProgressRecord::GetTradeFlag(milestone) != 0) continue;
        // A milestone needs both goods of one class bought, in the same deal or in different ones,
        // because the values are kept in the progress record.
        if (cProgressRecord::GetDealerNetworkValue(2 * milestone) == 0 ||
            cProgressRecord::GetDealerNetworkValue(2 * milestone + 1) == 0) {
            continue;
        }
        // The trade flag shows its help text (1179 + n) as it is set.
        cProgressRecord::SetTradeFlag(milestone, 1);
    }
}

void cStockMarket::MakeTip(bool fromDealer, int32_t site) {
    int32_t s = RandomInt(0, kTipSiteBound);
    auto zone = static_cast<int32_t>(NavigationZones().GetTextAtPoint(DealerSitePoint(s)));
    if (mStockCount <= 0) return;
    const sStockEntry& stock = mStocks[static_cast<size_t>(RandomInt(0, mStockCount))];
    const int32_t days = RandomInt(kTipDaysLeast, kTipDaysBound);
    // A valid site given by the caller is used half the time; otherwise the random site stands.
    // The zone is looked up again so that the text names the area of the site finally chosen.
    if (site >= 0 && site <= kLastTipSite && RandomInt(0, 2) == 0) {
        s = site;
        zone = static_cast<int32_t>(NavigationZones().GetTextAtPoint(DealerSitePoint(s)));
    }
    // Keeps a site to one tip, which suits FindSiteTip, since it returns only the first match.
    if (FindSiteTip(s) >= 0) return;
    const bool sellHigh = RandomInt(0, 2) == 0;
    const uint32_t before = GetDealerTipCount();
    // A mail that cannot be stored would leave the tip marked as mailed with
    // no mail, and the count of mailed tips would then name another
    // dealer's mail: with the mail store full the tip comes plain.
    const bool mail = fromDealer && cProgressRecord::GetEmailCount() < progress::kMaxEmails;
    if (mail) {
        int32_t t = RandomInt(0, 3);
        // Avoids sending the same wording twice running: drawing 2 after a 2 gives 0.
        if (t == mTipTextMemory) t = (t + 1) % 3;
        mTipTextMemory = t;
        // For gang row 0, selling high with t at 1, the body is 1345 + 3 + 1 = 1349.
        const int32_t body = t + DealerTipMailBase(DealerSiteRow(s).gang, sellHigh);
        AddDealerTipEmail(kDealerSender + s, kTipSubject, body, stock.goods, zone, sellHigh ? 1 : 0, days);
    } else {
        const bool atSite = s == site;
        // Four groups of five texts, 1159..1178, chosen by whether the tip is about this very site
        // and whether it says to sell or buy.
        const int32_t first = atSite ? (sellHigh ? 1159 : 1164) : (sellHigh ? 1169 : 1174);
        MakeDealerTipText(RandomInt(0, 5) + first, stock.goods, zone, sellHigh ? 1 : 0, days);
    }
    const uint32_t count = GetDealerTipCount();
    // The calls above report no result here, so a grown count is the sign that a tip was stored,
    // and the last entry is taken as the new one.
    if (count <= before) return;
    sDealerTip tip = cProgressRecord::GetDealerTip(count - 1);
    tip.price = static_cast<uint16_t>(std::clamp(DrawTipPrice(stock.priceClass, stock.price, sellHigh), 0, 0xFFFF));
    tip.dealerSite = static_cast<uint8_t>(s);
    // tip is a local copy; price and site reach the progress record only through this write.
    cProgressRecord::SetDealerTip(count - 1, tip);
    RefreshDealerMarkersIfAny();
}

void cStockMarket::RecordDealerItem(int32_t site, int32_t goods, int32_t quantity, int32_t price) {
    // Looks for a slot in three steps: the site's own, then a free one, then the oldest with an
    // age of at least 1.
    sRecentDealer* slot = nullptr;
    for (sRecentDealer& s : mRecent) {
        if (s.site == site) {
            slot = &s;
            break;
        }
    }
    if (slot == nullptr) {
        for (sRecentDealer& s : mRecent) {
            if (s.site == sRecentDealer::kNoSite) {
                slot = &s;
                break;
            }
        }
    }
    if (slot == nullptr) {
        for (sRecentDealer& s : mRecent) {
            if (s.age >= 1 && (slot == nullptr || s.age > slot->age)) slot = &s;
        }
        // Slots of age 0 were used since the last update and are not displaced. If all five are,
        // the item is not recorded.
        if (slot == nullptr) return;
        // The displaced dealer's list must be emptied, or the new goods would be appended to it
        // under the new site.
        slot->itemCount = 0;
        slot->age = 0;
    }
    if (slot->itemCount >= sRecentDealer::kMaxItems) return;
    const auto i = static_cast<size_t>(slot->itemCount);
    slot->itemGoods[i] = goods;
    slot->itemQuantity[i] = quantity;
    slot->itemPrice[i] = price;
    slot->site = site;
    ++slot->itemCount;
    slot->age = 0;
}

void cStockMarket::RefreshRecentDealer(int32_t site) {
    int32_t tip = FindSiteTip(site);
    auto slot = std::find_if(mRecent.begin(), mRecent.end(), [site](const sRecentDealer& s) { return s.site == site; });
    if (slot == mRecent.end()) return;
    // Any deal with the dealer, at its start and its end, renews the slot's full lifetime.
    slot->age = 0;
    for (int32_t n = 0; n < slot->itemCount; ++n) {
        const auto i = static_cast<size_t>(n);
        // Quantity and price are overwritten in place with the dealer's current stock, so this
        // must run while that stock is still filled.
        GetDealerStock(slot->itemGoods[i], slot->itemQuantity[i], slot->itemPrice[i]);
        // Goods that have run out use up a matching tip, provided its active is 0 and it names the
        // same goods.
        if (tip < 0 || slot->itemQuantity[i] != 0) continue;
        const sDealerTip saved = cProgressRecord::GetDealerTip(static_cast<uint32_t>(tip));
        if (saved.active != 0 || saved.goodsNameId != slot->itemGoods[i]) continue;
        cProgressRecord::RemoveDealerTipAt(static_cast<uint32_t>(tip), true);
        // The tip in force must not go on naming the entry that took the
        // removed one's place.
        if (TipIndex() == tip) {
            SetTipIndex(kNoTip);
        } else if (TipIndex() > tip) {
            // Removing an entry moves later ones down by one: with entry 1 removed, a tip in force
            // at 2 is now at 1.
            SetTipIndex(TipIndex() - 1);
        }
        RefreshDealerMarkersIfAny();
        // The index no longer refers to this site's tip, so the remaining items are only
        // refreshed.
        tip = -1;
    }
}

// What is set on the resting record is not carried into a market made later, and a reference kept
// from here does not follow the switch, so ask again at each use.
cStockMarketRecord& StockMarket() {
    if (gCurrentMarket != nullptr) return *gCurrentMarket;
    return gRestingRecord;
}

cStockMarket* RunningStockMarket() { return gCurrentMarket; }
