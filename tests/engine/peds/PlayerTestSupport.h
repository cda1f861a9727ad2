#pragma once
// Puts a player of the table where a test wants it. The player comes from
// the "Players" pool, so the test's fixture has made the entity pools (an
// entity world does; CreatePlayerPools for other fixtures); DestroyPlayers
// takes it away again.

#include <cstdint>

#include "engine/core/EntityAttachments.h"
#include "engine/core/ListenerHeap.h"
#include "engine/core/ProcessLists.h"
#include "engine/core/SectorGrid.h"
#include "engine/foundation/EventWord.h"
#include "engine/foundation/FixedMath.h"
#include "engine/foundation/Pool.h"
#include "engine/foundation/WeakRef.h"
#include "engine/peds/Player.h"
#include "engine/renderer/BaseCam.h"
#include "engine/world/EntityPools.h"
#include "engine/world/ParticleManager.h"

// Player index at position, made when the table has none.
inline cPlayer& PlacePlayer(int32_t index, const sFixedVector& position) {
    cPlayer* player = PlayerTable().Get(index);
    if (player == nullptr) player = CreatePlayer(index);
    player->SetPosition(position);
    return *player;
}

// The world's objects a player enters hold empty references from their first
// use on: a fixture that counts the null proxy's references touches them
// before it counts.
inline void TouchPlayerWorld() {
    ProcessLists();
    EntityAttachments();
    SectorGrid();
    ParticleManagerRecord(0);
}

// The pools a player is made from, for fixtures that are not an entity
// world: the weak proxies and subscriber nodes unless a fixture made them,
// the entity pools, the camera pool and the listener heap.
inline void CreatePlayerPools() {
    constexpr uint16_t kProxies = 1000;
    constexpr uint16_t kCallbacks = 300;
    if (WeakProxyPool().Capacity() == 0) WeakProxyPool().Create("WeakProxy", kProxies, sizeof(sWeakProxy));
    if (CallbackPool().Capacity() == 0) CallbackPool().Create("Callbacks", kCallbacks, sizeof(sCallbackNode));
    CreateEntityPools();
    CreateCameraPool();
    MakeListenerHeap();
}
