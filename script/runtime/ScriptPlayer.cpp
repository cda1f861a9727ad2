/*
 * Carries out script commands on the engine player behind a handle. Nearly every command takes the
 * same path: GetPlayer looks the player up afresh, a missing one ends the call with the empty
 * answer, and the rest goes to the player, its wanted record, its weapon inventory or its script
 * settings. Event commands meet in Subscribe and most mini-games in StartGame, adding just an
 * event word or an app id with parameters. SetCutsceneMode works as a pair: on stores the weapon
 * slot in the player, off reads it back. Its area clear collects weak references first, then
 * treats each entity by its type.
 */
#include "script/runtime/ScriptPlayer.h"

#include <algorithm>
#include <array>
#include <cstdlib>

#include "engine/ai/GenericPlayerMiniGameTask.h"
#include "engine/ai/PlayerInVehicleHotwire.h"
#include "engine/ai/TaskManager.h"
#include "engine/core/PdaSettings.h"
#include "engine/core/Process.h"
#include "engine/core/SectorGrid.h"
#include "engine/core/Zones.h"
#include "engine/foundation/WeakRef.h"
#include "engine/peds/Player.h"
#include "engine/peds/PlayerInput.h"
#include "engine/peds/PlayerListener.h"
#include "engine/peds/VehicleBomb.h"
#include "engine/peds/WeaponInventory.h"
#include "engine/vehicles/Tanker.h"
#include "engine/vehicles/Vehicle.h"
#include "engine/world/Explosions.h"
#include "script/runtime/MissionControlState.h"
#include "script/runtime/VehicleHandle.h"

namespace {

constexpr int32_t kUnitsPerDegree = 182;
// The on-screen control a scripted scene takes away.
constexpr int32_t kSceneTouchControl = 10;
// Proofs of a scripted scene: those of the proofs command and two more.
constexpr uint16_t kSceneProofs = 0x21DB;
// Cleared one at a time when the scene ends; the player's own clear keeps a
// proof earned for good.
constexpr std::array<uint16_t, 9> kSceneClearedProofs = {0x1, 0x2, 0x4, 0x8, 0x10, 0x40, 0x80, 0x100, 0x2000};
// Peds, vehicles and projectiles.
constexpr uint32_t kSceneListMask = 0xB1;
constexpr uint8_t kSceneRepairHealth = 35;
constexpr int32_t kFirstProjectileType = 24;
// Both ends of the range count as projectiles: ClearSceneEntity compares with >= and <=.
constexpr int32_t kLastProjectileType = 32;
constexpr int32_t kTankerType = 52;
constexpr int32_t kDetonatorSlot = 9;
// Where a zone-start reset looks (whole units).
constexpr int32_t kZoneStartX = -1480;
constexpr int32_t kZoneStartY = -680;

// The mini-game apps.
constexpr int32_t kBombDisposalApp = 64;
// The app numbers go unchanged to the mini-game starter, so each must stay the id the PDA side
// knows its app by; their order here has no meaning.
constexpr int32_t kMolotovApp = 61;
constexpr int32_t kScratchCardApp = 60;
constexpr int32_t kVanCuttingApp = 71;
constexpr int32_t kPoliceVanApp = 75;
constexpr int32_t kVanSlashApp = 73;
constexpr int32_t kTattooApp = 72;
constexpr int32_t kLockSmashApp = 76;
constexpr int32_t kRestartEngineApp = 82;
constexpr int32_t kWinchApp = 77;
constexpr int32_t kRifleAssemblyApp = 78;
constexpr int32_t kBombPlantingApp = 80;
constexpr int32_t kSafeCrackingApp = 79;
constexpr int32_t kCarBombApp = 83;
constexpr int32_t kBugPlantingApp = 84;
constexpr int32_t kEngineSabotageApp = 86;
constexpr int32_t kDeedApp = 87;
constexpr int32_t kSinkingCarApp = 85;
constexpr int32_t kBodySearchApp = 67;
constexpr int32_t kLotechGateSmashApp = 68;
constexpr int32_t kLiftGateSmashApp = 69;
constexpr int32_t kDumpsterStashApp = 65;
constexpr int32_t kQuickTradingApp = 66;

constexpr uint8_t kCheatWord = kPlayerEventCheatUsed;
constexpr uint8_t kRadarWord = kPlayerEventRadar;

// Saturates instead of wrapping: 300 becomes 255 and -5 becomes 0. The plain casts in
// SetPlayerByte and SetPedByte keep the low 8 bits instead, so 300 is stored there as 44.
uint8_t Byte(int32_t value) { return static_cast<uint8_t>(std::clamp(value, 0, 255)); }

// Mode 1 puts the fires out and keeps at least 35 health; mode 0 also
// brings full health.
void RepairVehicle(cVehicle& vehicle, int32_t mode) {
    vehicle.ExtinguishAll();
    if (mode == 0) {
        // Mode 0 overwrites the health whatever it was, while the other branch only ever raises
        // it: 20 becomes 35, 80 stays 80.
        vehicle.SetHealth(cVehicle::kFullHealth);
    } else if (vehicle.GetHealth() < kSceneRepairHealth) {
        vehicle.SetHealth(kSceneRepairHealth);
    }
}

// The entity lists' type ids tell the classes, as everywhere in the engine.
void ClearSceneEntity(cEntity& entity) {
    // The type id decides which static_cast below is valid, so each cast has to stay behind its
    // own id test. An entity that fits none of the three groups is left as it is.
    const int32_t type = entity.GetTypeId();
    if (IsVehicleTypeId(type)) {
        auto& vehicle = static_cast<cVehicle&>(entity);
        RepairVehicle(vehicle, 1);
        // A flipped vehicle goes through both repairs: one at health 20 is first lifted to 35,
        // then set to full. One standing on its wheels keeps whatever the first repair left it.
        if (vehicle.IsUpsideDownOnGround()) RepairVehicle(vehicle, 0);
        if (type == kTankerType) {
            // The downcast rests on the id test alone; no run-time check backs it up, so
            // kTankerType has to stay the id of cTanker objects and of no other class.
            auto& tanker = static_cast<cTanker&>(vehicle);
            tanker.StopSpill();
            tanker.ResetSpill();
        }
    } else if (IsPedTypeId(type)) {
        auto& ped = static_cast<cPed&>(entity);
        // A script's own ped is put out and keeps its health, since the mission may still need it.
        // Other peds are touched only if they burn, and those that do are killed.
        if (ped.IsScriptOwned()) {
            ped.Extinguish();
        } else if (ped.IsOnFire()) {
            ped.SetHealth(0);
            ped.Extinguish();
        }
    } else if (type >= kFirstProjectileType && type <= kLastProjectileType) {
        // Removed the ordinary way while the clear holds explosions back: it
        // neither explodes nor leaves effects.
        entity.Delete(false);
    }
}

// Weak references to the collected entities, each held on the entity's own
// proxy only (no empty slot touches the shared null proxy), all let go at
// the end.
class cSceneEntities {
public:
    cSceneEntities() = default;
    // The destructor gives back one count per held proxy, so a copied object would give the same
    // counts back twice. That is why copying is ruled out.
    cSceneEntities(const cSceneEntities&) = delete;
    cSceneEntities& operator=(const cSceneEntities&) = delete;
    ~cSceneEntities() {
        // Runs over the first mCount slots only. The slots above were never written and hold no
        // valid pointer.
        for (int32_t i = 0; i < mCount; ++i) ReleaseWeakProxy(mProxies[static_cast<size_t>(i)]);
    }

    // Meant for one call per object: a second call would overwrite proxies whose counts have not
    // been given back yet.
    void Collect(const sFixedVector& point, int32_t radius) {
        std::array<cEntity*, ScriptPlayer::kSceneClearLimit> entities;
        cSectorEntityIterator iterator;
        // With nothing to iterate mCount stays 0, so ClearEach and the destructor both have
        // nothing to do.
        if (iterator.Begin(point, radius, kSceneListMask) == nullptr) return;
        // The count bounds every later loop over both arrays, so it must not pass
        // kSceneClearLimit; entities beyond the first 50 are not treated.
        mCount = iterator.Collect(entities);
        for (int32_t i = 0; i < mCount; ++i) {
            sWeakProxy* proxy = entities[static_cast<size_t>(i)]->WeakProxy();
            // Taken by hand, this count keeps the proxy alive even after its entity is gone, so
            // that ClearEach can still read the target. ReleaseWeakProxy in the destructor is its
            // counterpart.
            ++proxy->refCount;
            mProxies[static_cast<size_t>(i)] = proxy;
        }
    }
    // Each entity in order; one removed meanwhile is skipped.
    void ClearEach() const {
        for (int32_t i = 0; i < mCount; ++i) {
            // The target is read again just before each entity is treated, not once at the start,
            // because treating an earlier entry can remove a later one.
            if (cWeakPtrTarget* target = mProxies[static_cast<size_t>(i)]->target) {
                // The cast down holds because Collect takes proxies from cEntity objects only.
                ClearSceneEntity(*static_cast<cEntity*>(target));
            }
        }
    }

private:
    // Left uninitialised on purpose of cost and counting alike: a slot has meaning only below
    // mCount.
    std::array<sWeakProxy*, ScriptPlayer::kSceneClearLimit> mProxies;
    int32_t mCount = 0;
};

}  // namespace

// A dynamic_cast of null gives null, so an empty handle and a handle on some other kind of entity
// both end in the same null test in the callers. The result is not stored, so a handle whose
// entity changes is followed on the next call.
cPlayer* ScriptPlayer::GetPlayer() const { return dynamic_cast<cPlayer*>(GetEntity()); }

// --- cash, armour and the wanted level ---

int32_t ScriptPlayer::GetMoney() const {
    const cPlayer* player = GetPlayer();
    return player ? player->Cash() : 0;
}

// True says that there was a player to act on, not that the cash changed: an amount of 0 takes the
// subtract branch with 0 and still answers true.
bool ScriptPlayer::AddMoney(int32_t amount) const {
    cPlayer* player = GetPlayer();
    if (player == nullptr) return false;
    if (amount > 0) {
        player->AddMoney(amount);
    } else {
        // The magnitude of the most negative amount is one more than fits.
        player->SubtractMoney(amount == INT32_MIN ? INT32_MAX : -amount);
    }
    return true;
}

// The HUD's money figure rolls the shown cash toward the real cash; a
// script that sets the money outright stops the roll at once.
bool ScriptPlayer::SyncDisplayedMoney() const {
    cPlayer* player = GetPlayer();
    if (player == nullptr) return false;
    player->SetShownCash(player->Cash());
    return true;
}

int32_t ScriptPlayer::GetArmour() const {
    const cPlayer* player = GetPlayer();
    return player ? player->GetArmour() : 0;
}

bool ScriptPlayer::SetArmour(int32_t value) const {
    cPlayer* player = GetPlayer();
    if (player == nullptr) return false;
    // Negative input counts as no armour: -20 sets 0. The upper bound is not applied here.
    player->SetArmour(std::max(value, 0));
    return true;
}

int32_t ScriptPlayer::GetWantedLevel() const {
    const cPlayer* player = GetPlayer();
    return player ? player->Wanted().GetLevel() : 0;
}

bool ScriptPlayer::SetWantedLevel(int32_t level, bool onlyUpwards, bool option, bool recalculate) const {
    cPlayer* player = GetPlayer();
    if (player == nullptr) return false;
    cWanted& wanted = player->Wanted();
    // The maximum has to be raised before SetLevel runs below. With a limit of 3 and a level of 5
    // the limit becomes 5 first, and this method does not lower it again afterwards.
    if (wanted.Limit() < level) wanted.SetMaxLevel(level);
    // The recalculation that brings a suspended record back at its level.
    if (recalculate && wanted.State() == cWanted::kStateSuspended) wanted.Reactivate();
    // Comes last, so that the level is set on a record that is already active and has room for it.
    wanted.SetLevel(level, onlyUpwards, option);
    return true;
}

bool ScriptPlayer::SetMaxWantedLevel(int32_t level) const {
    cPlayer* player = GetPlayer();
    if (player == nullptr) return false;
    player->Wanted().SetMaxLevel(level);
    return true;
}

bool ScriptPlayer::IsWantedEvading() const {
    const cPlayer* player = GetPlayer();
    // Compares the level still counting with the full level: 3 stars with an effective level of 1
    // is evading, 3 with 3 is not, and neither is 0 with 0.
    return player && player->Wanted().GetEffectiveLevel() < player->Wanted().GetLevel();
}

bool ScriptPlayer::IsWantedActive() const {
    const cPlayer* player = GetPlayer();
    if (player == nullptr) return false;
    const cWanted& wanted = player->Wanted();
    if (wanted.GetLevel() == 0) return false;
    // An effective level of 2 or more is enough by itself. At 1 or 0 the player counts as actively
    // wanted only while the last sighting is recent.
    return wanted.GetEffectiveLevel() > 1 || wanted.WasSeenRecently();
}

// The level that counts is the one left unpaid, as IsWantedActive reads
// it; the record's freshness is its last sighting, the only time stamp it
// keeps.
bool ScriptPlayer::HasFreshOffence() const {
    const cPlayer* player = GetPlayer();
    if (player == nullptr) return false;
    const cWanted& wanted = player->Wanted();
    return wanted.State() != cWanted::kStateSuspended && wanted.GetEffectiveLevel() <= 1 && wanted.WasSeenRecently();
}

bool ScriptPlayer::ReportCrime(int32_t kind) const {
    cPlayer* player = GetPlayer();
    if (player == nullptr) return false;
    // The place of the crime is read through global handle 0, whichever handle the call came in
    // on.
    player->Wanted().ReportCrime(kind, GetScriptPlayer(0).GetPosition());
    return true;
}

// --- control and state ---

bool ScriptPlayer::SetControlLock(int32_t enabled, int32_t option) const {
    cPlayer* player = GetPlayer();
    if (player == nullptr) return false;
    // Any non-zero enabled counts as on, and option is saturated to a byte, so 256 arrives as 255
    // and not as 0.
    player->SetControlsEnabled(enabled != 0, Byte(option), false);
    // Only giving control back hands out the default task; taking it away leaves the task choice
    // to the caller.
    if (enabled != 0) player->GiveDefaultTask(false, false);
    return true;
}

bool ScriptPlayer::HasControl() const {
    const cPlayer* player = GetPlayer();
    return player && player->IsControlsEnabled();
}

bool ScriptPlayer::SetControlState(bool a, bool b) const {
    cPlayer* player = GetPlayer();
    if (player == nullptr) return false;
    player->SetFightBackFlags(a, b);
    return true;
}

// The state word is the death-or-arrest sequence's timer: -1 while idle.
bool ScriptPlayer::IsWastedOrBusted() const {
    const cPlayer* player = GetPlayer();
    // 0 already belongs to a running sequence, so the test is >= 0 and not > 0.
    return player && player->RespawnSequence().timer >= 0;
}

bool ScriptPlayer::IsStateWordClear() const {
    const cPlayer* player = GetPlayer();
    return player && player->StateWord() >= 0;
}

bool ScriptPlayer::IsWastedOrBustedAndAlive() const {
    const cPlayer* player = GetPlayer();
    // The order matters: IsWastedOrBusted is false without a player, so the && stops before the
    // pointer is used.
    return IsWastedOrBusted() && player->IsAlive();
}

bool ScriptPlayer::SetHealthRegen(bool on) const {
    cPlayer* player = GetPlayer();
    if (player == nullptr) return false;
    player->SetHealthRegeneration(on);
    return true;
}

bool ScriptPlayer::SetHeavyArmour(bool on) const {
    cPlayer* player = GetPlayer();
    if (player == nullptr) return false;
    player->SetArmourBonus(on);
    return true;
}

bool ScriptPlayer::SetCannotExitVehicle(bool on) const {
    cPlayer* player = GetPlayer();
    if (player == nullptr) return false;
    player->SetExitEndsAtOnce(on);
    return true;
}

bool ScriptPlayer::SetNoHotwireNeeded(bool on) const {
    cPlayer* player = GetPlayer();
    if (player == nullptr) return false;
    player->SetNoHotwireFlag(on);
    return true;
}

bool ScriptPlayer::SetCameraSwitchEnabled(bool on) const {
    cPlayer* player = GetPlayer();
    if (player == nullptr) return false;
    player->SetCameraSwitch(on ? 1 : 0);
    return true;
}

bool ScriptPlayer::SetCameraOcclusion(bool on) const {
    cPlayer* player = GetPlayer();
    if (player == nullptr) return false;
    player->SetCameraFollow(on ? 1 : 0);
    return true;
}

bool ScriptPlayer::SetKeepOnFootWeapon(bool on) const {
    cPlayer* player = GetPlayer();
    if (player == nullptr) return false;
    player->GetWeaponInventory().SetKeepOnFootSlot(on);
    return true;
}

bool ScriptPlayer::SetCanEnterVehicles(bool on) const {
    cPlayer* player = GetPlayer();
    if (player == nullptr) return false;
    // Like the other ScriptSettings setters, this stores the value and does nothing more; the
    // effect comes when the player's code next reads it.
    player->ScriptSettings().canEnterVehicles = on ? 1 : 0;
    return true;
}

bool ScriptPlayer::SetVehicleActionsAllowed(bool on) const {
    cPlayer* player = GetPlayer();
    if (player == nullptr) return false;
    player->ScriptSettings().vehicleActionsAllowed = on ? 1 : 0;
    return true;
}

bool ScriptPlayer::SetOnFootWeaponFlag(bool on) const {
    cPlayer* player = GetPlayer();
    if (player == nullptr) return false;
    player->OnFootState().weapon17Lock = on ? 1 : 0;
    return true;
}

bool ScriptPlayer::SetDoorGunner(bool on) const {
    cPlayer* player = GetPlayer();
    if (player == nullptr) return false;
    player->ScriptSettings().doorGunner = on ? 1 : 0;
    return true;
}

// The player test keeps this form strict: a handle on an ordinary ped answers false here, although
// the static form it passes on to would accept that ped.
bool ScriptPlayer::SetBonusFlag(bool on) const { return GetPlayer() != nullptr && SetBonusFlag(*this, on); }

bool ScriptPlayer::SetBonusFlag(const Ped& ped, bool on) {
    // Casts to cPed and not cPlayer, which is what lets buddies and other peds take the mark.
    auto* engine = dynamic_cast<cPed*>(ped.GetEntity());
    if (engine == nullptr) return false;
    engine->SetBonusFlag(on);
    return true;
}

bool ScriptPlayer::SetPercentParam(int32_t value) const {
    cPlayer* player = GetPlayer();
    if (player == nullptr) return false;
    // Out-of-range input is pulled to the nearer end: 150 is stored as 100, -5 as 0.
    player->ScriptSettings().percent = static_cast<uint8_t>(std::clamp(value, 0, 100));
    return true;
}

bool ScriptPlayer::SetPlayerFlagA(bool on) const {
    cPlayer* player = GetPlayer();
    if (player == nullptr) return false;
    player->SetScriptFlagA(on);
    return true;
}

bool ScriptPlayer::SetPlayerFlagB(bool on) const {
    cPlayer* player = GetPlayer();
    if (player == nullptr) return false;
    player->SetScriptFlagB(on);
    return true;
}

// Writes the same flag as SetNoHotwireNeeded, so whichever of the two was called last decides for
// both.
bool ScriptPlayer::SetFlag4484Bit7(bool on) const {
    cPlayer* player = GetPlayer();
    if (player == nullptr) return false;
    // Bit 7 is the word's no-hot-wire bit.
    player->SetNoHotwireFlag(on);
    return true;
}

bool ScriptPlayer::SetPlayerByte(int32_t which, int32_t value) const {
    cPlayer* player = GetPlayer();
    // The index is checked before it becomes a size_t, where a negative one would turn into a huge
    // offset. A bad index answers false and writes nothing.
    if (player == nullptr || which < 0 || which > 3) return false;
    player->ScriptSettings().bytes[static_cast<size_t>(which)] = static_cast<uint8_t>(value);
    return true;
}

bool ScriptPlayer::SetPlayerWord(int32_t value) const {
    cPlayer* player = GetPlayer();
    if (player == nullptr) return false;
    player->ScriptSettings().word = value;
    return true;
}

bool ScriptPlayer::SetPedByte(int32_t value) const {
    cPlayer* player = GetPlayer();
    if (player == nullptr) return false;
    player->ScriptSettings().pedByte = static_cast<uint8_t>(value);
    return true;
}

int32_t ScriptPlayer::GetRefusedWeaponType() const {
    const cPlayer* player = GetPlayer();
    return player ? player->OfferedWeapon() : 0;
}

int32_t ScriptPlayer::ResetZoneToStart() const {
    cPlayer* player = GetPlayer();
    if (player == nullptr) return -1;
    player->SetDensityFromZone();
    // The zone answered is the one at the fixed point, not the one the player stands in. Whole
    // units are scaled by kFixedOne because the lookup takes fixed-point coordinates.
    return PopulationZones().FindAtPoint({kZoneStartX * kFixedOne, kZoneStartY * kFixedOne, 0});
}

bool ScriptPlayer::ArmVehicleWeapon() const {
    cPlayer* player = GetPlayer();
    if (player == nullptr) return false;
    player->GiveVehicleBomb();
    return true;
}

Vehicle ScriptPlayer::GetDetonatorVehicle() const {
    cPlayer* player = GetPlayer();
    if (player == nullptr) return Vehicle();
    // The cast also covers an empty slot and a weapon of another class: both give null, and
    // together with a bomb bound to no vehicle they all end in an empty handle.
    const auto* bomb = dynamic_cast<const cVehicleBomb*>(player->GetWeaponInventory().GetWeaponInSlot(kDetonatorSlot));
    cVehicle* bound = bomb != nullptr ? bomb->GetBombVehicle() : nullptr;
    return bound != nullptr ? Vehicle(bound) : Vehicle();
}

// --- the scripted scene ---

bool ScriptPlayer::SetCutsceneMode(bool on) const {
    cPlayer* player = GetPlayer();
    if (player == nullptr) return false;
    // Inverted: the control is off while the scene is on.
    TouchControls().SetControlEnabled(kSceneTouchControl, !on);
    cWeaponInventory& weapons = player->GetWeaponInventory();
    // Null when the player is on foot, which the branches below use to tell the two cases apart.
    auto* vehicle = dynamic_cast<cVehicle*>(player->GetVehicle());
    if (on) {
        player->Extinguish();
        player->SetProofFlags(kSceneProofs);
        if (vehicle != nullptr) RepairVehicle(*vehicle, 1);
        // Only the first "on" stores the slot. A second one without an "off" between would
        // otherwise remember slot 0, chosen just below, and the player's own weapon would be lost
        // at the end.
        if (player->RememberedWeaponSlot() == cPlayer::kNoRememberedSlot) {
            // In a vehicle the slot comes from the inventory's vehicle slot, on foot from the
            // current one. It must be read before slot 0 is selected.
            const int32_t slot = vehicle != nullptr ? weapons.GetVehicleSlot() : GetCurrentWeaponSlot();
            player->SetRememberedWeaponSlot(static_cast<uint8_t>(slot));
            SelectWeaponSlot(0);
        }
        // Runs on every "on", even a repeated one, and after the player and his vehicle have been
        // dealt with above.
        ClearAreaForScene(player->GetPosition(), kSceneRadius);
    } else {
        // One call per bit, so each proof is decided on its own.
        for (const uint16_t proof : kSceneClearedProofs) player->ClearProofFlags(proof);
        const uint8_t slot = player->RememberedWeaponSlot();
        // An "off" with no scene before it finds no stored slot and leaves the weapon in hand
        // alone.
        if (slot != cPlayer::kNoRememberedSlot) {
            SelectWeaponSlot(slot);
            // Marks the slot as used up; without this the next scene would not store a new one and
            // would end on the old weapon.
            player->SetRememberedWeaponSlot(cPlayer::kNoRememberedSlot);
        }
    }
    SetWorldSceneFlag(on);
    return true;
}

void ScriptPlayer::ClearAreaForScene(const sFixedVector& point, int32_t radius) {
    // Weak references: clearing one entity may take another away.
    cSceneEntities found;
    // The whole list is gathered before anything is changed, so removals cannot disturb the search
    // of the sector grid.
    found.Collect(point, radius);
    // Only the clear's own removals are silenced.
    SetExplosionsSuppressed(true);
    found.ClearEach();
    // No return lies between the two switches, so explosions are never left held back. The
    // references are let go after this, when found goes out of scope.
    SetExplosionsSuppressed(false);
}

// --- the player's events ---

bool ScriptPlayer::Subscribe(uint8_t word, const sCallbackHandle& handle) const {
    cPlayer* player = GetPlayer();
    return player && player->SubscribePlayerEvent(word, handle);
}

bool ScriptPlayer::OnWantedLevelChanged(const sCallbackHandle& handle) const {
    return Subscribe(kPlayerEventWantedLevelChanged, handle);
}

bool ScriptPlayer::OnCrimeReported(const sCallbackHandle& handle) const {
    return Subscribe(kPlayerEventCrimeReported, handle);
}

bool ScriptPlayer::OnWantedSuspended(const sCallbackHandle& handle) const {
    // The suspended event is heard through the evading word.
    return Subscribe(kPlayerEventEvading, handle);
}

bool ScriptPlayer::OnWantedResumed(const sCallbackHandle& handle) const {
    // Builds a new handle with the same receiver and callback index but priority 1, so any
    // priority the caller put in its own handle is dropped. OnWantedLapsed does the same.
    const sCallbackHandle prioritised(handle.receiver.Proxy(), handle.Index(), 1);
    return Subscribe(kPlayerEventWantedReactivated, prioritised);
}

bool ScriptPlayer::OnWantedLapsed(const sCallbackHandle& handle) const {
    const sCallbackHandle prioritised(handle.receiver.Proxy(), handle.Index(), 1);
    return Subscribe(kPlayerEventWantedCleared, prioritised);
}

bool ScriptPlayer::OnBusted(const sCallbackHandle& handle) const { return Subscribe(kPlayerEventBusted, handle); }

bool ScriptPlayer::OnWeaponGiven(const sCallbackHandle& handle) const {
    return Subscribe(kPlayerEventWeaponReceived, handle);
}

bool ScriptPlayer::OnArmourChanged(const sCallbackHandle& handle) const {
    return Subscribe(kPlayerEventArmourChanged, handle);
}

bool ScriptPlayer::OnBribeCollected(const sCallbackHandle& handle) const {
    return Subscribe(kPlayerEventBribe, handle);
}

bool ScriptPlayer::OnWeaponPickupRefused(const sCallbackHandle& handle) const {
    // Heard through the weapon-offered word; a script can then ask GetRefusedWeaponType, which
    // reads the offered weapon, for the type.
    return Subscribe(kPlayerEventWeaponOffered, handle);
}

bool ScriptPlayer::OnCheatUsed(const sCallbackHandle& handle) const { return Subscribe(kCheatWord, handle); }

bool ScriptPlayer::OnFlyKick(const sCallbackHandle& handle) const {
    return Subscribe(kPlayerEventBodyContact413, handle);
}

bool ScriptPlayer::OnRoundhouse(const sCallbackHandle& handle) const {
    return Subscribe(kPlayerEventBodyContact407, handle);
}

bool ScriptPlayer::OnPunch(const sCallbackHandle& handle) const { return Subscribe(kPlayerEventBodyContact, handle); }

bool ScriptPlayer::OnHotwireSucceeded(const sCallbackHandle& handle) const {
    return Subscribe(kPlayerEventHotwireSucceeded, handle);
}

bool ScriptPlayer::OnHotwireFailed(const sCallbackHandle& handle) const {
    return Subscribe(kPlayerEventHotwireFailed, handle);
}

bool ScriptPlayer::OnResprayed(const sCallbackHandle& handle) const {
    return Subscribe(kPlayerEventResprayed, handle);
}

bool ScriptPlayer::OnStuntJump(const sCallbackHandle& handle) const {
    return Subscribe(kPlayerEventStuntJump, handle);
}

bool ScriptPlayer::OnRadarEvent(const sCallbackHandle& handle) const { return Subscribe(kRadarWord, handle); }

// --- the touch mini-games ---

bool ScriptPlayer::StartGame(int32_t appId, const sCallbackHandle& handle, std::span<const int32_t> params) const {
    cPlayer* player = GetPlayer();
    return player && StartPlayerMiniGame(*player, appId, handle, params);
}

bool ScriptPlayer::StartBombDisposalGame(const sCallbackHandle& handle) const {
    // Empty braces make an empty span, for an app that takes no parameters.
    return StartGame(kBombDisposalApp, handle, {});
}

bool ScriptPlayer::StartMolotovGame(const sCallbackHandle& handle, int32_t a) const {
    const std::array<int32_t, 1> params{a};
    return StartGame(kMolotovApp, handle, params);
}

bool ScriptPlayer::StartScratchCardGame(const sCallbackHandle& handle, int32_t a, int32_t b, int32_t c,
                                        int32_t d) const {
    // The order in the array is the order the app receives, here and in the other Start methods,
    // so swapping two entries changes their meaning without any compiler error.
    const std::array<int32_t, 4> params{a, b, c, d};
    return StartGame(kScratchCardApp, handle, params);
}

bool ScriptPlayer::StartVanCuttingGame(const sCallbackHandle& handle, int32_t a) const {
    const std::array<int32_t, 1> params{a};
    return StartGame(kVanCuttingApp, handle, params);
}

bool ScriptPlayer::StartPoliceVanGame(const sCallbackHandle& handle, int32_t a) const {
    const std::array<int32_t, 1> params{a};
    return StartGame(kPoliceVanApp, handle, params);
}

bool ScriptPlayer::StartVanSlashGame(const sCallbackHandle& handle, int32_t a, int32_t b, int32_t c,
                                     int32_t d) const {
    const std::array<int32_t, 4> params{a, b, c, d};
    return StartGame(kVanSlashApp, handle, params);
}

bool ScriptPlayer::StartTattooGame(const sCallbackHandle& handle, int32_t a, int32_t b, int32_t c) const {
    const std::array<int32_t, 3> params{a, b, c};
    return StartGame(kTattooApp, handle, params);
}

bool ScriptPlayer::StartLockSmashGame(const sCallbackHandle& handle) const {
    return StartGame(kLockSmashApp, handle, {});
}

bool ScriptPlayer::StartRestartEngineGame(const sCallbackHandle& handle) const {
    return StartGame(kRestartEngineApp, handle, {});
}

bool ScriptPlayer::StartWinchGame(const sCallbackHandle& handle, int32_t a) const {
    const std::array<int32_t, 1> params{a};
    return StartGame(kWinchApp, handle, params);
}

bool ScriptPlayer::StartRifleAssemblyGame(const sCallbackHandle& handle) const {
    return StartGame(kRifleAssemblyApp, handle, {});
}

bool ScriptPlayer::StartBombPlantingGame(const sCallbackHandle& handle, int32_t a, int32_t b, int32_t c,
                                         int32_t d) const {
    const std::array<int32_t, 4> params{a, b, c, d};
    return StartGame(kBombPlantingApp, handle, params);
}

bool ScriptPlayer::StartSafeCrackingGame(const sCallbackHandle& handle) const {
    return StartGame(kSafeCrackingApp, handle, {});
}

bool ScriptPlayer::StartCarBombGame(const sCallbackHandle& handle) const { return StartGame(kCarBombApp, handle, {}); }

bool ScriptPlayer::StartBugPlantingGame(const sCallbackHandle& handle) const {
    return StartGame(kBugPlantingApp, handle, {});
}

bool ScriptPlayer::StartEngineSabotageGame(const sCallbackHandle& handle) const {
    return StartGame(kEngineSabotageApp, handle, {});
}

bool ScriptPlayer::StartDeedGame(const sCallbackHandle& handle) const { return StartGame(kDeedApp, handle, {}); }

bool ScriptPlayer::StartSinkingCarGame(const sCallbackHandle& handle) const {
    return StartGame(kSinkingCarApp, handle, {});
}

bool ScriptPlayer::StartBodySearchGame(const sCallbackHandle& handle, int32_t a, int32_t b) const {
    const std::array<int32_t, 2> params{a, b};
    return StartGame(kBodySearchApp, handle, params);
}

bool ScriptPlayer::StartLotechGateSmashGame(const sCallbackHandle& handle) const {
    return StartGame(kLotechGateSmashApp, handle, {});
}

bool ScriptPlayer::StartLiftGateSmashGame(const sCallbackHandle& handle) const {
    return StartGame(kLiftGateSmashApp, handle, {});
}

bool ScriptPlayer::StartDumpsterStashGame(const sCallbackHandle& handle, int32_t a, int32_t degrees) const {
    // Goes to StartPlayerMiniGame directly because StartGame has no way to pass on a heading.
    cPlayer* player = GetPlayer();
    if (player == nullptr) return false;
    PdaSettings().SetInputEnabled(false);
    const std::array<int32_t, 1> params{a};
    // The heading becomes a 16-bit angle and may wrap to a negative one: 270 x 182 = 49140 is
    // stored as -16396, the same direction.
    return StartPlayerMiniGame(*player, kDumpsterStashApp, handle, params,
                               static_cast<int16_t>(degrees * kUnitsPerDegree));
}

bool ScriptPlayer::StartQuickTradingGame(const sCallbackHandle& handle, int32_t a, int32_t b) const {
    const std::array<int32_t, 2> params{a, b};
    return StartGame(kQuickTradingApp, handle, params);
}

bool ScriptPlayer::StartMiniGameTask(int32_t appId, const sCallbackHandle& handle) const {
    cPlayer* player = GetPlayer();
    // The app's own kind, its callback heard once whatever the kind says.
    const sMiniGameKind* kind = FindMiniGameKind(appId);
    // An app id without a known kind is refused here, before a task is allocated and before the
    // kind is read.
    if (player == nullptr || kind == nullptr) return false;
    auto* task = new cGenericPlayerMiniGameTask(appId, kind->requiredState, handle, true);
    if (task == nullptr) return false;
    // Ownership turns on this answer: a task that is taken belongs to the player's task manager
    // and must not be touched here again, a refused one is still ours to delete.
    if (!player->GiveTask(task, cTaskManager::kPrimarySlot, true)) {
        delete task;
        return false;
    }
    return true;
}

bool ScriptPlayer::StartHotwireGame(int32_t modelIndex) const {
    cPlayer* player = GetPlayer();
    if (player == nullptr) return false;
    // Needs no mini-game kind and carries no script callback, so a script learns the outcome
    // through OnHotwireSucceeded and OnHotwireFailed.
    auto* task = new cPlayerInVehicleHotwire(modelIndex);
    if (task == nullptr) return false;
    // The same ownership rule as in StartMiniGameTask: delete on refusal only.
    if (!player->GiveTask(task, cTaskManager::kPrimarySlot, true)) {
        delete task;
        return false;
    }
    return true;
}
