#pragma once
// The stock market world object of the ambient scripts. What exists so far is
// the dealer tip in force, which the trade manager reads when a deal opens.

#include <cstdint>

class cStockMarket {
public:
    static constexpr int32_t kNoTip = -1;

    // Index into the progress record's dealer tips; kNoTip when none. The
    // dealer network sets it.
    int32_t TipIndex() const { return mTipIndex; }
    void SetTipIndex(int32_t index) { mTipIndex = index; }

private:
    int32_t mTipIndex = kNoTip;
};

// The one stock market.
cStockMarket& StockMarket();
