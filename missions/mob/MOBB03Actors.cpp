// MOB_B03's actors and scenes: the cover props and cars of the car park,
// the goons, Rocco's processes and the three cut-scenes.

#include <memory>

#include "engine/core/Process.h"
#include "engine/core/RandomInt.h"
#include "gui/minigames/touch/PlayerControl.h"
#include "missions/main/ContextHelp.h"
#include "missions/main/MainScript.h"
#include "missions/mob/MOBB03.h"
#include "script/library/CutsceneBookend.h"
#include "script/library/FadeOutAndFadeIn.h"
#include "script/runtime/AudioCommands.h"
#include "script/runtime/CameraCommands.h"
#include "script/runtime/EntityCreation.h"
#include "script/runtime/HudLeftEdge.h"
#include "script/runtime/MarkerCommands.h"
#include "script/runtime/PdaScreenCommands.h"
#include "script/runtime/PlayerIndexHandle.h"
#include "script/runtime/PropCreation.h"
#include "script/runtime/ScriptPlayer.h"
#include "script/runtime/ScriptSwitches.h"

namespace mobb03 {

namespace {

constexpr int32_t kFirstPlayer = 0;
// One degree becomes 182 steps of a 16-bit angle: 360 * 182 is 65520, just under the 65536 of a
// full turn.
constexpr int32_t kDegreeToAngle = 182;
constexpr int32_t kMarkerKindOnEntity = 4;
constexpr int32_t kFadeFrames = 15;
constexpr int32_t kAudio = 30;
constexpr int32_t kHeadingStyle = 7;
constexpr int32_t kBookendLimit = 300;

// The cover objects.
constexpr int32_t kRandomCoverClass = 6;
constexpr int32_t kRandomCoverPropClass = 8;
constexpr int32_t kCoverHealth = 50;

// The goons.
constexpr int32_t kGoonModel = 11;
constexpr int32_t kGoonBurst = 25;
constexpr int32_t kCoverSpotSpread = 10;
constexpr int32_t kMovedAway = Units(4.0);
constexpr int32_t kCoverGiveUpFrames = 150;
constexpr int32_t kNearPoint = Units(2.0);
constexpr int32_t kCarNear = Units(4.0);
constexpr int32_t kCarCruise = 15;
constexpr uint32_t kCarDriveFlags = 33;
constexpr int32_t kCarDriveSpeed = Units(40.0);
constexpr int32_t kReverseFrames = 30;
constexpr int32_t kFixedDelay = 70;
constexpr uint32_t kFireWalk = 0xC00000;
constexpr uint32_t kPathWalk = 0x20000000;
constexpr uint32_t kKillFlags = 0x10C00000;
constexpr int32_t kSpeechLine = 15;
constexpr int32_t kSpeechVolume = 70;
constexpr int32_t kSpeechRange = 800;

// Rocco.
constexpr int32_t kRoccoType = 6;
constexpr int32_t kRoccoVariant = 10;
constexpr int32_t kRoccoPistol = 5;
constexpr int32_t kRoccoGrenades = 20;
constexpr int32_t kRoccoSkill = 30;
constexpr int32_t kRoccoMarkerStyle = 9;
constexpr int32_t kBarY = 200;
constexpr int32_t kBarColour = 13;
constexpr int32_t kBarStyle = 12;
constexpr int32_t kBarLabel = 1340;
// This is kRunFlags with the two bits of kFireWalk added: 0x60000000 | 0x00C00000.
constexpr uint32_t kHideRunFlags = 0x60C00000;
constexpr uint32_t kRunFlags = 0x60000000;
constexpr sFixedVector kWaypointHalf = At(2.0, 2.0);
constexpr int32_t kExit1Frames = 30;
constexpr int32_t kExit2Frames = 150;
constexpr int32_t kExit2Near = Units(5.0);
constexpr int32_t kHideWaitFrames = 15;
constexpr int32_t kTurnFrames = 5;
constexpr int32_t kSettleFrames = 60;
constexpr int32_t kThreatFrames = 45;
constexpr int32_t kHideChance = 36;
constexpr int32_t kHideAIFlag = 11;
constexpr int32_t kSniperHelpText = 348;
constexpr int32_t kSniperHelpFrames = 240;

// The scenes.
constexpr uint16_t kIntroHeading = 1327;
constexpr uint16_t kMidtroHeading = 1328;
constexpr uint16_t kMeetingHeading = 1329;
constexpr int32_t kPlayedEnd = 27;
constexpr int32_t kSkippedEnd = 28;
constexpr uint8_t kMeetingLoadMode = 70;
// This is kPathWalk and kFireWalk together: 0x20000000 | 0x00C00000.
constexpr uint32_t kSceneWalk = 0x20C00000;
constexpr int32_t kDoorSound = 639;
constexpr int32_t kTurnSound = 393;
constexpr int32_t kMidtroDriverModel = 1;
constexpr int32_t kSniperRifle = 18;
constexpr int32_t kSniperSlot = 7;

const ScriptPlayer& Player() { return GetScriptPlayer(kFirstPlayer); }
// Validity is tested first, so IsAlive is asked only of a handle that still stands for an entity.
// Most orders to actors in this code are guarded by this or by IsValid alone, since an actor can
// vanish between two callbacks.
bool Up(const Entity& entity) { return entity.IsValid() && entity.IsAlive(); }

void SetProofsOnly6(const Entity& entity) {
    entity.SetProofs(false, false, false, false, false, true, false, false, false);
}
void SetProofsOneToEight(const Entity& entity) {
    entity.SetProofs(true, true, true, true, true, true, true, true, false);
}
void ClearProofs(const Entity& entity) {
    entity.SetProofs(false, false, false, false, false, false, false, false, false);
}

void Say(const Ped& ped) {
    // About half the calls stay silent. The dice are thrown before the ped is tested, so a call
    // for a ped who is gone still uses up one random number.
    if (RandomInt(0, 101) >= 50 && ped.IsValid()) ped.Say(kSpeechLine, kSpeechVolume, kSpeechRange);
}

// The heading in degrees from 0 up to 359.
int32_t Degrees360(int32_t heading) {
    // The remainder in C++ keeps the sign of the left operand, so a negative heading needs a full
    // turn added: -90 gives -90 and then 270, while 725 gives 5 at once.
    const int32_t h = heading % 360;
    return h < 0 ? h + 360 : h;
}

}  // namespace

// Tells whether the change of shot has to be hidden by a fade. It can go without one only when the
// player sits in a valid car that points well away from 0 and 180. A heading of 90 gives false,
// 345 and 170 give true, and the limits themselves (30, 150, 210 and 330) still give false.
bool NeedsFade(bool carValid, int32_t carHeading, bool playerInRoccosCar) {
    if (!carValid || !playerInRoccosCar) return true;
    const int32_t h = Degrees360(carHeading);
    return h > 330 || h < 30 || (h > 150 && h < 210);
}

// --- the cover objects --------------------------------------------------------------

void cRandomCover::Create() {
    prop = creation::CreateDynamicProp(kRandomCoverClass, 0);
    if (!prop.IsValid()) return;
    prop.SetPropClass(kRandomCoverPropClass);
    prop.SetPosition(place, 1, 0);
    prop.SetHeading(heading);
    prop.SetHealth(kCoverHealth);
    prop.SetCollisionMode(0);
    SetProofsOneToEight(prop);
    // The earlier prop's watch goes with the fresh set of callbacks.
    ClearCallbacks();
    // The watch is set after ClearCallbacks, which would otherwise wipe it out again. When the
    // prop's 50 health is gone, Delete takes the dead prop out of the world.
    prop.OnDeath(MakeCallback(MVK_SCRIPT_FN(cRandomCover::Delete)));
}

// Runs as the death callback and can also be called directly; the test makes a second call do
// nothing.
void cRandomCover::Delete() {
    if (prop.IsValid()) prop.Delete(0);
}

// Unlike cRandomCover, no death watch is set here, so a destroyed vehicle is not removed by this
// class.
void cCoverVehicle::Create() {
    vehicle = creation::CreateVehicle(model, 0, 1, 0);
    if (!vehicle.IsValid()) return;
    vehicle.SetPosition(place, 0, 0);
    vehicle.SetHeading(heading);
    vehicle.SetHealth(health);
    vehicle.SetColour(colour);
    vehicle.SetDamagePercent(driveParam);
    SetProofsOneToEight(vehicle);
}

// --- a goon -----------------------------------------------------------------------

void cGoon::Create() {
    // The counts start again with each new body, because CoverDead compares coverPropsDestroyed
    // with a fixed limit and an old count would send the new goon out of cover too early.
    coverPropsHeld = 0;
    coverPropsDestroyed = 0;
    // A failed creation leaves the ped invalid and all the settings below undone. Start recognises
    // this state and reports the goon as dead.
    if (!fighter.Create(kGoonModel, spawn, heading, 0)) return;
    fighter.SetBlip(blip != 0, 1);
    const Ped& goon = ped();
    SetProofsOnly6(goon);
    goon.SetCollisionMode(0);
    fighter.actor.restockWeapon = weapon;
    goon.GiveWeapon(weapon, -1, false);
    // Only these three bits are changed: kUsesCars is taken out, the other two are put in, and
    // whatever else the fighter had set stays as it was.
    fighter.flags = (fighter.flags & ~cSuperAIPed::kUsesCars) | cSuperAIPed::kNeverFlees | cSuperAIPed::kRestocks;
    if (RandomInt(0, 101) > 49) goon.SetDropsWeapon(true);
    // The aim is given in degrees and turned into a 16-bit angle: 10 becomes 1820. The mask keeps
    // a negative or too large aim inside 0 to 65535. Start replaces the value for goons in
    // kCoverSpotMode.
    goon.SetWeaponSkill((aim * kDegreeToAngle) & 0xFFFF);
    goon.SetPropEffect(false, 11);
    goon.SetCashDrop(0);
    goon.SetBurstLength(kGoonBurst);
    fighter.actor.target.Assign(target);
    fighter.Reset(startFrozen != 0);
    // Create enters no state itself, so the death hooks are set by a direct call. Without it a
    // goon killed before Start would go unreported.
    OnEnterState();
}

// Picks the first state from the mode and needs Create to have run before. Each mode begins a
// chain of its own: a state gives an order and sets a watch or timer, and the small callback that
// follows enters the next state. A mode outside the list enters no state, which leaves the goon
// with just what Create gave him.
void cGoon::Start() {
    // A goon that could not be made dies at once, so that its wave ends.
    if (!ped().IsValid()) {
        // The wait of one frame lets the caller of Start return before deadHandle fires, so an
        // owner who is still starting the rest of a wave is not called back in the middle of it.
        WaitFrames(1, MakeCallback(MVK_SCRIPT_FN(cGoon::CallGoonDead)));
        return;
    }
    switch (mode) {
        case kCoverVehicleMode: SetState(MVK_SCRIPT_FN(cGoon::DelayGoToCoverVehicle)); break;
        case kCoverSpotMode:
            // This overwrites the skill that Create worked out from the aim.
            ped().SetWeaponSkill(kCoverSpotSpread);
            SetState(MVK_SCRIPT_FN(cGoon::AttackTargetWithCoverPos));
            break;
        case kDriverMode:
            // The car has to exist by now, so CreateCar must come before Start. Without a car the
            // goon stays on foot and AttackInCar returns without an order.
            if (car.IsValid()) ped().WarpIntoVehicle(car, -1, 0);
            SetState(MVK_SCRIPT_FN(cGoon::AttackInCar));
            break;
        case kPassengerMode: SetState(MVK_SCRIPT_FN(cGoon::GoToAttackPosition)); break;
        case kFootPathMode: SetState(MVK_SCRIPT_FN(cGoon::DelayGoToFootPath1)); break;
        default: break;
    }
}

void cGoon::CreateCar() {
    car = creation::CreateVehicle(carModel, 0, 1, 0);
    if (!car.IsValid()) return;
    car.SetPosition(carPlace, 0, 0);
    car.SetHeading(carHeading);
    car.SetHealth(carHealth);
    car.SetColour(carColour);
    car.SetDamagePercent(carDriveParam);
    // The car gets the same single proof as the goon, not the eight that the cover vehicles have.
    SetProofsOnly6(car);
    car.BlockForces(24);
}

namespace {

void MarkFighter(cSuperAIPed& fighter) {
    // A fighter who already has a blip keeps it. BoardCar can therefore run once for each
    // passenger without putting a second marker on the driver. The marker is kept in
    // fighter.actor.blip, where CallGoonDead picks it up to clear it.
    if (!fighter.actor.ped.IsValid() || fighter.actor.blip.IsValid()) return;
    fighter.actor.blip = CreateMarkerOnEntity(fighter.actor.ped, kMarkerKindOnEntity, 1);
    fighter.actor.blip.SetDisplayOption(1);
    fighter.blipFlash = 1;
}

}  // namespace

// Called on the goon who owns the car, with the other goon as the passenger. The driver himself is
// not seated here but in Start, and if either the car or the passenger is missing nobody gets a
// marker.
void cGoon::BoardCar(cGoon& passenger, int32_t seat) {
    if (!car.IsValid() || !passenger.ped().IsValid()) return;
    passenger.ped().WarpIntoVehicle(car, seat, 0);
    MarkFighter(passenger.fighter);
    MarkFighter(fighter);
}

void cGoon::MarkGoon() { MarkFighter(fighter); }

// Watches that must hold whatever the goon is doing belong here and not in a single state. A dead
// ped or a destroyed prop is passed over, so entering CallGoonDead does not hook the same death
// again.
void cGoon::OnEnterState() {
    if (Up(ped())) fighter.actor.onDeath = MakeCallback(MVK_SCRIPT_FN(cGoon::GoonDead));
    for (const DynamicProp& prop : coverProps) {
        if (Up(prop)) prop.OnDeath(MakeCallback(MVK_SCRIPT_FN(cGoon::CoverDead)));
    }
}

void cGoon::DelayGoToCoverVehicle() {
    if (noDelay != 0) {
        SetState(MVK_SCRIPT_FN(cGoon::AttackTargetWithCoverVehicle));
        return;
    }
    // Up to about 60 frames pass, so goons started in the same frame set off at different moments.
    // With noDelay set the goon goes at once.
    WaitFrames(RandomInt(0, 60), MakeCallback(MVK_SCRIPT_FN(cGoon::GoToCoverVehicleDelayFinished)));
}

void cGoon::GoToCoverVehicleDelayFinished() { SetState(MVK_SCRIPT_FN(cGoon::AttackTargetWithCoverVehicle)); }

void cGoon::AttackTargetWithCoverVehicle() {
    if (!ped().IsValid()) return;
    // Sides 0 and 1 pass through unchanged and any other value becomes 2, so both 5 and -1 end up
    // as 2.
    const int32_t side = coverSide == 0 || coverSide == 1 ? coverSide : 2;
    ped().TakeCover(target, coverFlags, side, coverVehicle);
    // Two watches run against each other from here. If the goon gets 4 units away from where he
    // stands now, he is on his way and the TakeCover order is left to finish. If 150 frames pass
    // first, he is taken to be stuck and AttackTarget replaces the cover order.
    ped().OnFarFromPoint(ped().GetPosition(), kMovedAway, MakeCallback(MVK_SCRIPT_FN(cGoon::HeadingMoved)));
    WaitFrames(kCoverGiveUpFrames, MakeCallback(MVK_SCRIPT_FN(cGoon::FailedToMoveToCover)));
}

void cGoon::HeadingMoved() { SetState(MVK_SCRIPT_FN(cGoon::HeadingToAttackPoint)); }

void cGoon::HeadingToAttackPoint() { Say(ped()); }

void cGoon::FailedToMoveToCover() { SetState(MVK_SCRIPT_FN(cGoon::AttackTarget)); }

// First step of a loop: go to firePosition, shoot, go back to spawn, wait, and start over. The
// loop has no exit of its own; the goon's death, the loss of his cover props in CoverDead or the
// order to flee takes him out of it.
void cGoon::AttackTargetWithCoverPos() {
    if (!ped().IsValid()) return;
    ped().GoToOnFoot(firePosition, kFireWalk);
    ped().OnNearPoint(firePosition, kNearPoint, MakeCallback(MVK_SCRIPT_FN(cGoon::AtFirePosition)));
}

void cGoon::AtFirePosition() { SetState(MVK_SCRIPT_FN(cGoon::FireAtTarget)); }

void cGoon::FireAtTarget() {
    if (!ped().IsValid()) return;
    ped().KillTarget(target, kKillFlags);
    // The kill order has no end in this state. The timer ends it, by moving on to GetBackInCover,
    // whose walk order sends him back.
    WaitFrames(RandomInt(60, 150), MakeCallback(MVK_SCRIPT_FN(cGoon::ShootTime)));
}

void cGoon::ShootTime() { SetState(MVK_SCRIPT_FN(cGoon::GetBackInCover)); }

void cGoon::GetBackInCover() {
    if (!ped().IsValid()) return;
    // The spawn point doubles as the hiding place, so it has to lie behind the cover that
    // firePosition looks out from.
    ped().GoToOnFoot(spawn, kFireWalk);
    ped().OnNearPoint(spawn, kNearPoint, MakeCallback(MVK_SCRIPT_FN(cGoon::BackInCover)));
}

void cGoon::BackInCover() { SetState(MVK_SCRIPT_FN(cGoon::ResetCover)); }

void cGoon::ResetCover() { WaitFrames(RandomInt(60, 150), MakeCallback(MVK_SCRIPT_FN(cGoon::ResetTime))); }

void cGoon::ResetTime() { SetState(MVK_SCRIPT_FN(cGoon::AttackTargetWithCoverPos)); }

// The drive goes to carPath1, then to carPath2, then into a short reverse and a stop. The orders
// are given to the car, not to the ped, and each leg counts as done within 4 units, twice the
// distance used for goons on foot.
void cGoon::AttackInCar() {
    if (!car.IsValid()) return;
    car.SetDriveSpeed(kCarCruise);
    car.DriveToPosition(carPath1, false, false, kCarDriveFlags, kCarDriveSpeed, kFixedOne);
    car.OnNearPoint(carPath1, kCarNear, MakeCallback(MVK_SCRIPT_FN(cGoon::EnteredCarPath1)));
}

void cGoon::EnteredCarPath1() { SetState(MVK_SCRIPT_FN(cGoon::SetCarOnPath2)); }

void cGoon::SetCarOnPath2() {
    if (!car.IsValid()) return;
    car.DriveToPosition(carPath2, false, false, kCarDriveFlags, kCarDriveSpeed, kFixedOne);
    car.OnNearPoint(carPath2, kCarNear, MakeCallback(MVK_SCRIPT_FN(cGoon::EnteredCarPath2)));
}

void cGoon::EnteredCarPath2() { SetState(MVK_SCRIPT_FN(cGoon::CarHandbrake)); }

void cGoon::CarHandbrake() {
    if (!car.IsValid()) return;
    // The wait below uses the same 30 frames as the manoeuvre. A shorter wait would let StopCar
    // cut into it, a longer one would leave the car idle before the goons get out.
    car.Reverse(static_cast<uint32_t>(reverse), kReverseFrames);
    WaitFrames(kReverseFrames, MakeCallback(MVK_SCRIPT_FN(cGoon::CarHandbraked)));
}

void cGoon::CarHandbraked() { SetState(MVK_SCRIPT_FN(cGoon::StopCar)); }

void cGoon::StopCar() {
    if (car.IsValid()) {
        car.BringToStop(true);
        // This order also sets the passengers going: they wait in GoToAttackPosition for the
        // moment they leave a vehicle. The driver does not wait for his own exit and goes straight
        // on to AttackTarget.
        car.OrderOccupantsOut(true, true);
    }
    if (ped().IsValid()) SetState(MVK_SCRIPT_FN(cGoon::AttackTarget));
}

void cGoon::GoToAttackPosition() {
    if (!ped().IsValid()) return;
    // A passenger left without a car to ride in fights from where he stands.
    if (!ped().GetVehicle().IsValid()) {
        SetState(MVK_SCRIPT_FN(cGoon::GetOutAndAttack));
        return;
    }
    // There is no timer beside this watch. A seated passenger does nothing of his own until he is
    // out, which normally follows from the driver's StopCar.
    ped().OnExitVehicle(MakeCallback(MVK_SCRIPT_FN(cGoon::GotOut)));
}

void cGoon::GotOut() { SetState(MVK_SCRIPT_FN(cGoon::GetOutAndAttack)); }

void cGoon::GetOutAndAttack() {
    if (!ped().IsValid()) return;
    Say(ped());
    SetState(MVK_SCRIPT_FN(cGoon::AttackTarget));
}

void cGoon::DelayGoToFootPath1() {
    // With fixedDelay set the goon always waits 70 frames, later than the random wait of up to
    // about 60 can end, so he sets off behind the others started with him.
    const int32_t frames = fixedDelay != 0 ? kFixedDelay : RandomInt(0, 60);
    WaitFrames(frames, MakeCallback(MVK_SCRIPT_FN(cGoon::GoToFootPath1DelayFinished)));
}

void cGoon::GoToFootPath1DelayFinished() { SetState(MVK_SCRIPT_FN(cGoon::AttackOnFoot)); }

void cGoon::AttackOnFoot() {
    if (!ped().IsValid()) return;
    ped().GoToOnFoot(footPath1, kPathWalk);
    ped().OnNearPoint(footPath1, kNearPoint, MakeCallback(MVK_SCRIPT_FN(cGoon::EnteredFootPath1)));
}

void cGoon::EnteredFootPath1() { SetState(MVK_SCRIPT_FN(cGoon::SetPedOnPath2)); }

void cGoon::SetPedOnPath2() {
    if (!ped().IsValid()) return;
    ped().GoToOnFoot(footPath2, kPathWalk);
    ped().OnNearPoint(footPath2, kNearPoint, MakeCallback(MVK_SCRIPT_FN(cGoon::EnteredFootPath2)));
}

void cGoon::EnteredFootPath2() { SetState(MVK_SCRIPT_FN(cGoon::PedAttackOnFoot)); }

void cGoon::PedAttackOnFoot() {
    if (!ped().IsValid()) return;
    Say(ped());
    if (coverAtPathEnd != 0) {
        // The flags and side are fixed at 0 and 1 here; coverFlags and coverSide count only for
        // the goons of kCoverVehicleMode. The cover itself is coverVehicle in both cases.
        ped().TakeCover(target, 0, 1, coverVehicle);
    } else {
        ped().KillTarget(target, kKillFlags);
    }
}

// The common end of the cover, car and passenger chains: from here the goon's own states give no
// more orders and cSuperAIPed runs the fight. The fighter's old callbacks are dropped and the
// target is set before its Attack state is entered.
void cGoon::AttackTarget() {
    if (!Up(ped())) return;
    fighter.ClearCallbacks();
    fighter.actor.target.Assign(target);
    fighter.SetState(MVK_SCRIPT_FN(cSuperAIPed::Attack));
}

void cGoon::FleeAfter(int32_t frames) {
    // Both the goon's and the fighter's callbacks go, so that no step of the old chain can fire
    // during the wait and give a new order. The timer is set afterwards, or it would be cleared
    // with them.
    ClearCallbacks();
    fighter.ClearCallbacks();
    WaitFrames(frames, MakeCallback(MVK_SCRIPT_FN(cGoon::SetupFlee)));
}

void cGoon::SetupFlee() { SetState(MVK_SCRIPT_FN(cGoon::Flee)); }

void cGoon::GoonDead() { SetState(MVK_SCRIPT_FN(cGoon::CallGoonDead)); }

// The goon lets go of his body before he tells: the owner may move on to
// the next wave from the handle.
void cGoon::CallGoonDead() {
    fighter.ClearCallbacks();
    // The handle is copied out before the entities are deleted, because the marker is cleared
    // after that and the fighter may no longer hold it. For a goon who was never created the
    // marker is invalid and just the report is left to do.
    Marker marker = fighter.actor.blip;
    fighter.DeleteEntities();
    if (marker.IsValid()) marker.Clear();
    deadHandle.Fire();
}

// Called for the death of either prop, but it looks through all of them. Losing one prop brings
// the count to 1 and the goon keeps to his cover; losing the next brings it to 2 and he goes over
// to AttackTarget.
void cGoon::CoverDead() {
    bool any = false;
    for (DynamicProp& prop : coverProps) {
        if (prop.IsValid() && !prop.IsAlive()) {
            // Once deleted, the prop no longer passes the validity test, so a later call does not
            // count it again.
            prop.Delete(0);
            // Both props lost to one blast count as two.
            ++coverPropsDestroyed;
            any = true;
        }
    }
    // A death whose prop has already gone from the list still counts as one. After a blast that
    // took both, the first call counts 2 and the second makes it 3, which is why the limit is
    // tested with >= and not ==.
    if (!any) ++coverPropsDestroyed;
    if (coverPropsDestroyed >= 2 && Up(ped())) SetState(MVK_SCRIPT_FN(cGoon::AttackTarget));
}

// The AI ped is stopped too, or his fight would take him straight back.
void cGoon::Flee() {
    ClearCallbacks();
    if (!Up(ped())) return;
    fighter.ClearCallbacks();
    // A goon sitting in a vehicle gets no walk order and stays where he is.
    if (ped().GetVehicle().IsValid()) return;
    ped().SetForceWalk(true);
    ped().GoToOnFoot(spawn, 0);
}

// --- Rocco ------------------------------------------------------------------------

void cBuddyPed::CreateRocco() {
    // A Rocco of an earlier scene makes way for the new one.
    if (rocco.IsValid()) rocco.Delete(0);
    rocco = creation::CreatePed(kRoccoType, kRoccoVariant, 0);
    if (!rocco.IsValid()) return;
    // He always appears where the player is. A caller who wants him elsewhere has to move him
    // after this call.
    rocco.SetPosition(Player().GetPosition(), 1);
    rocco.SetCollisionMode(0);
    rocco.GiveWeapon(kRoccoPistol, -1, false);
    rocco.GiveWeapon(kRoccoGrenades, -1, false);
    rocco.SetDropsWeapon(false);
    rocco.SetWeaponSkill(kRoccoSkill);
    rocco.SetPropEffect(false, 11);
    rocco.SetCashDrop(0);
    rocco.SetFlag840Bit3(false);
    // Entering a state makes OnEnterState hook the death of the new ped; the hook on the old one
    // is of no use for him.
    SetState(MVK_SCRIPT_FN(cBuddyPed::Watch));
}

void cBuddyPed::CreateRoccoCar() {
    car = creation::CreateVehicle(carModel, 0, 1, 0);
    if (!car.IsValid()) return;
    car.SetPosition(carPlace, 0, 0);
    car.SetHeading(carHeading);
    car.SetHealth(carHealth);
    car.SetColour(carColour);
}

void cBuddyPed::MarkRoccoCar() {
    // Repeated calls leave the existing marker alone, so a second one is never laid over it.
    if (!car.IsValid() || carMarker.IsValid()) return;
    carMarker = CreateMarkerOnEntity(car, kMarkerKindOnEntity, 1);
    ConfigureMarker(carMarker, kRoccoMarkerStyle, 0, kFixedOne, 0);
}

void cBuddyPed::MarkRocco() {
    if (!rocco.IsValid() || roccoMarker.IsValid()) return;
    roccoMarker = CreateMarkerOnEntity(rocco, kMarkerKindOnEntity, 1);
    ConfigureMarker(roccoMarker, kRoccoMarkerStyle, 0, kFixedOne, 0);
}

void cBuddyPed::ShowRoccoHealthBar() {
    if (healthBarSuppressed != 0 || !rocco.IsValid()) return;
    lastHealth = rocco.GetHealth();
    if (!healthBar.IsValid()) healthBar.Create(MissionHudLeftX(), kBarY, kBarColour, kBarStyle, lastHealth, kBarLabel);
    // The flag has to be set before the state is entered, because OnEnterState reads it to decide
    // whether to watch for damage. The other way round the bar would appear but not follow his
    // health until the next change of state.
    healthBarShown = 1;
    SetState(MVK_SCRIPT_FN(cBuddyPed::Watch));
}

void cBuddyPed::DestroyHealthBar() {
    // A damage watch that is already set may still fire after this. RoccoDamaged then records the
    // health and leaves the missing bar alone.
    if (healthBar.IsValid()) healthBar.Destroy();
    healthBarShown = 0;
}

// Rocco's death is hooked anew with each state, so every step of his runs is covered. Damage is
// hooked only while the bar is meant to be shown.
void cBuddyPed::OnEnterState() {
    if (!Up(rocco)) return;
    rocco.OnDeath(MakeCallback(MVK_SCRIPT_FN(cBuddyPed::RoccoDead)));
    if (healthBarShown != 0) rocco.OnDamaged(MakeCallback(MVK_SCRIPT_FN(cBuddyPed::RoccoDamaged)));
}

// An idle state: entering it ends the previous step and sets the hooks of OnEnterState, while
// Rocco keeps whatever order he has.
void cBuddyPed::Watch() {}

void cBuddyPed::RoccoDamaged() {
    if (!rocco.IsValid()) return;
    lastHealth = rocco.GetHealth();
    if (healthBar.IsValid()) healthBar.SetValue(lastHealth, false);
}

void cBuddyPed::RoccoDead() {
    // Pending steps are dropped before the owner is told, so no walk order or inCarHandle comes
    // after the report of his death.
    ClearCallbacks();
    deadHandle.Fire();
}

void cBuddyPed::RoccoRunToHideSpot2() {
    // The idle state is entered first and the area watch added after it, so that the watch belongs
    // to the new state and not to the one being left.
    SetState(MVK_SCRIPT_FN(cBuddyPed::Watch));
    areaA.SetCentreSize(kAreaA, kWaypointHalf);
    if (!Up(rocco)) return;
    rocco.GoToOnFoot(kAreaA, kHideRunFlags);
    rocco.OnEnterArea(areaA, MakeCallback(MVK_SCRIPT_FN(cBuddyPed::RoccoEnteredHideSpot2Path1)));
}

void cBuddyPed::RoccoEnteredHideSpot2Path1() { SetState(MVK_SCRIPT_FN(cBuddyPed::RoccoGoToHideSpot2)); }

void cBuddyPed::RoccoGoToHideSpot2() {
    if (Up(rocco)) rocco.GoToOnFoot(kHideSpot2, kHideRunFlags);
    // The area has done its work once he has stepped into it, so it is cleared right after the
    // last order is given. This class does not watch for his arrival at the spot;
    // cBuddyHideAttack::FindHidePosition does.
    SetState(MVK_SCRIPT_FN(cBuddyPed::CleanHideSpot2Area));
}

void cBuddyPed::CleanHideSpot2Area() { areaA.Clear(); }

void cBuddyPed::RoccoRunToHideSpot4() {
    SetState(MVK_SCRIPT_FN(cBuddyPed::Watch));
    // All three areas are set up at the start and cleared together at the end, so each leg finds
    // its area ready and none is removed while a later leg still needs it.
    areaB.SetCentreSize(kAreaB, kWaypointHalf);
    areaC.SetCentreSize(kAreaC, kWaypointHalf);
    areaD.SetCentreSize(kAreaD, kWaypointHalf);
    if (!Up(rocco)) return;
    rocco.GoToOnFoot(kAreaB, kRunFlags);
    rocco.OnEnterArea(areaB, MakeCallback(MVK_SCRIPT_FN(cBuddyPed::RoccoEnteredHideSpot4Path1)));
}

void cBuddyPed::RoccoEnteredHideSpot4Path1() { SetState(MVK_SCRIPT_FN(cBuddyPed::RoccoGoToHideSpot4Path2)); }

void cBuddyPed::RoccoGoToHideSpot4Path2() {
    if (!Up(rocco)) return;
    rocco.GoToOnFoot(kAreaC, kRunFlags);
    rocco.OnEnterArea(areaC, MakeCallback(MVK_SCRIPT_FN(cBuddyPed::RoccoEnteredHideSpot4Path2)));
}

void cBuddyPed::RoccoEnteredHideSpot4Path2() { SetState(MVK_SCRIPT_FN(cBuddyPed::RoccoGoToHideSpot4Path3)); }

void cBuddyPed::RoccoGoToHideSpot4Path3() {
    if (!Up(rocco)) return;
    rocco.GoToOnFoot(kAreaD, kRunFlags);
    rocco.OnEnterArea(areaD, MakeCallback(MVK_SCRIPT_FN(cBuddyPed::RoccoEnteredHideSpot4Path3)));
}

void cBuddyPed::RoccoEnteredHideSpot4Path3() { SetState(MVK_SCRIPT_FN(cBuddyPed::RoccoGoToHideSpot4)); }

void cBuddyPed::RoccoGoToHideSpot4() {
    if (Up(rocco)) rocco.GoToOnFoot(kHideSpot4, kRunFlags);
    SetState(MVK_SCRIPT_FN(cBuddyPed::CleanHideSpot4Areas));
}

void cBuddyPed::CleanHideSpot4Areas() {
    areaB.Clear();
    areaC.Clear();
    areaD.Clear();
}

// Sends Rocco along two exit points and then fires the handle. Each leg ends by his arrival or by
// a timer, whichever comes first, so the handle comes after about 180 frames (30 and 150) at the
// latest, even if he is blocked.
void cBuddyPed::RoccoHeadToVehicle(const sCallbackHandle& inCar) {
    SetState(MVK_SCRIPT_FN(cBuddyPed::Watch));
    inCarHandle = inCar;
    if (Up(rocco)) {
        rocco.GoToOnFoot(kExitPoint1, kRunFlags);
        rocco.OnNearPoint(kExitPoint1, kNearPoint, MakeCallback(MVK_SCRIPT_FN(cBuddyPed::SetRoccoExitPath2)));
    }
    // The timer stands outside the test for a living Rocco, so the chain goes on without him and
    // the holder of inCarHandle is not left waiting.
    WaitFrames(kExit1Frames, MakeCallback(MVK_SCRIPT_FN(cBuddyPed::SetRoccoExitPath2)));
}

void cBuddyPed::SetRoccoExitPath2() { SetState(MVK_SCRIPT_FN(cBuddyPed::RoccoOnExitPath2)); }

void cBuddyPed::RoccoOnExitPath2() {
    if (Up(rocco)) {
        rocco.GoToOnFoot(kExitPoint2, kRunFlags);
        rocco.OnNearPoint(kExitPoint2, kExit2Near, MakeCallback(MVK_SCRIPT_FN(cBuddyPed::SetRoccoEnterCar)));
    }
    WaitFrames(kExit2Frames, MakeCallback(MVK_SCRIPT_FN(cBuddyPed::SetRoccoEnterCar)));
}

void cBuddyPed::SetRoccoEnterCar() { SetState(MVK_SCRIPT_FN(cBuddyPed::RoccoEnterCar)); }

// No order to enter a car is given here. The state marks the end of the walk, and what follows is
// up to the holder of inCarHandle.
void cBuddyPed::RoccoEnterCar() {
    ClearCallbacks();
    inCarHandle.Fire();
}

// --- Rocco's hiding -------------------------------------------------------------------

void cBuddyHideAttack::NextStage() {
    // Clearing the callbacks also stops the repeating ThreatChecker of the stage before. The stage
    // number has to be raised here before FindHidePosition is called, since that method and the
    // ones after it choose by it.
    ClearCallbacks();
    ++stage;
    attacker.Reset();
    if (!rocco.IsValid()) return;
    rocco.AbortTasks();
    rocco.ClearEnemies();
}

void cBuddyHideAttack::FindHidePosition() {
    // In the first stage there is no spot to wait for, so the hiding starts where Rocco stands.
    // For stage 2 and later the method watches for his arrival but gives no walk order; he has to
    // be sent on his way separately.
    if (stage == 1) {
        SetState(MVK_SCRIPT_FN(cBuddyHideAttack::SetupWaitTimer));
        return;
    }
    const sFixedVector& spot = stage == 2 ? kHideSpot2 : stage == 3 ? kHideSpot3 : kHideSpot4;
    rocco.OnNearPoint(spot, Units(2.0), MakeCallback(MVK_SCRIPT_FN(cBuddyHideAttack::AtHidePosition)));
}

void cBuddyHideAttack::AtHidePosition() { SetState(MVK_SCRIPT_FN(cBuddyHideAttack::SetupWaitTimer)); }

void cBuddyHideAttack::SetupWaitTimer() {
    WaitFrames(kHideWaitFrames, MakeCallback(MVK_SCRIPT_FN(cBuddyHideAttack::StartHide)));
}

void cBuddyHideAttack::StartHide() {
    ClearCallbacks();
    // The heading depends on the spot: 215 degrees in stage 3, 180 in stage 2 and 120 in any
    // other.
    const int32_t turn = stage == 3 ? 215 : stage == 2 ? 180 : 120;
    // If Rocco is missing or not free on foot, the turn is left out but the timer below still
    // runs, so the chain goes on to SetupAI all the same.
    if (rocco.IsValid() && rocco.IsFreeOnFoot()) {
        rocco.AbortTasks();
        rocco.SetHeading(turn);
    }
    WaitFrames(kTurnFrames, MakeCallback(MVK_SCRIPT_FN(cBuddyHideAttack::SetupAI)));
}

void cBuddyHideAttack::SetupAI() {
    ClearCallbacks();
    if (rocco.IsValid() && rocco.IsFreeOnFoot()) {
        rocco.AbortTasks();
        if (stage == 3) {
            rocco.ThrowProjectile(128, Entity(), 1);
        } else {
            rocco.PlayAnimation(157, 156, 1);
        }
    }
    WaitFrames(kSettleFrames, MakeCallback(MVK_SCRIPT_FN(cBuddyHideAttack::ThreatChecker)));
}

// ThreatChecker is the caller and has already tested that Rocco is valid; there is no test here.
void cBuddyHideAttack::Hide() {
    rocco.AbortTasks();
    rocco.SetAIFlag(kHideAIFlag);
    rocco.SetTrackConeTarget(true);
}

// Rocco fights back at the goon who hurt him last, never at the player.
void cBuddyHideAttack::ThreatChecker() {
    ClearCallbacks();
    // The next check is booked before any of the early returns, so each of them still leads to
    // another look 45 frames later. The ClearCallbacks above keeps it to one timer at a time.
    WaitFrames(kThreatFrames, MakeCallback(MVK_SCRIPT_FN(cBuddyHideAttack::ThreatChecker)));
    if (!rocco.IsValid()) return;
    // Values from 0 to 35 pass, a little more than one check in three. Rocco then breaks off his
    // fight and hides even if an attacker is still alive.
    if (RandomInt(0, 101) < kHideChance) {
        Hide();
        return;
    }
    const Entity damager = rocco.GetLastDamager();
    const cEntity* entity = damager.GetEntity();
    // The old attacker is forgotten first. If the last damage came from something that is not a
    // ped, such as a vehicle, the handle stays invalid and the method leaves Rocco's current order
    // as it is.
    attacker.Reset();
    if (entity != nullptr && IsPedTypeId(entity->GetTypeId())) attacker.Assign(damager);
    if (!attacker.IsValid()) return;
    if (!attacker.IsAlive()) {
        Hide();
        return;
    }
    if (attacker.Equals(Player())) return;
    // His old tasks and enemies go before the new target is given, so that they do not compete
    // with it.
    rocco.AbortTasks();
    rocco.ClearEnemies();
    rocco.KillTarget(attacker, kKillFlags);
}

void cSniperHelp::ShowAfter(int32_t frames) {
    // A second call starts the wait over instead of adding another help text.
    ClearCallbacks();
    WaitFrames(frames, MakeCallback(MVK_SCRIPT_FN(cSniperHelp::SetupDisplaySniperHelp)));
}

void cSniperHelp::SetupDisplaySniperHelp() { SetState(MVK_SCRIPT_FN(cSniperHelp::DisplaySniperHelp)); }

void cSniperHelp::DisplaySniperHelp() {
    if (!HasContextHelp()) return;
    ContextHelp().ShowHelp(kSniperHelpText, true, kSniperHelpFrames, true, std::shared_ptr<cPersistentCallBack_Base>());
}

// --- the intro ---------------------------------------------------------------------

cIntro::~cIntro() { bookendHold.Give(); }

// The callbacks are tied to the cues before the sequence is played in the next state; a cue that
// came before its callback was set would be lost.
void cIntro::Begin() {
    TakePlayerControl(1, 0);
    slot = LoadSequence(kIntroScene, 0);
    SetSequenceCallback(slot, 0, SeqMakeCallback(MVK_SCRIPT_FN(cIntro::CreateDoor)));
    SetSequenceCallback(slot, 1, SeqMakeCallback(MVK_SCRIPT_FN(cIntro::RoccoRunOut)));
    SetSequenceCallback(slot, 2, SeqMakeCallback(MVK_SCRIPT_FN(cIntro::RoccoFlee)));
    SetSequenceCallback(slot, 3, SeqMakeCallback(MVK_SCRIPT_FN(cIntro::PlayerRunOut)));
    SetSequenceCallback(slot, 4, SeqMakeCallback(MVK_SCRIPT_FN(cIntro::PlayerTurnToRocco)));
    SetSequenceCallback(slot, kFadeCue, SeqMakeCallback(MVK_SCRIPT_FN(cIntro::DoFadeCheck)));
    SetState(MVK_SCRIPT_FN(cIntro::ReadyToPlaySequence));
}

void cIntro::ReadyToPlaySequence() {
    SetSequenceFlags(slot, false, false);
    SetSequenceAudio(slot, kAudio);
    PlaySequence(slot, kIntroHeading, kHeadingStyle, true, false, true, true);
    const ScriptPlayer& player = Player();
    // Mode 1 holds for the player during the scene. PlayerTurnToRocco sets it back to 0, and
    // IntroEndFinished does so again for a scene that was skipped before that cue.
    player.SetCollisionMode(1);
    player.SetPosition(kRoccoAfterIntro, 1);
    player.SetHeading(kRoccoAfterIntroHeading);
    FadeInNow(GetPlayer(kFirstPlayer), kFadeFrames, false, true);
}

void cIntro::RunSetup() {
    if (setUp != 0) return;
    // The flag is raised before the handle fires, so the setup runs once even if the handle leads
    // back here. Both cue 0 and DoFadeCheck call this method.
    setUp = 1;
    setupHandle.Fire();
}

void cIntro::CreateDoor() {
    // The setup comes first because the next cues give orders to Rocco and his car.
    RunSetup();
    PlaySound(kDoorSound, 60, 13, false, 0, 63);
    if (door.IsValid()) return;
    door = creation::CreateDoor(kFirstPlayer, true, Units(2.5), Units(4.0), 0);
    if (!door.IsValid()) return;
    door.SetPosition(kIntroDoor, 1, 0);
    door.SetHeading(-90);
}

void cIntro::RoccoRunOut() {
    if (!rocco.IsValid()) return;
    SetProofsOneToEight(rocco);
    rocco.SetCollisionMode(1);
    rocco.GoToOnFoot(kRoccoRunOut, kSceneWalk);
}

void cIntro::RoccoFlee() {
    if (!rocco.IsValid()) return;
    rocco.AbortTasks();
    rocco.SetCollisionMode(0);
    // Place 1 is the one FadeCheckDone uses too when it puts him into the car after a skip. The
    // two have to agree, or the skipped and the played scene would end differently.
    if (car.IsValid()) rocco.EnterVehicle(car, 1, true, true, 0, 1);
}

void cIntro::PlayerRunOut() { Player().GoToOnFoot(kPlayerRunOut, kSceneWalk); }

void cIntro::PlayerTurnToRocco() {
    PlaySound(kTurnSound, 60, 13, false, 0, 63);
    const ScriptPlayer& player = Player();
    player.SetCollisionMode(0);
    player.AbortTasks();
    player.TurnToFacePoint(kRoccoCarAtIntro);
}

// Cue 26 comes on every path, played, skipped or without a file: a scene
// that never reached cue 0 makes Rocco and his car here.
void cIntro::DoFadeCheck() {
    ClearCallbacks();
    RunSetup();
    cCutsceneBookend& bookend = CutsceneBookend();
    // The hold on the shared bookend is taken before it is filled in and started. IntroEndFinished
    // gives it back, and the destructor does so if the scene is destroyed earlier.
    bookendHold.Take(bookend, *this, slot);
    bookend.SetCarPoint(kIntroCarPoint, kIntroCarHeading);
    bookend.AddBoxArea(kIntroClearCentre, kIntroClearHalf);
    bookend.Start(MakeCallback(MVK_SCRIPT_FN(cIntro::FadeCheckDone)), kBookendLimit, false, -1, false, false, true);
}

void cIntro::FadeCheckDone() {
    const sSequence* sequence = Slot(slot);
    const bool skipped = sequence == nullptr || sequence->skippedBy != sSequence::kNotSkipped ||
                         CutsceneBookend().IsFaded();
    // After a skip or a fade the cues may not have finished their walks, so the player and Rocco
    // are put straight where those walks lead. After a scene played to its end they are left
    // alone, since a jump would be seen.
    if (skipped) {
        const ScriptPlayer& player = Player();
        player.SetPosition(kPlayerRunOut, 1);
        player.TurnToFacePoint(kRoccoCarAtIntro);
        if (rocco.IsValid()) {
            rocco.AbortTasks();
            if (car.IsValid()) rocco.WarpIntoVehicle(car, 1, 0);
        }
    }
    SetState(MVK_SCRIPT_FN(cIntro::IntroEndFinished));
}

void cIntro::IntroEndFinished() {
    bookendHold.Give();
    Player().SetCollisionMode(0);
    if (rocco.IsValid()) {
        ClearProofs(rocco);
        rocco.SetCollisionMode(0);
        // Reset lets go of the handle and does not delete the ped: Rocco, his car and the door
        // stay in the world after the scene. His proofs and collision mode therefore have to be
        // put back before this line.
        rocco.Reset();
    }
    car.Reset();
    door.Reset();
    QueuePlayerCameraMode(GetPlayer(kFirstPlayer), -1);
    RestorePlayerControl(0, 0);
    SetState(MVK_SCRIPT_FN(cIntro::Finish));
}

void cIntro::Finish() { endHandle.Fire(); }

// --- the midtro --------------------------------------------------------------------

cMidtro::~cMidtro() {
    // FadeCheckDone and Sequence_End give the hold back as well, so this matters when the scene is
    // destroyed before it has come that far.
    bookendHold.Give();
    delete fade;
}

void cMidtro::Begin() {
    // Sequence_End sets this value to 100 again, so every way out of the scene has to pass through
    // it.
    SetPlayerByteF(kFirstPlayer, 0);
    slot = LoadSequence(kMidtroScene, 0);
    SetSequenceCallback(slot, kFadeCue, SeqMakeCallback(MVK_SCRIPT_FN(cMidtro::DoFadeCheck)));
    SetSequenceFlags(slot, false, false);
    SetSequenceAudio(slot, kAudio);
    // With restage set, MidtroSetup runs as a step of the fade and moves the car and the player,
    // and the scene starts when the fade reports that it is done. Without it the same two methods
    // are called directly and the first returns at once. Either way control is taken once, to
    // match the single RestorePlayerControl in Sequence_End.
    if (restage != 0) {
        const ScriptPlayer& player = Player();
        player.SetCutsceneMode(true);
        player.SetControlLock(0, 1);
        player.SetControlState(true, true);
        SetPdaOptionByte(0);
        StartFadeOutAndFadeIn(fade, MakeCallback(MVK_SCRIPT_FN(cMidtro::MidtroSetup)), sCallbackHandle(), false,
                              true, kFadeFrames);
        SetFadeOutAndFadeInDoneHandle(fade, MakeCallback(MVK_SCRIPT_FN(cMidtro::MidtroSetupFinished)));
        return;
    }
    TakePlayerControl(1, 0);
    MidtroSetup();
    MidtroSetupFinished();
}

void cMidtro::MidtroSetup() {
    if (restage == 0) return;
    TakePlayerControl(1, 0);
    if (car.IsValid()) {
        car.SetPosition(kMeetingPoint, 0, 0);
        car.SetHeading(90);
    }
    const ScriptPlayer& player = Player();
    // A player in a vehicle has to be taken out of it; moving him by SetPosition is used only when
    // he is on foot.
    if (player.GetVehicle().IsValid()) {
        player.WarpOutOfVehicleTo(kMidtroPlayer, 1, 1);
    } else {
        player.SetPosition(kMidtroPlayer, 1);
    }
    player.SetHeading(0);
    clearing.SetCentreRadius(kMeetingPoint, Units(100.0));
    clearing.Clear(true, true, false, false, false);
}

void cMidtro::MidtroSetupFinished() {
    PlaySequence(slot, kMidtroHeading, kHeadingStyle, true, false, true, true);
    const ScriptPlayer& player = Player();
    // After a restaged setup the player is already on foot, so this returns with the sequence
    // playing. The rest is for a player who arrives in a vehicle.
    if (!Up(player) || !player.GetVehicle().IsValid() || !car.IsValid()) return;
    const int32_t h = Degrees360(car.GetHeading());
    // Headings from 211 to 329 need just a step out of the car. For any other the player is led
    // round it by three points in the car's own frame: (-3, 5), (3, 5) and (3, 0). A car at -90
    // counts as 270 and takes the short way, one at 90 takes the long one.
    if (h < 211 || h > 329) {
        waypoint = car.GetOffsetPosition(At(-3.0, 5.0));
        player.GoToOnFoot(waypoint, kFireWalk);
        player.OnNearPoint(waypoint, kFixedOne, MakeCallback(MVK_SCRIPT_FN(cMidtro::GotoWaypoint1)));
        return;
    }
    player.ExitVehicle(true, false, 1);
    player.OnExitVehicle(MakeCallback(MVK_SCRIPT_FN(cMidtro::FaceCar)));
}

void cMidtro::GotoWaypoint1() {
    // The callbacks are cleared before the next order, so the watch on the point just reached
    // cannot fire again while he walks on.
    ClearCallbacks();
    const ScriptPlayer& player = Player();
    if (!Up(player) || !car.IsValid()) return;
    waypoint = car.GetOffsetPosition(At(3.0, 5.0));
    player.GoToOnFoot(waypoint, kFireWalk);
    player.OnNearPoint(waypoint, kFixedOne, MakeCallback(MVK_SCRIPT_FN(cMidtro::GotoWaypoint2)));
}

void cMidtro::GotoWaypoint2() {
    ClearCallbacks();
    const ScriptPlayer& player = Player();
    if (!Up(player) || !car.IsValid()) return;
    waypoint = car.GetOffsetPosition(At(3.0, 0.0));
    player.GoToOnFoot(waypoint, kFireWalk);
    player.OnNearPoint(waypoint, kFixedOne, MakeCallback(MVK_SCRIPT_FN(cMidtro::FaceCar)));
}

void cMidtro::FaceCar() {
    ClearCallbacks();
    const ScriptPlayer& player = Player();
    if (!Up(player) || !car.IsValid()) return;
    player.AbortTasks();
    player.TurnToFaceEntity(car);
}

void cMidtro::DoFadeCheck() {
    ClearCallbacks();
    cCutsceneBookend& bookend = CutsceneBookend();
    // Without a living car there is nothing to line up. The bookend is reset without a hold being
    // taken, and the scene goes straight to its end so that control is given back.
    if (!Up(car)) {
        bookend.Reset();
        SetState(MVK_SCRIPT_FN(cMidtro::Sequence_End));
        return;
    }
    // The driver exists only for the end of the scene; Sequence_End deletes him.
    if (!driver.IsValid()) driver = creation::CreatePedInVehicle(kMidtroDriverModel, car, 0, 0, 0);
    bookendHold.Take(bookend, *this, slot);
    bookend.SetCarPoint(kMeetingPoint, kMidtroCarHeading);
    const int32_t h = Degrees360(car.GetHeading());
    // Headings from 31 to 149 choose kMidtroCarEast and all others kMidtroCarWest: 90 goes east,
    // while 180 and -90, which is 270, go west.
    bookend.AddRecord(car, h < 31 || h > 149 ? kMidtroCarWest : kMidtroCarEast, 0, false, 30);
    bookend.AddRecord(Player(), kLockMarker, kLockMarkerHeading, false, 30);
    bookend.Start(MakeCallback(MVK_SCRIPT_FN(cMidtro::FadeCheckDone)), kBookendLimit, false, -1, false, false, true);
}

void cMidtro::FadeCheckDone() {
    bookendHold.Give();
    SetState(MVK_SCRIPT_FN(cMidtro::Sequence_End));
}

void cMidtro::Sequence_End() {
    bookendHold.Give();
    SetPlayerByteF(kFirstPlayer, 100);
    if (driver.IsValid()) driver.Delete(0);
    car.Reset();
    RestorePlayerControl(0, 0);
    // The handle fires last, when control is back and nothing of this object is used any more,
    // because the receiver may go on to the next part of the mission at once.
    endHandle.Fire();
}

// --- the meeting --------------------------------------------------------------------

cMeeting::~cMeeting() { delete fade; }

void cMeeting::Begin() {
    const ScriptPlayer& player = Player();
    player.SetCutsceneMode(true);
    player.SetControlLock(0, 1);
    player.SetControlState(true, true);
    SetPdaOptionByte(0);
    // Opens the latch that SequenceEnd closes, so the object can play the scene again.
    ending = 0;
    slot = LoadSequence(kMeetingScene, kMeetingLoadMode);
    SetSequenceCallback(slot, 1, SeqMakeCallback(MVK_SCRIPT_FN(cMeeting::LeaderWalkToRocco)));
    SetSequenceCallback(slot, 3, SeqMakeCallback(MVK_SCRIPT_FN(cMeeting::GoonsComeOut)));
    SetSequenceCallback(slot, 4, SeqMakeCallback(MVK_SCRIPT_FN(cMeeting::AttackAndFlee)));
    const sCallbackHandle end = SeqMakeCallback(MVK_SCRIPT_FN(cMeeting::SequenceEnd));
    SetSequenceCallback(slot, kPlayedEnd, end);
    SetSequenceCallback(slot, kSkippedEnd, end);
    if (!IsFadedOut(GetPlayer(kFirstPlayer), true, false)) {
        FadeOut(GetPlayer(kFirstPlayer), kFadeFrames, sCallbackHandle(), true, true);
    }
    // The 30 frames are twice the length of the fade, so the screen is dark before the actors are
    // created and the player is taken over.
    WaitFrames(30, MakeCallback(MVK_SCRIPT_FN(cMeeting::IntroFinished)));
}

void cMeeting::CreateActors() {
    setupHandle.Fire();
    rocco = creation::CreatePed(kRoccoType, kRoccoVariant, 0);
    if (rocco.IsValid()) {
        rocco.SetPosition(kMeetingRocco, 1);
        rocco.SetHeading(0);
    }
    const auto make = [](Ped& ped, const sFixedVector& at, int32_t heading) {
        ped = creation::CreatePedDefault(kGoonModel, 0);
        // A ped who could not be made stays an invalid handle. The cues test for that, so the
        // scene plays on without him.
        if (!ped.IsValid()) return;
        ped.SetPosition(at, 1);
        ped.SetHeading(heading);
        ped.GiveWeapon(kRoccoPistol, -1, false);
    };
    make(leader, kLeaderSpawn, 235);
    make(goonA, kGoonASpawn, 0);
    make(goonB, kGoonBSpawn, 270);
    for (const Ped* ped : {&rocco, &leader, &goonA, &goonB}) {
        if (ped->IsValid()) SetProofsOneToEight(*ped);
    }
    if (leader.IsValid()) leader.SetPalettes(55, 55);
    SetSequenceAudio(slot, kAudio);
    TakePlayerControl(1, 0);
}

void cMeeting::IntroFinished() {
    ClearCallbacks();
    // The actors have to exist before the sequence starts, since its cues give them orders.
    CreateActors();
    if (Up(rocco)) {
        rocco.SetForceWalk(true);
        rocco.GoToOnFoot(kMeetingRoccoWalk, kFireWalk);
    }
    SetSequenceFlags(slot, false, false);
    PlaySequence(slot, kMeetingHeading, kHeadingStyle, true, false, true, true);
    if (IsFadedOut(GetPlayer(kFirstPlayer), true, false)) {
        FadeIn(GetPlayer(kFirstPlayer), kFadeFrames, sCallbackHandle(), true, true);
    }
}

void cMeeting::LeaderWalkToRocco() {
    if (!Up(leader)) return;
    leader.SetForceWalk(true);
    // The leader is put on the spot at once and does not walk there; then he turns to Rocco.
    leader.SetPosition(kLeaderPoint, 1);
    leader.AbortTasks();
    if (rocco.IsValid()) leader.TurnToFaceEntity(rocco);
}

void cMeeting::GoonsComeOut() {
    if (Up(goonA)) {
        goonA.SetForceWalk(true);
        goonA.GoToOnFoot(kGoonAWalk, kFireWalk);
    }
    if (Up(goonB)) {
        goonB.SetForceWalk(true);
        goonB.GoToOnFoot(kGoonBWalk, kFireWalk);
    }
}

void cMeeting::AttackAndFlee() {
    // Each row holds a ped with his accuracy and burst length, so the leader is the best shot (75)
    // and fires the longest bursts (40).
    struct sShooter {
        const Ped* ped;
        int32_t accuracy;
        int32_t burst;
    };
    for (const sShooter& shooter : {sShooter{&leader, 75, 40}, sShooter{&goonA, 50, 25}, sShooter{&goonB, 25, 25}}) {
        if (!Up(*shooter.ped)) continue;
        shooter.ped->SetAccuracy(shooter.accuracy);
        shooter.ped->SetBurstLength(shooter.burst);
        if (rocco.IsValid()) shooter.ped->KillTarget(rocco, kKillFlags);
    }
    if (!Up(rocco)) return;
    // Lifts the forced walk that IntroFinished put on him, or he would walk away from the
    // shooting.
    rocco.SetForceWalk(false);
    rocco.GoToOnFoot(kRoccoRunFromAmbush, kSceneWalk);
}

// Both ends may come: the first one ends the scene.
void cMeeting::SequenceEnd() {
    if (ending != 0) return;
    ending = 1;
    SetState(MVK_SCRIPT_FN(cMeeting::End));
}

void cMeeting::End() {
    // IntroEndSetup runs as a step of the fade, so the actors vanish and the player is moved out
    // of sight. The end of the scene is reported after the fade is done.
    StartFadeOutAndFadeIn(fade, MakeCallback(MVK_SCRIPT_FN(cMeeting::IntroEndSetup)), sCallbackHandle(), true, false,
                          kFadeFrames);
    SetFadeOutAndFadeInDoneHandle(fade, MakeCallback(MVK_SCRIPT_FN(cMeeting::IntroEndFinished)));
}

void cMeeting::IntroEndSetup() {
    for (Ped* ped : {&rocco, &leader, &goonA, &goonB}) {
        if (ped->IsValid()) ped->Delete(0);
    }
    QueuePlayerCameraMode(GetPlayer(kFirstPlayer), 0);
    RestorePlayerControl(0, 1);
    QueuePlayerCameraMode(GetPlayer(kFirstPlayer), 0);
    const ScriptPlayer& player = Player();
    player.SetMaxWantedLevel(0);
    player.GiveWeapon(kSniperRifle, -1, true);
    player.SelectWeaponSlot(kSniperSlot);
    // The lock comes last: the rifle is given, its slot is selected, and then the choice is fixed,
    // so the player is held to the rifle and not to an earlier weapon.
    player.SetWeaponSelectionLocked(true);
    if (player.GetVehicle().IsValid()) {
        player.WarpOutOfVehicleTo(kSniperFailSpot, 1, 1);
    } else {
        player.SetPosition(kSniperFailSpot, 1);
    }
    player.SetHeading(kSniperFailHeading);
    SetProofsOneToEight(player);
}

void cMeeting::IntroEndFinished() { SetState(MVK_SCRIPT_FN(cMeeting::Finish)); }

void cMeeting::Finish() { endHandle.Fire(); }

}  // namespace mobb03
