#include "engine/peds/Player.h"

#include <algorithm>
#include <array>

#include "engine/core/TradeMgr.h"
#include "engine/foundation/Trace.h"
#include "engine/foundation/WeakRef.h"
#include "engine/peds/Ped.h"
#include "engine/renderer/PlayerCamManager.h"
#include "engine/renderer/ScreenFade.h"

namespace {

constexpr int32_t kPlayerSlots = 2;
constexpr int32_t kFadesPerPlayer = 2;

// A player's fades: number 0 and 1, each told the player's index.
std::array<cScreenFade, kFadesPerPlayer> NewFades(int32_t player) {
    const auto value = static_cast<uint8_t>(player);
    return {cScreenFade(0, value), cScreenFade(1, value)};
}

struct sPlayerSlot {
    explicit sPlayerSlot(int32_t index) : fades(NewFades(index)) {}

    cPlayer* player = nullptr;
    cWeakRef entity;
    cPlayerCamManager camManager;
    bool inputLocked = false;
    float activityTimer = 0.0f;
    int8_t activity = 0;
    uint8_t cameraFollow = 1;
    uint8_t cameraSwitch = 1;
    uint8_t drivingCamera = 0;
    uint8_t drivingCameraSwing = 0;
    std::array<cScreenFade, kFadesPerPlayer> fades;
};

using tPlayerSlots = std::array<sPlayerSlot, kPlayerSlots>;

// Made before main, so that its empty references are counted before any
// test counts them, and never destroyed: a camera still held at exit would
// go back to a camera pool that may already be gone.
tPlayerSlots& gPlayers = *new tPlayerSlots{sPlayerSlot(0), sPlayerSlot(1)};
int32_t gCurrentPlayer = 0;

bool IsValidIndex(int32_t index) { return index >= 0 && index < kPlayerSlots; }

}  // namespace

void cPlayer::AddMoney(int32_t amount) {
    const int64_t cash = static_cast<int64_t>(mCash) + amount;
    mCash = static_cast<int32_t>(std::clamp<int64_t>(cash, 0, kMaxCash));
}

void cPlayer::SubtractMoney(int32_t amount) { AddMoney(-amount); }

void cPlayer::SetArmour(int32_t armour) {
    mArmour = static_cast<uint8_t>(std::clamp(armour, 0, kMaxArmour));
}

void cPlayer::AddArmour(int32_t amount) { SetArmour(mArmour + amount); }

void cPlayer::GiveWeapon(int32_t type, int32_t ammo, int32_t /*flag*/) {
    int32_t slot = -1;
    for (int32_t i = 0; i < kWeaponSlots && slot < 0; ++i) {
        if (mWeapons[i] && mWeapons[i]->type == type) slot = i;
    }
    for (int32_t i = 0; i < kWeaponSlots && slot < 0; ++i) {
        if (!mWeapons[i]) slot = i;
    }
    if (slot < 0) {
        Trace("cPlayer::GiveWeapon: no free slot for weapon type %d", type);
        return;
    }
    mWeapons[slot] = sHeldWeapon{type, ammo};
}

const sHeldWeapon* cPlayer::WeaponInSlot(int32_t slot) const {
    if (slot < 0 || slot >= kWeaponSlots || !mWeapons[slot]) return nullptr;
    return &*mWeapons[slot];
}

void cPlayer::ClearWeapons() { mWeapons = {}; }

void cPlayer::ResetInventoryAndCash() {
    ClearWeapons();
    mCash = 0;
    TradeMgr().Clear();
}

void cPlayer::AddWantedTime(uint32_t seconds) {
    const int32_t level = mWanted.GetLevel();
    if (level <= 0) return;
    mTimeWanted = static_cast<uint16_t>(mTimeWanted + seconds);
    if (level == 6) mSixStarTime = static_cast<uint16_t>(mSixStarTime + seconds);
}

void cWanted::SetLevel(int32_t level, bool upwardsOnly, int32_t flag) {
    if (upwardsOnly && level < mLevel) return;
    mLastFlag = flag;
    if (level == mLevel) return;
    mLevel = level;
    ++mLevelChanges;
}

void cWanted::NoteDirectChange(bool) { ++mDirectChanges; }

cPlayer* GetPlayer(int32_t index) { return IsValidIndex(index) ? gPlayers[index].player : nullptr; }

void SetPlayer(int32_t index, cPlayer* player) {
    if (!IsValidIndex(index)) return;
    sPlayerSlot& slot = gPlayers[index];
    if (player != slot.player) {
        // A new player object initialises its own manager; a removed one
        // resets it.
        if (player != nullptr) {
            slot.camManager.Init();
        } else {
            slot.camManager.Reset();
        }
    }
    slot.player = player;
    if (player != nullptr) slot.fades = NewFades(index);
}

cEntity* GetPlayerEntity(int32_t index) {
    return IsValidIndex(index) ? gPlayers[index].entity.Get<cEntity>() : nullptr;
}

void SetPlayerEntity(int32_t index, cEntity* entity) {
    if (IsValidIndex(index)) gPlayers[index].entity.Assign(entity);
}

cScreenFade* GetPlayerScreenFade(int32_t player, int32_t which) {
    if (!IsValidIndex(player) || which < 0 || which >= kFadesPerPlayer) return nullptr;
    return &gPlayers[player].fades[which];
}

bool IsPlayerInputLocked(int32_t index) { return IsValidIndex(index) && gPlayers[index].inputLocked; }

void SetPlayerInputLocked(int32_t index, bool locked) {
    if (IsValidIndex(index)) gPlayers[index].inputLocked = locked;
}

int32_t CurrentPlayerIndex() { return gCurrentPlayer; }

void SetCurrentPlayer(int32_t index) {
    if (IsValidIndex(index)) gCurrentPlayer = index;
}

cPlayerCamManager& GetPlayerCamManager(int32_t index) {
    if (!IsValidIndex(index)) FatalError("GetPlayerCamManager: no player slot %d", index);
    return gPlayers[index].camManager;
}

cBaseCam* GetPlayerCamera(int32_t index) {
    return IsValidIndex(index) ? gPlayers[index].camManager.GetCamera() : nullptr;
}

bool IsPlayerScreenFadeIdle(int32_t index) {
    if (!IsValidIndex(index)) return true;
    const cScreenFade& fade = gPlayers[index].fades[0];
    return !fade.IsActive() && !fade.IsCovering();
}

float GetPlayerActivityTimer(int32_t index) { return IsValidIndex(index) ? gPlayers[index].activityTimer : 0.0f; }

int8_t GetPlayerActivityByte(int32_t index) { return IsValidIndex(index) ? gPlayers[index].activity : 0; }

void SetPlayerActivity(int32_t index, float timer, int8_t activity) {
    if (!IsValidIndex(index)) return;
    gPlayers[index].activityTimer = timer;
    gPlayers[index].activity = activity;
}

uint8_t GetPlayerCameraFollow(int32_t index) { return IsValidIndex(index) ? gPlayers[index].cameraFollow : 0; }

void SetPlayerCameraFollow(int32_t index, uint8_t follow) {
    if (IsValidIndex(index)) gPlayers[index].cameraFollow = follow;
}

uint8_t GetPlayerCameraSwitch(int32_t index) { return IsValidIndex(index) ? gPlayers[index].cameraSwitch : 0; }

void SetPlayerCameraSwitch(int32_t index, uint8_t enabled) {
    if (IsValidIndex(index)) gPlayers[index].cameraSwitch = enabled;
}

uint8_t GetPlayerDrivingCamera(int32_t index) { return IsValidIndex(index) ? gPlayers[index].drivingCamera : 0; }

uint8_t GetPlayerDrivingCameraSwing(int32_t index) {
    return IsValidIndex(index) ? gPlayers[index].drivingCameraSwing : 0;
}

void SetPlayerDrivingCamera(int32_t index, uint8_t setting, uint8_t swing) {
    if (!IsValidIndex(index)) return;
    gPlayers[index].drivingCamera = setting;
    gPlayers[index].drivingCameraSwing = swing;
}

cEntity* GetPedVehicle(const cEntity& ped) {
    const auto* asPed = dynamic_cast<const cPed*>(&ped);
    return asPed ? asPed->GetVehicle() : nullptr;
}

// Peds hold no weapons yet: every ped reports its bare hands.
int32_t GetPedWeaponType(const cEntity&) { return 0; }
