/*
 * Runs one protester who shouts or gestures at a home point, may carry a placard, throws things
 * once hostile, and ends by fleeing or dying. SetUp starts the Update loop; straying leads to
 * GoBack, a hit to BeenDamaged and from there through Flinch to GoBack, which hands control back
 * to Update once the ped stands at home. These states and the two endings, OnFlee and OnDead,
 * first drop every pending callback, so a state that carries on must register its death and damage
 * listeners again. The end is reported through the out or the killed handle, while water hits go
 * through the hit handle.
 */
#include "missions/odd_jobs/FireProtesters.h"

#include <array>

#include "engine/core/RandomInt.h"
#include "script/runtime/EntityCreation.h"
#include "script/runtime/HUDText.h"
#include "script/runtime/MarkerCommands.h"
#include "script/runtime/PropCreation.h"
#include "script/runtime/ScriptPlayer.h"

namespace firefigher {

namespace {

constexpr int32_t kPlayer = 0;
constexpr int32_t kUnit = kFixedOne;
constexpr int32_t kObjectiveFrames = 210;

constexpr int32_t kCivilianType = 1;
constexpr int32_t kUpright = 1;
// Only the player may hurt a protester.
constexpr int32_t kPlayerOnly = 1;
constexpr int32_t kOwnUpdateRate = 1;
// Tighter than the home area on purpose of the two tests: a ped nudged 1.5 units away has left the
// leash, but GoBack still finds it at home and returns to Update without a walk. Beyond 2 units it
// has to walk back.
constexpr int32_t kLeashRadius = kUnit;
constexpr int32_t kHomeRadius = 2 * kUnit;
// The home test's tolerance: the shape at its own size.
constexpr int32_t kHomeTolerance = kUnit;
constexpr uint32_t kWalkFlags = 0x20000000;
constexpr uint32_t kFleeFlags = 0x20000000;

constexpr int32_t kPlacardPropClass = 189;
constexpr int32_t kPlacardKind = 8;
constexpr int32_t kPlacardHealth = 64;
constexpr int32_t kPlacardMass = 8192;
constexpr int32_t kPlacardTilt = 10;
constexpr int32_t kCollisionsOn = 0;
// Held at the ped's side, moving with it and turning with it.
constexpr int32_t kAttachHeld = 2;
constexpr int32_t kPlacardPush = 409;
constexpr int32_t kHoldPlacardAnimation = 246;
constexpr std::array<int32_t, 4> kProtestAnimations{252, 244, 246, 245};
// Played through once: a pose held to its end would keep the ped from
// standing free, and so from ever walking home.
constexpr int32_t kPlayOnce = 0;

constexpr int32_t kShoutLine = 4;
constexpr int32_t kFlinchLine = 6;
constexpr int32_t kVoiceVolume = 70;
constexpr int32_t kVoiceRange = 800;

constexpr int32_t kThrowStrength = 128;
constexpr int32_t kThrowable = 21;
constexpr int32_t kNoWeapon = 29;
constexpr int32_t kHostileHitsLeft = 2;

constexpr int32_t kMarkerOnEntity = 4;
constexpr int32_t kBlipColour = 5;
constexpr int32_t kBothDisplays = 0;
constexpr int32_t kBlipScale = 3072;
constexpr int32_t kHostileBlipScale = kUnit;
constexpr int32_t kPulse = 1;

constexpr int32_t kPlacardFrames = 5;
constexpr int32_t kRetryFrames = 5;

const ScriptPlayer& Player() { return GetScriptPlayer(kPlayer); }

// A slot whose ammo is used up counts as empty; that is what moves a hostile protester from
// throwing to fleeing.
bool HoldsThrowable(const Ped& ped) {
    return ped.GetWeaponInSlot(kThrowableSlot) != kNoWeapon && ped.GetWeaponAmmo(kThrowableSlot) > 0;
}

}  // namespace

void cProtester::SetUp(const sFixedVector& at, const sCallbackHandle& out, const sCallbackHandle& hit,
                       const sCallbackHandle& killed, int32_t placardType, bool mayTurn, int32_t threshold) {
    home = at;
    outHandle = out;
    hitHandle = hit;
    killedHandle = killed;
    placardKind = placardType;
    mayTurnHostile = mayTurn ? 1 : 0;
    hostileThreshold = threshold;

    ped.Reset();
    ped = creation::CreatePedDefault(kCivilianType, kPlayer);
    // Remembered because the handle alone cannot tell later whether the ped was never made or has
    // since gone, and EndWhenGone reports the two differently.
    pedMade = ped.IsValid() ? 1 : 0;
    if (pedMade != 0) {
        ped.SetPosition(home, kUpright);
        // The protest look where the ped's kind has one, no money to drop,
        // and only the player's hits hurt it.
        ped.SetAltAnimations(true);
        ped.SetCashDrop(0);
        ped.SetMoverBit0Inverse(kOwnUpdateRate);
        ped.SetDamagedBy(kPlayerOnly);
    }
    if (placardKind != kPlacardNone && pedMade != 0) {
        placard = creation::CreateDynamicProp(kPlacardPropClass, kPlayer);
        if (placard.IsValid()) {
            placard.SetCollisionMode(kCollisionsOn);
            placard.SetPropClass(kPlacardKind);
            placard.SetHealth(kPlacardHealth);
            placard.SetMass(kPlacardMass);
            placard.SetProofs(false, false, false, false, false, true, false, false, false);
            placard.SetTargetable(true);
            const int32_t heading = ped.GetHeading();
            // The other side is the same prop turned half round, so its tilt changes sign too: a
            // ped heading of 90 gives tilt 10 at 90, or tilt -10 at 270.
            if (placardKind == kPlacardRight) {
                placard.SetRotation(0, kPlacardTilt, heading);
            } else {
                placard.SetRotation(0, -kPlacardTilt, heading + 180);
            }
            placard.AttachTo(ped, {kUnit, 0, 0}, kAttachHeld);
        }
        ped.PlayAnimation(kHoldPlacardAnimation, kHoldPlacardAnimation, kPlayOnce);
    }
    leash.SetCentreRadius(home, kLeashRadius);
    homeArea.SetCentreRadius(home, kHomeRadius);
    hostile = 0;
    wasDamaged = 0;
    // The upper bound is not drawn, so three to five water hits drive the protester off unless it
    // turns hostile first.
    hitsLeft = RandomInt(3, 6);
    if (pedMade == 0) {
        // Its first update reports it a frame later, once the protest has
        // counted it.
        WaitFrames(1, MakeCallback(MVK_SCRIPT_FN(firefigher::cProtester::Update)));
        return;
    }
    SetState(MVK_SCRIPT_FN(firefigher::cProtester::Update));
}

// Ends the protester when its ped is missing or dead. On true the callbacks are dropped, the
// report is made and the handles are let go, so the caller must return at once without touching
// the ped.
bool cProtester::EndWhenGone() {
    if (ped.IsValid() && ped.IsAlive()) return false;
    ClearCallbacks();
    if (pedMade == 0) {
        // Nobody stood there: the protester counts as gone its own way, not
        // as a death that would fail the emergency.
        outHandle.Fire();
    } else {
        killedHandle.Fire();
    }
    Clear(false, true);
    return true;
}

bool cProtester::IsPedStanding() const { return ped.IsFreeOnFoot(); }

// One beat of the protest, which rearms itself with a wait at the end. The listeners are
// registered before the home test, so they also cover the branches that stay in this state.
void cProtester::Update() {
    ClearCallbacks();
    if (EndWhenGone()) return;
    ped.TurnToFaceEntity(Player());
    ped.OnDeath(MakeCallback(MVK_SCRIPT_FN(firefigher::cProtester::OnDead)));
    ped.OnDamaged(MakeCallback(MVK_SCRIPT_FN(firefigher::cProtester::BeenDamaged)));
    if (!homeArea.ContainsEntity(ped.GetEntity(), kHomeTolerance)) {
        ped.ClearTasks();
        SetState(MVK_SCRIPT_FN(firefigher::cProtester::GoBack));
        return;
    }
    ped.OnLeaveArea(leash, MakeCallback(MVK_SCRIPT_FN(firefigher::cProtester::GoBack)));

    if (hostile != 0) {
        // Checked before each throw, so the beat after the last throwable is spent turns into
        // flight. Throws are 90 to 149 frames apart.
        if (!HoldsThrowable(ped)) {
            SetState(MVK_SCRIPT_FN(firefigher::cProtester::OnFlee));
            return;
        }
        ped.ThrowProjectile(kThrowStrength, Player(), 0);
        WaitFrames(RandomInt(90, 150), MakeCallback(MVK_SCRIPT_FN(firefigher::cProtester::Update)));
        return;
    }
    ped.Say(kShoutLine, kVoiceVolume, kVoiceRange);
    if (placardKind != kPlacardNone) {
        // A dropped placard still has a kind other than none, so the short beats go on until the
        // prop is gone or destroyed; the random gestures begin on the beat after that.
        if (!placard.IsValid() || !placard.IsAlive()) placardKind = kPlacardNone;
        WaitFrames(kPlacardFrames, MakeCallback(MVK_SCRIPT_FN(firefigher::cProtester::Update)));
        return;
    }
    // The draw gives 0 to 3, matching the four entries; a change in the table's size needs the
    // same change in this bound.
    const int32_t animation = kProtestAnimations[static_cast<size_t>(RandomInt(0, 4))];
    ped.PlayAnimation(animation, animation, kPlayOnce);
    WaitFrames(RandomInt(15, 90), MakeCallback(MVK_SCRIPT_FN(firefigher::cProtester::Update)));
}

// Any damage marks the protester as hurt, which TurnHostile requires, but only water lowers
// hitsLeft and reaches the hit handle. The damage listener is gone until GoBack or Update
// registers it again, so further hits during a flinch are not counted.
void cProtester::BeenDamaged() {
    ClearCallbacks();
    if (EndWhenGone()) return;
    wasDamaged = 1;
    if (ped.GetLastDamageType() != kWaterDamage) {
        Flinch(false);
        return;
    }
    --hitsLeft;
    // The protest counts the hit and may turn protesters hostile, this one
    // among them (which gives it its two last hits).
    hitHandle.Fire();
    // Tested after the report because turning hostile refills the count: a last hit that takes it
    // from 1 to 0 does not cause flight if the report has just set it to 2.
    if (hitsLeft < 1) {
        SetState(MVK_SCRIPT_FN(firefigher::cProtester::OnFlee));
        return;
    }
    Flinch(true);
}

// A ped still on its feet goes straight to GoBack. One knocked down waits for the dive to finish,
// with death watched meanwhile, and loses its placard a few frames into the fall.
void cProtester::Flinch(bool shout) {
    if (!ped.IsValid()) return;
    if (IsPedStanding()) {
        SetState(MVK_SCRIPT_FN(firefigher::cProtester::GoBack));
        return;
    }
    if (shout) ped.Say(kFlinchLine, kVoiceVolume, kVoiceRange);
    ped.OnDiveFinished(MakeCallback(MVK_SCRIPT_FN(firefigher::cProtester::GoBack)));
    ped.OnDeath(MakeCallback(MVK_SCRIPT_FN(firefigher::cProtester::OnDead)));
    if (placardKind != kPlacardNone) {
        WaitFrames(kPlacardFrames, MakeCallback(MVK_SCRIPT_FN(firefigher::cProtester::DropPlacard)));
    }
}

// Polls every 5 frames while the ped is down, then either resumes the protest or walks home.
// Damage and death stay watched on the way, so a walking protester can be hit again.
void cProtester::GoBack() {
    ClearCallbacks();
    if (EndWhenGone()) return;
    ped.OnDeath(MakeCallback(MVK_SCRIPT_FN(firefigher::cProtester::OnDead)));
    ped.OnDamaged(MakeCallback(MVK_SCRIPT_FN(firefigher::cProtester::BeenDamaged)));
    if (!IsPedStanding()) {
        // Still down: a landing that came before the flinch's drop took
        // its wait with the callbacks, so a placard still held drops now.
        if (placardKind == kPlacardRight || placardKind == kPlacardLeft) {
            WaitFrames(kPlacardFrames, MakeCallback(MVK_SCRIPT_FN(firefigher::cProtester::DropPlacard)));
        }
        WaitFrames(kRetryFrames, MakeCallback(MVK_SCRIPT_FN(firefigher::cProtester::GoBack)));
        return;
    }
    if (homeArea.ContainsEntity(ped.GetEntity(), kHomeTolerance)) {
        SetState(MVK_SCRIPT_FN(firefigher::cProtester::Update));
        return;
    }
    ped.GoToOnFoot(home, kWalkFlags);
    ped.OnEnterArea(homeArea, MakeCallback(MVK_SCRIPT_FN(firefigher::cProtester::Update)));
}

// Reports the protester as out before Clear sends the ped running. The placard's handle is kept,
// so a later Clear can still delete the prop.
void cProtester::OnFlee() {
    ClearCallbacks();
    if (EndWhenGone()) return;
    ped.OnDeath(MakeCallback(MVK_SCRIPT_FN(firefigher::cProtester::OnDead)));
    // The placard stays where it is while its bearer runs.
    if (placard.IsAttached()) placard.Detach();
    outHandle.Fire();
    Clear(false, false);
}

// Needs no EndWhenGone test: the death listener is registered only on a valid ped, so this is a
// real death and never the case of a ped that was not made.
void cProtester::OnDead() {
    ClearCallbacks();
    killedHandle.Fire();
    Clear(false, true);
}

void cProtester::DropPlacard() {
    if (placardKind == kPlacardNone) return;
    // Marks the drop even if the prop is already gone, so GoBack does not schedule another.
    placardKind = kPlacardDropped;
    if (!placard.IsValid()) return;
    if (placard.IsAttached()) placard.Detach();
    placard.SetAwake(true);
    const sFixedVector at = ped.GetPosition();
    sFixedVector push{kPlacardPush, 0, 0};
    // Squared in 64 bits, since a 4.12 coordinate beyond about 11 units overflows 32 bits when
    // squared. A zero length keeps the default push and avoids dividing by zero.
    const int64_t lengthSquared = int64_t{at.x} * at.x + int64_t{at.y} * at.y;
    if (lengthSquared != 0) {
        const auto length = static_cast<int64_t>(IntegerSqrt(static_cast<uint64_t>(lengthSquared)));
        push = {static_cast<int32_t>(int64_t{at.x} * kPlacardPush / length),
                static_cast<int32_t>(int64_t{at.y} * kPlacardPush / length), 0};
    }
    placard.ApplyImpulse(placard.GetPosition(), push);
    placard.SetStateTopFlag(true);
}

// Turns the protester only if it may turn, has been hurt, is alive and the hit count exceeds its
// threshold: with a threshold of 3 the third hit is refused and the fourth accepted. Throwing
// starts at the next Update, not here.
bool cProtester::TurnHostile(int32_t hitCount) {
    if (mayTurnHostile == 0 || hostile != 0 || wasDamaged == 0 || !ped.IsValid() || !ped.IsAlive() ||
        hostileThreshold >= hitCount) {
        return false;
    }
    hitsLeft = kHostileHitsLeft;
    ped.GiveWeapon(kThrowable, 1, false);
    ped.SelectWeaponSlot(kThrowableSlot);
    ped.SetDropsWeapon(false);
    if (blip.IsValid()) ConfigureMarker(blip, kBlipColour, kBothDisplays, kHostileBlipScale, 0);
    hostile = 1;
    return true;
}

// Repeated calls to show keep the existing marker, so the objective text is printed only when a
// marker is made.
void cProtester::Blip(bool show) {
    if (!show || !ped.IsValid()) {
        blip.Clear();
        return;
    }
    if (blip.IsValid()) return;
    blip = CreateMarkerOnEntity(ped, kMarkerOnEntity, kPulse);
    ConfigureMarker(blip, kBlipColour, kBothDisplays, kBlipScale, 0);
    PrintObjective(kTextProtesterBlip, kObjectiveFrames, false, true);
}

// Either deletes the ped or lets it go into the world, fleeing if alive. The validity tests let it
// run again on a protester already cleared.
void cProtester::Clear(bool deleteThem, bool withPlacard) {
    ClearCallbacks();
    blip.Clear();
    // Deletion takes the placard whatever withPlacard says; that flag matters only when the ped is
    // let go.
    if (deleteThem && placard.IsValid()) placard.Delete(0);
    leash.Clear();
    homeArea.Clear();
    if (ped.IsValid()) {
        if (deleteThem) {
            ped.Delete(0);
        } else {
            if (ped.IsAlive()) {
                // Disarmed before being let go, so a formerly hostile ped does not run off with a
                // throwable.
                if (mayTurnHostile != 0 && HoldsThrowable(ped)) ped.RemoveAllWeapons();
                ped.ClearTasks();
                ped.FleeFrom(Player(), kFleeFlags);
            }
            ped.Reset();
        }
    }
    if (withPlacard && placard.IsValid()) {
        if (deleteThem) {
            placard.Delete(0);
        } else {
            placard.SetHealth(0);
            placard.Reset();
        }
    }
}

}  // namespace firefigher
