// A ped's death and what follows it: the kill, the fire on the ped and its
// burn, the statistics of a fatal hit, the loot and the attractor at the
// body.

#include "engine/audio/SoundManager.h"
#include "engine/core/FrameCounters.h"
#include "engine/core/GameStats.h"
#include "engine/core/HudRequests.h"
#include "engine/peds/Ped.h"
#include "engine/peds/PedListener.h"
#include "engine/peds/Player.h"
#include "engine/peds/RingAttractor.h"
#include "engine/vehicles/Vehicle.h"
#include "engine/world/Fire.h"
#include "engine/world/Pickups.h"

namespace {

constexpr int32_t kFallReaction = 4;

// A burning ped collides with peds too, so that it sets them alight.
constexpr uint16_t kBurningCollision = 0x2;
// A fire on a player or a body burns for 240 frames (its lifetime falls by
// 2 a frame); on anyone else until it is put out.
constexpr int16_t kShortFireLifetime = 480;
constexpr int16_t kEndlessFire = -1;
constexpr int32_t kSelfFireSeconds = 30;
constexpr int32_t kSelfFireScale = 16;
constexpr int32_t kSetOnFireCrime = 20;
constexpr int32_t kSetOnFirePoliceCrime = 21;
// Vehicles whose riders sit in the open.
constexpr int32_t kBikeTypeId = 46;
constexpr int32_t kOpenVehicleTypeId = 42;
// A body chars once its fire has (almost) burnt out.
constexpr int16_t kCharringLifetime = 4;

constexpr int64_t kLootStillSpeed = kFixedOne;
constexpr int32_t kBodyAttractorRadius = 3 * kFixedOne;

}  // namespace

void cPed::SetCharred() { SetPalettes(kCharredPalette, kCharredPalette, false); }

bool cPed::Kill() {
    if (!IsAlive()) return false;
    const bool player = IsPlayerTypeId(GetTypeId());
    if (!player) SetPedFlag(kFlagLootPending, true);

    SoundManager().PedSounds().PlayPedDeath(*this);

    const sShortVector forward = GetForward();
    PlayHitReaction(kFallReaction, {-forward.x, -forward.y, -forward.z}, 0, false);

    SetCollisionMode(0);
    SetPedFlag(kFlagVisibilityHeld | kFlagVisibilityWanted, false);
    SetCollidable(false);
    SetPedFlag(kFlagCollisionOverridden, false);
    mSavedCollisionMask = CollisionMask();

    const bool killed = cSimpleMover::Kill();
    SetCollidable(true);
    PlaceBodyAttractor();

    if (IsOnFire()) {
        SetPedFlag(kFlagDiedBurning, true);
        Extinguish();
    }
    return killed;
}

// --- fire ---

void cPed::SetOnFire(cEntity* attacker) {
    if (IsOnFire() || (ProofFlags() & kProofFire) != 0) return;
    if (const cEntity* seat = GetVehicle(); seat != nullptr) {
        const int32_t type = seat->GetTypeId();
        const auto* vehicle = dynamic_cast<const cVehicle*>(seat);
        const bool open = type == kBikeTypeId || type == kOpenVehicleTypeId ||
                          (vehicle != nullptr && vehicle->ExposesOccupant(*this));
        if (!open) return;
    }
    const bool victimIsPlayer = IsPlayerTypeId(GetTypeId());
    cEntity* owner = this;
    int16_t lifetime = kEndlessFire;
    cPlayer* reportTo = nullptr;
    if (attacker != nullptr) {
        auto* attackerPlayer = IsPlayerTypeId(attacker->GetTypeId()) ? static_cast<cPlayer*>(attacker) : nullptr;
        if (attackerPlayer != nullptr && GetCollective() != nullptr && GetCollective() == attacker->GetCollective()) {
            return;
        }
        constexpr uint16_t kProofFromOthers = 1u << 4;
        if (attackerPlayer == nullptr && (ProofFlags() & kProofFromOthers) != 0) return;
        owner = attackerPlayer;
        if (victimIsPlayer || !IsAlive()) lifetime = kShortFireLifetime;
        if (attackerPlayer != this) reportTo = attackerPlayer;
    } else if (victimIsPlayer) {
        lifetime = static_cast<int16_t>((kSelfFireSeconds >> UpdateShift()) * kSelfFireScale);
    }
    auto* fire = new cFire(GetMatrix().t, owner, lifetime, cFire::kTypePed, true, false, false);
    // A fire beyond the limit goes out as it is made.
    if (fire == nullptr || !fire->IsAlive()) return;
    AddCollisionFlags(kBurningCollision);
    if (reportTo != nullptr) {
        reportTo->Wanted().ReportCrime(mPedType == kPoliceType ? kSetOnFirePoliceCrime : kSetOnFireCrime,
                                       GetPosition());
    }
    mAttachedFire.Assign(fire);
    fire->AttachTo(*this, {}, 0);
    PostPedEvent(kPedEventSetOnFire);
}

void cPed::Extinguish() {
    auto* fire = mAttachedFire.Get<cFire>();
    if (fire == nullptr) return;
    RemoveCollisionFlags(kBurningCollision);
    fire->SetLifetime(0);
    // The ped stops burning now, not when the fire's remains are cleared.
    mAttachedFire.Assign(nullptr);
}

void cPed::UpdateBurning() {
    auto* fire = mAttachedFire.Get<cFire>();
    if (fire == nullptr) return;
    const int16_t left = fire->GetLifetime();
    if (!IsAlive() && left >= 0 && left <= kCharringLifetime) SetCharred();
    if (IsInWater()) {
        Extinguish();
        return;
    }
    const uint32_t frame = FrameCounter();
    if (IsPlayerTypeId(GetTypeId()) && (frame & 3u) != 0) return;
    const uint8_t shift = UpdateShift();
    int32_t amount = 0;
    if (shift > 0) amount = 1 << (shift - 1);
    else if ((frame & 1u) == 0) amount = 1;
    if (amount == 0) return;
    sDamageInfo burn;
    burn.attacker = fire->GetIgniter();
    burn.amount = amount;
    burn.damageKind = kDamageBurning;
    OnDamaged(burn);
}

// --- after a fatal hit ---

void cPed::CountKill(const sDamageInfo& damage, int32_t& reaction) {
    reaction = damage.reaction != 0 ? damage.reaction : kFallReaction;
    if (IsPlayerTypeId(GetTypeId())) {
        if (damage.damageKind == kDamageThroughVehicles) GameStats().AddDamageKind14KillOrEscape();
        return;
    }
    const cPlayer* current = PlayerTable().Current();
    const cEntity* attacker = damage.attacker;
    if (current == nullptr || attacker == nullptr) return;
    if (attacker != current && attacker != current->GetVehicle()) return;
    GameStats().AddPedKilled();
    // The takedown display flies an icon from the ped into its next slot.
    HudOverlayRequests().OnPedKilled(this);
    if (mPedModel == 1) GameStats().AddPoliceKilled();
    const cPedInfo& info = PedInfo();
    const sPedInfoRecord* record = info.IsLoaded() ? info.GetPedInfoRecord(mPedType, mPedModel) : nullptr;
    if (record != nullptr && record->look1 != 0) GameStats().AddMarkedPedKilled();
}

void cPed::DropLoot() {
    if (!IsOnGround()) return;
    if (LengthSquared(GetVelocity()) > kLootStillSpeed * kLootStillSpeed) return;
    if (IsPlayerInputLocked(GetPlayerIndex())) return;
    SetPedFlag(kFlagLootPending, false);
    const sFixedVector& at = GetPosition();
    if ((mPedFlags & kFlagDropsWeapons) != 0) {
        const auto drops = [](int32_t type) {
            return type != cWeaponInventory::kFist && type != cWeaponInventory::kNoWeapon;
        };
        int32_t weapon = mWeapons.GetCurrentWeaponType();
        if (!drops(weapon)) weapon = mWeapons.GetGroupWeaponType(cWeaponInventory::kExtraGroup);
        if (drops(weapon)) {
            CreateWeaponPickup(weapon, at, GetPlayerIndex());
            return;
        }
    }
    if ((mPedFlags & kFlagDropsMoney) == 0) return;
    // Without player 0 there is no spawner to allow it.
    cPlayer* first = PlayerTable().Get(0);
    if (first == nullptr || first->Spawner().dropsMoney == 0) return;
    const int32_t money = kLootMoney[GetMoneyClass() & 3u];
    if (money != 0) CreateMoneyPickup(money, at, GetPlayerIndex());
}

void cPed::PlaceBodyAttractor() {
    if (GatheringAttractorCount() >= kGatheringLimit) return;
    auto* ring = new cRingAttractor(kBodyAttractorRadius);
    if (ring == nullptr) return;
    ring->SetPlayerIndex(GetPlayerIndex());
    ring->SetType(cRingAttractor::kBodyType);
    ring->SetPosition(GetPosition());
    ring->SetHeading(GetHeading());
    ring->MarkUsed();
    ring->AttachTo(*this, {}, 0);
}
