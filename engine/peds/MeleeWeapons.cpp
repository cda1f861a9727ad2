/*
 * Carries a melee blow from its use to its victims. Use strikes once from the ready state; each
 * weapon's Strike fills in a sMeleeBlow, and MeleeStrike walks the entities near the attacker and
 * damages the peds, vehicles and props the blow reaches. During the walk the weapon is called
 * back, for a ped's reaction before the damage and for the hit sound after it. Two weapons keep
 * state between calls: the sword counts down and lands its blow from Tick, and the chainsaw counts
 * its cuts and runs its engine sound in Update.
 */
#include "engine/peds/MeleeWeapons.h"

#include <algorithm>
#include <cstdlib>

#include "engine/audio/AudioBase.h"
#include "engine/audio/SoundManager.h"
#include "engine/core/Process.h"
#include "engine/core/SectorGrid.h"
#include "engine/foundation/RandomStreams.h"
#include "engine/peds/Ped.h"
#include "engine/peds/Player.h"
#include "engine/peds/WeaponControl.h"
#include "engine/peds/WeaponInfo.h"
#include "engine/vehicles/Vehicle.h"
#include "engine/world/CollisionWorld.h"
#include "engine/world/DynamicProp.h"

static_assert(sizeof(cFistWeapon) <= kWeaponElementSize);
static_assert(sizeof(cNiteStick) <= kWeaponElementSize);
static_assert(sizeof(cBaseballBat) <= kWeaponElementSize);
static_assert(sizeof(cSword) <= kWeaponElementSize);
static_assert(sizeof(cChainsaw) <= kWeaponElementSize);

namespace {

constexpr int32_t kScanBeyondRange = kFixedOne;  // 1.0
constexpr int32_t kStrikeAhead = 8192;           // 2.0
constexpr int32_t kSightLift = 8192;             // 2.0
constexpr uint32_t kSightLineFlags = 0x80000200u;
constexpr int32_t kMinPropHalfExtent = kFixedOne;
constexpr uint32_t kStrikeLists = kPedEntityLists | kPropEntityLists | kVehicleEntityLists;
constexpr int32_t kBikeTypeId = 46;
constexpr int32_t kFirstWheeledTypeId = 45;
constexpr int32_t kLastWheeledTypeId = 52;

constexpr int32_t kSwordType = 3;
constexpr int32_t kChainsawKind = 12;
constexpr int32_t kSwordKind = 11;
constexpr int32_t kSawnVictimDamage = 300;
constexpr int32_t kPedDeathReaction = 2;
constexpr int32_t kVehicleReaction = 3;

// Two ped models swing without a sound.
constexpr int32_t kSilentModelA = 138;
constexpr int32_t kSilentModelB = 413;
constexpr uint8_t kTauntIdleChoice = 2;
constexpr sWeaponSound kTauntSound{124, 50, 200};

constexpr sWeaponSound kFistSwing{9, 50, 200};
constexpr sWeaponSound kFistHitsPed{35, 50, 200};
constexpr sWeaponSound kFistHitsVehicle{85, 127, 200};
constexpr sWeaponSound kClubSwing{7, 127, 200};
constexpr sWeaponSound kNiteStickHitsVehicle{83, 127, 200};
constexpr sWeaponSound kBatHitsVehicle{81, 127, 200};
constexpr sWeaponSound kSwordSwing{152, 127, 200};
constexpr sWeaponSound kSwordHitsVehicle{84, 127, 200};
constexpr sWeaponSound kChainsawHitsVehicle{82, 30, 200};

// The nightstick only floors a victim that is already weak.
constexpr int32_t kNiteStickStunHealth = 20;

// The chainsaw's engine.
constexpr int32_t kSawMaxCuts = 60;
constexpr int32_t kSawnHealth = 10;
constexpr int32_t kSawFreeReaction = 1;
constexpr int16_t kEngineFall = 32;
constexpr int16_t kEngineStartLevel = 300;
constexpr int16_t kEngineStopBelow = 150;
constexpr int16_t kEngineRunningMax = 126;
constexpr int32_t kEngineRunningVolume = 127;
constexpr int32_t kEngineDuration = 300;
constexpr sWeaponSound kEngineStart{31, 127, 300};
constexpr sWeaponSound kEngineStop{32, 127, 300};
constexpr uint16_t kEngineRunning = 30;
constexpr sWeaponSound kEngineIdle{33, 100, 200};
constexpr int32_t kRunningSample = 406;
constexpr int32_t kIdleSample = 405;
constexpr int32_t kFleshExtra = 150;
constexpr uint32_t kFleshJitter = 100;
constexpr int32_t kIdleExtra = 300;

// The attacker's pose, taken once for a blow, so that every entity is judged from the same place
// even if a reaction moves the attacker.
struct sStrikeFrame {
    sFixedVector position;
    sFixedVector facing;
    // 2.0 units ahead along the facing.
    sFixedVector strikePoint;
};

sFixedVector ToFixed(const sShortVector& v) { return {v.x, v.y, v.z}; }

int64_t Dot(const sShortVector& axis, const sFixedVector& v) {
    return (int64_t{axis.x} * v.x + int64_t{axis.y} * v.y + int64_t{axis.z} * v.z) >> kFixedShift;
}

sFixedVector Ahead(const sFixedVector& from, const sFixedVector& facing, int32_t distance) {
    return {from.x + facing.x * distance / kFixedOne, from.y + facing.y * distance / kFixedOne,
            from.z + facing.z * distance / kFixedOne};
}

// The point in the entity's frame: along its right, forward and up axes.
sFixedVector ToLocal(const cEntity& entity, const sFixedVector& point) {
    const sFixedVector& at = entity.GetPosition();
    const sFixedVector d{point.x - at.x, point.y - at.y, point.z - at.z};
    return {static_cast<int32_t>(Dot(entity.GetRight(), d)), static_cast<int32_t>(Dot(entity.GetForward(), d)),
            static_cast<int32_t>(Dot(entity.GetUp(), d))};
}

void KnockOffBike(cPed& victim) {
    // A ped on foot gives null here and nothing happens; the same goes for a vehicle that is not
    // type 46.
    auto* vehicle = dynamic_cast<cVehicle*>(victim.GetVehicle());
    if (vehicle == nullptr || vehicle->GetTypeId() != kBikeTypeId) return;
    const int32_t seat = vehicle->Seats().GetSeatOf(&victim);
    if (seat != cSeats::kNoSeat) vehicle->WarpOutOfSeat(seat, false, false, false, false, false);
}

// The victim stands within the blow's angle of the attacker's facing.
bool WithinHalfAngle(const sStrikeFrame& frame, const sFixedVector& victim, int32_t halfAngle) {
    // Pushing the victim 2.0 ahead is the same as measuring the angle from 2.0 behind the
    // attacker, which lets close victims count even at the side. With the attacker at 0,0 facing
    // +y, a victim at 1.0,0 is pushed to 1.0,2.0, about 26.6 degrees off the facing instead of 90.
    const sFixedVector pushed = Ahead(victim, frame.facing, kStrikeAhead);
    const int64_t dx = int64_t{pushed.x} - frame.position.x;
    const int64_t dy = int64_t{pushed.y} - frame.position.y;
    const int64_t along = (dx * frame.facing.x + dy * frame.facing.y) >> kFixedShift;
    // A victim 2.0 or more behind the attacker ends here, whatever the half angle. Past this line
    // the length is above zero.
    if (along <= 0) return false;
    const auto length = static_cast<int64_t>(IntegerSqrt(static_cast<uint64_t>(dx * dx + dy * dy)));
    return along * kFixedOne >= length * FixedCos(halfAngle);
}

class cMeleeStrikeVisitor final : public cSectorEntityVisitor {
public:
    cMeleeStrikeVisitor(cMeleeBasedWeapon& weapon, cPed& attacker, const sMeleeBlow& blow)
        : mWeapon(weapon), mAttacker(attacker), mBlow(blow) {
        ignored = &attacker;
        includeScriptOwned = true;
        mFrame.position = attacker.GetPosition();
        mFrame.facing = ToFixed(attacker.GetForward());
        mFrame.strikePoint = Ahead(mFrame.position, mFrame.facing, kStrikeAhead);
    }

    // Every path returns true, so a hit does not end the walk and one blow can strike several
    // entities.
    bool Visit(cEntity& entity) override {
        if (!entity.IsAlive() || !entity.IsEnabled() || &entity == &mAttacker) return true;
        // Asks only whether this attacker and kind of damage may hurt the entity. The ped amount
        // is used for vehicles and props as well; their own amounts are set in the strike methods.
        sDamageInfo probe;
        probe.attacker = &mAttacker;
        probe.amount = mBlow.pedDamage;
        probe.damageKind = mBlow.damageKind;
        if (!entity.CanBeDamagedBy(probe)) return true;
        const int32_t type = entity.GetTypeId();
        if (IsPedTypeId(type)) {
            StrikePed(static_cast<cPed&>(entity));
        } else if (IsVehicleTypeId(type)) {
            StrikeVehicle(static_cast<cVehicle&>(entity));
        } else if (IsDynamicPropTypeId(type)) {
            StrikeProp(static_cast<cDynamicProp&>(entity));
        }
        return true;
    }

    // Whether the blow reached anything.
    bool Landed() const { return mLanded; }

private:
    bool Reaches(const cPed& victim) const {
        // Both squares are shifted alike, so they compare in 4.12: a range of 8192 gives 16384,
        // which is 2.0 squared.
        const int64_t reach = (int64_t{mBlow.range} * mBlow.range) >> kFixedShift;
        if ((DistanceSquared(victim.GetPosition(), mFrame.position) >> kFixedShift) > reach) return false;
        // A player's blow is stopped by whatever the sight line meets; for other peds the line is
        // not tested.
        if (IsPlayerTypeId(mAttacker.GetTypeId())) {
            const sFixedVector& v = victim.GetPosition();
            const sFixedVector from{mFrame.position.x, mFrame.position.y, mFrame.position.z + kSightLift};
            if (CollisionWorld().TestSegment(from, {v.x, v.y, v.z + kSightLift}, kSightLineFlags)) return false;
        }
        return WithinHalfAngle(mFrame, victim.GetPosition(), mBlow.halfAngle);
    }

    void StrikePed(cPed& victim) {
        // Read before GetHitReaction, which can change it. A victim already under the saw skips
        // the reach test, so the reaction gets its chance to let go of one that has moved away.
        const bool sawing = mBlow.damageKind == kChainsawKind && victim.IsBeingSawn();
        if (!sawing && !Reaches(victim)) return;
        const sFixedVector& v = victim.GetPosition();
        sDamageInfo damage;
        damage.attacker = &mAttacker;
        damage.amount = sawing ? kSawnVictimDamage : mBlow.pedDamage;
        damage.direction = {v.x - mFrame.position.x, v.y - mFrame.position.y, v.z - mFrame.position.z};
        damage.damageKind = mBlow.damageKind;
        // Has to come before OnDamaged: the call may take the victim off its bike and, for the
        // chainsaw, set its health and its being-sawn state.
        damage.reaction = mWeapon.GetHitReaction(mAttacker, victim, mBlow.released);
        damage.deathReaction = mBlow.damageKind == kChainsawKind
                                   ? mWeapon.GetHitReaction(mAttacker, victim, mBlow.released)
                                   : kPedDeathReaction;
        damage.weaponType = mBlow.weaponType;
        victim.OnDamaged(damage);
        mLanded = true;
        mWeapon.OnHitPed(mAttacker);
        SoundManager().PedSounds().PlayPedPain(victim, false, false);
    }

    void StrikeVehicle(cVehicle& vehicle) {
        // Vehicles are tested by the strike point 2.0 ahead, turned into the vehicle's own axes so
        // that the box test holds at any heading. The height plays no part.
        const sFixedVector local = ToLocal(vehicle, mFrame.strikePoint);
        const sFixedVector half = vehicle.GetHalfExtents();
        if (std::abs(local.x) > half.x || std::abs(local.y) > half.y) return;
        sDamageInfo damage;
        damage.attacker = &mAttacker;
        damage.amount = mBlow.vehicleDamage;
        damage.direction = mFrame.facing;
        damage.damageKind = mBlow.damageKind;
        damage.reaction = kVehicleReaction;
        damage.deathReaction = kVehicleReaction;
        damage.weaponType = mBlow.weaponType;
        vehicle.OnDamaged(damage);
        mLanded = true;
        mWeapon.OnHitVehicle(mAttacker);
        const int32_t type = vehicle.GetTypeId();
        auto* wheeled = dynamic_cast<cWheeledVehicle*>(&vehicle);
        if (wheeled != nullptr && type >= kFirstWheeledTypeId && type <= kLastWheeledTypeId) {
            // The same facing seen from the vehicle, as right, forward and up parts. The damage
            // above keeps it in world axes.
            const sFixedVector direction{static_cast<int32_t>(Dot(vehicle.GetRight(), mFrame.facing)),
                                         static_cast<int32_t>(Dot(vehicle.GetForward(), mFrame.facing)),
                                         static_cast<int32_t>(Dot(vehicle.GetUp(), mFrame.facing))};
            wheeled->HitReaction(mBlow.damageKind, direction);
        }
    }

    void StrikeProp(cDynamicProp& prop) {
        const sFixedVector local = ToLocal(prop, mFrame.strikePoint);
        const sFixedVector half = prop.GetHalfExtents();
        // Small props get a wider target: a half extent of 0.25 doubles to 0.5 and is raised to
        // 1.0, while 0.75 becomes 1.5. The height is neither doubled nor raised.
        if (std::abs(local.x) > std::max(2 * half.x, kMinPropHalfExtent) ||
            std::abs(local.y) > std::max(2 * half.y, kMinPropHalfExtent) || std::abs(local.z) > half.z) {
            return;
        }
        const sFixedVector& p = prop.GetPosition();
        sFixedVector away{p.x - mFrame.position.x, p.y - mFrame.position.y, 0};
        NormaliseVector2D(away, away);
        sDamageInfo damage;
        damage.attacker = &mAttacker;
        damage.amount = mBlow.propDamage;
        damage.direction = away;
        damage.weaponType = mBlow.weaponType;
        // Taken before the damage, since OnDamaged may smash the prop, and a prop smashed earlier
        // still has to make its surface sound.
        const bool wasSmashed = prop.IsSmashed();
        prop.OnDamaged(damage);
        mLanded = true;
        // A blow that smashed the prop sounds as its smash; any other sounds
        // as the prop's surface.
        if (prop.IsSmashed() && !wasSmashed) return;
        mWeapon.OnHitProp(mAttacker, prop.GetMaterial(), prop.GetSmashKind());
    }

    cMeleeBasedWeapon& mWeapon;
    cPed& mAttacker;
    const sMeleeBlow& mBlow;
    sStrikeFrame mFrame{};
    bool mLanded = false;
};

// The range is the ped's own and the ped damage comes from the weapon table; the half angle keeps
// the default of sMeleeBlow.
sMeleeBlow TypeBlow(cPed& ped, int32_t type, int32_t vehicleDamage, int32_t propDamage, int32_t kind,
                    bool released) {
    sMeleeBlow blow;
    blow.range = ped.GetWeaponRange();
    blow.pedDamage = GetWeaponInfo(type).damage;
    blow.vehicleDamage = vehicleDamage;
    blow.propDamage = propDamage;
    blow.damageKind = kind;
    blow.released = released;
    blow.weaponType = type;
    return blow;
}

}  // namespace

void MeleeStrike(cMeleeBasedWeapon& weapon, cPed& attacker, const sMeleeBlow& blow) {
    cMeleeStrikeVisitor visitor(weapon, attacker, blow);
    SectorGrid().VisitSectorEntities(attacker.GetPosition(), blow.range + kScanBeyondRange, kStrikeLists, visitor);
    // The scripts hear the player's blows that land, once a blow.
    if (visitor.Landed() && IsPlayerTypeId(attacker.GetTypeId())) static_cast<cPlayer&>(attacker).PostBodyContactEvent();
}

// ===== cMeleeBasedWeapon =====

void cMeleeBasedWeapon::Use(cPed& ped, cWeaponInventory& /*inventory*/, sWeaponControl& control) {
    if (GetState() != kStateReady) return;
    // A blank in either control leaves out the strike only; the weapon still goes to the fired
    // state and through its cycle.
    if (control.blank == 0 && ped.GetWeaponControl().blank == 0) Strike(ped, control.released != 0);
    ClearEvents();
    SetState(kStateFired);
}

void cMeleeBasedWeapon::PlayUseSound(cPed& ped) {
    if (ped.GetPedModel() == kSilentModelA || ped.GetPedModel() == kSilentModelB) return;
    if (IsPlayerTypeId(ped.GetTypeId()) && static_cast<const cPlayer&>(ped).IdleChoice() == kTauntIdleChoice) {
        PlayWeaponSound(ped, kTauntSound);
        return;
    }
    PlayFireSound(ped);
}

void cMeleeBasedWeapon::OnHitProp(cPed& ped, int32_t /*material*/, int32_t smashKind) {
    SoundManager().PedSounds().PlayWeaponSound(ped.SoundSlot(), smashKind);
}

int32_t cMeleeBasedWeapon::GetHitReaction(cPed& /*ped*/, cPed& victim, bool /*released*/) {
    // Not a pure query for type 3: the sword's victim comes off its bike before the damage is
    // dealt.
    if (GetWeaponType() == kSwordType) KnockOffBike(victim);
    return GetWeaponInfo(GetWeaponType()).hitReaction;
}

// ===== The five melee weapons =====

void cFistWeapon::Strike(cPed& ped, bool released) { MeleeStrike(*this, ped, TypeBlow(ped, 0, 1, 1, 0, released)); }
void cFistWeapon::PlayFireSound(cPed& ped) { PlayWeaponSound(ped, kFistSwing); }
void cFistWeapon::OnHitPed(cPed& ped) { PlayWeaponSound(ped, kFistHitsPed); }
void cFistWeapon::OnHitVehicle(cPed& ped) { PlayWeaponSound(ped, kFistHitsVehicle); }

void cNiteStick::Strike(cPed& ped, bool released) { MeleeStrike(*this, ped, TypeBlow(ped, 1, 3, 3, 0, released)); }
void cNiteStick::PlayFireSound(cPed& ped) { PlayWeaponSound(ped, kClubSwing); }
void cNiteStick::OnHitVehicle(cPed& ped) { PlayWeaponSound(ped, kNiteStickHitsVehicle); }

int32_t cNiteStick::GetHitReaction(cPed& /*ped*/, cPed& victim, bool /*released*/) {
    // Health is read before this blow's damage: a victim at 21 gets no reaction and stays on its
    // bike even if the blow takes it to 20 or below, while one at 20 is floored.
    if (victim.GetHealth() > kNiteStickStunHealth) return 0;
    KnockOffBike(victim);
    return GetWeaponInfo(GetWeaponType()).hitReaction;
}

void cBaseballBat::Strike(cPed& ped, bool released) { MeleeStrike(*this, ped, TypeBlow(ped, 2, 3, 12, 0, released)); }
void cBaseballBat::PlayFireSound(cPed& ped) { PlayWeaponSound(ped, kClubSwing); }
void cBaseballBat::OnHitVehicle(cPed& ped) { PlayWeaponSound(ped, kBatHitsVehicle); }

int32_t cBaseballBat::GetHitReaction(cPed& /*ped*/, cPed& victim, bool /*released*/) {
    KnockOffBike(victim);
    return GetWeaponInfo(GetWeaponType()).hitReaction;
}

// Only starts the delay; a second call before it runs out starts it over.
void cSword::Strike(cPed& /*ped*/, bool /*released*/) { mCountdown = kStrikeDelay; }

void cSword::Tick(cPed& ped) {
    // At rest the countdown stays at 0 and the first test ends the call. From 3, two calls bring
    // it to 2 and 1, and the third reaches 0 and strikes, from where the ped stands and faces by
    // then.
    if (mCountdown <= 0 || --mCountdown != 0) return;
    MeleeStrike(*this, ped, TypeBlow(ped, kSwordType, 3, 10, kSwordKind, true));
}

void cSword::PlayFireSound(cPed& ped) { PlayWeaponSound(ped, kSwordSwing); }
void cSword::OnHitVehicle(cPed& ped) { PlayWeaponSound(ped, kSwordHitsVehicle); }

void cChainsaw::Strike(cPed& ped, bool released) {
    // The table's damage goes to vehicles; peds take 200 a cut, or 300 once they are being sawn.
    sMeleeBlow blow = TypeBlow(ped, 4, GetWeaponInfo(4).damage, 35, kChainsawKind, released);
    blow.pedDamage = 200;
    MeleeStrike(*this, ped, blow);
}

void cChainsaw::PlayFireSound(cPed& /*ped*/) {}
// Held until the next Update, which may raise the engine's frequency for it and then clears it.
void cChainsaw::OnHitPed(cPed& /*ped*/) { mFleshContact = 1; }
void cChainsaw::OnHitVehicle(cPed& ped) { PlayWeaponSound(ped, kChainsawHitsVehicle); }

int32_t cChainsaw::GetHitReaction(cPed& ped, cPed& victim, bool released) {
    const bool inReach = IsWithinDistance(victim.GetPosition(), ped.GetPosition(), ped.GetWeaponRange());
    // The count belongs to the saw, not to the victim. A released blow, a victim out of range or a
    // count of 60 ends the sawing, and the lines below the block free the victim.
    if (inReach && !released && mSawCount < kSawMaxCuts) {
        ++mSawCount;
        victim.SetBeingSawn(true);
        victim.SetHealth(kSawnHealth);
        KnockOffBike(victim);
        return GetWeaponInfo(GetWeaponType()).hitReaction;
    }
    mSawCount = 0;
    victim.SetBeingSawn(false);
    return kSawFreeReaction;
}

void cChainsaw::Update(cPed& ped) {
    const int16_t before = mSoundLevel;
    // A start sets the level to 300 and each later update takes off 32: 268, 236, 204, 172, 140,
    // 108. The running sound joins at 108 with volume 127 - 108 = 19 and reaches 127 when the
    // level is 0, ten updates after the start.
    mSoundLevel = static_cast<int16_t>(std::max(0, mSoundLevel - kEngineFall));
    const int32_t state = GetState();
    // A short burst makes no stop sound: the level has to have fallen below 150, which takes five
    // updates from the start.
    if (mPreviousState == kStateFired && state == kStateReady && mSoundLevel < kEngineStopBelow) {
        PlayWeaponSound(ped, kEngineStop);
    } else if (mPreviousState == kStateReady && before <= kEngineFall && state == kStateFired) {
        // Plays only from a level that had nearly run out, 32 or less, so a quick second use does
        // not repeat the start.
        PlayWeaponSound(ped, kEngineStart);
        mSoundLevel = kEngineStartLevel;
    }
    int32_t slot = -1;
    int32_t length = 0;
    if (state == kStateFired) {
        // Above this level the volume would be 0 or negative, so nothing is played and the slot
        // stays -1.
        if (mSoundLevel <= kEngineRunningMax) {
            slot = PlayWeaponSound(ped, {kEngineRunning, kEngineRunningVolume - mSoundLevel, kEngineDuration});
            length = cAudioBase::SampleSize(kRunningSample, 0);
            if (mFleshContact != 0) length += kFleshExtra + static_cast<int32_t>(Random64B(kFleshJitter));
        }
    } else {
        slot = PlayWeaponSound(ped, kEngineIdle);
        length = cAudioBase::SampleSize(kIdleSample, 0) + kIdleExtra;
    }
    // The record's length value is the frequency the engine applies.
    if (sSoundSlot* record = SoundManager().Slot(ped.SoundSlot(), slot)) record->wantedFrequency = length;
    mFleshContact = 0;
    // Saved before the base Update, so a state change made in there shows up as a transition on
    // the next call.
    mPreviousState = static_cast<uint8_t>(state);
    cMeleeBasedWeapon::Update(ped);
}
