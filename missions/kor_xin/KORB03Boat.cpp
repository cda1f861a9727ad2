// KOR_B03's fleeing boat: its crew, its escape route with the range
// watch that slows it when the player falls behind and loses it after a
// while, and the three sea mines it drops behind it.

#include "missions/kor_xin/KORB03.h"

#include "engine/core/RandomInt.h"
#include "script/runtime/CreationCommands.h"
#include "script/runtime/EntityCreation.h"
#include "script/runtime/HUDText.h"
#include "script/runtime/MarkerCommands.h"
#include "script/runtime/PropCreation.h"
#include "script/runtime/ScriptMaths.h"
#include "script/runtime/ScriptPlayer.h"

namespace korb03 {

namespace {

constexpr int32_t kBoatDamagePercent = 75;
constexpr int32_t kDriverSeat = 0;
constexpr int32_t kCrewWeapon = 9;
constexpr int32_t kDeckWeapon = 5;
constexpr int32_t kGunnerAIFlag = 13;
constexpr int32_t kDegreeUnits = 182;
constexpr sFixedVector kDeckOffset = At(0, -3.00, 1.50);
constexpr int32_t kAttachMode = 1;
constexpr int32_t kAtEndDamagedBy = 1;
constexpr int32_t kDeckDamagedBy = 2;

constexpr uint32_t kRouteDriveWord = 0x20000000;
// Serves both as the route's arrival radius and as the test in IsWithinReach, so the two agree on
// when a point counts as reached.
constexpr int32_t kRouteReach = Units(20.0);
// Given to the range watch as a plain number, not turned into 4.12 steps as the distances made
// with Units are.
constexpr int32_t kRangeUnits = 120;
constexpr int32_t kLostFrames = 900;
constexpr int32_t kFastMph = 50;
constexpr int32_t kSlowMph = 25;
constexpr uint16_t kGettingAwayText = 1336;
constexpr int32_t kTextFrames = 210;

constexpr int32_t kFirstMineFrames = 180;
constexpr int32_t kBoxRetryFrames = 120;
constexpr int32_t kMineGapMin = 180;
constexpr int32_t kMineGapMax = 290;
constexpr sFixedVector kDropOffset = At(0, -5.00, -0.50);
constexpr int32_t kDropAnimation = 157;
constexpr int32_t kDropAnimationMode = 252;
constexpr int32_t kAreaTolerance = kFixedOne;

constexpr int32_t kMineClass = 15;
constexpr int32_t kMineRadius = Units(5.0);
constexpr int32_t kMineMarkerKind = 4;
constexpr int32_t kMineMarkerStyle = 6;
constexpr int32_t kMineMarkerVariant = 2;
constexpr int32_t kMineMarkerSize = Units(0.75);
constexpr int32_t kMineFuseFrames = 300;
constexpr int32_t kBlastKind = 1;
constexpr int32_t kAfterBlastFrames = 10;

const ScriptPlayer& Player() { return GetScriptPlayer(0); }
bool Up(const Entity& entity) { return entity.IsValid() && entity.IsAlive(); }

// Compares squared distances on the flat, without height. The 64-bit type is needed: 20 units are
// 81920 steps, and their square, 6710886400, does not fit in 32 bits.
bool IsWithinReach(const Vehicle& boat, const sFixedVector& point) {
    const sFixedVector at = boat.GetPosition();
    const int64_t dx = at.x - point.x;
    const int64_t dy = at.y - point.y;
    const int64_t reach = kRouteReach;
    return dx * dx + dy * dy < reach * reach;
}

// Common set-up for the two seated gunners and the one on deck. The callers draw accuracy and
// burst, while the weapon skill is drawn here: a draw of 30 degrees gives 30 * 182 = 5460.
void Arm(const Ped& gunman, int32_t weapon, int32_t accuracy, int32_t burst) {
    gunman.GiveWeapon(weapon, -1, false);
    gunman.SetAccuracy(accuracy);
    gunman.SetBurstLength(burst);
    gunman.SetWeaponSkill(RandomInt(30, 50) * kDegreeUnits);
    gunman.SetAIFlag(kGunnerAIFlag);
    gunman.SetDriveBy(true, true);
    gunman.SetCashDrop(0);
    gunman.SetDropsWeapon(false);
}

}  // namespace

// --- a sea mine ---------------------------------------------------------------------------

cMySeaMine::~cMySeaMine() = default;

void cMySeaMine::Drop(const sFixedVector& point, int32_t mineSlot) {
    // A slot may be used again while its old prop is still there, so the old watchers, marker,
    // circle and prop go before the new mine is placed.
    if (mine.IsValid()) {
        ClearCallbacks();
        mineMarker.Clear();
        triggerCircle.Clear();
        mine.Delete(0);
    }
    slot = mineSlot;
    triggerCircle.SetCentreRadius(point, kMineRadius);
    mine = creation::CreateDynamicProp(kMineClass, 0);
    // Without a prop no watcher or fuse is armed, and the slot still counts as free, because
    // CreateMine looks only at whether the prop is valid.
    if (!mine.IsValid()) return;
    mine.SetPosition(point, 0, 0);
    mine.SetCollisionMode(1);
    mine.SetMass(0);
    mineMarker = CreateMarkerOnEntity(mine, kMineMarkerKind, 1);
    ConfigureMarker(mineMarker, kMineMarkerStyle, kMineMarkerVariant, kMineMarkerSize, 0);
    // Damage and the player's entry share one callback, and the fuse has its own. Whichever comes
    // first leads to Explode, so a mine nobody touches goes off after 300 frames.
    const sCallbackHandle explode = MakeCallback(MVK_SCRIPT_FN(cMySeaMine::InExplode));
    mine.OnDamaged(explode);
    Player().OnEnterArea(triggerCircle, explode);
    WaitFrames(kMineFuseFrames, MakeCallback(MVK_SCRIPT_FN(cMySeaMine::TimeOutExplode)));
}

void cMySeaMine::InExplode() { Explode(); }

void cMySeaMine::TimeOutExplode() { Explode(); }

void cMySeaMine::Explode() {
    // Clearing the callbacks first keeps the other triggers from setting off a second blast, for
    // instance when the explosion damages the prop itself.
    ClearCallbacks();
    if (mine.IsValid()) creation::TriggerExplosion(mine.GetPosition(), kBlastKind, kFixedOne, false, 0);
    // The prop stays until Cleanup, so the slot is taken for 10 frames more; an untouched mine
    // holds it for 310 frames in all.
    WaitFrames(kAfterBlastFrames, MakeCallback(MVK_SCRIPT_FN(cMySeaMine::Cleanup)));
}

void cMySeaMine::Cleanup() {
    ClearCallbacks();
    mineMarker.Clear();
    triggerCircle.Clear();
    if (mine.IsValid()) mine.Delete(0);
}

// --- the mine clock ------------------------------------------------------------------------

void cMineClock::Arm(int32_t frames) {
    // Drops the wait set before, so only the newest one can tick.
    ClearCallbacks();
    WaitFrames(frames, MakeCallback(MVK_SCRIPT_FN(cMineClock::Tick)));
}

void cMineClock::Tick() { onTick.Fire(); }

// --- the boat -------------------------------------------------------------------------------

void cKoreanBoat::Create(const ModelRequest& model, const sFixedVector& position, int32_t heading) {
    boat = creation::CreateVehicle(model, 0, 1, 0);
    if (!boat.IsValid()) return;
    boat.SetPosition(position, 0, 0);
    boat.SetHeading(heading);
    boat.BringToStop(true);
    boat.SetDamagePercent(kBoatDamagePercent);

    driver = creation::CreatePedInVehicle(kGunmanModel, boat, kDriverSeat, 0, 0);
    if (driver.IsValid()) {
        driver.SetCollisionMode(1);
        driver.SetCashDrop(0);
        driver.SetScriptByte(1);
        // Idled at the wheel while the escape scene plays and the player
        // comes, he would else leave the standing boat on his own.
        driver.SetStaysSeated(true);
    }
    for (Ped& gunner : gunners) {
        gunner = creation::CreatePedInVehicle(kGunmanModel, boat, creation::kFirstFreeSeat, 0, 0);
        if (!gunner.IsValid()) continue;
        gunner.SetScriptByte(1);
        // Drawn in a statement of its own because C++ does not fix the order in which arguments
        // are worked out. Two draws inside the call below could otherwise change places in the
        // random sequence.
        const int32_t accuracy = RandomInt(80, 100);
        Arm(gunner, kCrewWeapon, accuracy, RandomInt(80, 100));
    }
    deckGunman = creation::CreatePedDefault(kGunmanModel, 0);
    if (deckGunman.IsValid()) {
        deckGunman.SetHeading(heading + 180);
        deckGunman.AttachTo(boat, kDeckOffset, kAttachMode);
        const int32_t accuracy = RandomInt(40, 70);
        Arm(deckGunman, kDeckWeapon, accuracy, RandomInt(20, 50));
        deckGunman.SetDamagedBy(kDeckDamagedBy);
    }
    for (size_t i = 0; i < noMineBoxes.size(); ++i) noMineBoxes[i].SetCentreSize(kNoMineCentres[i], kNoMineHalves[i]);
}

// Keeps the pointer and does not copy the points, so the array has to outlive the chase. Nothing
// moves yet: StartChase hands the points to the route.
void cKoreanBoat::SetEscapeRoute(int32_t count, const sFixedVector* points) {
    routePointCount = count;
    routePoints = points;
    if (!Up(boat)) return;
    route.onFoot = 0;
    route.vehicle = boat;
    route.driveFlags = kRouteDriveWord;
    route.driveDistance = kFixedOne;
    route.arrivalRadius = kRouteReach;
    boatMarker.Clear();
    boatMarker = CreateMarkerOnEntity(boat, kMineMarkerKind, 1);
}

void cKoreanBoat::OnEnterState() {
    if (!Up(boat)) return;
    // At the end of the route the boat has already been stopped, so a fire no longer needs to stop
    // it. Its death is still watched.
    if (atEndOfRoute == 0) boat.OnCatchFire(MakeCallback(MVK_SCRIPT_FN(cKoreanBoat::StopTheBoat)));
    boat.OnDeath(MakeCallback(MVK_SCRIPT_FN(cKoreanBoat::Dead)));
}

void cKoreanBoat::StartChase() {
    // Called directly because StartChase is a plain call and not a state, so the hook would not
    // run by itself.
    OnEnterState();
    route.points = routePoints;
    route.pointCount = routePointCount;
    // The scene leaves the boat on the route's first point: an order to
    // drive there would end at once and hand the driver back to his own
    // routine, which takes him out of a boat that stands. The route begins
    // with the point after one already reached.
    route.currentPoint = 0;
    // A boat 12 units from the first point on one axis is 49152 steps away, less than 81920, so it
    // heads for point 1. One still at its berth, over 150 units away, starts with point 0. A route
    // of one point keeps index 0, as there is no next one.
    if (routePointCount > 1 && routePoints != nullptr && IsWithinReach(boat, routePoints[0])) route.currentPoint = 1;
    route.direction = 1;
    route.onFoot = 0;
    route.giveOrders = 1;
    route.waitTable = nullptr;
    route.waitAtPoints = 0;
    route.loop = 0;
    route.turnBack = 0;
    route.ended = 0;
    route.running = 1;
    route.onEnd = MakeCallback(MVK_SCRIPT_FN(cKoreanBoat::Set_AtEndOfRoute));
    route.SetState(MVK_SCRIPT_FN(cRoute::Update));

    rangeMonitor.target = boat;
    rangeMonitor.range = kRangeUnits;
    rangeMonitor.lostDelay = kLostFrames;
    rangeMonitor.onTargetLost = MakeCallback(MVK_SCRIPT_FN(cKoreanBoat::BoatLost));
    rangeMonitor.onOutOfRange = MakeCallback(MVK_SCRIPT_FN(cKoreanBoat::OutOfRange));
    rangeMonitor.onInRange = MakeCallback(MVK_SCRIPT_FN(cKoreanBoat::BackInRange));
    rangeMonitor.SetState(MVK_SCRIPT_FN(cPursuitMonitor::State_InRange));
    // Gives the route its first speed and starts the mine clock. It has to come after the route is
    // set running, or SetRouteSpeed would store the speed without passing on the order.
    BackInRange();
}

// Entering Update again makes a route under way take up the new speed. For a route that has ended
// or has not begun, the value is only stored, so a change of speed cannot set the boat moving
// again.
void cKoreanBoat::SetRouteSpeed(int32_t mph) {
    route.driveSpeed = MphToSpeed(mph);
    if (route.running != 0 && route.ended == 0) route.SetState(MVK_SCRIPT_FN(cRoute::Update));
}

// Halves the speed from 50 to 25 mph so that the player can catch up. If he stays out of range for
// the 900 frames of lostDelay, the watch reports the boat lost.
void cKoreanBoat::OutOfRange() {
    PrintObjective(kGettingAwayText, kTextFrames, true, true);
    SetRouteSpeed(kSlowMph);
    // A mine tick already waiting is not cancelled; CreateMine sees the 0 and returns without
    // setting another.
    droppingMines = 0;
}

void cKoreanBoat::BackInRange() {
    SetRouteSpeed(kFastMph);
    droppingMines = 1;
    ScheduleMine(kFirstMineFrames);
}

void cKoreanBoat::ScheduleMine(int32_t frames) {
    mineClock.onTick = MakeCallback(MVK_SCRIPT_FN(cKoreanBoat::CreateMine));
    mineClock.Arm(frames);
}

bool cKoreanBoat::InNoMineBox() const {
    for (const Area& box : noMineBoxes) {
        if (box.ContainsEntity(boat.GetEntity(), kAreaTolerance)) return true;
    }
    return false;
}

// Drops one mine for each tick of the clock and sets the next tick itself. Inside a no-mine box
// nothing is dropped, and it tries again after 120 frames.
void cKoreanBoat::CreateMine() {
    if (droppingMines == 0 || !Up(boat)) return;
    if (InNoMineBox()) {
        ScheduleMine(kBoxRetryFrames);
        return;
    }
    cMySeaMine* free = nullptr;
    for (cMySeaMine& mine : mines) {
        if (!mine.mine.IsValid()) {
            free = &mine;
            break;
        }
    }
    if (free == nullptr) return;
    if (Up(deckGunman)) deckGunman.PlayAnimation(kDropAnimation, kDropAnimationMode + RandomInt(0, 2), 0);
    // The pointer difference gives the index in the array, so the third mine gets slot 2.
    free->Drop(boat.GetOffsetPosition(kDropOffset), static_cast<int32_t>(free - mines.data()));
    ScheduleMine(RandomInt(kMineGapMin, kMineGapMax));
}

// Reached when the boat catches fire or comes to the end of its route. The route is ended before
// the boat is braked, so it gives no order that would send it off again. Finishing the range watch
// means a standing boat can no longer be reported lost, however far away the player is.
void cKoreanBoat::StopTheBoat() {
    if (driver.IsValid()) driver.AbortTasks();
    if (boat.IsValid()) {
        route.SetState(MVK_SCRIPT_FN(cRoute::End));
        boat.SetDriverIdle();
        boat.BringToStop(false);
    }
    if (Up(deckGunman)) deckGunman.SetDamagedBy(0);
    droppingMines = 0;
    rangeMonitor.SetState(MVK_SCRIPT_FN(cPursuitMonitor::State_Finished));
}

void cKoreanBoat::Set_AtEndOfRoute() {
    // Set first, so that OnEnterState no longer arms the fire watch.
    atEndOfRoute = 1;
    if (Up(boat)) boat.SetDamagedBy(kAtEndDamagedBy);
    StopTheBoat();
}

void cKoreanBoat::Dead() {
    // Cleaning up before the report removes the crew, marker and mines at once. The main process
    // calls CleanUp only after its pause of 60 frames, and this then runs a second time on what is
    // left.
    Cleanup();
    destroyed.Fire();
}

// The main process ends the mission from inside the report, and its end
// cleans the boat up; what is left is done only when it did not.
void cKoreanBoat::BoatLost() {
    if (!lost.FireAndCheckHolder()) return;
    Cleanup();
}

void cKoreanBoat::Cleanup() {
    ClearCallbacks();
    for (Area& box : noMineBoxes) box.Clear();
    boatMarker.Clear();
    if (driver.IsValid()) {
        // Takes back what Create set, before the driver is let go.
        driver.SetStaysSeated(false);
        driver.Reset();
    }
    for (Ped& gunner : gunners) {
        if (gunner.IsValid()) gunner.Reset();
    }
    if (deckGunman.IsValid()) {
        // The deck gunman is attached to the boat, so he is detached before his handle is reset
        // and before the boat itself is deleted below.
        deckGunman.Detach();
        deckGunman.Reset();
    }
    for (cMySeaMine& mine : mines) mine.Cleanup();
    droppingMines = 0;
    mineClock.Stop();
    route.SetState(MVK_SCRIPT_FN(cRoute::End));
    rangeMonitor.SetState(MVK_SCRIPT_FN(cPursuitMonitor::State_Finished));
    // A boat still afloat, as when the player lost it, is deleted. A destroyed one is only let go,
    // so its wreck is not deleted here.
    if (Up(boat)) {
        boat.Delete(0);
    } else if (boat.IsValid()) {
        boat.Reset();
    }
}

}  // namespace korb03
