#pragma once
// The trade economy: dealers, goods and the player's two saved trade lists.
// What exists so far is the rebuild that a load asks for.

#include <cstdint>

class cTradeMgr {
public:
    // Rebuilds the totals of the two trade lists saved in the progress
    // record; counted until the lists themselves exist.
    void RebuildLists() { ++mRebuilds; }
    uint32_t Rebuilds() const { return mRebuilds; }

private:
    uint32_t mRebuilds = 0;
};

// The one trade economy.
cTradeMgr& TradeMgr();
