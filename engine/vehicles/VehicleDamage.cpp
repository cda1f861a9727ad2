// How a vehicle takes damage and what follows from it: the scaling and the
// police and friendly-fire rules, the ram state and takedowns, the crime
// reports, the fires, the fuse and burn countdowns, the wreck and what
// happens to the occupants.
#include <algorithm>
#include <array>

#include "engine/audio/SoundManager.h"
#include "engine/audio/VehicleSounds.h"
#include "engine/core/GameStats.h"
#include "engine/core/SaveGame.h"
#include "engine/foundation/FixedMath.h"
#include "engine/foundation/RandomStreams.h"
#include "engine/peds/PedInfo.h"
#include "engine/peds/Player.h"
#include "engine/vehicles/DamageCredit.h"
#include "engine/peds/PlayerListener.h"
#include "engine/peds/SensorCone.h"
#include "engine/peds/Wanted.h"
#include "engine/renderer/BaseCam.h"
#include "engine/vehicles/Vehicle.h"
#include "engine/vehicles/VehicleListener.h"
#include "engine/world/CollisionWorld.h"
#include "engine/world/Explosions.h"
#include "engine/world/Fire.h"
#include "engine/world/ParticleManager.h"
#include "engine/world/SimpleMover.h"
#include "engine/world/Smoke.h"

namespace {

constexpr int32_t kPoliceType = 10;
constexpr int32_t kBikeTypeId = 46;
constexpr int32_t kTankTypeId = 51;
constexpr int32_t kFirstPropTypeId = 35;
constexpr int32_t kLastPropTypeId = 39;
constexpr int32_t kExplosiveObjectKindA = 6;
constexpr int32_t kExplosiveObjectKindB = 7;
// Kinds 0, 1, 2, 7, 10, 11 and 12.
constexpr uint32_t kPlayerWeaponKinds = 7303;
// The entries holding 17 are exactly the kinds set in kPlayerWeaponKinds, and the rest hold 16. A
// kind added to one of the two needs the same choice made in the other.
constexpr std::array<int32_t, 13> kCrimeOfKind = {17, 17, 17, 16, 16, 16, 16, 17, 16, 16, 17, 17, 17};
constexpr int32_t kPoliceRamFactor = 15155;  // 3.7 in 4.12
constexpr int32_t kRamSignificance = 75;
constexpr int32_t kSignificantCollision = 8;
constexpr int32_t kExplodeChance = 190;
constexpr int32_t kTakedownChance = 254;
constexpr int32_t kExplodeForce = 40960;
constexpr int32_t kTakedownForce = 20480;
constexpr int32_t kKickForce = 614400;
constexpr int32_t kLargeFireFirstCategory = 4;
constexpr int32_t kLargeFireLastCategory = 5;
constexpr int32_t kFireHeight = kFixedOne / 4;
constexpr int32_t kMainFireOffset = 1843;  // 0.45 of the half-length
constexpr int16_t kDamageLevelOneHealth = 35;
constexpr int32_t kDamageLevelTwoGain = 12;
// The highest health that may still gain kDamageLevelTwoGain: 243 + 12 = 255, the most a health
// byte holds.
constexpr int32_t kDamageLevelTwoTop = 243;
constexpr int32_t kPaintColours = 24;
constexpr int32_t kOccupantWreckAmount = 999;
// The sounds of a respray and of a takedown, on the vehicle's sound entity.
constexpr int32_t kResprayDefinition = 102;
constexpr int32_t kResprayVolume = 127;
constexpr int32_t kResprayRange = 2000;
constexpr int32_t kTakedownDefinition = 24;
constexpr int32_t kTakedownVolume = 127;
constexpr int32_t kTakedownRange = 3000;
// The crash of a contact: heard from this squared length of the two
// velocities' sum, louder with it up to its cap.
constexpr int64_t kCrashSoundSquared = 0x4000001;
// This is 2500 << 24, the square of 50.0 in 4.12, while the lower limit is one more than the
// square of 2.0. PlayCrashSound shifts by 24 to get back to whole squared units.
constexpr int64_t kCrashLoudestSquared = 0x9c4000000;
constexpr int32_t kCrashBaseVolume = 50;
// Sparks and paint chips of hits and scrapes.
constexpr uint16_t kSparkColour = 287;
constexpr uint16_t kSparkSpread = 736;
constexpr uint16_t kSparkLife = 16;
constexpr int32_t kHitPointShare = 819;  // 0.2 of the way towards the source
constexpr int32_t kHitOffsetNormalise = 40;
constexpr int32_t kScrapeSparkSpeed = 512;
constexpr int32_t kChipSpeed = 41;
constexpr int32_t kChipAlongTravel = 1607;
constexpr uint32_t kChipSpread = 1638;
// The smoke of a burning wreck: kind 3, the densest shade, a quarter unit
// above the vehicle.
constexpr int8_t kWreckSmokeShade = 3;
constexpr int32_t kWreckSmokeRise = kFixedOne / 4;

// Chooses who Explode credits: the attacker of the destroying hit when on, the last recorded
// damager when off.
bool gCreditDamageSource = false;
bool gFirstEntryBonus = true;
int32_t gVehicleUpdateSwitch = 0;

bool IsPropTypeId(int32_t type) { return type >= kFirstPropTypeId && type <= kLastPropTypeId; }

// A vehicle, or the vehicle a ped sits in, or the entity itself.
cEntity* VehicleOrSelf(cEntity* entity) {
    if (entity == nullptr) return nullptr;
    if (cEntity* vehicle = GetPedVehicle(*entity)) return vehicle;
    return entity;
}

cPlayer* AsPlayer(cEntity* entity) {
    return entity != nullptr && entity->GetTypeId() == cVehicle::kPlayerTypeId ? static_cast<cPlayer*>(entity)
                                                                                : nullptr;
}

// The driver of the source that is a player: the source itself when it is
// one, or the player at the wheel of a vehicle.
cPlayer* DrivingPlayer(cEntity* source) {
    if (source == nullptr) return nullptr;
    if (cPlayer* player = AsPlayer(source)) return player;
    return AsPlayer(source->GetDriver());
}

// Each product is widened to 64 bits before the shift, since two 4.12 values can overflow 32 bits.
// The shift rounds down, so a small negative component becomes -1 and not 0.
sFixedVector ScaledBy(const sFixedVector& v, int32_t factor) {
    return {static_cast<int32_t>((int64_t{v.x} * factor) >> kFixedShift),
            static_cast<int32_t>((int64_t{v.y} * factor) >> kFixedShift),
            static_cast<int32_t>((int64_t{v.z} * factor) >> kFixedShift)};
}

// The draw covers twice the spread and is then shifted down by it, so a chip can fly either way
// along an axis.
int32_t ChipSpreadDraw() { return static_cast<int32_t>(Random64B(2 * kChipSpread)) - static_cast<int32_t>(kChipSpread); }

}  // namespace

void SetCreditDamageSource(bool on) { gCreditDamageSource = on; }
bool IsCreditDamageSource() { return gCreditDamageSource; }
void SetFirstEntryBonusEnabled(bool on) { gFirstEntryBonus = on; }
int32_t VehicleUpdateSwitch() { return gVehicleUpdateSwitch; }
void SetVehicleUpdateValue(int32_t value) { gVehicleUpdateSwitch = value; }
void ResetVehicleSwitches() {
    gCreditDamageSource = false;
    gFirstEntryBonus = true;
}

// Kinds outside the table, negative ones included, fall back to kCrimeOtherDamage instead of
// indexing past its end.
int32_t cVehicle::CrimeOfDamageKind(int32_t kind) {
    if (kind < 0 || kind >= static_cast<int32_t>(kCrimeOfKind.size())) return kCrimeOtherDamage;
    return kCrimeOfKind[static_cast<size_t>(kind)];
}

// The range check comes first because a shift by a negative or too large count is undefined. Kind
// 7 gives 7303 >> 7 = 57, which is odd and so a player weapon; kind 3 gives 912, which is even and
// so not.
bool cVehicle::IsPlayerWeaponKind(int32_t kind) {
    return kind >= 0 && kind <= 12 && (kPlayerWeaponKinds >> kind & 1u) != 0;
}

// Forcing only overrides the flag that mutes the event. A running engine, a missing mark or a dead
// vehicle still ends the call before the flash and the event.
void cVehicle::NotifyDamage(bool force) {
    if (!force && GetFlagB(kFlagBNoDamageEvent)) return;
    if (IsEngineRunning() || !IsMarked() || !IsAlive()) return;
    mDamageFlash = 255;
    PostVehicleEvent(*this, kVehicleEventDamagedWhileMarked);
}

// Shares mDamageFlash with NotifyDamage but posts no event. Forcing stands in for a missing alarm
// kind, not for an engine that is off.
void cVehicle::SoundAlarm(bool forced) {
    if (IsEngineRunning() || (!forced && GetAlarmKind() == 0)) return;
    mDamageFlash = 255;
}

// A ped at the wheel answers for itself through IsFriendOf. The type and variant passed in count
// only when no ped drives, and then the friends are read from the ped info; a set that can't be
// read means no friend.
bool cVehicle::IsFriendOfDriver(int32_t type, int32_t variant, const cEntity& ped) const {
    const cPed* other = AsPed(ped);
    if (other == nullptr) return false;
    const cEntity* driver = GetDriver();
    if (const cPed* real = driver != nullptr ? AsPed(*driver) : nullptr) return IsFriendOf(*real, ped);
    tKindSet friends{};
    if (!PedInfo().ReadKindSet(friends, type, variant, false)) return false;
    return TestKindBit(friends, other->GetPedType(), other->GetPedVariant());
}

// Answers whether the source is on the side of whoever drives, or would drive, this vehicle. No
// source is never friendly, the vehicle itself is, and a source that is neither ped nor vehicle
// falls through to false unless it shares the collective. TakeDamage asks only when seat 0 is
// occupied.
bool cVehicle::IsFriendlyDamage(const cEntity* source) const {
    if (source == nullptr) return false;
    if (source == this) return true;
    // Without the null test two entities that both lack a collective would compare equal and pass
    // as friends.
    if (GetCollective() != nullptr && source->GetCollective() == GetCollective()) return true;
    const int32_t type = GetDriverPedType();
    const int32_t variant = GetDriverPedVariant();
    if (IsPedTypeId(source->GetTypeId())) return IsFriendOfDriver(type, variant, *source);
    if (const auto* vehicle = dynamic_cast<const cVehicle*>(source)) {
        // The other vehicle's seated driver, else the peds it stands for:
        // the question is asked of a ped of that kind.
        if (const cEntity* driver = vehicle->GetDriver()) return IsFriendOfDriver(type, variant, *driver);
        tKindSet friends{};
        if (!PedInfo().ReadKindSet(friends, type, variant, false)) return false;
        return TestKindBit(friends, vehicle->GetDefaultPedType(), vehicle->GetDefaultPedVariant());
    }
    return false;
}

// Only vehicles with a police driver type report, and only against a player. A player who is the
// source needs no minimum damage, while one driving the source vehicle must bring a damage kind
// and an amount of at least 2, taken before TakeDamage scales it.
void cVehicle::ReportCrimeAgainst(const sDamageInfo& damage) {
    cEntity* source = damage.attacker;
    if (source == nullptr || GetDriverPedType() != kPoliceType || IsTakenDown()) return;
    // A source that is still the last recorded damager was dealt with already, so a run of hits
    // from it does not add a crime each time. TakeDamage therefore makes this call before it hands
    // the hit to cPhysical::OnDamaged.
    if (GetLastDamagedBy() == source) return;
    cPlayer* offender = AsPlayer(source);
    if (offender == nullptr && dynamic_cast<cVehicle*>(source) != nullptr && damage.damageKind != kDamageNone &&
        damage.amount >= 2) {
        offender = AsPlayer(source->GetDriver());
    }
    if (offender == nullptr) return;
    offender->Wanted().ReportCrime(CrimeOfDamageKind(damage.damageKind), GetPosition());
}

// The value is clamped to a byte, and the result drives the rest: the burn countdown is renewed
// above kBurningHealth, smoke goes at kNoSmokeHealth unless the script flag is set, and zero
// wrecks the vehicle. A player's vehicle is left unwrecked at zero.
void cVehicle::SetHealth(int32_t value, bool adjustRam) {
    const int32_t old = mHealth;
    mHealth = static_cast<uint8_t>(std::clamp(value, 0, 255));
    // Moves the ram baseline by the same step, so that a repair does not look like a change in
    // damage taken. With health 200 and ram health 220, a repair to 230 gives 220 + 230 - 200 =
    // 250, and the gap stays 20.
    if (adjustRam && mRamTimer != 0) mRamHealth = static_cast<uint8_t>(std::clamp(mRamHealth + mHealth - old, 0, 255));
    if (value >= kFullHealth) RestoreParts();
    if (mHealth > kBurningHealth) {
        mBurnTimer = kBurnFrames;
        if (mHealth >= kNoSmokeHealth && !HasScriptFlag()) ReleaseSmoke();
    }
    if (mHealth == 0 && !IsPlayersVehicle()) Wreck();
}

// Level 0 is a full repair, level 1 puts the fires out and lifts the health to at least 35, and
// level 2 adds 12. At level 1 a health of 20 becomes 35 and one of 90 stays. Other levels change
// nothing.
void cVehicle::SetDamageLevel(int32_t level) {
    switch (level) {
        case 0:
            ExtinguishAll();
            SetHealth(kFullHealth);
            break;
        case 1:
            ExtinguishAll();
            if (mHealth <= kDamageLevelOneHealth - 1) SetHealth(kDamageLevelOneHealth);
            // Set here as well because SetHealth is skipped when the health was already 35 or
            // more.
            mBurnTimer = kBurnFrames;
            break;
        case 2:
            if (mHealth <= kDamageLevelTwoTop) SetHealth(mHealth + kDamageLevelTwoGain);
            break;
        default:
            break;
    }
}

void cVehicle::Respray() {
    SetDamageLevel(0);
    RepairHeadlights(PrepareRepair());
    const uint8_t colour = GetColour();
    // Steps through the colours 0 to 24 and wraps: 23 becomes 24, and 24 or anything above it,
    // such as a colour from outside the range, becomes 0.
    SetColour(static_cast<uint8_t>(colour >= kPaintColours ? 0 : colour + 1));
    SoundManager().PlayEntitySound(kResprayDefinition, kResprayVolume, SoundSlot(), kResprayRange,
                                   cSoundManager::kNoVariant, true, nullptr, false);
    PostVehicleEvent(*this, kVehicleEventResprayed);
    // The mission clocks hear it through the player who drives.
    if (mSeats.IsDrivenByPlayer()) {
        if (cPlayer* driver = AsPlayer(GetDriver())) driver->PostPlayerEvent(kPlayerEventResprayed);
    }
}

bool cVehicle::IsOnFire() const {
    const cFire* fire = GetFire();
    return fire != nullptr && fire->IsAlive();
}

// The weak reference can hold any entity, so the type is checked before the cast. The fire
// returned may have stopped living; IsOnFire adds that test, while GetFireSource still reads the
// igniter from it.
cFire* cVehicle::GetFire() const {
    cEntity* entity = mFire.Get<cEntity>();
    return entity != nullptr && entity->GetTypeId() == cFire::kTypeId ? static_cast<cFire*>(entity) : nullptr;
}

cEntity* cVehicle::GetFireSource() const {
    const cFire* fire = GetFire();
    return fire != nullptr ? fire->GetIgniter() : nullptr;
}

// A living main fire ends the call, which lets UpdateBurning ask on every update without
// relighting the vehicle or reporting arson again. Fire proofing refuses only when the last
// damager is itself a fire, so a fireproof vehicle can still catch fire from low health after
// other damage.
void cVehicle::SetOnFire(cEntity* attacker) {
    if (IsOnFire()) return;
    const cEntity* damager = GetLastDamagedBy();
    if ((ProofFlags() & kProofFire) != 0 && damager != nullptr && damager->GetTypeId() == cFire::kTypeId) return;
    CreateFire(true, 300);
    if (cPlayer* player = AsPlayer(attacker)) player->Wanted().ReportCrime(kCrimeArson, GetPosition());
    PostVehicleEvent(*this, kVehicleEventCaughtFire);
}

// The main fire sits towards one end of the vehicle and is held in mFire, the other sits at its
// middle in mSecondFire. The frames are clamped because the lifetime is 16 bits wide.
void cVehicle::CreateFire(bool main, int32_t frames) {
    const uint16_t category = GetVehicleCategory();
    const uint8_t type = category >= kLargeFireFirstCategory && category <= kLargeFireLastCategory
                             ? cFire::kTypeVehicleLarge
                             : cFire::kTypeVehicle;
    sFixedVector offset{0, 0, kFireHeight};
    if (main) {
        // A half-length of 2.0 is 8192, and 8192 * 1843 >> 12 = 3686, which is 0.9 from the
        // middle. A mirrored vehicle takes the same distance on the other side.
        const int32_t reach = static_cast<int32_t>((int64_t{GetHalfExtents().y} * kMainFireOffset) >> kFixedShift);
        offset.y = GetFlagB(kFlagBMirrored) ? -reach : reach;
    }
    auto* fire = new cFire(GetPosition(), this, static_cast<int16_t>(std::clamp(frames, 0, INT16_MAX)), type, false,
                           false, false);
    // A full Object pool, or a fire beyond the limit, leaves the vehicle
    // without one: it still counts down and explodes.
    if (fire == nullptr || !fire->IsAlive()) return;
    // The old fire is touched only after the new one is known to live, so a refused fire leaves
    // the earlier one burning and still held.
    cWeakRef& held = main ? mFire : mSecondFire;
    // The fire it replaces goes out.
    if (cEntity* previous = held.Get<cEntity>(); previous != nullptr && previous->GetTypeId() == cFire::kTypeId) {
        static_cast<cFire*>(previous)->SetLifetime(0);
    }
    held.Assign(fire);
    fire->AttachTo(*this, offset, 0);
}

// The fires end through a lifetime of zero and stay referenced. Code that asks for them afterwards
// must test whether they are alive, as IsOnFire does.
void cVehicle::ExtinguishAll() {
    for (cWeakRef* held : {&mFire, &mSecondFire}) {
        cEntity* entity = held->Get<cEntity>();
        if (entity != nullptr && entity->GetTypeId() == cFire::kTypeId) static_cast<cFire*>(entity)->SetLifetime(0);
    }
    mEmitter.Assign(nullptr);
}

void cVehicle::TakeDamage(const sDamageInfo& damage) {
    // 1-3: the notices, and whether the vehicle takes it at all.
    if (!IsAlive()) return;
    // Comes before the proofing and friendship tests, so a hit that does no damage can still post
    // the event.
    NotifyDamage(false);
    const int32_t kind = damage.damageKind;
    // Explosions skip this test and the friendly-fire rule below, which is why UpdateBurning can
    // rely on its own explosion record to destroy the vehicle.
    if (kind != kDamageExplosion && !CanBeDamagedBy(damage)) return;
    cEntity* source = damage.attacker;
    cPlayer* attackerPlayer = DrivingPlayer(source);
    const bool police = GetDriverPedType() == kPoliceType;

    // 5: police cars bumping each other out of sight.
    if (kind == kDamageCollision && police && source != nullptr && !IsOnScreen()) {
        // The source may be a ped sitting in the other vehicle, so the vehicle is looked up first.
        // Both cars must be off screen with police at the wheel for the bump to be dropped, before
        // any crime or damage is recorded.
        const auto* other = dynamic_cast<const cVehicle*>(VehicleOrSelf(source));
        if (other != nullptr && other->Seats().IsOccupied(0) && other->GetSeatPedType(0) == kPoliceType &&
            !other->IsOnScreen()) {
            return;
        }
    }
    // 6: friendly fire.
    if ((kind == kDamageCollision || kind != kDamageExplosion) && mSeats.IsOccupied(0) && IsFriendlyDamage(source) &&
        damage.ignoresFriendship == 0) {
        return;
    }
    // 7: the crime, the entity's notice, the hit statistics; the marks a
    // script forces come with every hit the vehicle takes.
    if (mForceDamageMarks != 0) mDamageMarks = {1, 1};
    ReportCrimeAgainst(damage);
    cPhysical::OnDamaged(damage);
    if ((kind == 1 || kind == 2) && AsPlayer(source) != nullptr) GameStats().AddHit();

    // 8: the amount.
    int32_t amount = damage.amount;
    if (kind == kDamageNone) amount = 0;
    // The division can bring a weak hit to zero, and it then stays zero, because the minimum of 1
    // below applies only to what is left. An amount of 3 ends as 0.
    if (kind == 1 || kind == 2) amount /= 4;
    if (amount != 0) {
        amount = static_cast<int32_t>(int64_t{amount} * mDamagePercent / 100);
        if (mSeats.IsDrivenByPlayer()) {
            amount = static_cast<int32_t>(int64_t{amount} * static_cast<int32_t>(PlayerDamagePercent()) / 100);
        }
        // Keeps the percentages from wiping out a hit that still counted. An amount of 40 of kind
        // 1 is quartered to 10, 50 percent makes it 5, and a player percentage of 10 would make it
        // 0, so 1 is dealt.
        amount = std::max(amount, 1);
    }
    // 9: body parts.
    if (GetTypeId() != kHeliTypeId && kind != kDamageSinking) DamageBodyParts(amount);
    // 10: collisions and thrown riders.
    if (kind == kDamageCollision) {
        if (police && attackerPlayer != nullptr) {
            // A player's collision with a police car counts 3.7 times: 20 becomes 20 * 15155 >> 12
            // = 73. The cap after it leaves the car one point above kBurningHealth at this step,
            // but BoostSmallDamage may still change the amount further down.
            amount = static_cast<int32_t>((int64_t{amount} * kPoliceRamFactor) >> kFixedShift);
            if (mHealth > kBurningHealth) amount = std::min(amount, mHealth - (kBurningHealth + 1));
        } else {
            // The multiplier is in 4.12. The minimum holds here even for an amount of zero, so
            // every collision that gets this far costs at least a point; CollisionResponse filters
            // the soft ones out beforehand.
            amount = std::max(static_cast<int32_t>((int64_t{amount} * GetDamageMultiplier()) >> kFixedShift), 1);
        }
    } else if (kind == kDamageThrowRider && GetTypeId() == kBikeTypeId && mSeats.IsOccupied(0)) {
        ThrowRider(damage);
    }
    // 11: what the ram check sees of a collision.
    int32_t collisionAmount = amount;
    // collisionAmount is copied before the ram curve, so ApplyHealthLoss judges how hard the
    // collision was by the unboosted value. Setting it to zero for a body with a subclass flag
    // keeps a player's collision in it from counting as significant, while the health loss stays.
    if (mRamTimer != 0 && attackerPlayer != nullptr) {
        const auto* body = dynamic_cast<const cPhysical*>(VehicleOrSelf(source));
        if (body != nullptr && body->GetSubclassFlag() != 0) collisionAmount = 0;
    }
    // 12: a hit on the fuel.
    if ((damage.fuelHit & 3u) != 0 && mFuseGuard == 0) {
        // The guard keeps further fuel hits from restarting a fuse that is burning, which would
        // put the explosion off with every shot.
        if (IsFast()) {
            const sFixedMatrix& m = GetMatrix();
            const int64_t across = (int64_t{GetVelocity().x} * m.m[0] + int64_t{GetVelocity().y} * m.m[1] +
                                    int64_t{GetVelocity().z} * m.m[2]) >>
                                   kFixedShift;
            // Three half-widths out from the middle: a half-width of 1.0 (4096) gives 12288. The
            // upward kick at that distance tips the vehicle over, and the sideways part of its
            // velocity picks the side, so that it acts opposite to the drift.
            const int32_t side = static_cast<int32_t>((int64_t{GetHalfExtents().x} * 2 * 3) / 2);
            const sFixedVector point{across < 1 ? side : -side, 0, 0};
            ApplyKick(point, {0, 0, kKickForce});
        }
        mFuseTimer = kFuseFrames;
        mFuseGuard = kFuseGuardFrames;
    }
    // 13: the ram damage curve.
    if (mRamTimer != 0) amount = BoostSmallDamage(amount);
    // 14: significance and player weapons.
    bool significant = true;
    // significant starts out true and stays so for the player who began the ram state. For other
    // sources it has to be earned: by kinds 6 and 7 from one of the prop types 35 to 39, or by a
    // collision whose contact was marked significant.
    bool playerWeapon = false;
    const cPlayer* ramPlayer = GetRamPlayer();
    if (attackerPlayer == nullptr || attackerPlayer != ramPlayer) {
        if (source == nullptr) {
            significant = false;
        } else if (kind != kDamageCollision) {
            significant = (kind == kExplosiveObjectKindA || kind == kExplosiveObjectKindB) &&
                          IsPropTypeId(source->GetTypeId());
        } else {
            significant = damage.significant != 0;
        }
    }
    // Compares the source itself and not its driver, so this applies to the ram player as a ped,
    // not to the car he drives. His weapon hits lose their significance: they may destroy the
    // vehicle but do not bring about a takedown.
    if (source != nullptr && IsRamPlayerEntity(source) && kind >= 0 && kind <= 12) {
        playerWeapon = IsPlayerWeaponKind(kind);
        significant = significant && !playerWeapon;
    }
    // 15-18: destroyed, or the health changes.
    const bool players = CountsAsPlayers() && kind != kDamageSinking;
    // During a ram state a deadly hit that is not a player weapon does not explode the vehicle but
    // goes to ApplyHealthLoss, which can hold the health up and turn it into a takedown. A vehicle
    // that counts as a player's explodes only from an explosion or when it sinks.
    if (kind == kDamageExplosion || (!players && amount >= mHealth && (playerWeapon || mRamTimer == 0))) {
        // A copy carries the scaled amount, since the caller's record still holds the raw one that
        // ReactToDamage is given below.
        sDamageInfo record = damage;
        record.amount = amount;
        Explode(record, players);
    } else {
        ApplyHealthLoss(amount, collisionAmount, kind, significant, playerWeapon);
    }
    // 19: sparks and paint chips where bullets and blows land.
    if (source != nullptr && (kind == 0 || kind == 1 || kind == 2 || kind == 11 || kind == 12)) {
        ThrowHitDebris(*source);
    }
    // 20: the occupants react.
    if (source != nullptr && (kind != kDamageCollision || amount > 11)) {
        // Collisions reach this only from 12 points upwards, counted after all scaling, so light
        // bumps do not stir the occupants.
        ReactToDamage(damage, *source);
    }
}

// Destroys the vehicle at once: parts, explosion, occupants, health, wreck. The occupants go
// before Wreck, which would otherwise find them seated and treat them by its own rules. The caller
// passes in whether this is a player's vehicle because that can no longer be asked once the seats
// are empty.
void cVehicle::Explode(const sDamageInfo& damage, bool players) {
    const int32_t kind = damage.damageKind;
    if (kind != kDamageSinking) ThrowPartsByChance(kExplodeChance, kExplodeForce);
    cEntity* credited = gCreditDamageSource ? damage.attacker : GetLastDamagedBy();
    sExplosionRequest explosion;
    explosion.kind = mModel == 7 || mModel == 15 || mModel == 53 ? kExplosionBigVehicle : kExplosionDebris;
    explosion.position = GetPosition();
    explosion.scale = kFixedOne;
    explosion.owner = credited;
    explosion.playerFlag = mFuseGuard != 0 ? 1 : 0;
    // A refused explosion leaves the wreck as it is.
    AddExplosion(explosion);
    sDamageInfo record;
    record.attacker = damage.attacker;
    record.amount = kind == kDamageNone ? 0 : damage.amount;
    record.direction = damage.direction;
    record.damageKind = kDamageExplosion;
    KillOccupants(record);
    mHealth = 0;
    // Asked before the occupants left: a player's vehicle is wrecked by
    // the player's own update.
    if (!players) Wreck();
    if (credited != nullptr && IsPedTypeId(credited->GetTypeId()) && AsPlayer(credited) != nullptr) {
        GameStats().AddVehicleTakedown(GetVehicleCategory());
    }
}

// Moves the ram health by the same step as the health, so the fall measured since the ram began is
// kept. With ram health 200 and health 60 the new ram health is 140 + kRamHoldHealth, clamped to a
// byte. The burn countdown starts afresh.
void cVehicle::HoldAtRamHealth() {
    mRamHealth = static_cast<uint8_t>(std::clamp(mRamHealth - mHealth + kRamHoldHealth, 0, 255));
    mHealth = kRamHoldHealth;
    mBurnTimer = kBurnFrames;
}

// Takes the loss in one of four ways: subtract it, hold a rammed vehicle at kRamHoldHealth, stop a
// player's vehicle at kBurningHealth, or wreck it. Only then is it decided whether the hit leads
// to a takedown, so that decision sees the new health.
void cVehicle::ApplyHealthLoss(int32_t amount, int32_t collisionAmount, int32_t kind, bool significant,
                               bool playerWeapon) {
    const bool players = CountsAsPlayers();
    bool ramCheck = false;
    if (amount < mHealth) {
        SetHealth(mHealth - amount);
    } else if (!playerWeapon && mRamTimer != 0 && mHealth > kBurningHealth) {
        HoldAtRamHealth();
        ramCheck = true;
    } else if (players) {
        mHealth = kBurningHealth;
    } else {
        mHealth = 0;
        Wreck();
    }
    if (!ramCheck && significant) {
        // A fall of more than 75 below the ram health counts.
        if (mRamHealth - mHealth > kRamSignificance || mRamHealth < mHealth) {
            // With ram health 200 a health of 124 is a fall of 76 and counts, while 125 is a fall
            // of 75 and clears the significance. Outside a ram state a significant hit may pass
            // too, but Takedown refuses it because the ram timer is zero.
            if (mRamTimer != 0 && mHealth > kRamHoldHealth) HoldAtRamHealth();
        } else {
            significant = false;
        }
    }
    if (ramCheck || significant || kind == kDamageCollision) {
        // A collision has to exceed 8 points before the ram curve, or the boost alone could make a
        // light touch a takedown.
        if (kind == kDamageCollision) significant = significant && collisionAmount > kSignificantCollision;
        if (significant) {
            if (playerWeapon || significant || mRamTimer == 0) Takedown(false);
        } else if (kind == kDamageCollision && mRamTimer != 0 && mHealth > kBurningHealth &&
                   mHealth < kRamHoldHealth) {
            // A collision too weak for a takedown lifts the rammed vehicle back to the hold level,
            // so that it does not slide into burning between two rams.
            HoldAtRamHealth();
        }
    }
    // The floor of a player's vehicle: it burns, it does not die.
    if (players && mHealth < kBurningHealth) {
        // Shifts the ram health by what the floor gives back, as HoldAtRamHealth does, to keep the
        // measured fall unchanged.
        if (mRamTimer != 0) mRamHealth = static_cast<uint8_t>(std::clamp(mRamHealth + kBurningHealth - mHealth, 0, 255));
        mHealth = kBurningHealth;
    }
}

bool cVehicle::IsRamPlayerEntity(const cEntity* entity) const {
    const cPlayer* player = GetRamPlayer();
    return player != nullptr && entity == player;
}

cPlayer* cVehicle::GetRamPlayer() const { return PlayerTable().Get(GetRamPlayerIndex()); }

// Forcing skips only the two view tests, which need the vehicle on screen and inside the ram
// player's camera. A running ram state is needed in either case. Boats never qualify and tanks
// only in water, and the player must be wanted unless mPretendCop is set.
bool cVehicle::Takedown(bool force) {
    cPlayer* player = GetRamPlayer();
    if (!force) {
        if (!IsOnScreen()) return false;
        const cBaseCam* camera = GetPlayerCamera(GetRamPlayerIndex());
        if (camera == nullptr || !camera->IsSphereInView(GetPosition(), GetRadius())) return false;
    }
    if (IsTakenDown() || mRamTimer == 0) return false;
    if ((GetTypeId() == kTankTypeId && !IsInWater()) || (GetTypeId() >= kFirstBoatTypeId && GetTypeId() <= kLastBoatTypeId)) {
        return false;
    }
    if (mPretendCop == 0 && (player == nullptr || player->GetWantedLevel() == 0)) return false;
    SetTakenDown(true);
    if (player != nullptr) player->OnVehicleTaken(*this);
    return true;
}

// Clearing the ram timer makes a second Takedown fail even when forced. ThrowPartsByChance gets
// 254 here, so its threshold is 0 and nearly every draw throws a part.
void cVehicle::SetTakenDown(bool on) {
    SetFlagB(14, on);
    if (!on) return;
    mSirenOn = 0;
    mRamTimer = 0;
    mRamHealth = 0;
    RestoreParts();
    ThrowPartsByChance(kTakedownChance, kTakedownForce);
    SoundManager().PlayEntitySound(kTakedownDefinition, kTakedownVolume, SoundSlot(), kTakedownRange,
                                   cSoundManager::kNoVariant, true, nullptr, false);
}

void cVehicle::OnRammedBy(cEntity& other) {
    if (!(GetDriverPedType() == kPoliceType || mPretendCop != 0) || IsTakenDown()) return;
    // The wanted level that counts is the ramming player's own.
    cPlayer* rammer = AsPlayer(other.GetDriver());
    if (rammer == nullptr) return;
    if (mPretendCop == 0 && rammer->GetWantedLevel() == 0) return;
    // StartRamState stores the player's index and not a pointer, so the table is searched for the
    // slot that holds the rammer.
    for (int32_t index = 0; index < 2; ++index) {
        if (PlayerTable().Get(index) == rammer) StartRamState(index);
    }
}

// The baseline is taken only when no ram state runs; later rams renew the time and take over the
// player index. If the first ram finds 200 and hits bring it to 160, the next one still measures
// from 200, so the damage of several rams adds up towards the limit of 75.
void cVehicle::StartRamState(int32_t playerIndex) {
    if (mRamTimer == 0) mRamHealth = mHealth;
    mRamTimer = kRamFrames;
    mFlagsB = (mFlagsB & ~kFlagBRammerMask) | ((static_cast<uint32_t>(playerIndex) << kFlagBRammerShift) & kFlagBRammerMask);
}

// The time and the rammer come from the other vehicle, but the baseline is this vehicle's own
// health, because a fall measured from another's health would mean nothing.
void cVehicle::CopyRamStateFrom(const cVehicle& other) {
    mRamTimer = other.mRamTimer;
    mFlagsB = (mFlagsB & ~kFlagBRammerMask) | (other.mFlagsB & kFlagBRammerMask);
    mRamHealth = mHealth;
}

// Drives both countdowns of a living vehicle, two frames a call. At or below kBurningHealth the
// burn timer runs out into an explosion; in water no fire is lit but the time still runs.
// SetHealth stops this by renewing the timer once the health is above that level.
void cVehicle::UpdateBurning() {
    if (!IsAlive()) return;
    if (mHealth <= kBurningHealth) {
        if (!IsInWater()) SetOnFire(GetLastDamagedBy());
        mBurnTimer = static_cast<int16_t>(std::max(mBurnTimer - 2, 0));
        if (mBurnTimer == 0) {
            ThrowPartsByChance(kExplodeChance, kExplodeForce);
            sDamageInfo record;
            record.attacker = GetLastDamagedBy();
            record.amount = kFatalAmount;
            record.damageKind = kDamageExplosion;
            TakeDamage(record);
            return;
        }
    }
    if (mFuseGuard > 0) mFuseGuard = static_cast<int16_t>(std::max(mFuseGuard - 2, 0));
    if (mFuseTimer > 0) {
        // Read before the timer is lowered, since the fuse fires only on the call that finds
        // exactly 2. The starting value has to be even, or the countdown would go from 1 to 0
        // without firing.
        const bool lit = mFuseTimer == 2;
        mFuseTimer = static_cast<int16_t>(std::max(mFuseTimer - 2, 0));
        if (lit) {
            mHealth = kBurningHealth;
            mBurnTimer = kBurningHealth;
            SetFlagB(kFlagBExplodeNow, true);
        }
    }
}

bool cVehicle::IsOverWaterCell() const {
    const sContact ground = CollisionWorld().GetGroundAt(GetPosition(), ground::kSkipMeshes);
    return ground.inWater != 0;
}

// Runs once: the first line turns away a vehicle that is already dead, and true means that this
// call did the wrecking. The occupants are put out before the vehicle is killed and its tasks are
// aborted. mBurnTimer changes its meaning here, from the time until the explosion to the time the
// wreck burns.
bool cVehicle::Wreck() {
    if (!IsAlive()) return false;
    mFlagsB &= ~(kFlagBIndicatorLeft | kFlagBHazards);
    SetFlagB(kFlagBGrinding, false);
    mSirenOn = 0;
    EjectOccupantsOnWreck();
    SetColour(kBurntColour);
    cPhysical::Kill();
    mTasks.AbortAll();
    mWrecked = 1;
    mBurnTimer = kWreckBurnFrames;
    ReleaseSmoke();
    if (!IsInWater() && IsOnScreen()) {
        SetOnFire(GetLastDamagedBy());
        // A wreck over a water cell (a bridge deck, a pier) lights no fires
        // or smoke column that would stand on the water below it.
        if (IsOverWaterCell()) return true;
        // Takes the place of the fire that SetOnFire lit for 300 frames, so that the main fire is
        // given the same time as the smoke column and the second fire.
        CreateFire(true, kWreckBurnFrames);
        const sFixedVector above{0, 0, kWreckSmokeRise};
        const sFixedVector& at = GetPosition();
        // A full smoke pool leaves the wreck without its column.
        if (cSmoke* smoke = CreateSmoke(this, {at.x, at.y, at.z + kWreckSmokeRise}, kWreckBurnFrames, kWreckSmokeShade)) {
            smoke->AttachTo(*this, above, 0);
            mSmokeEffect.Assign(smoke);
        }
        CreateFire(false, kWreckBurnFrames);
    }
    return true;
}

// The counterpart of UpdateBurning for a dead vehicle. A zero timer means the burn-out is over,
// and kFlagBQuickBurnOut skips the wait. At the end a wreck in water gets its fires put out and a
// new time, while one on land starts to fade unless a script owns it.
void cVehicle::UpdateBurnOut() {
    if (IsAlive()) return;
    if (mBurnTimer == 0 && (mFlagsB & kFlagBQuickBurnOut) == 0) return;
    if (mBurnTimer != 0 && (mFlagsB & kFlagBQuickBurnOut) == 0) {
        mBurnTimer = static_cast<int16_t>(std::max(mBurnTimer - 2, 0));
        if (mBurnTimer != 0) return;
    }
    mBurnTimer = 0;
    mDebrisSlots.fill(kNoDebris);
    ReleaseSmoke();
    if (IsInWater()) {
        ExtinguishAll();
        mBurnTimer = kWaterWreckFrames;
        return;
    }
    if (!IsScriptOwned()) mFlagsB = (mFlagsB & ~kFlagBFadeMask) | (kFadeOut << kFlagBFadeShift);
}

// The locks are lifted first, then each taken seat is emptied. Explosions and sinking deal a fatal
// hit with this vehicle as the attacker; after other kinds the peds leave unhurt.
void cVehicle::KillOccupants(const sDamageInfo& damage) {
    mSeats.Unlock();
    for (int32_t seat = 0; seat < mSeats.Count(); ++seat) {
        if (!mSeats.IsSeatTaken(seat)) continue;
        cPed* ped = WarpOccupantOut(seat);
        if (ped == nullptr) continue;
        sDamageInfo record;
        record.attacker = this;
        record.amount = kFatalAmount;
        if (damage.damageKind == kDamageExplosion) {
            const sShortVector exit = GetSeatExitDirection(seat);
            const sFixedMatrix& m = GetMatrix();
            // Turns the seat's exit direction from the vehicle's axes into the world's, so that
            // each occupant is thrown out on the side of its own seat whichever way the vehicle
            // points.
            record.direction = {
                static_cast<int32_t>((int64_t{m.m[0]} * exit.x + int64_t{m.m[3]} * exit.y + int64_t{m.m[6]} * exit.z) >> kFixedShift),
                static_cast<int32_t>((int64_t{m.m[1]} * exit.x + int64_t{m.m[4]} * exit.y + int64_t{m.m[7]} * exit.z) >> kFixedShift),
                static_cast<int32_t>((int64_t{m.m[2]} * exit.x + int64_t{m.m[5]} * exit.y + int64_t{m.m[8]} * exit.z) >> kFixedShift)};
            record.damageKind = kExplosiveObjectKindA;
            ped->OnDamaged(record);
        } else if (damage.damageKind == kDamageSinking) {
            record.damageKind = kDamageSinking;
            ped->OnDamaged(record);
        }
    }
    if (cTaskManager* tasks = GetTaskManager()) tasks->AbortAll();
}

// Deals with whoever still sits inside when the vehicle is wrecked; after Explode the seats were
// emptied already. The blame goes to the last damager, unlike KillOccupants, which names the
// vehicle.
void cVehicle::EjectOccupantsOnWreck() {
    mSeats.Unlock();
    const uint8_t lastKind = GetLastDamageType();
    for (int32_t seat = 0; seat < mSeats.Count(); ++seat) {
        if (!mSeats.IsSeatTaken(seat)) continue;
        cPed* ped = WarpOccupantOut(seat);
        if (ped == nullptr) continue;
        sDamageInfo record;
        record.attacker = GetLastDamagedBy();
        if (lastKind == kExplosiveObjectKindA || lastKind == kExplosiveObjectKindB) {
            record.amount = kOccupantWreckAmount;
            record.damageKind = 2;
            record.reaction = 2;
            record.deathReaction = 2;
            ped->OnDamaged(record);
        } else {
            record.damageKind = IsInWater() ? kDamageSinking : kDamageFatalExit;
            // SetHealth carries no attacker or kind, so both are recorded before the health goes
            // to zero.
            ped->SetLastDamage(record.attacker, static_cast<uint8_t>(record.damageKind));
            ped->SetHealth(0);
        }
    }
}

// The sound is chosen from the velocity as it is before cPhysical::OnContact handles the contact.
// CollisionResponse comes last because it may end in TakeDamage and wreck the vehicle.
void cVehicle::OnContact(const sContact& contact) {
    cEntity* other = contact.other.Get<cEntity>();
    mLastContact.Assign(other);
    if (other != nullptr && IsVehicleTypeId(other->GetTypeId())) SetAwake(true);
    PlayCrashSound(other);
    cPhysical::OnContact(contact);
    CollisionResponse(contact);
}

void cVehicle::PlayCrashSound(const cEntity* other) {
    if (other != nullptr && IsPropTypeId(other->GetTypeId())) return;
    sFixedVector sum = GetVelocity();
    if (other != nullptr && IsMoverTypeId(other->GetTypeId())) {
        const sFixedVector theirs = GetEntityVelocity(*other);
        sum = {Saturate32(int64_t{sum.x} + theirs.x), Saturate32(int64_t{sum.y} + theirs.y),
               Saturate32(int64_t{sum.z} + theirs.z)};
    }
    const uint64_t squared = UnsignedLengthSquared(sum);
    if (squared < static_cast<uint64_t>(kCrashSoundSquared)) return;
    const int64_t loudness = static_cast<int64_t>(std::min(squared, static_cast<uint64_t>(kCrashLoudestSquared)));
    // The shift turns the squared length into whole units. Just above the limit it gives 4, which
    // adds nothing to the base of 50; at the cap it gives 2500, and 2500 * 50 / 4096 adds 30, so
    // the volume runs from 50 to 80.
    const int32_t volume = kCrashBaseVolume + static_cast<int32_t>((loudness >> 24) * kCrashBaseVolume / kFixedOne);
    PlayVehicleImpact(SoundSlot(), other, volume);
}

void cVehicle::ThrowHitDebris(const cEntity& source) {
    if (!IsOnScreen()) return;
    const sFixedVector& at = GetPosition();
    const sFixedVector& from = source.GetPosition();
    sFixedVector offset{Saturate32(int64_t{from.x} - at.x), Saturate32(int64_t{from.y} - at.y),
                        Saturate32(int64_t{from.z} - at.z)};
    // A source almost at the vehicle's own position has no usable direction, so an offset of up to
    // 40 is kept as it is. Longer ones become unit length, which puts the sparks 0.2 of a unit
    // from the middle towards the source.
    if (std::abs(int64_t{offset.x}) + std::abs(int64_t{offset.y}) > kHitOffsetNormalise) {
        const sFixedVector raw = offset;
        NormaliseVector(offset, raw);
    }
    const sFixedVector step = ScaledBy(offset, kHitPointShare);
    const sFixedVector point{at.x + step.x, at.y + step.y, at.z + step.z};
    sParticleManager& particles = GetParticleManager();
    EmitSparks(particles, point, step, kSparkLife, false, 0, true, kSparkColour, kSparkSpread, kFixedOne);
    EmitShrapnel(particles, point, step, GetDebrisColour(), 0);
}

void cVehicle::CollisionResponse(const sContact& contact) {
    // The contact force may use the whole 32-bit range, so the scaling is
    // taken wide, and the impact is held where the scalings below stay in
    // 64 bits; far past it the damage is the most there is anyway.
    const auto scaled = [](int32_t force) { return static_cast<int32_t>(int64_t{force} * 5 / 512); };
    const sFixedVector impulse{scaled(contact.force.x), scaled(contact.force.y), scaled(contact.force.z)};
    const int64_t mass = GetMass();
    // The factors below, 3276 and 819, are both less than 1 << 13, so an impact held to this limit
    // can be multiplied by either without leaving 64 bits.
    constexpr __int128 kImpactLimit = INT64_MAX >> 13;
    int64_t impact = static_cast<int64_t>(
        std::min((static_cast<__int128>(mass) * mass * LengthSquared(impulse)) >> 36, kImpactLimit));
    cEntity* other = contact.other.Get<cEntity>();
    auto* otherVehicle = dynamic_cast<cVehicle*>(other);
    if (otherVehicle != nullptr) {
        // What was hit decides how much is forgiven. An impact of 20.0 deals 19 against a vehicle,
        // (20 - 3) * 0.8 or 13 against another entity, and (20 - 10) * 0.2 or 1 against the world,
        // after rounding down.
        impact -= kFixedOne;
        if (IsPlayersVehicle() && otherVehicle->GetDriverPedType() != kPoliceType) {
            const sFixedMatrix& a = GetMatrix();
            const sFixedMatrix& b = otherVehicle->GetMatrix();
            const int64_t facing = (int64_t{a.m[3]} * b.m[3] + int64_t{a.m[4]} * b.m[4] + int64_t{a.m[5]} * b.m[5]) >> kFixedShift;
            const int64_t ahead = (int64_t{contact.point.x - b.t.x} * b.m[3] + int64_t{contact.point.y - b.t.y} * b.m[4] +
                                   int64_t{contact.point.z - b.t.z} * b.m[5]) >>
                                  kFixedShift;
            // Head-on means that the two forward axes point more than 120 degrees apart and that
            // the contact lies over half a unit ahead of the other vehicle's middle, along its own
            // forward axis.
            if (facing < -kFixedOne / 2 && ahead > kFixedOne / 2) otherVehicle->SetHitHeadOn(true);
        }
    } else if (other != nullptr) {
        impact = (impact - 0x3000) * 3276 / kFixedOne;
    } else {
        impact = (impact - 40960) * 819 / kFixedOne;
    }
    impact = std::max<int64_t>(impact, 0);
    // The speed term: the squared step of a frame, in 4.12.
    const sFixedVector step = ScaledBy(GetVelocity(), kFixedOne * 17 / 512);
    // The step is velocity * 136 / 4096. A velocity of 10.0 gives a step of 1360 and a travel of
    // 451, enough for chips from 41 but not for scrape sparks above 512; 11.0 gives 1496 and 546,
    // which is enough for both.
    const int64_t travel = static_cast<int64_t>(std::min<uint64_t>(UnsignedLengthSquared(step) / kFixedOne, INT64_MAX));
    if (other == nullptr && travel > kScrapeSparkSpeed && !IsInWater() && IsOnScreen()) {
        EmitSparks(GetParticleManager(), contact.point, step, kSparkLife, false, 0, true, kSparkColour, kSparkSpread,
                   kFixedOne);
    }
    if (travel >= kChipSpeed && IsOnScreen()) ThrowContactChips(contact);
    if (impact > 8192 && (otherVehicle == nullptr || otherVehicle->GetDriverPedType() != 13 ||
                          otherVehicle->GetSpeed() >= GetSpeed())) {
        SetHitBody(true);
    }
    // A contact too soft to count sends nothing: the collision rule's
    // "at least 1" would otherwise wear down every vehicle resting on the
    // ground by a point a frame.
    const int64_t amount = impact / kFixedOne;
    if (amount == 0) return;
    sDamageInfo damage;
    // Stays null for the world and for entities that are not vehicles. TakeDamage then finds no
    // source, so such a crash is never significant and the occupants do not react to it.
    damage.attacker = otherVehicle;
    damage.amount = static_cast<int32_t>(std::min<int64_t>(amount, INT32_MAX));
    damage.damageKind = kDamageCollision;
    damage.significant = contact.side == 0 ? 1 : 0;
    TakeDamage(damage);
}

void cVehicle::ThrowContactChips(const sContact& contact) {
    sFixedVector direction = GetVelocity();
    if (direction.x != 0 || direction.y != 0 || direction.z != 0) {
        const sFixedVector raw = direction;
        NormaliseVector(direction, raw);
    }
    const int64_t along = (int64_t{direction.x} * contact.normal.x + int64_t{direction.y} * contact.normal.y +
                           int64_t{direction.z} * contact.normal.z) >>
                          kFixedShift;
    if (along > kChipAlongTravel) return;
    // The braces fix the order of the three draws as x, y, z. Changing their number or order would
    // alter the results of later draws from the same random stream.
    const sFixedVector spread{ChipSpreadDraw(), ChipSpreadDraw(), ChipSpreadDraw()};
    EmitShrapnel(GetParticleManager(), contact.point, spread, GetDebrisColour(), 0);
}

// The flag is set even while the bonus is switched off, so a vehicle entered during that time
// gives nothing later. Each vehicle pays out at most once, whoever enters it.
void cVehicle::GiveFirstEntryBonus(cPed& player) {
    const bool first = (mFlagsB & kFlagBEntryBonus) == 0;
    mFlagsB |= kFlagBEntryBonus;
    if (!first || !gFirstEntryBonus) return;
    constexpr int32_t kBonusWeapon = 10;
    constexpr int32_t kBonusRounds = 5;
    constexpr int32_t kMaxArmour = 127;
    constexpr int32_t kHealthBonus = 20;
    switch (mModel) {
        case 3:
        case 4:
        case 18:
        case 34:
        case 37:
            player.GiveWeapon(kBonusWeapon, kBonusRounds, false);
            if (mModel == 4) {
                if (cPlayer* asPlayer = AsPlayer(&player)) asPlayer->SetArmour(kMaxArmour);
            }
            break;
        case 8:
            player.SetHealth(std::min(player.GetHealth() + kHealthBonus, int32_t{cPlayer::kMaxHealth}));
            break;
        default:
            break;
    }
}

// --- the calls into the occupants and the body parts ---

void cVehicle::DamageBodyParts(int32_t amount) { RandomPartDamage(amount); }

void cVehicle::RestoreParts() {
    for (int32_t part = 0; part < kPartCount; ++part) SetPartLoose(part, false);
}

// A part flies off when a draw of 0-254 exceeds 254 - chance: chance in 255.
void cVehicle::ThrowPartsByChance(int32_t chance, int32_t force) { ThrowParts(kTakedownChance - chance, force, 0); }

void cVehicle::ReactToDamage(const sDamageInfo& damage, cEntity& source) {
    OccupantsReact(GetDamageReactionClass(damage, *this), &source, 4);
}

cPed* cVehicle::WarpOccupantOut(int32_t seat) { return WarpOutOfSeat(seat, true, false, false, false, true); }

// The result tells whether the ped held a seat here; a ped from elsewhere changes nothing.
bool cVehicle::RemoveOccupant(const cPed& ped) {
    const int32_t seat = mSeats.GetSeatOf(&ped);
    if (seat == cSeats::kNoSeat) return false;
    WarpOccupantOut(seat);
    return true;
}

// The rider is taken out at the vehicle's position and then given a hit of 1 with the original
// attacker and direction. The kind kDamageThrownOut, not the amount, tells the ped what happened.
// The bike still takes its own damage afterwards in TakeDamage.
void cVehicle::ThrowRider(const sDamageInfo& damage) {
    cPed* rider = mSeats.HelperWarpOutOf(0, GetPosition(), true, false, false, false, true);
    if (rider == nullptr) return;
    sDamageInfo record;
    record.attacker = damage.attacker;
    record.amount = 1;
    record.direction = damage.direction;
    record.damageKind = kDamageThrownOut;
    rider->OnDamaged(record);
}
