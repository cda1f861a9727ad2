#pragma once
// What the map's benchmarks need of the world before a map opens, made once:
// the view size, the weak-reference and callback pools, the position and
// sprite pools, a still touch state, PDA input on and the map's tutorial
// word finished.

#include "engine/core/FrameCounters.h"
#include "engine/core/PositionPrimitive.h"
#include "engine/foundation/WeakRef.h"
#include "engine/renderer/SpriteManager.h"
#include "gui/controls/TouchState.h"
#include "gui/pda/Pda.h"
#include "platform/base/EnginePlatform.h"

inline void SetUpMapBenchWorld() {
    static bool done = false;
    if (done) return;
    done = true;
    SetViewSize(1024, 768);
    if (WeakProxyPool().Capacity() == 0) WeakProxyPool().Create("WeakProxy", 1000, sizeof(sWeakProxy));
    if (CallbackPool().Capacity() == 0) CallbackPool().Create("Callbacks", 300, sizeof(sCallbackNode));
    CreatePositionPool();
    CreateSpritePool();
    ResetPositionList();
    SetFrameCounter(100);
    TouchState().Reset();
    Pda().SetInputEnabled(true);
    Pda().SetMapHintState(5);
}
