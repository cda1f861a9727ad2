#include "engine/core/TradeMgr.h"

namespace {

cTradeMgr gTradeMgr;

}  // namespace

cTradeMgr& TradeMgr() { return gTradeMgr; }
