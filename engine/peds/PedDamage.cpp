/*
 * Takes a hit on a ped from acceptance to consequences. OnDamaged filters the hit, turns a
 * friend's away, charges the health, then plays a reaction or tears the body, adds the blood and
 * flashes of the damage kind, lets the ped answer and reports the crime to the player behind the
 * attacker. Reactions and the step aside go into the task manager's override slot, answers into
 * its secondary slot, and a busy slot can hold back a new task. Random draws come from shared
 * streams, so adding, dropping or reordering a draw changes the results that follow.
 */
#include "engine/peds/PedDamage.h"

#include <algorithm>
#include <cstdlib>

#include "engine/ai/Animation.h"
#include "engine/ai/FleeOnFoot.h"
#include "engine/ai/GotoTargetOnFootStraightLine.h"
#include "engine/ai/Idle.h"
#include "engine/ai/NewGetInVehicle.h"
#include "engine/ai/RollOutOfVehicle.h"
#include "engine/ai/TargetHarness.h"
#include "engine/ai/TaskManager.h"
#include "engine/ai/TaskRoutines.h"
#include "engine/audio/SoundManager.h"
#include "engine/core/FrameCounters.h"
#include "engine/core/GameStats.h"
#include "engine/core/SaveGame.h"
#include "engine/foundation/RandomStreams.h"
#include "engine/peds/Ped.h"
#include "engine/peds/Player.h"
#include "engine/peds/TrafficAwareness.h"
#include "engine/vehicles/Vehicle.h"
#include "engine/world/CollisionWorld.h"
#include "engine/world/ParticleManager.h"
#include "engine/world/Physical.h"
#include "engine/world/SegregatedLimb.h"
#include "engine/world/WaterEmitters.h"

namespace {

// A shock throws the victim away from it: the plain knock-down reaction,
// which, unlike the kick's, takes its side from the direction. The same
// reaction serves a victim the shock finds dead.
constexpr int32_t kImpactReaction = 1;

// A fatal hit without a reaction of its own falls with this one.
constexpr int32_t kFallReaction = 4;
// The reaction kind that keeps the side the ped was hit from.
constexpr int32_t kSideKeepingReaction = 7;
constexpr uint8_t kReactionPriority = 20;
constexpr uint8_t kTazerPriority = 3;
constexpr uint8_t kDismemberPriority = 10;
constexpr uint8_t kPlayerDismemberPriority = 4;

constexpr int32_t kBikeTypeId = 46;
constexpr int32_t kLeastHealthForKnock = 20;
constexpr uint8_t kBikeThrowForce = 16;
constexpr int32_t kBikeThrowPush = 300;
constexpr int32_t kBikeThrowLift = 409;  // 0.1 above the centre of mass

constexpr uint16_t kCrySound = 130;
// The cry carries as far as the player's own hurt sound.
constexpr int32_t kCryDistance = 200;
constexpr int32_t kFullVolume = 127;

// A friend's shot sends the ped this far to one side of the line of fire.
constexpr int32_t kStepAsideDistance = 5 * kFixedOne;
constexpr uint32_t kStepAsideOptions = 0x41B;

constexpr int32_t kAlertStimulus = 2;
constexpr int32_t kAlertRadius = 10 * kFixedOne;
constexpr uint8_t kStaggerStart = 2;
constexpr uint8_t kStaggerClubOffset = 14;
constexpr uint8_t kStaggerSideB = 100;
constexpr int32_t kBloodBurstsBlow = 4;
constexpr int32_t kBloodBurstsShot = 15;
constexpr int32_t kLeastAmountForShotBlood = 5;
constexpr int32_t kBurningFlashLevel = 100;
// Lower palettes that never flash when burning.
constexpr uint8_t kUnflashedPalettes[] = {6, 7};
constexpr int32_t kSprayRaise = 2 * kFixedOne;

// Dismemberment: a heavy hit tears the body in two one time in two; the
// chance of a limb flying falls with the amount.
constexpr int32_t kHeavyLimbScopeBase = 5;
constexpr int32_t kHeavyLimbAmountStep = 64;
constexpr uint32_t kHeavyLimbDraw = 3;
constexpr uint32_t kChainsawLimbRange = 30;
constexpr int32_t kBothArmsAndLegs = 3;
constexpr int32_t kArms = 1;

// Reaction-list responses.
constexpr int32_t kRespondFlee = 1;
constexpr int32_t kRespondFight = 2;
constexpr int32_t kRespondVehicle = 3;
constexpr int32_t kRespondDriveOff = 4;
constexpr int32_t kRespondRollOut = 5;
constexpr int32_t kRespondLookAway = 6;
constexpr int32_t kRespondVehicleOwn = 7;
constexpr int32_t kAnyTrigger = 9;
constexpr uint32_t kVehicleFleeChance = 10;
constexpr uint32_t kResponseOptions = 0x41B;
constexpr uint32_t kFleeOptions = 0x2000041B;
constexpr int32_t kFleeDistance = 409600000;
constexpr uint32_t kKillOptions = 0x204041B;
constexpr uint16_t kShoutSound = 3;
constexpr int32_t kShoutVolume = 100;
constexpr int32_t kShoutRange = 600;
struct sLookAway {
    uint16_t kind;
    int32_t time;
};
// StartResponse draws a row with Random16A(3), so a row added here is not picked until that count
// grows with it.
constexpr sLookAway kLookAways[] = {{2, 0}, {0, 0}, {15, 20}};

// Crime codes, by the victim (police or not) and whether the hit killed.
struct sCrimeRow {
    int32_t policeAlive;
    int32_t otherAlive;
};
constexpr int32_t kNoCrime = -1;
constexpr int32_t kPoliceKilled = 6;
constexpr int32_t kOtherKilled = 5;
constexpr int32_t kDroveIntoCrime = 23;
constexpr int32_t kDroveIntoPolice = 24;

// These codes are for a victim that lives; ReportAttack uses the killed codes otherwise. Burning
// has no code here, so a burning victim counts as a crime only once it dies. A plain vehicle hit
// falls to the default row, but ReportAttack then replaces the code.
sCrimeRow CrimeRow(int32_t kind) {
    switch (kind) {
        case kDamageBullet:
        case kDamageMinigun: return {4, 3};
        case kDamageTazer: return {19, 18};
        case kDamageBurning:
        case kDamageKind13: return {kNoCrime, kNoCrime};
        case kDamageVehicleRam: return {kDroveIntoPolice, 1};
        case kDamageSword: return {8, 7};
        case kDamageChainsaw: return {10, 9};
        default: return {2, 1};
    }
}

sFixedVector FromShort(const sShortVector& v) { return {v.x, v.y, v.z}; }

// The ped behind attacker: a vehicle's driver, a ped itself.
const cEntity* ControllingPed(const cEntity* attacker) {
    return attacker != nullptr ? attacker->GetDriver() : nullptr;
}

cPlayer* AsPlayer(cEntity* entity) {
    return entity != nullptr && IsPlayerTypeId(entity->GetTypeId()) ? static_cast<cPlayer*>(entity) : nullptr;
}

bool IsCurrentPlayer(const cEntity* entity) {
    return entity != nullptr && entity == PlayerTable().Current();
}

void EmitBloodBursts(cPed& ped, int32_t bursts) {
    for (int32_t i = 0; i < bursts; ++i) EmitBlood(GetParticleManager(), ped);
}

}  // namespace

sDamageInfo MakeImpactDamage(cEntity* attacker, const sFixedVector& direction) {
    sDamageInfo damage;
    damage.attacker = attacker;
    damage.amount = 0;
    damage.direction = direction;
    damage.damageKind = kDamageKnockOver;
    damage.reaction = kImpactReaction;
    damage.deathReaction = kImpactReaction;
    damage.weaponType = sDamageInfo::kNoWeapon;
    return damage;
}

// --- acceptance ---

bool cPed::IsSeatedExposed() const {
    // False on foot as well, so callers that mean "cannot be reached" must test GetVehicle() too,
    // as CanBeDamagedBy does. A bike exposes its riders without asking the vehicle.
    const cEntity* seat = GetVehicle();
    if (seat == nullptr) return false;
    if (seat->GetTypeId() == kBikeTypeId) return true;
    const auto* vehicle = dynamic_cast<const cVehicle*>(seat);
    return vehicle != nullptr && vehicle->ExposesOccupant(*this);
}

bool cPed::CanBeDamagedBy(const sDamageInfo& damage) const {
    const int32_t kind = damage.damageKind;
    // A seat shields the ped unless it is exposed, the damage kind passes through vehicles, or the
    // damage itself says it reaches occupants. One of the three is enough.
    if (GetVehicle() != nullptr && !IsSeatedExposed() && kind != kDamageThroughVehicles &&
        damage.reachesOccupants == 0) {
        return false;
    }
    if ((kind == kDamageBullet || kind == kDamageMinigun) && mBulletProof != 0) return false;
    return cSimpleMover::CanBeDamagedBy(damage);
}

// True only for a police ped hit by a player, on foot or driving. OnDamaged uses it to make a
// vehicle hit non-lethal, and ReportAttack to drop the crime.
bool cPed::PoliceSparesPlayer(const cEntity* attacker) const {
    const cEntity* ped = ControllingPed(attacker);
    if (mPedType != kPoliceType || ped == nullptr || !IsPlayerTypeId(ped->GetTypeId())) return false;
    // The wanted level is asked of the player GetPlayer() returns for this ped. With no such
    // player, or with a level other than zero, the ped spares the attacker only while a roll-out
    // task is found in its secondary slot.
    const cPlayer* owner = GetPlayer();
    if (owner != nullptr && owner->GetWantedLevel() == 0) return true;
    return mTasks.FindTask(cTaskManager::kSecondarySlot, &cRollOutOfVehicle::kTypeTag, true);
}

bool cPed::ExcusesVehicleHit(const sDamageInfo& damage) const { return PoliceSparesPlayer(damage.attacker); }

// Friendship comes from the kind mask, tested against a ped's own type and model or a vehicle's
// driver type and variant, from sitting in that very vehicle, or from a shared collective.
// Entities that are neither ped nor vehicle have only the last test.
bool cPed::IsFriend(const cEntity* other) const {
    if (other == nullptr) return false;
    const int32_t type = other->GetTypeId();
    if (IsPedTypeId(type)) {
        const auto& ped = static_cast<const cPed&>(*other);
        if (TestKindBit(mFriendlyKinds, ped.GetPedType(), ped.GetPedModel())) return true;
    } else if (IsVehicleTypeId(type)) {
        if (other == GetVehicle()) return true;
        const auto* vehicle = dynamic_cast<const cVehicle*>(other);
        if (vehicle != nullptr &&
            TestKindBit(mFriendlyKinds, vehicle->GetDriverPedType(), vehicle->GetDriverPedVariant())) {
            return true;
        }
    }
    const cWeakPtrTarget* collective = GetCollective();
    // The null test matters: without it two entities that both lack a collective would compare
    // equal and count as friends.
    return collective != nullptr && collective == other->GetCollective();
}

// --- the hit ---

void cPed::OnDamaged(const sDamageInfo& damage) {
    if (!CanBeDamagedBy(damage)) return;
    const int32_t kind = damage.damageKind;
    cEntity* attacker = damage.attacker;
    const bool ignoresDamage = (mPedFlags & kFlagIgnoresDamage) != 0;
    if ((kind == kDamageHeavy || kind == kDamageHeavy2) && GetVehicle() != nullptr) return;
    // A body takes nothing but a knock-over. A living ped that ignores damage is spared bullets
    // and the kinds from kDamageFists to kDamageKind13; kinds outside that range still reach it.
    // The range test leans on the order of the enumeration, so a kind inserted between those two
    // is ignored as well.
    if (kind == kDamageBullet) {
        if (ignoresDamage || !IsAlive()) return;
    } else if (!IsAlive()) {
        if (kind != kDamageKnockOver) return;
    } else if (ignoresDamage && kind >= kDamageFists && kind <= kDamageKind13) {
        return;
    }

    // Runs ahead of the friend check, so the current player's shot at a friend still counts as a
    // hit and still brings the pain sound.
    if (IsAlive()) {
        if (kind == kDamageBullet || kind == kDamageMinigun) {
            if (IsCurrentPlayer(attacker)) GameStats().AddHit();
            SoundManager().PedSounds().PlayPedPain(*this, false, false);
        } else if (kind == kDamageCry) {
            SoundManager().PlayEntitySound(kCrySound, kFullVolume, SoundSlot(), kCryDistance, cSoundManager::kNoVariant,
                                           true, nullptr, false);
        }
    }

    // IsFriend is false for null, which is why the attacker can be used below without a check. A
    // ped's damage to itself and burning skip the friend test and go on to cost health.
    if (attacker != this && damage.ignoresFriendship == 0 && kind != kDamageBurning && IsFriend(attacker)) {
        const bool busy = mTasks.RunningRoot(cTaskManager::kOverrideSlot) != nullptr ||
                          mTasks.PendingRoot(cTaskManager::kOverrideSlot) != nullptr;
        // Only a ped has an aim to step out of; any other friend's hit does
        // nothing more.
        if (!busy && !IsPlayerTypeId(GetTypeId()) && (kind == kDamageBullet || kind == kDamageMinigun) &&
            IsPedTypeId(attacker->GetTypeId())) {
            StepAsideFrom(static_cast<const cPed&>(*attacker));
        }
        return;
    }

    // Read ahead of the base class call, so that ReportAttack compares the attacker with the one
    // known before this hit.
    cEntity* previousAttacker = GetLastDamagedBy();
    cSimpleMover::OnDamaged(damage);

    int32_t amount = 0;
    int32_t options = damage.options;
    // A knock-over only throws the victim about, whatever amount it names.
    if (kind == kDamageFlash || kind == kDamageKnockOver) {
        amount = ScaleDamage(0);
    } else if (kind == kDamageVehicleHit || kind == kDamageVehicleRam) {
        amount = damage.amount;
        // This replaces the whole option set, not just one bit, so other options the damage
        // carried are lost for this hit.
        if (PoliceSparesPlayer(attacker)) options = sDamageInfo::kNonLethal;
    } else {
        amount = ScaleDamage(damage.amount);
    }
    if (IsPlayerTypeId(GetTypeId()) && amount != 0) {
        // The product is taken in 64 bits so that a large amount cannot overflow. At 50 percent an
        // amount of 30 becomes 15; an amount of 1 gives a product of 50 and is raised to 1, so a
        // hit that costs anything costs the player at least one point. An amount of 0 skips this
        // and stays 0.
        const int64_t product = int64_t{amount} * PlayerDamagePercent();
        amount = product < 100 ? 1 : static_cast<int32_t>(product / 100);
    }
    if (kind == kDamageChainsaw && (mPedFlags & kFlagChainsawImmune) != 0) amount = 0;
    const int32_t health = mHealth;
    const bool wasAlive = IsAlive();
    // Asked before the hit: a fatal one puts the fire out on the way.
    const bool wasBurning = IsOnFire();
    // A non-lethal hit leaves one point of health: with 30 health an amount of 50 is cut to 29,
    // and with 1 health it is cut to 0.
    if ((options & sDamageInfo::kNonLethal) != 0 && health - amount < 1) amount = health < 2 ? 0 : health - 1;
    SetHealth(std::max(health - amount, 0));

    int32_t reaction = damage.reaction;
    // A body knocked about again is no new kill.
    if (wasAlive && !IsAlive()) {
        if (kind == kDamageTazer || kind == kDamageBurning || wasBurning) SetCharred();
        if (IsOnFire()) Extinguish();
        CountKill(damage, reaction);
    }

    // KnockVehicle returns at once for a ped that is on foot or enclosed, so no seat test is
    // needed here. A fatal blow or shot also passes, as the health is then 0.
    if (((kind == kDamageFists || kind == kDamageBullet) && mHealth <= kLeastHealthForKnock) ||
        kind == kDamageMinigun) {
        KnockVehicle(damage);
    }

    // A ped the scripts keep from reacting takes the hit where it stands;
    // a body still falls.
    const bool reacts = mHitReactions != 0 || !IsAlive();
    // A knock-over stops here: no kind effects, no answer to the attacker and no crime. It is not
    // forced, so it gives way to an animation already found in the override slot.
    if (kind == kDamageKnockOver) {
        if (reacts) PlayHitReaction(reaction, damage.direction, 0, false);
        return;
    }
    if (reaction != 0 && reacts) {
        // The living, those without a death reaction and those in an exposed seat play the
        // ordinary reaction. The rest go to TryDismember, which plays the death reaction itself,
        // so one hit starts only one of the two. With the reaction still 0, neither happens.
        if (IsAlive() || damage.deathReaction == 0 || IsSeatedExposed()) {
            if (kind == kDamageTazer && reaction == kImpactReaction) {
                PlayHitReaction(kImpactReaction, damage.direction, kTazerPriority, false);
            } else {
                PlayHitReaction(reaction, damage.direction, kReactionPriority, reaction == kFallReaction);
            }
        } else {
            TryDismember(damage);
        }
    }

    ApplyKindEffects(damage, amount);
    ReactToAttackIfAllowed(damage);
    ReportAttack(damage, previousAttacker);

    if (kind == kDamageFists || kind == kDamageSword || kind == kDamageChainsaw) {
        // The blow's roll is drawn whatever comes of it, keeping the
        // choice stream's order.
        if (kind == kDamageFists) Random64A(0);
        // A ped already dead was turned away at the top for these kinds, so being dead here means
        // it died during this call and each victim is counted once.
        if (!IsAlive() && IsCurrentPlayer(attacker)) GameStats().AddPedHitWithDamageKind(kind);
    }
    RecordPlayerHitStat(damage, mHealth != 0);
}

void cPed::StepAsideFrom(const cPed& shooter) {
    const uint32_t side = Random16A(2);
    const sShortVector aim = shooter.GetAimDirection();
    // Left of the aim for side 0, right for side 1.
    sFixedVector across = side == 0 ? sFixedVector{-aim.y, aim.x, 0} : sFixedVector{aim.y, -aim.x, 0};
    NormaliseVector(across, across);
    const sFixedVector& at = GetPosition();
    const auto along = [](int32_t unit) {
        return static_cast<int32_t>(int64_t{unit} * kStepAsideDistance >> kFixedShift);
    };
    auto* harness = new cTargetHarness();
    if (harness == nullptr) return;
    harness->Target().SetPosition(at.x + along(across.x), at.y + along(across.y), at.z);
    // The walking task is handed the address of the harness's own target, so the harness must stay
    // alive while that task runs. It is deleted here only if GiveTask refuses it.
    if (auto* go = new cGotoTargetOnFootStraightLine(&harness->Target(), kStepAsideOptions)) {
        harness->AttachSubTask(go);
    }
    if (!GiveTask(harness, cTaskManager::kOverrideSlot, false)) delete harness;
}

void cPed::KnockVehicle(const sDamageInfo& damage) {
    auto* vehicle = dynamic_cast<cVehicle*>(GetVehicle());
    // Any vehicle that exposes the ped is told of the hit, with its own backward direction. Only a
    // bike goes on to be pushed.
    if (vehicle == nullptr || !IsSeatedExposed()) return;
    const sShortVector forward = vehicle->GetForward();
    vehicle->OnOccupantHit(vehicle->Seats().GetSeatOf(this), damage.attacker,
                           {-forward.x, -forward.y, -forward.z});
    if (vehicle->GetTypeId() != kBikeTypeId) return;
    // A spread, from the stream of spreads.
    const auto spread = [] { return static_cast<int32_t>(Random16A(2 * kFixedOne + 1)) - kFixedOne; };
    sFixedVector point = vehicle->GetWorldCentreOfMass();
    point.x += spread();
    point.y += spread();
    point.z += kBikeThrowLift;
    const sShortVector right = vehicle->GetRight();
    vehicle->SetAwake(true);
    vehicle->ApplyForce(point, {right.x * kBikeThrowPush, right.y * kBikeThrowPush, right.z * kBikeThrowPush},
                        kBikeThrowForce, damage.attacker);
}

void cPed::ApplyKindEffects(const sDamageInfo& damage, int32_t amount) {
    switch (damage.damageKind) {
        case kDamageFists: {
            cPlayer* owner = GetPlayer();
            AlertPedsAround(owner != nullptr ? &owner->RoadContext() : nullptr, kAlertStimulus, damage.attacker,
                            GetPosition(), kAlertRadius);
            // A bare-handed blow has already alerted the peds around, but it draws no side, sets
            // no stagger and sheds no blood.
            if (damage.weaponType == sDamageInfo::kNoWeapon) break;
            const bool club = damage.weaponType == 1 || damage.weaponType == 2;
            const bool sideB = Random16A(2) == 1;
            // The possible values are 2 and 102 for other weapons and 16 and 116 for weapon types
            // 1 and 2; the last is 14 + 100 + 2. All of them fit the byte, and none is 0, which
            // StartResponse reads as not staggering.
            mStagger =
                static_cast<uint8_t>((club ? kStaggerClubOffset : 0) + (sideB ? kStaggerSideB : 0) + kStaggerStart);
            EmitBloodBursts(*this, kBloodBurstsBlow);
            break;
        }
        case kDamageBullet:
            // This is the amount after scaling, so a shot reduced to 4 sheds no blood even if it
            // named more.
            if (amount >= kLeastAmountForShotBlood) EmitBloodBursts(*this, kBloodBurstsShot);
            break;
        case kDamageMinigun:
            if (GetVehicle() == nullptr) EmitBloodBursts(*this, kBloodBurstsShot);
            break;
        case kDamageTazer:
        case kDamageKind13:
        case kDamageKnockOver:
            break;
        case kDamageFlash:
            // The flash takes its level from the raw amount, since OnDamaged passes a flash
            // through ScaleDamage(0) and its named amount never reaches the health.
            FlashScreen(damage.amount, damage.attacker, false);
            break;
        case kDamageBurning:
            if (!IsPlayerTypeId(GetTypeId()) && !HasDazedInEntry(cTaskManager::kOverrideSlot, true) &&
                std::ranges::find(kUnflashedPalettes, mLowerSprite.palette) == std::end(kUnflashedPalettes)) {
                FlashScreen(kBurningFlashLevel, damage.attacker, true);
            }
            break;
        case kDamageChainsaw:
            SprayBlood(damage.direction);
            break;
        default:
            // Another test on enumeration order: kinds without a case of their own bleed once if
            // they lie at or after kDamageHeavy, and otherwise show nothing.
            if (damage.damageKind >= kDamageHeavy) EmitBloodBursts(*this, 1);
            break;
    }
}

void cPed::SprayBlood(const sFixedVector& direction) {
    sFixedVector unit;
    NormaliseVector(unit, direction);
    // The first hit creates the emitter and later ones feed it, with a drop and a sound on one
    // frame in four however often the ped is hit. When the stored reference no longer yields an
    // emitter, the next hit makes a new one.
    if (auto* spray = dynamic_cast<cParticleEmitterBloodSpray*>(mBloodSprayEmitter.Get<cEntity>())) {
        if ((FrameCounter() & 3u) != 0) return;
        spray->EmitDrop(unit);
        SoundManager().PedSounds().PlayPedSpray(SoundSlot());
        return;
    }
    const sFixedVector& at = GetPosition();
    mBloodSprayEmitter.Assign(new cParticleEmitterBloodSpray({at.x, at.y, at.z + kSprayRaise}, unit));
}

bool cPed::PlayHitReaction(int32_t reactionKind, const sFixedVector& direction, uint8_t priority, bool force) {
    // Force skips only this test. The task manager may still refuse the task below, in which case
    // it is deleted here and the caller gets false.
    if (!force && mTasks.FindTask(cTaskManager::kOverrideSlot, &cAnimation::kTypeTag, true)) return false;
    if (reactionKind != kSideKeepingReaction) {
        SetPedFlag2(kFlag2HitFromFront, DotProduct(FromShort(GetForward()), direction) > 0);
    }
    auto* task = new cAnimation(static_cast<uint16_t>(reactionKind), this, direction, priority, 0);
    if (task == nullptr) return false;
    if (!mTasks.SetTask(task, cTaskManager::kOverrideSlot, true)) {
        delete task;
        return false;
    }
    return true;
}

void cPed::TryDismember(const sDamageInfo& damage) {
    const int32_t kind = damage.damageKind;
    const bool heavy = kind == kDamageHeavy || kind == kDamageHeavy2;
    const bool player = IsPlayerTypeId(GetTypeId());
    PlayHitReaction(damage.deathReaction, damage.direction,
                    player && heavy ? kPlayerDismemberPriority : kDismemberPriority, true);
    if (player || (mPedFlags & kFlagDismemberable) == 0) return;
    if (damage.wounds != 0) {
        SetPedFlag2(kFlag2WoundedByDismember, true);
        SetPedFlag(kFlagBleeding, true);
        mUpperSprite.split = 0;
    }
    // Minigun and chainsaw kills always tear. The draw comes last, so only the heavy kinds use up
    // a number from the stream.
    const bool tears = kind == kDamageMinigun || kind == kDamageChainsaw || (heavy && (Random16A(0) & 1u) == 1);
    if (!tears) return;
    SetPedFlag(kFlagDismembered, true);
    sFixedVector direction;
    NormaliseVector(direction, damage.direction);
    // Damage without a direction throws the limbs the way the ped faces.
    if (LengthSquared(direction) == 0) direction = FromShort(GetForward());
    const sFixedVector& at = GetPosition();
    if (heavy) {
        if (CollisionWorld().GetGroundAt(at, 0).surface != sContact::kSurfaceWater) {
            // Amounts from 128 up leave a scope that can never draw the limb
            // but for scope 0's raw draw.
            const int32_t scope = std::max(0, kHeavyLimbScopeBase - damage.amount / kHeavyLimbAmountStep);
            const uint32_t draw = Random16A(static_cast<uint32_t>(scope));
            if (draw == kHeavyLimbDraw && AddLimbs(*this, kBothArmsAndLegs, at, direction)) {
                SetPedFlag(kFlagLimbSevered1 | kFlagLimbSevered2, true);
            }
        }
    } else if (kind == kDamageChainsaw) {
        // Of the draws 0 to 29, eight are multiples of four, so an arm comes off in 8 cases out of
        // 30.
        if ((Random16A(kChainsawLimbRange) & 3u) == 0 && AddLimbs(*this, kArms, at, direction)) {
            SetPedFlag(kFlagLimbSevered1, true);
        }
    }
    // Runs after the wounds step above, so a severed limb turns the split from 0 to 1. A minigun
    // kill severs nothing here, and gets this far only with a limb flag already set.
    if ((mPedFlags & kFlagDismemberable) != 0 && (mPedFlags & kFlagLimbSevered1) != 0) {
        SetPedFlag(kFlagBleeding, true);
        mUpperSprite.split = 1;
    }
}

// --- the answer to the attacker ---

bool cPed::ReactToAttackIfAllowed(const sDamageInfo& damage) {
    if (!ReactsToAttacks()) return false;
    if (mPedType == kPoliceType) {
        const cPlayer* owner = GetPlayer();
        // A police ped does not answer attacks through this path while its player is wanted.
        if (owner != nullptr && owner->GetWantedLevel() != 0) return false;
    }
    return ReactToAttack(damage, mPedType, mPedModel);
}

bool cPed::ReactToAttack(const sDamageInfo& damage, int32_t pedType, int32_t pedModel) {
    cEntity* attacker = damage.attacker;
    if (attacker == nullptr) return false;
    const int32_t type = attacker->GetTypeId();
    if (type < 40 || type > 54 || IsFriend(attacker)) return false;
    const int32_t trigger = GetDamageReactionClass(damage, *this);
    // A task running or waiting in the secondary slot blocks a new answer, so repeated hits do not
    // restart a flight or a fight already under way.
    if (mTasks.RunningRoot(cTaskManager::kSecondarySlot) != nullptr ||
        mTasks.PendingRoot(cTaskManager::kSecondarySlot) != nullptr) {
        return false;
    }
    const bool inWater = GetControllingEntity()->IsInWater();
    return StartResponse(PickResponse(trigger, attacker, pedType, pedModel, inWater), attacker);
}

int32_t cPed::PickResponse(int32_t trigger, cEntity* attacker, int32_t pedType, int32_t pedModel, bool inWater) {
    // The type and model passed in choose the record to read, while this ped's own type and
    // variant drive the overrides applied afterwards.
    return ChooseReaction(trigger, attacker, pedType, pedModel, mPedType, mPedVariant, dynamic_cast<cVehicle*>(GetVehicle()),
                          this, inWater);
}

int32_t cPed::ChooseReaction(int32_t trigger, cEntity* attacker, int32_t pedType, int32_t pedModel, int32_t ownType,
                             int32_t bodyVariant, const cVehicle* vehicle, const cEntity* self, bool inWater) {
    const cPedInfo& info = PedInfo();
    const sPedInfoRecord* record = info.IsLoaded() ? info.GetPedInfoRecord(pedType, pedModel) : nullptr;
    if (record == nullptr) return 0;
    int32_t response = 0;
    bool found = false;
    // The first item that fits the trigger and passes its draw wins, so the order of the record
    // matters. Each fitting item uses one number from the choice stream, and items for other
    // situations use none.
    for (int32_t i = 0; i < record->responseCount && !found; ++i) {
        const sResponseItem item = GetResponseItem(*record, i);
        if (item.situation != trigger && item.situation != kAnyTrigger) continue;
        if (item.chance < Random64A(100)) continue;
        response = item.response;
        found = true;
    }
    if (!found) return 0;

    if (response == kRespondVehicle) {
        if (vehicle != nullptr) {
            // Only a vehicle with a real driver (seat 0 seated, not
            // virtual) asks whether the ped may use it.
            const cSeats& seats = vehicle->Seats();
            const bool ownOnly = seats.IsSeated(0) && !seats.IsVirtual(0);
            if (ownOnly && self != nullptr && !vehicle->MayBeUsedBy(*self)) response = 0;
        } else {
            response = record->look1 != 0 ? kRespondFight : kRespondFlee;
        }
    }
    // Draws 0 to 10 keep the flight, 11 cases in 100; the rest cancel it. The draw is taken only
    // for a ped in a vehicle under these two triggers.
    if (response == kRespondFlee && vehicle != nullptr && (trigger == 0 || trigger == 5) &&
        Random16A(100) > kVehicleFleeChance) {
        response = 0;
    }
    // Must stay ahead of the variant 0 swap below: a fight cancelled by water ends as no response,
    // where the swap would have made it a flight.
    if (response == kRespondFight && inWater) response = 0;
    const cEntity* attackerPed = ControllingPed(attacker);
    if (ownType == kPoliceType && attackerPed != nullptr && IsPlayerTypeId(attackerPed->GetTypeId()) &&
        (trigger == 0 || trigger == 4)) {
        response = 0;
    }
    if (bodyVariant == 0 &&
        (response == kRespondFight || response == kRespondDriveOff || response == kRespondRollOut)) {
        response = kRespondFlee;
    }
    return response;
}

bool cPed::StartResponse(int32_t response, cEntity* attacker) {
    sAITarget target;
    cEntity* attackerPed = attacker != nullptr ? attacker->GetDriver() : nullptr;
    target.SetEntity(attackerPed != nullptr ? attackerPed : attacker);
    // Changes nothing for a response from PickResponse, which has already made this swap for the
    // same variant; it matters for one passed in from elsewhere.
    if (mPedVariant == 0 &&
        (response == kRespondFight || response == kRespondDriveOff || response == kRespondRollOut)) {
        response = kRespondFlee;
    }
    if (response == kRespondFight && attacker != nullptr && IsPedTypeId(attacker->GetTypeId())) {
        // The attacker's flags decide whether it may be fought: a police ped needs both of them
        // set, other peds just the first. An attacker that is a vehicle skips this test, even with
        // a ped at the wheel.
        const uint16_t theirs = static_cast<const cPed&>(*attacker).PedFlags2();
        if ((theirs & kFlag2MayFightBack) == 0 ||
            ((theirs & kFlag2PoliceMayFightBack) == 0 && mPedType == kPoliceType)) {
            response = kRespondFlee;
        }
    }
    cEntity* seat = GetVehicle();
    if (response == kRespondRollOut && seat != nullptr) response = 0;

    iAITask* task = nullptr;
    switch (response) {
        case kRespondFlee:
            task = new cFleeOnFoot(this, target, kFleeOptions, kFleeDistance);
            break;
        case kRespondFight:
            // Checked before the shout, so a ped with nobody to fight stays silent.
            if (!target.IsValid()) return false;
            SoundManager().PlayEntitySound(kShoutSound, kShoutVolume, SoundSlot(), kShoutRange, cSoundManager::kNoVariant,
                                           true, nullptr, false);
            task = MakeKillTask(target, kKillOptions, 0);
            break;
        case kRespondDriveOff:
            // Only a driver still in its seat is sent back to seat 0; a passenger or a ped on foot
            // flees instead. The cast gives both arms of the conditional a common type.
            task = seat != nullptr && IsDriver()
                       ? static_cast<iAITask*>(new cNewGetInVehicle(seat, this, 0, mReactsToAttacks, kResponseOptions))
                       : new cFleeOnFoot(this, target, kFleeOptions, kFleeDistance);
            break;
        case kRespondRollOut: {
            if (attacker == nullptr) return false;
            const sFixedVector& from = attacker->GetPosition();
            const sFixedVector& at = GetPosition();
            task = new cRollOutOfVehicle(sFixedVector{at.x - from.x, at.y - from.y, 0}, kResponseOptions, nullptr, false);
            break;
        }
        case kRespondLookAway: {
            if (GetAnimTimer() != 0 || mStagger != 0) return false;
            const sLookAway& look = kLookAways[Random16A(3)];
            const sFixedVector& from = attacker != nullptr ? attacker->GetPosition() : GetPosition();
            const sFixedVector& at = GetPosition();
            task = new cIdle(look.kind, static_cast<uint32_t>(look.time), HeadingOf({at.x - from.x, at.y - from.y, 0}), false);
            break;
        }
        case kRespondVehicle:
        case kRespondVehicleOwn: {
            auto* vehicle = dynamic_cast<cVehicle*>(seat);
            // The vehicle carries out these two responses itself, so no task is made and its
            // answer is returned directly.
            return vehicle != nullptr && vehicle->VehicleReacts(response, attacker);
        }
        default:
            return false;
    }
    if (task == nullptr) return false;
    // The task belongs to this method until GiveTask accepts it; a refused one has to be deleted
    // here or it leaks.
    if (!GiveTask(task, cTaskManager::kSecondarySlot, true)) {
        delete task;
        return false;
    }
    return true;
}

void cPed::ReportAttack(const sDamageInfo& damage, cEntity* previousAttacker) {
    cEntity* attacker = damage.attacker;
    if (attacker == nullptr || attacker == this) return;
    // Going through GetDriver covers both a player on foot and one at the wheel. Attacks by anyone
    // else are not reported.
    cPlayer* player = AsPlayer(attacker->GetDriver());
    if (player == nullptr) return;
    const bool police = mPedType == kPoliceType;
    int32_t crime = kNoCrime;
    if (!IsAlive()) {
        crime = police ? kPoliceKilled : kOtherKilled;
    } else {
        const int32_t kind = damage.damageKind;
        const sCrimeRow row = CrimeRow(kind);
        crime = police ? row.policeAlive : row.otherAlive;
        const bool newAttacker = attacker != previousAttacker;
        // Tazer and chainsaw hits that follow one another from the same attacker are reported
        // once, until another attacker comes between. A death is reported regardless, as it takes
        // the branch above.
        if ((kind == kDamageTazer || kind == kDamageChainsaw) && !newAttacker) crime = kNoCrime;
        if (kind == kDamageVehicleHit) {
            const bool excused = ExcusesVehicleHit(damage);
            if (police) {
                crime = excused ? kNoCrime : kDroveIntoPolice;
            } else {
                // Only a vehicle the player drove: the player itself on foot
                // is no driver.
                const bool drove = attacker != player || player->GetVehicle() != nullptr;
                crime = drove ? kDroveIntoCrime : kNoCrime;
            }
        }
    }
    if (crime != kNoCrime) player->Wanted().ReportCrime(crime, GetPosition());
}
