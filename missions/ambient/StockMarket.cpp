#include "missions/ambient/StockMarket.h"
