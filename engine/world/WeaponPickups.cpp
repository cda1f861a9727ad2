/*
 * Creates pickups and decides what happens when a player takes one. One table ties each weapon
 * pickup's kind to its weapon type and its factory, and the lookups read only that; CollectWeapon
 * then settles between giving, swapping, offering and refusing. The lions work differently:
 * Collect only marks a lion, and RenderEffects carries the collection on frame by frame through
 * StepCollection to FinishCollection. Trails, emitter, countdown and orbit phase lie in one
 * sLionState of the pickup manager, shared by all lions, so code that changes them must first know
 * whose turn it is.
 */
#include "engine/world/WeaponPickups.h"

#include <array>

#include "engine/audio/SoundEffects.h"
#include "engine/core/FrameCounters.h"
#include "engine/core/GameStats.h"
#include "engine/core/HelpBox.h"
#include "engine/core/MissionState.h"
#include "engine/core/SaveGame.h"
#include "engine/core/ScriptMail.h"
#include "engine/foundation/FixedMatrix.h"
#include "engine/foundation/RandomStreams.h"
#include "engine/foundation/Seam.h"
#include "engine/peds/Player.h"
#include "engine/peds/PlayerListener.h"
#include "engine/renderer/BaseCam.h"
#include "engine/renderer/GlInterface.h"
#include "engine/renderer/LightBeams.h"
#include "engine/renderer/TimeCycle.h"
#include "engine/renderer/Trails.h"
#include "engine/renderer/WaterCannons.h"
#include "engine/world/AmbientEmitters.h"
#include "engine/world/DynamicProp.h"
#include "engine/world/PropManager.h"

namespace {

// Gives every pickup class a plain function of the same signature for the table, and stops the
// build if the class outgrows a unit of the pickup pool.
template <class Pickup>
cBaseWeaponPickup* MakeWeaponPickup(const sFixedVector& position, uint8_t playerIndex) {
    static_assert(sizeof(Pickup) <= kEntityPoolUnits[kPickupPool]);
    return new Pickup(position, playerIndex);
}

struct sWeaponPickupRow {
    uint8_t kind;
    int32_t weaponType;
    cBaseWeaponPickup* (*make)(const sFixedVector&, uint8_t);
};

template <class Pickup>
constexpr sWeaponPickupRow Row() {
    return {Pickup::kKind, Pickup::kWeaponType, &MakeWeaponPickup<Pickup>};
}

// In weapon-type order.
constexpr std::array<sWeaponPickupRow, 23> kWeaponPickups = {
    Row<cPickupNiteStick>(),      Row<cPickupBat>(),          Row<cPickupSword>(),       Row<cPickupChainsaw>(),
    Row<cPickupPistol>(),         Row<cPickupDualPistol>(),   Row<cPickupDesertEagle>(), Row<cPickupUzi>(),
    Row<cPickupMp5>(),            Row<cPickupShotgun>(),      Row<cPickupSawnOffShot>(), Row<cPickupDoubleBarrelShot>(),
    Row<cPickupAk47>(),           Row<cPickupColt>(),         Row<cPickupMinigun>(),     Row<cPickupFlameThrower>(),
    Row<cPickupRocketLauncher>(), Row<cPickupSniperRifle>(),  Row<cPickupTazer>(),       Row<cPickupGrenade>(),
    Row<cPickupMolotov>(),        Row<cPickupFlashBang>(),    Row<cPickupProximityMine>(),
};

// Searches by kind, since the table is ordered by weapon type; null for a kind that is not a
// weapon's.
const sWeaponPickupRow* RowOfKind(int32_t kind) {
    for (const sWeaponPickupRow& row : kWeaponPickups) {
        if (row.kind == kind) return &row;
    }
    return nullptr;
}

constexpr int32_t kSoundVolume = 127;
constexpr int32_t kSoundPriority = 2;
constexpr uint8_t kGoodsRespawnKind = 4;

}  // namespace

// On false weaponType is left untouched, so the caller must check the result before using it.
bool PickupKindToWeaponType(int32_t kind, int32_t& weaponType) {
    const sWeaponPickupRow* row = RowOfKind(kind);
    if (row == nullptr) return false;
    weaponType = row->weaponType;
    return true;
}

// Indexes instead of searching: type 1 is row 0 and type 23 is row 22. A row put out of
// weapon-type order would silently return the wrong kind.
int32_t WeaponTypeToPickupKind(int32_t weaponType) {
    if (weaponType < 1 || weaponType > static_cast<int32_t>(kWeaponPickups.size())) return -1;
    return kWeaponPickups[static_cast<size_t>(weaponType - 1)].kind;
}

cBaseWeaponPickup* CreateWeaponPickupOfKind(int32_t kind, const sFixedVector& position, uint8_t playerIndex) {
    const sWeaponPickupRow* row = RowOfKind(kind);
    return row != nullptr ? row->make(position, playerIndex) : nullptr;
}

// Tries a plain give first, then a swap, and otherwise offers the weapon and leaves the pickup in
// place. True means only that the pickup ended in kCollected: one that vanishes returns false
// although the weapon was handed over.
bool CollectWeapon(cBaseWeaponPickup& pickup, uint8_t playerIndex, int32_t weaponType) {
    // A crate's pickup hands out nothing itself: the opening gave it.
    if (!pickup.IsInContainer()) {
        cPlayer* player = PlayerTable().Get(playerIndex);
        if (player == nullptr) return false;
        const int32_t ammo = pickup.GetAmount();
        if (player->GiveWeapon(weaponType, ammo, false) == 0) {
            const cWeaponInventory& inventory = player->GetWeaponInventory();
            // The player already has this very weapon and could not take more, so no swap is
            // offered.
            if (inventory.HasWeapon(weaponType)) return false;
            // A lesser weapon in the slot is replaced without asking. Any other swap needs the
            // action pressed while the controls are enabled.
            const bool swap = inventory.HasLesserWeaponInSlot(weaponType) ||
                              (player->IsControlsEnabled() && HelpBox().ActionPressedByte() != 0);
            if (!swap) {
                player->SetOfferedWeapon(weaponType);
                player->PostPlayerEvent(kPlayerEventWeaponOffered);
                // The offer is a prompt: a tap on it is the swap's answer.
                pickup.RaisePrompt();
                return false;
            }
            // A swap the inventory cannot make leaves the pickup where it is.
            if (player->GiveWeapon(weaponType, ammo, true) == 0) return false;
            // Withdrawn only once the swap has worked; after a failed one the prompt stays up with
            // the pickup.
            if (pickup.HoldsPrompt()) pickup.WithdrawPrompt();
        }
    }
    PlaySoundEffectScaled(cBasePickup::kPickupSound, kSoundVolume, kSoundPriority, 0, 0, 0);
    // No timer yet means the pickup comes back after its delay. With a timer already set it is
    // gone for good, unless a script made it: that one stays in kCollected, where its state can
    // still be read.
    if (pickup.GetTimer() == cBasePickup::kNoTimer) {
        // Its own kind's delay: the sword's is the short one.
        pickup.SetTimer(cPickupManager::GetRespawnDelay(pickup.GetKind()));
        pickup.SetPickupState(cBasePickup::kCollected);
    } else {
        pickup.SetPickupState(pickup.IsMadeByScript() ? cBasePickup::kCollected : cBasePickup::kVanishing);
    }
    return pickup.GetState() == cBasePickup::kCollected;
}

// --- the generic pickup ---

cPickupGeneric::cPickupGeneric(const sFixedVector& position, uint16_t amount, uint8_t icon, uint8_t playerIndex)
    : cBasePickup(position, kPickupGeneric, kColour, icon, playerIndex), mAmount(amount) {}

cPickupGeneric* cPickupGeneric::CreateForScript(const sFixedVector& position, uint16_t amount, uint8_t icon,
                                                uint8_t playerIndex) {
    // 0xffff is replaced by 0x7fff, the largest amount that stays positive in a signed 16-bit
    // value.
    auto* pickup = new cPickupGeneric(position, amount == 0xffff ? 0x7fff : amount, icon, playerIndex);
    if (pickup != nullptr) pickup->SetMadeByScript(true);
    return pickup;
}

bool cPickupGeneric::Collect(uint8_t playerIndex) {
    SetCollector(playerIndex);
    SetTimer(0);
    SetPickupState(kCollected);
    return true;
}

// --- the random goods ---

cPickupRandomStuff::cPickupRandomStuff(const sFixedVector& position, uint8_t playerIndex)
    : cBasePickup(position, kPickupRandomStuff, cBaseWeaponPickup::kColour, kIcon, playerIndex) {
    // Draws again while the result is the late contents and their mission is not complete. The
    // mission is checked here only, so finishing it later does not change goods already made.
    do {
        mContents = static_cast<int32_t>(Random64B(kContentsKinds));
    } while (mContents == kLateContents && !MissionState().IsMissionComplete(kLateContentsMission));
}

bool cPickupRandomStuff::Collect(uint8_t playerIndex) {
    SetCollector(playerIndex);
    SetTimer(cPickupManager::GetRespawnDelay(kGoodsRespawnKind));
    SetPickupState(kCollected);
    return true;
}

// --- the lions ---

void ResetLionState(sLionState& lions) {
    // Slots are freed without the End that EndTrails calls first. Marking them kNoTrail keeps a
    // lion from adding points to a slot it no longer holds.
    for (uint8_t& trail : lions.trails) {
        if (trail != sLionState::kNoTrail) Trails().Free(trail);
        trail = sLionState::kNoTrail;
    }
    lions.emitter.Assign(nullptr);
    lions.countdown = sLionState::kCountdown;
    lions.collecting = 0;
    lions.orbitPhase = 0;
    lions.lastCollected = sLionState::kNoLion;
}

// Reads one of the two save bytes as signed: a positive value is the number of a lion still to be
// found, a negative one a lion already collected, as FinishCollection negates it.
int8_t cPickupLuckLion::LionInPlay(int32_t which) {
    const uint32_t offset = (which == 0 ? savegame::kLuckyLionA : savegame::kLuckyLionB) - kSaveCodeOffset;
    return static_cast<int8_t>(GetSaveCodeData()[offset]);
}

bool cPickupLuckLion::IsInPlay(uint8_t number) {
    // Number 0 is ruled out first, or it would match an empty byte. A collected lion 5 is stored
    // as -5 and so no longer matches 5.
    return number != 0 && (LionInPlay(0) == static_cast<int8_t>(number) || LionInPlay(1) == static_cast<int8_t>(number));
}

cPickupLuckLion::cPickupLuckLion(const sFixedVector& position, uint8_t number, uint8_t playerIndex)
    : cBasePickup(position, kPickupLuckLion, kColour, kIcon, playerIndex), mNumber(number) {
    sLionState& lions = PickupManager().Lions();
    // Only a lion in play gets a statue, kept as the pickup's container. The others have none, and
    // that absence is what later sends them to the sparkles and makes Collect refuse them.
    if (IsInPlay(number)) {
        if (cDynamicProp* statue = CreatePropByDefinition(kStatueDefinition, playerIndex)) {
            statue->SetProofFlags(kContainerProof);
            SetContainer(statue);
            statue->SetRotation(0, 0, 0);
            statue->SetPosition(position);
            sFixedMatrix upright = statue->GetMatrix();
            Scale(upright, upright, kFixedOne);
            statue->SetMatrix(upright);
        }
        lions.emitter.Assign(new cParticleEmitterEnergy(position));
    }
    // Making any lion resets the shared trails, countdown and phase, also when another lion was
    // using them.
    EndTrails();
    lions.countdown = sLionState::kCountdown;
    lions.orbitPhase = 0;
}

cPickupLuckLion::~cPickupLuckLion() {
    EndTrails();
    // Its burst's stream fades out by itself.
    cWaterCannons::EndStreamOf(StreamOwnerId());
    // The emitter this lion started fades out with it.
    sLionState& lions = PickupManager().Lions();
    // Only a lion with a statue may let the shared emitter go. After FinishCollection the
    // container is null, so this is not done a second time.
    if (GetStatue() != nullptr) {
        SetDestroyWhenEmpty(lions.emitter.Get<cParticleEmitterBase>());
        lions.emitter.Assign(nullptr);
    }
    // Clears the mark only if it is this lion's, so that another lion's collection runs on.
    if (lions.collecting == mNumber) lions.collecting = 0;
}

void cPickupLuckLion::EndTrails() {
    for (uint8_t& trail : PickupManager().Lions().trails) {
        if (trail == sLionState::kNoTrail) continue;
        // The slot must be ended before it is freed, as the index may then go to someone else.
        // Slots already at kNoTrail are skipped, which makes repeated calls harmless.
        Trails().End(trail);
        Trails().Free(trail);
        trail = sLionState::kNoTrail;
    }
}

// Returns false even when it accepts: the pickup stays alive while the statue shrinks, and
// FinishCollection makes it vanish.
bool cPickupLuckLion::Collect(uint8_t playerIndex) {
    if (GetStatue() == nullptr) return false;
    PickupManager().Lions().collecting = mNumber;
    SetCollector(playerIndex);
    return false;
}

// Turns three perpendicular directions about x, y and z at rates of 1 to 2 to 4 and places a point
// along each. The points keep the same distance from a centre raised by kSparkleRise; a row entry
// of 4096 moves its point by the full kSparkleReach.
void cPickupLuckLion::SparklePoints(const sFixedVector& centre, int32_t phase, sFixedVector (&points)[3]) {
    sFixedMatrix aboutX{};
    sFixedMatrix aboutY{};
    sFixedMatrix aboutZ{};
    aboutX.SetRotateX(64 * phase);
    aboutY.SetRotateY(128 * phase);
    aboutZ.SetRotateZ(256 * phase);
    sFixedMatrix rotation{};
    sFixedMatrix::Multiply(rotation, aboutX, aboutY);
    // rotation is both a source and the result here, so Multiply has to keep allowing that.
    sFixedMatrix::Multiply(rotation, rotation, aboutZ);
    const sFixedVector above{centre.x, centre.y, centre.z + kSparkleRise};
    for (int32_t axis = 0; axis < 3; ++axis) {
        const int16_t* row = rotation.m + 3 * axis;
        points[axis] = {above.x + row[0] * kSparkleReach / kFixedOne, above.y + row[1] * kSparkleReach / kFixedOne,
                        above.z + row[2] * kSparkleReach / kFixedOne};
    }
}

void cPickupLuckLion::DrawSparkles() {
    sLionState& lions = PickupManager().Lions();
    sFixedVector points[3];
    SparklePoints(GetPosition(), lions.orbitPhase, points);
    const cBaseCam* camera = GetPlayerCamera(PlayerTable().CurrentIndex());
    for (int32_t i = 0; i < 3; ++i) {
        uint8_t& trail = lions.trails[static_cast<size_t>(i)];
        // A slot is asked for when first needed; if none is free the billboard is still drawn and
        // the request is repeated at the next draw.
        if (trail == sLionState::kNoTrail) {
            const int32_t index = Trails().Allocate(*this);
            if (cTrails::IsValidIndex(index)) {
                trail = static_cast<uint8_t>(index);
                Trails().Start(index, points[i], {0, kFixedOne, 0}, kTrailColour, kTrailWidth, false, false,
                               kTrailPoints, true);
            }
        }
        if (trail != sLionState::kNoTrail) Trails().AddPoint(trail, points[i]);
        if (camera != nullptr) {
            const sFixedVector axes[2] = {camera->GetRightAxis(), camera->GetUpAxis()};
            DrawWorldBillboard(kSparkleFrame, kSparkleColour, axes, points[i], kSparkleSize / 2, kSparkleSize / 2,
                               false);
        }
    }
    // The phase restarts at 0 as soon as another step would pass kOrbitEnd.
    lions.orbitPhase = lions.orbitPhase + kOrbitStep > kOrbitEnd ? 0 : lions.orbitPhase + kOrbitStep;
    // Tells RenderEffects that the shared trails are this lion's to end once it leaves the view.
    mDrawn = 1;
}

void cPickupLuckLion::DrawStatueEffects() {
    const sFixedVector* viewer = GetPlayerPosition(PlayerTable().CurrentIndex());
    if (viewer == nullptr) return;
    const int64_t dx = int64_t{viewer->x} - GetPosition().x;
    const int64_t dy = int64_t{viewer->y} - GetPosition().y;
    const int64_t dz = int64_t{viewer->z} - GetPosition().z;
    // Squares are compared in 64 bits, as world distances squared would overflow 32. Beyond the
    // limit the lion only reports the charm as away.
    if (dx * dx + dy * dy + dz * dz >= int64_t{kNearDistance} * kNearDistance) {
        PickupManager().SetLuckyCharmState(cPickupManager::kLuckyCharmAway);
        return;
    }
    auto* emitter = PickupManager().Lions().emitter.Get<cParticleEmitterEnergy>();
    if (emitter != nullptr && FrameCounter() % 8 == 0 && GetState() != kVanishing) emitter->EmitSwirl(false);
    const sFixedVector& at = GetPosition();
    if (FrameCounter() % 2 == 0 && LightBeams().IsSwitchedOn()) {
        SetLightBeam(*this, {at.x, at.y, at.z + kBeamHeight}, at);
    }
    SetTimeCycleOverride(kNearOverride, false);
}

void cPickupLuckLion::StepCollection() {
    sLionState& lions = PickupManager().Lions();
    auto* emitter = lions.emitter.Get<cParticleEmitterEnergy>();
    // The countdown starts at kCountdown and falls after this test, so the burst covers exactly
    // the first kBurstSteps steps.
    if (lions.countdown > sLionState::kCountdown - kBurstSteps) {
        if (emitter != nullptr) emitter->EmitSwirl(true);
        WaterCannons().Emit(StreamOwnerId(), GetPosition(), {0, 0, kStreamRise}, sWaterStream::kNoSoundEntity, false);
    }
    if (cDynamicProp* statue = GetStatue()) {
        sFixedMatrix shrunk = statue->GetMatrix();
        // Scale follows the countdown directly: a full one gives 4096, or 1.0, and half of it
        // 2048. The last step drawn has a countdown of 1, so the scale is never taken from 0.
        shrunk.SetScale(kFixedOne * lions.countdown / sLionState::kCountdown);
        shrunk.t = statue->GetPosition();
        statue->SetMatrix(shrunk);
    }
    if (--lions.countdown == 0) FinishCollection();
}

void cPickupLuckLion::FinishCollection() {
    sLionState& lions = PickupManager().Lions();
    lions.collecting = 0;
    // Restored at once because the next lion counts down with the same field.
    lions.countdown = sLionState::kCountdown;
    Vanish();
    // RenderEffects returns early for this number from now on, so a vanishing lion does not fall
    // back to drawing sparkles.
    lions.lastCollected = mNumber;
    if (cDynamicProp* statue = GetStatue()) statue->Delete(false);
    // The deleted statue must not be reached through GetStatue again, neither here nor in the
    // destructor.
    SetContainer(nullptr);
    SetDestroyWhenEmpty(lions.emitter.Get<cParticleEmitterBase>());
    lions.emitter.Assign(nullptr);
    int32_t collected = 0;
    for (const uint32_t field : {savegame::kLuckyLionA, savegame::kLuckyLionB}) {
        // A reference into the save data, so the negation is stored there directly. Lion 5 turns
        // its byte from 5 to -5, and the count below includes it: 1 for the first lion, 2 once
        // both bytes are negative.
        auto& stored = reinterpret_cast<int8_t&>(GetSaveCodeData()[field - kSaveCodeOffset]);
        if (stored == static_cast<int8_t>(mNumber)) stored = static_cast<int8_t>(-stored);
        if (stored < 0) ++collected;
    }
    SetTimeCycleOverride(kCollectedOverride, true);
    // With the statue gone there is no lion near the viewer: the charm's
    // byte goes back to what a far statue leaves it at.
    PickupManager().SetLuckyCharmState(cPickupManager::kLuckyCharmAway);
    PlaySoundEffectScaled(kCollectedSound, kSoundVolume, kSoundPriority, 0, 0, 0);
    GameStats().AddLuckyLion();
    if (collected > 1) {
        HelpBox().ShowHelp(kLaterLionText, kTextFrames, false, false);
        // The mail held back for two lions may go now.
        cSeam<iScriptMail>::Get().SendDueEmails(0);
    } else {
        HelpBox().ShowHelp(kFirstLionText, kTextFrames, false, false);
    }
}

// Draws the lion and also drives its collection, which therefore advances only on frames where the
// lion is alive and on screen.
void cPickupLuckLion::RenderEffects() {
    sLionState& lions = PickupManager().Lions();
    // Once neither save byte is positive, no lion shows anything, whichever number it has.
    if ((LionInPlay(0) <= 0 && LionInPlay(1) <= 0) || lions.lastCollected == mNumber) return;
    if (!IsOnScreen() || !IsAlive()) {
        // The trails and the countdown are shared by every lion: they are
        // this one's to take back only while it shows the sparkles or is
        // being collected. Another lion out of view leaves them be, or a
        // statue in view could never be collected while one stood elsewhere.
        if (mDrawn != 0) EndTrails();
        mDrawn = 0;
        // collecting stays set, so a lion that leaves the view halfway starts its countdown afresh
        // when it is seen again.
        if (lions.collecting == mNumber) lions.countdown = sLionState::kCountdown;
        return;
    }
    if (GetStatue() == nullptr) {
        DrawSparkles();
        return;
    }
    DrawStatueEffects();
    // Runs even when DrawStatueEffects has returned early for a distant viewer, so moving away
    // does not halt the collection while the statue is in view.
    if (lions.collecting == mNumber) StepCollection();
}
