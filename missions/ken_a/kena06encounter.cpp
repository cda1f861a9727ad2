/*
 * Runs one rescue from its opening to its clean-up. Activate() makes the good guy, his gunmen and
 * the dressing, and a timer eats his health until the player enters saveArea and SaveGuy() starts
 * the fight, where hits cost him health. The last gunman's death opens the recruiting, directly or
 * after a scene, while health running out leads through Kill() to the loss. The recruit callbacks
 * write recruited and lost before firing ownerHandle, so the owner finds settled flags.
 * ReleaseScene() lets go of the fight's objects, CleanUp() of the people as well.
 */
#include "missions/ken_a/kena06encounter.h"

#include <algorithm>
#include <cstdlib>

#include "engine/core/Game.h"
#include "platform/base/EnginePlatform.h"
#include "script/runtime/GpsRouteCommands.h"
#include "script/runtime/HUDText.h"
#include "script/runtime/HudLeftEdge.h"
#include "script/runtime/PickupCreation.h"
#include "script/runtime/ScriptPlayer.h"

namespace kena06 {

namespace {

constexpr int32_t kFirstPlayer = 0;
constexpr int32_t kWholeSize = kFixedOne;
constexpr int32_t kObjectiveFrames = 210;
constexpr int32_t kCentredFont = 0;
constexpr int32_t kCentredColour = 1;
constexpr int32_t kPickupType1 = 1;
constexpr int32_t kPickupType2 = 2;

const ScriptPlayer& Player() { return GetScriptPlayer(kFirstPlayer); }
bool IsUp(const Entity& entity) { return entity.IsValid() && entity.IsAlive(); }
void ShowObjective(uint16_t textId) { PrintObjective(textId, kObjectiveFrames, true, true); }

// What a gunman is made from, moved into an earlier slot when a gunman
// before it could not be made.
void CopyGunmanData(const cCombatPed& from, cCombatPed& to) {
    to.pedType = from.pedType;
    to.spawnPos = from.spawnPos;
    to.spawnHeading = from.spawnHeading;
    to.weaponType = from.weaponType;
    to.weaponAmmo = from.weaponAmmo;
    to.weaponSkill = from.weaponSkill;
    to.burstLength = from.burstLength;
    to.accuracy = from.accuracy;
    to.minRange = from.minRange;
    to.maxRange = from.maxRange;
    to.flags = from.flags;
    to.killWord = from.killWord;
    to.divePending = from.divePending;
    to.routeRun = from.routeRun;
    to.burning = from.burning;
    to.routeAfterCover = from.routeAfterCover;
}

}  // namespace

// The corners may come in any order: the signed half gives the centre, its absolute value the
// size. Corners at x 100 and 40 give a half of -30, a centre of 70 and a half size of 30.
sBoxShape BoxShapeOf(const sTriggerBox& box) {
    const sFixedVector half{(box.corner2.x - box.corner1.x) / 2, (box.corner2.y - box.corner1.y) / 2,
                            (box.corner2.z - box.corner1.z) / 2};
    return {{box.corner1.x + half.x, box.corner1.y + half.y, box.corner1.z + half.z},
            {std::abs(half.x), std::abs(half.y), std::abs(half.z)}};
}

// Above kHighHealth a hit costs a fixed amount, otherwise a share of h. That whole-number division
// can come to 0, so at least 1 is taken and hits still bring him down.
int32_t cEncounter::DamagePerHit(int32_t h) {
    if (h > kHighHealth) return kHighDamage;
    return std::max(h / kDamageDivisor, 1);
}

// Bounds the loops over badGuys, so that a count outside 0 to kMaxGunmen cannot index past the
// array.
int32_t cEncounter::Gunmen() const { return std::clamp(badGuyCount, 0, kMaxGunmen); }

bool cEncounter::IsAvailable() const {
    if (used != 0) return false;
    if (triggerBox == nullptr) return true;
    const sBoxShape shape = BoxShapeOf(*triggerBox);
    Area box;
    box.SetCentreSize(shape.centre, shape.halfSizes);
    // The save starts with the player entering the box, so an encounter whose box he already
    // stands in is held back. This area serves the test alone; Activate() sets the lasting one.
    return !box.ContainsEntity(Player().GetEntity(), kWholeSize);
}

// Renews the handles through which the parts report. Gunmen beyond the count get none, so the
// count must be final when this runs.
void cEncounter::OnEnterState() {
    goodGuy.joinedHandle = MakeCallback(MVK_SCRIPT_FN(cEncounter::RecruitJoined));
    goodGuy.rejoinedHandle = MakeCallback(MVK_SCRIPT_FN(cEncounter::RecruitReJoined));
    goodGuy.leftHandle = MakeCallback(MVK_SCRIPT_FN(cEncounter::RecruitLeft));
    goodGuy.deadHandle = MakeCallback(MVK_SCRIPT_FN(cEncounter::RecruitDead));
    for (int32_t i = 0; i < Gunmen(); ++i) {
        cBadGuy& gunman = badGuys[static_cast<size_t>(i)];
        gunman.deadHandle = MakeCallback(MVK_SCRIPT_FN(cEncounter::BadGuyDead));
        gunman.damagedHandle = MakeCallback(MVK_SCRIPT_FN(cEncounter::UpdateTargets));
    }
    cars.onFireHandle = MakeCallback(MVK_SCRIPT_FN(cEncounter::CarOnFire));
    cars.secondHandle = sCallbackHandle{};
    props.damagedHandle = MakeCallback(MVK_SCRIPT_FN(cEncounter::PropDamaged));
    props.destroyedHandle = MakeCallback(MVK_SCRIPT_FN(cEncounter::PropDestroyed));
}

// --- opening and the countdown ---

void cEncounter::Activate() {
    // From here on IsAvailable() refuses this encounter, however it ends.
    used = 1;
    active = 1;
    fightStarted = 0;
    // The group and the good guy are made before the gunmen, whose Create() takes both.
    if (!gunmenGroup.IsValid()) {
        gunmenGroup.Create();
        gunmenGroup.SetIssuesTasks(false);
    }
    goodGuy.Create();
    // A gunman that cannot be made is not counted: the ones after it move
    // up, so the first badGuyCount are always the ones standing.
    int32_t made = 0;
    // With four planned and the second failing, the third's data moves to slot 1 and the fourth's
    // to slot 2: slots 0 to 2 are filled and made is 3.
    for (int32_t i = 0; i < Gunmen(); ++i) {
        cBadGuy& slot = badGuys[static_cast<size_t>(made)];
        if (i != made) CopyGunmanData(badGuys[static_cast<size_t>(i)].combatPed, slot.combatPed);
        if (slot.Create(goodGuy.guy, gunmenGroup)) ++made;
    }
    if (made < badGuyCount) badGuyCount = made;
    // The count changed after the hook ran: the gunmen made get their
    // handles now.
    OnEnterState();
    health = kFullHealth;
    healthBar.Create(MissionHudLeftX(), kBarY, kBarColour, kBarStyle,
                     kFullHealth, kTextBar);
    cars.CreateCars(MakeCallback(MVK_SCRIPT_FN(cEncounter::CarOnFire)), {});
    props.CreateProps(MakeCallback(MVK_SCRIPT_FN(cEncounter::PropDamaged)),
                      MakeCallback(MVK_SCRIPT_FN(cEncounter::PropDestroyed)));
    if (hasPickup != 0 && !pickup.IsValid()) {
        pickup = creation::CreatePickup(pickupIsType1 != 0 ? kPickupType1 : kPickupType2, pickupPos, 0, -1, 0);
    }
    if (triggerBox != nullptr) {
        const sBoxShape shape = BoxShapeOf(*triggerBox);
        saveArea.SetCentreSize(shape.centre, shape.halfSizes);
    }
    SetGpsRouteToPoint(goodGuy.spawnPos, false, kTextBar, kRouteColour);
    // The bar shows its full 350 first and loses its first 10 one step
    // later: 35 steps of 60 frames empty it.
    WaitFrames(kTickFrames, MakeCallback(MVK_SCRIPT_FN(cEncounter::HealthTickDown)));
    Player().OnEnterArea(saveArea, MakeCallback(MVK_SCRIPT_FN(cEncounter::Set_SaveGuy)));
}

// One step of the countdown, which has to order the next one itself. From 350, 34 steps leave 10;
// the 35th reaches 0 and kills him without a new wait.
void cEncounter::HealthTickDown() {
    health -= kTickDown;
    if (health <= 0) {
        Kill();
        return;
    }
    healthBar.SetValue(health, true);
    WaitFrames(kTickFrames, MakeCallback(MVK_SCRIPT_FN(cEncounter::HealthTickDown)));
}

// Dead() is called outright, so the loss is handled even when the man is already gone and there is
// no health to take.
void cEncounter::Kill() {
    if (IsUp(goodGuy.guy)) goodGuy.guy.SetHealth(0);
    goodGuy.Dead();
}

// --- the fight ---

void cEncounter::Set_SaveGuy() { SetState(MVK_SCRIPT_FN(cEncounter::SaveGuy)); }

void cEncounter::SaveGuy() {
    RemoveGpsRouteTarget(goodGuy.spawnPos);
    ShowObjective(kTextSave);
    fightStarted = 1;
    // Worked out once from the health left at this moment and not again as he weakens, so hits
    // within one fight cost the same.
    damagePerHit = DamagePerHit(health);
    goodGuy.StartSave(MakeCallback(MVK_SCRIPT_FN(cEncounter::WhenShot)));
    for (int32_t i = 0; i < Gunmen(); ++i) badGuys[static_cast<size_t>(i)].StartAttack();
    cars.StartFight();
    props.StartFight();
    // Run points take precedence; the cover route is used when there are none. The run route gets
    // its man before its state starts, and CoverLost() moves him only while that handle is valid.
    if (runRoute.count > 0) {
        runRoute.guy = goodGuy.guy;
        runRoute.SetState(MVK_SCRIPT_FN(cRunRoute::MoveToPoint));
    } else if (coverRoute.count >= 1) {
        coverRoute.Setup(goodGuy.guy, guyWeapon);
        coverRoute.running = 1;
        coverRoute.MoveToPoint(false);
    }
}

void cEncounter::WhenShot() {
    health -= damagePerHit;
    if (health <= 0) {
        Kill();
        return;
    }
    if (healthBar.IsValid()) healthBar.SetValue(health, true);
}

void cEncounter::BadGuyDead() {
    ++deadBadGuys;
    // Activate() has lowered badGuyCount to the gunmen really made. With four planned and three
    // made, waiting for a fourth death would leave the fight without an end.
    if (deadBadGuys >= badGuyCount) SetState(MVK_SCRIPT_FN(cEncounter::GuyCanBeRecruited));
}

// Given to the gunmen as damagedHandle: a hit on one of them makes the whole band update its
// targets.
void cEncounter::UpdateTargets() {
    for (int32_t i = 0; i < Gunmen(); ++i) badGuys[static_cast<size_t>(i)].UpdateTarget();
}

void cEncounter::CoverLost(int32_t group) {
    // Cover of no group (-1) shields no point of the route, so its loss changes nothing.
    if (group < 0) return;
    const int32_t points = std::min(runRoute.count, cRunRoute::kMaxPoints);
    bool moveOn = false;
    for (int32_t i = 0; i < points; ++i) {
        const auto at = static_cast<size_t>(i);
        if (runRoute.coverGroup[at] != group) continue;
        runRoute.available[at] = 0;
        // Noted here and acted on after the loop, when the whole group is marked. With points in
        // groups 0, 1, 1 and the man at the second, losing group 1 marks two points and moves him;
        // losing group 0 marks one and he stays.
        if (i == runRoute.current) moveOn = true;
    }
    if (moveOn && runRoute.guy.IsValid()) runRoute.SetState(MVK_SCRIPT_FN(cRunRoute::MoveToPoint));
}

void cEncounter::CarOnFire() { CoverLost(cars.lastGroup); }
void cEncounter::PropDamaged() { CoverLost(props.lastGroup); }

void cEncounter::PropDestroyed() {
    // The handle fires for single props too, so the group's points are given up only when its
    // count has run out.
    if (props.groupDestroyed != 0) CoverLost(props.lastGroup);
}

// --- won ---

void cEncounter::GuyCanBeRecruited() {
    ReleaseScene();
    // The scene is kept for an encounter that has one while nobody has been recruited. Otherwise
    // he waits for the player at once, and the flag keeps the objective from showing twice.
    if (!HasCutscene() || anyRecruited != 0) {
        if (recruitTextShown == 0) {
            recruitTextShown = 1;
            ShowObjective(kTextRecruit);
        }
        goodGuy.WaitForPlayer();
        return;
    }
    if (IsUp(goodGuy.guy)) {
        goodGuy.guy.CrouchOrStand(false);
        goodGuy.guy.SetIdle(0, false);
    }
    WaitFrames(kCutsceneDelay, MakeCallback(MVK_SCRIPT_FN(cEncounter::PlayCutscene)));
}

void cEncounter::PlayCutscene() {
    goodGuy.SetBlip(false, false, false);
    midtro.Play(scene, MakeCallback(MVK_SCRIPT_FN(cEncounter::CutsceneOver)), goodGuy.guy, staging, carHeading);
}

void cEncounter::CutsceneOver() {
    // The text below takes the place of the recruiting objective, which is therefore marked as
    // shown.
    recruitTextShown = 1;
    goodGuy.WaitForPlayer();
    PrintCentredText(kTextFirstWon, kCentredFont, kObjectiveFrames, kCentredColour);
}

void cEncounter::RecruitJoined() {
    recruited = 1;
    // Repeats the release made when the fight was won; ReleaseScene() has to bear this, hence its
    // validity checks.
    ReleaseScene();
    ownerHandle.Fire();
}

// The fight's objects went at his first joining, so a return changes only the flag.
void cEncounter::RecruitReJoined() {
    recruited = 1;
    ownerHandle.Fire();
}

void cEncounter::RecruitLeft() {
    recruited = 0;
    ownerHandle.Fire();
}

void cEncounter::RecruitDead() {
    // Leaves ownerHandle alone, so the loss can still be told at the end.
    CleanUp();
    // He may die in the countdown, before SaveGuy() has taken the route off, so it is removed here
    // as well.
    RemoveGpsRouteTarget(goodGuy.spawnPos);
    recruited = 0;
    lost = 1;
    ownerHandle.Fire();
}

// --- letting go ---

void cEncounter::ReleaseScene() {
    if (healthBar.IsValid()) {
        healthBar.SetHidden(true);
        healthBar.SetVisible(false);
        healthBar.Destroy();
    }
    runRoute.ClearCallbacks();
    runRoute.guy.Reset();
    runRoute.area.Release();
    coverRoute.running = 0;
    // The release that comes with his joining finds him already following
    // the player: stood idle he would stay where he joined.
    if (IsUp(goodGuy.guy) && goodGuy.withPlayer == 0) goodGuy.guy.SetIdle(0, false);
    coverRoute.Stop();
    cars.ReleaseAll();
    props.ReleaseAll();
    pickup.Reset();
}

void cEncounter::CleanUp() {
    ClearCallbacks();
    // Has to run before goodGuy.guy is reset below, as it may still give him his idle order.
    ReleaseScene();
    // A mission that ends inside the scene gives the shared bookend back.
    midtro.ClearCallbacks();
    midtro.ReleaseBookend();
    if (gunmenGroup.IsValid()) {
        gunmenGroup.Disband();
        gunmenGroup.Reset();
    }
    goodGuy.ClearCallbacks();
    goodGuy.blip.Clear();
    goodGuy.guy.Reset();
    goodGuy.area.Release();
    for (int32_t i = 0; i < Gunmen(); ++i) {
        cBadGuy& gunman = badGuys[static_cast<size_t>(i)];
        gunman.ClearCallbacks();
        gunman.DismissCombatPed();
    }
}

}  // namespace kena06
