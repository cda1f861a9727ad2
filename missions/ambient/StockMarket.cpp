#include "missions/ambient/StockMarket.h"

#include "engine/core/RandomInt.h"
#include "script/runtime/TradeCommands.h"

namespace {

constexpr int32_t kUnit = 4096;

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

cStockMarket* gCurrentMarket = nullptr;
cStockMarketRecord gRestingRecord;

}  // namespace

cStockMarket::cStockMarket() {
    if (gCurrentMarket == nullptr) gCurrentMarket = this;
}

cStockMarket::~cStockMarket() {
    if (gCurrentMarket == this) gCurrentMarket = nullptr;
}

void cStockMarket::Setup() {
    // A set-up starts the market over: the updates of an earlier one must
    // not begin before this one's delay.
    ClearCallbacks();
    mCommodityCount = 0;
    mHold = 0;
    mEventWord = kNoEvent;
    // RandomInt draws below its upper bound: 171 lets 170 come up.
    mCountdown = RandomInt(kFirstCountdownLeast, kFirstCountdownMost + 1);
    mRunWord = 0;
    SetTradeMarketFlag(kTradeMarketValue);
    BuildCommodities();
    mEvents = kEvents;
    mEventTableWord = 0;
    WaitFrames(kUpdateDelayFrames, MakeCallback(MVK_SCRIPT_FN(cStockMarket::Update)));
}

void cStockMarket::Update() {
    ClearCallbacks();
    EnterState(MVK_SCRIPT_FN(cStockMarket::Update).name);
}

void cStockMarket::BuildCommodities() {
    for (const uint32_t textId : kCommodityTexts) {
        mCommodities[mCommodityCount] = sStockCommodity{textId};
        ++mCommodityCount;
    }
}

cStockMarketRecord& StockMarket() {
    if (gCurrentMarket != nullptr) return *gCurrentMarket;
    return gRestingRecord;
}
