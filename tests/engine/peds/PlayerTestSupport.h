#pragma once
// Puts a player of the table where a test wants it, from the "Players"
// pool; DestroyPlayers takes it away again.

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
#include "engine/peds/Weapons.h"
#include "engine/renderer/BaseCam.h"
#include "engine/world/EntityPools.h"
#include "engine/world/ParticleManager.h"

// The world's objects a player enters hold empty references from their first
// use on: a fixture that counts the null proxy's references touches them
// before it counts.
inline void TouchPlayerWorld() {
    ProcessLists();
    EntityAttachments();
    SectorGrid();
    ParticleManagerRecord(0);
}

// The pools a player is made from that a fixture has not made: the weak
// proxies and subscriber nodes, the entity pools, the camera pool and the
// weapons pool.
inline void EnsurePlayerPools() {
    constexpr uint16_t kProxies = 1000;
    constexpr uint16_t kCallbacks = 300;
    if (WeakProxyPool().Capacity() == 0) WeakProxyPool().Create("WeakProxy", kProxies, sizeof(sWeakProxy));
    if (CallbackPool().Capacity() == 0) CallbackPool().Create("Callbacks", kCallbacks, sizeof(sCallbackNode));
    if (EntityPool(kPlayersPool).Capacity() == 0) CreateEntityPools();
    if (CameraPool().Capacity() == 0) CreateCameraPool();
    // The weapons a player is given come from the "weapons" pool.
    if (WeaponPool().Capacity() == 0) CreateWeaponPool();
}

// For fixtures that are not an entity world: the pools above, the entity
// pools and the listener heap made afresh.
inline void CreatePlayerPools() {
    EnsurePlayerPools();
    CreateEntityPools();
    MakeListenerHeap();
}

// Player index of the table, made (with the pools it needs) when the table
// has none; a new player stands at the origin without a camera, which the
// tests that want one install.
inline cPlayer& EnsurePlayer(int32_t index) {
    EnsurePlayerPools();
    cPlayer* player = PlayerTable().Get(index);
    if (player == nullptr) {
        player = CreatePlayer(index);
        player->CamManager().Reset();
    }
    return *player;
}

// Player index at position.
inline cPlayer& PlacePlayer(int32_t index, const sFixedVector& position) {
    cPlayer& player = EnsurePlayer(index);
    player.SetPosition(position);
    return player;
}
