#pragma once
// The stock market world object of the ambient scripts: a script process
// of the main script that moves the six commodities' prices and raises
// market events at fixed places of the city. What exists so far is its
// world-start set-up (the commodity records, the nine event records and
// the countdown to the first event), the dealer tip in force, which the
// trade manager reads when a deal opens, and the word of its market record
// that the scripts set. Its running state comes with the ambient scripts.

#include <array>
#include <cstdint>

#include "engine/core/MarketTip.h"
#include "engine/foundation/FixedMath.h"
#include "script/runtime/ScriptProcess.h"

// One of the six commodities the market trades, by the text id of its name.
struct sStockCommodity {
    uint32_t textId = 0;
};

// A market event: which commodities it moves and where it happens. A
// second point of all zeros means the event has one place only.
struct sStockMarketEvent {
    uint32_t index = 0;
    uint32_t firstCommodity = 0;
    uint32_t secondCommodity = 0;
    sFixedVector firstPoint{};
    sFixedVector secondPoint{};
};

// The market's record that the rest of the game reads and the scripts
// set: the dealer tip in force and the market word.
class cStockMarketRecord {
public:
    static constexpr int32_t kNoTip = kNoMarketTip;

    // Index into the progress record's dealer tips; kNoTip when none. The
    // dealer network sets it.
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
    static constexpr int32_t kNoEvent = -1;
    static constexpr uint32_t kCommodityCount = 6;
    static constexpr uint32_t kEventCount = 9;
    // The first market event comes this many of the market's updates after
    // a set-up, drawn anew at every set-up.
    static constexpr int32_t kFirstCountdownLeast = 80;
    static constexpr int32_t kFirstCountdownMost = 170;
    static constexpr int32_t kUpdateDelayFrames = 90;
    // What a set-up gives the trade manager's market flag.
    static constexpr int32_t kTradeMarketValue = 50;
    static constexpr std::array<uint32_t, kCommodityCount> kCommodityTexts{1096, 1098, 1100, 1102, 1104, 1106};

    // The first market made while none lives is the one StockMarket
    // answers, until it is destroyed.
    cStockMarket();
    ~cStockMarket() override;
    cStockMarket(const cStockMarket&) = delete;
    cStockMarket& operator=(const cStockMarket&) = delete;

    // The world start's reset of the market: prices held still no more, no
    // event running, a new countdown, the trade manager's market flag, the
    // six commodities and the nine events; the market's updates begin 90
    // frames later. Run when the main script starts and at every world
    // start.
    void Setup();

    // --- states ---
    // The market's running state.
    void Update();

    uint32_t CommodityCount() const { return mCommodityCount; }
    const sStockCommodity& Commodity(uint32_t n) const { return mCommodities[n]; }
    const std::array<sStockMarketEvent, kEventCount>& Events() const { return mEvents; }
    // While set the prices do not move.
    bool IsHeld() const { return mHold != 0; }
    int32_t EventWord() const { return mEventWord; }
    int32_t Countdown() const { return mCountdown; }

private:
    // The commodity record builder: the six commodities in text-id order.
    void BuildCommodities();

    uint32_t mCommodityCount = 0;
    std::array<sStockCommodity, kCommodityCount> mCommodities{};
    uint8_t mHold = 0;
    int32_t mEventWord = 0;
    int32_t mCountdown = 0;
    // Two words of the market's running state that a set-up clears: the one
    // beside the countdown and the one after the event table. Their use
    // comes with the running state.
    int32_t mRunWord = 0;
    std::array<sStockMarketEvent, kEventCount> mEvents{};
    int32_t mEventTableWord = 0;
};

// The record of the stock market the main script runs; while none lives,
// a resting record (no tip, word 0) that keeps what is set until a market
// is made. The world object itself is the main script's: a process outlives
// neither its owner nor the pools its handles come from.
cStockMarketRecord& StockMarket();
