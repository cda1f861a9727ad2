#include "engine/core/Game.h"

#include "engine/foundation/EventWord.h"
#include "engine/foundation/WeakRef.h"
#include "engine/renderer/BaseCam.h"
#include "engine/renderer/Model.h"
#include "engine/renderer/Texture.h"

namespace {

cGame gGame;

}  // namespace

void cGame::SetPaused(bool paused, bool) { mPaused = paused ? 1 : 0; }

void cGame::CreatePools() {
    WeakProxyPool().Create("WeakProxy", 1000, sizeof(sWeakProxy));
    CreateCameraPool();
    CallbackPool().Create("Callbacks", 300, sizeof(sCallbackNode));
    CreateTexturePool();
    CreateModelPool();
}

cGame& Game() { return gGame; }
