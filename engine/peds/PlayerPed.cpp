#include "engine/peds/PlayerPed.h"

#include <algorithm>
#include <array>
#include <optional>

#include "engine/core/ProcessClassRegistry.h"
#include "engine/foundation/Trace.h"
#include "engine/foundation/WeakRef.h"
#include "engine/peds/Player.h"
#include "engine/peds/Players.h"
#include "engine/renderer/BaseCam.h"
#include "engine/renderer/PlayerCamManager.h"
#include "engine/renderer/ScreenFade.h"
#include "engine/world/ProcessContext.h"

namespace {

struct sPlayerClassRegistration {
    sPlayerClassRegistration() {
        RegisterProcessClass(cPlayerPed::kTypeId, kPlayersPool, cPed::kTypeId, "cPlayerPed");
    }
};
const sPlayerClassRegistration gPlayerClassRegistration;

static_assert(sizeof(cPlayerPed) <= kEntityPoolUnits[kPlayersPool]);

// A streaming window covers the 3 x 3 sectors around its centre.
constexpr int32_t kWindowRadius = 1;
// How far ahead of the player, towards where the camera looks, the window's
// centre may lie on each axis: 32.0.
constexpr int64_t kWindowReach = 32 * kFixedOne;

const sSectorCell kNoWindow{};

struct sPlayerState {
    // The game's reference is held on this ped.
    cWeakRef ped;
    std::optional<cPlayer> record;
    sSectorCell window = kNoWindow;
};

// Never destroyed: the weak references must not outlive the proxy pool at
// exit.
std::array<sPlayerState, kPlayerCount>& gStates = *new std::array<sPlayerState, kPlayerCount>{};

bool IsPlayerIndex(int32_t index) { return index >= 0 && index < kPlayerCount; }

// Where the camera's view axis meets the player's height, at most
// kWindowReach from the player on each axis; the player's own position
// while there is no camera or it does not look down.
sFixedVector WindowPoint(int32_t index, const sFixedVector& player) {
    const cBaseCam* camera = GetPlayerCamera(index);
    if (camera == nullptr) return player;
    const sFixedVector& eye = camera->GetPosition();
    const sFixedVector& back = camera->GetBackAxis();
    const int64_t height = int64_t{eye.z} - player.z;
    if (back.z <= 0 || height <= 0) return player;
    auto ahead = [&](int32_t eyeAxis, int32_t backAxis, int32_t playerAxis) {
        const int64_t onGround = eyeAxis - int64_t{backAxis} * height / back.z;
        return static_cast<int32_t>(playerAxis + std::clamp(onGround - playerAxis, -kWindowReach, kWindowReach));
    };
    return {ahead(eye.x, back.x, player.x), ahead(eye.y, back.y, player.y), player.z};
}

void MoveWindow(sPlayerState& state, sSectorCell cell) {
    if (cell == state.window) return;
    if (state.window != kNoWindow) SectorGrid().UnmarkWindow(state.window, kWindowRadius);
    if (cell != kNoWindow) SectorGrid().MarkWindow(cell, kWindowRadius);
    state.window = cell;
}

void InitPlayerCamera(int32_t index, cPlayerPed& ped) {
    cPlayerCamManager& manager = GetPlayerCamManager(index);
    manager.Init();
    manager.CreateDefaultCamera(&ped);
}

void WarpPlayer(cPlayerPed& ped, const sFixedVector& position) { ped.SetPosition(position); }

}  // namespace

cPlayerPed::cPlayerPed(int32_t index) : cPed(kPlayerList, 0) {
    SetPlayerIndex(static_cast<uint8_t>(index));
    SetAlive();
}

cPlayerPed::~cPlayerPed() {
    // Deleted by any path, the player leaves play with its ped.
    if (GetPlayerEntity(Index()) == this) RemovePlayer(Index());
}

void cPlayerPed::Process() {
    cPed::Process();
    UpdatePlayerCamera(Index(), sProcessContext(0));
}

void cPlayerPed::SetPosition(const sFixedVector& position) {
    cPed::SetPosition(position);
    SetPlayerPosition(Index(), GetPosition());
}

cPlayerPed* CreatePlayer(int32_t index, const sFixedVector& position) {
    if (!IsPlayerIndex(index)) {
        Trace("CreatePlayer: no player index %d", index);
        return nullptr;
    }
    sPlayerState& state = gStates[index];
    if (state.ped.Target() != nullptr) {
        Trace("CreatePlayer: player %d exists already", index);
        return nullptr;
    }
    auto* ped = new cPlayerPed(index);
    if (ped == nullptr) {
        Trace("CreatePlayer: the Players pool has no element for player %d", index);
        return nullptr;
    }
    // Held before it is placed: a held entity makes its sector resident
    // where an ambient one would be deleted.
    ped->AddScriptRef();
    state.ped.Assign(ped);
    ped->SetPedType(index == 0 ? cPlayerPed::kFirstPlayerPedType : cPlayerPed::kSecondPlayerPedType, 0);

    state.record.emplace(index);
    SetPlayer(index, &*state.record);
    SetPlayerEntity(index, ped);
    SetPlayerCameraFollow(index, 1);
    // The player chooses its own camera kinds from the start.
    SetPlayerCameraSwitch(index, 1);
    InitPlayerCamera(index, *ped);
    for (int32_t which = 0; which < 2; ++which) GetPlayerScreenFade(index, which)->SetLevel(0);
    WarpPlayer(*ped, position);
    return ped;
}

void DestroyPlayers() {
    for (int32_t index = 0; index < kPlayerCount; ++index) {
        sPlayerState& state = gStates[index];
        if (auto* ped = state.ped.Get<cPlayerPed>()) {
            ped->SetWorldOwned(false);
            // The last script reference deletes a player at once; references
            // that scripts still hold go with it, so no sector stays pinned.
            while (state.ped.Target() != nullptr && ped->ScriptRefs() > 0) ped->ReleaseScriptRef();
            if (state.ped.Target() != nullptr) {
                ped->Remove();
                delete ped;
            }
        }
        state.ped.Assign(nullptr);
        MoveWindow(state, kNoWindow);
        SetPlayerEntity(index, nullptr);
        SetPlayer(index, nullptr);
        RemovePlayer(index);
        state.record.reset();
    }
}

void UpdatePlayerCamera(int32_t index, const sProcessContext& context) {
    if (!IsPlayerIndex(index)) return;
    GetPlayerCamManager(index).Update(context);
    sPlayerState& state = gStates[index];
    const sFixedVector* position = GetPlayerPosition(index);
    if (position == nullptr) {
        MoveWindow(state, kNoWindow);
        return;
    }
    const sFixedVector point = WindowPoint(index, *position);
    MoveWindow(state, WorldToSector(point.x, point.y));
}

sSectorCell PlayerWindowCell(int32_t index) { return IsPlayerIndex(index) ? gStates[index].window : kNoWindow; }
