#include "missions/ambient/StockMarket.h"

namespace {

cStockMarket gStockMarket;

}  // namespace

cStockMarket& StockMarket() { return gStockMarket; }
