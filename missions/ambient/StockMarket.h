#pragma once
// The stock market world object of the ambient scripts. What exists so far is
// the dealer tip in force, which the trade manager reads when a deal opens,
// and the word of its market record that the scripts set.

#include <cstdint>

class cStockMarket {
public:
    static constexpr int32_t kNoTip = -1;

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

// The one stock market.
cStockMarket& StockMarket();
