#pragma once
// The player's ped in the world: the entity that stands for a player, held
// in the "Players" pool and by the game's script reference for the length
// of a level. Its per-frame process runs the player's camera and streaming
// window. The player's record (cash, weapons, wanted state) stays a cPlayer
// of the player tables, owned here per player index.

#include <cstdint>

#include "engine/core/SectorGrid.h"
#include "engine/foundation/FixedMath.h"
#include "engine/peds/Ped.h"
#include "engine/world/EntityPools.h"

struct sProcessContext;

class cPlayerPed : public cPed, public tPooledEntity<kPlayersPool> {
public:
    static constexpr int32_t kTypeId = 54;
    // Peds and the players share process list 0.
    static constexpr uint8_t kPlayerList = 0;
    static constexpr int32_t kFirstPlayerPedType = 13;
    static constexpr int32_t kSecondPlayerPedType = 16;

    using tPooledEntity<kPlayersPool>::operator new;
    using tPooledEntity<kPlayersPool>::operator delete;

    // For player index 0 or 1.
    explicit cPlayerPed(int32_t index);
    ~cPlayerPed() override;

    int32_t GetTypeId() const override { return kTypeId; }
    // The ped sprite pass draws peds; nothing is drawn per entity.
    void Render(const cBaseCam&) override {}
    void Process() override;
    // The players' positions that the world reads follow the ped.
    void SetPosition(const sFixedVector& position) override;

    int32_t Index() const { return GetPlayerIndex(); }
};

// A player ped from the "Players" pool for player index (0 or 1), held by
// the game's script reference, with ped type 13 (player 0) or 16 (player 1),
// body set 1 with palettes 4 and 5, its camera manager set up and its screen
// fades clear, placed at position and entered in the player tables. Null (and a trace line) when
// the pool has no element, the index is not 0 or 1, or that player exists.
cPlayerPed* CreatePlayer(int32_t index, const sFixedVector& position);

// Takes both players out of the world: drops the game's reference, deletes
// the player peds and empties the player tables. Nothing when none exists.
void DestroyPlayers();

// The player's camera manager's update, then the player's streaming window.
void UpdatePlayerCamera(int32_t index, const sProcessContext& context);

// The centre cell of the player's streaming window; cell (0, 0) stands for
// none.
sSectorCell PlayerWindowCell(int32_t index);
