#pragma once
// The dealer tip in force, which a deal reads when it opens, and the
// market word the scripts set. The stock market answers once the game is
// wired; with none no tip is in force and the word is kept nowhere.

#include <cstdint>

#include "engine/foundation/Seam.h"

// No dealer tip is in force.
constexpr int32_t kNoMarketTip = -1;

class iMarketTip {
public:
    virtual ~iMarketTip() = default;
    // An index into the progress record's dealer tips, or kNoMarketTip.
    virtual int32_t TipIndex() const { return kNoMarketTip; }
    virtual void SetMarketWord(int32_t /*value*/) {}
};
