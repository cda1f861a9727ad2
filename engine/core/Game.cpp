#include "engine/core/Game.h"

namespace {

cGame gGame;

}  // namespace

void cGame::SetPaused(bool paused, bool) { mPaused = paused ? 1 : 0; }

cGame& Game() { return gGame; }
