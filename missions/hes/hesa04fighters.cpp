/*
 * Runs the fighters and cars of the battle as small state machines: each SetUp makes its entity,
 * dresses it and enters a first state, and OnEnterState then hangs the watches on it. Watches on
 * death, area, arrival or visibility call back into the same object, which gives the next order or
 * lets its handle go. An empty handle is the shared sign that a fighter or car is finished, so the
 * callbacks test it before acting. The cop and the cop killer are tied through their target
 * handles, which must be filled before their fight is started.
 */
#include "missions/hes/hesa04parts.h"

#include <algorithm>

#include "script/runtime/EntityCreation.h"
#include "script/runtime/MarkerCommands.h"
#include "script/runtime/ScriptPlayer.h"

namespace hesa04 {

namespace {

constexpr int32_t kFirstPlayer = 0;
constexpr int32_t kUpright = 1;
// These three are angles in 65536ths of a full turn, unlike the headings, which are plain degrees:
// 20 / 360 * 65536 = 3640.9, kept as 3641; 45 degrees is exactly 8192; 10 degrees is 1820.4, kept
// as 1820.
constexpr int32_t kAimTwenty = 3641;
constexpr int32_t kAimFortyFive = 8192;
constexpr int32_t kAimTen = 1820;
constexpr uint32_t kKillTask = 0x10000000u;

const ScriptPlayer& Player() { return GetScriptPlayer(kFirstPlayer); }

// The validity test comes first so that an empty handle is never asked whether it lives.
bool IsAlive(const Entity& entity) { return entity.IsValid() && entity.IsAlive(); }

void ClearIfValid(Marker& marker) {
    if (marker.IsValid()) marker.Clear();
}

}  // namespace

// --- cAttacker ----------------------------------------------------------------------

void cAttacker::SetUp(const sFixedVector& point, int32_t heading, int32_t weapon, const Area& area) {
    // Stored before SetState at the end, because OnEnterState hands ownArea to the leave-area
    // watch.
    ownArea = area;
    ped.Assign(creation::CreatePedDefault(kPedType, kFirstPlayer));
    ped.SetPosition(point, kUpright);
    ped.SetHeading(heading);
    ped.SetAltAnimations(true);
    ped.GiveWeapon(weapon, -1, false);
    ped.SetWeaponSkill(kAimTwenty);
    ped.SetAccuracy(20);
    ped.SetBurstLength(20);
    ped.SetDamageMultiplier(110);
    ped.SetDamagedBy(kHurtByPlayerOnly);
    ped.SetCashDrop(0);
    ped.SetActive(true);
    SetState(MVK_SCRIPT_FN(cAttacker::WaitingForPlayer));
}

void cAttacker::Blip() {
    if (ped.IsValid()) blip = CreateMarkerOnEntity(ped, kEntityBlipKind, 1);
}

void cAttacker::OnEnterState() {
    if (!ped.IsValid()) return;
    // Death, water and leaving his area share one callback, so an attacker who strays or falls in
    // counts as beaten and can't hold up the battle out of reach.
    const sCallbackHandle dead = MakeCallback(MVK_SCRIPT_FN(cAttacker::WhenAttackerDead));
    if (ped.IsAlive()) ped.OnDeath(dead);
    ped.OnInWater(dead);
    ped.OnLeaveArea(ownArea, dead);
}

// Nothing to do here: entering the state is enough to hang the watches.
void cAttacker::WaitingForPlayer() {}

void cAttacker::WhenAttackerDead() {
    // The blip goes before the ped is tested, so none is left behind for an empty handle.
    ClearIfValid(blip);
    if (!ped.IsValid()) return;
    // After a death his health is already 0 and this is skipped; when water or the area brought
    // him here he is still alive and is killed first. Reset must come last, as it empties the
    // handle, and that also makes a second post from another watch return early.
    if (ped.GetHealth() >= 1) ped.SetHealth(0);
    ped.Reset();
}

// --- cDefender ----------------------------------------------------------------------

const sFixedVector& cDefender::TollBoothPoint(int32_t row) {
    // Clamps the row to the table: -1 gives the first point, a row past the end the last. The
    // table must hold at least one point, as std::clamp needs its lower bound not above its upper.
    const auto last = static_cast<int32_t>(kTollBoothPoints.size()) - 1;
    return kTollBoothPoints[static_cast<size_t>(std::clamp(row, 0, last))];
}

void cDefender::SetUp(const sFixedVector& point, int32_t heading, int32_t weapon, const Area& area, int32_t row) {
    defenceArea = area;
    // The run starts at row 1 of the toll booth points, not row 0.
    runStep = 1;
    index = row;
    ped.Assign(creation::CreatePedDefault(kPedType, kFirstPlayer));
    // One that could not be made counts as dead from the start.
    if (!ped.IsValid()) return;
    ped.SetPosition(point, kUpright);
    ped.SetHeading(heading);
    ped.SetAltAnimations(true);
    ped.GiveWeapon(weapon, -1, false);
    ped.SetWeaponSkill(kAimFortyFive);
    ped.SetAccuracy(30);
    ped.SetBurstLength(20);
    // Must be set before SetState below, since OnEnterState reads it. To let him out of
    // defenceArea, clear it before a state change; clearing it alone does not take down a watch
    // already hung.
    leaveAreaWatch = 1;
    ped.SetActive(true);
    ped.SetDamagedBy(kHurtByPlayerOnly);
    SetState(MVK_SCRIPT_FN(cDefender::WaitForPlayer));
}

void cDefender::Blip() {
    if (!ped.IsValid()) return;
    blip = CreateMarkerOnEntity(ped, kEntityBlipKind, 1);
    ConfigureMarker(blip, kBlipColour, 0, kFixedOne, 0);
}

void cDefender::OnEnterState() {
    if (!ped.IsValid()) return;
    if (ped.IsAlive()) ped.OnDeath(MakeCallback(MVK_SCRIPT_FN(cDefender::WhenDefenderDead)));
    // The leave watch is hung only if he is inside the area at this moment, so a defender who
    // enters a state outside it is not killed for being there.
    if (leaveAreaWatch != 0 && defenceArea.ContainsEntity(ped.GetEntity(), kFixedOne)) {
        ped.OnLeaveArea(defenceArea, MakeCallback(MVK_SCRIPT_FN(cDefender::WhenDefenderLeavesArea)));
    }
}

void cDefender::WaitForPlayer() {}

void cDefender::WhenDefenderDead() {
    ClearIfValid(blip);
    // Letting the handle go is what marks him as dead for the mission's count.
    if (ped.IsValid()) ped.Reset();
}

void cDefender::WhenDefenderLeavesArea() {
    // Only kills him; the blip and the handle are left to the death watch, which calls
    // WhenDefenderDead.
    if (ped.IsValid() && ped.GetHealth() > 0) ped.SetHealth(0);
}

void cDefender::StartRunThroughTollbooth() {
    if (!ped.IsValid()) return;
    // Set again so that a defender opened to other damage since SetUp starts the run protected.
    ped.SetDamagedBy(kHurtByPlayerOnly);
    ped.GoToOnFoot(TollBoothPoint(runStep), 0);
    SetState(MVK_SCRIPT_FN(cDefender::RunThroughTollbooth));
}

void cDefender::RunThroughTollbooth() {
    if (ped.IsValid()) {
        ped.OnNearPoint(TollBoothPoint(runStep), kArriveRadius, MakeCallback(MVK_SCRIPT_FN(cDefender::GotToTollBooth)));
    }
}

void cDefender::GotToTollBooth() {
    ++runStep;
    if (!ped.IsValid()) return;
    // SetUp leaves runStep at 1, so the first arrival makes it 2 and he goes straight on to his
    // final point. Another booth point is visited only if runStep was below 1: from 0 it becomes 1
    // and the run starts again towards row 1.
    if (runStep <= 1) {
        SetState(MVK_SCRIPT_FN(cDefender::StartRunThroughTollbooth));
        return;
    }
    ped.GoToOnFoot(FinalPoint(), 0);
    SetState(MVK_SCRIPT_FN(cDefender::GoToFinalPoint));
}

void cDefender::GoToFinalPoint() {
    if (ped.IsValid()) {
        ped.OnNearPoint(FinalPoint(), kArriveRadius,
                        MakeCallback(MVK_SCRIPT_FN(cDefender::SetStateGotToFinalPoint)));
    }
}

// The near trigger posts at every test while he stands there: entered as a
// state, his turn to the player is given once.
void cDefender::SetStateGotToFinalPoint() { SetState(MVK_SCRIPT_FN(cDefender::GotToFinalPoint)); }

void cDefender::GotToFinalPoint() {
    if (!ped.IsValid()) return;
    ped.TurnToFaceEntity(Player());
    ped.SetIdle(0, false);
}

void cDefender::GetToFleeTarget() {
    if (!ped.IsValid()) return;
    // Each pass takes one of three ways: past the last flee point he is let go, on screen he walks
    // to the next point, and out of sight he is deleted. With four points, steps 0 to 3 are walked
    // and step 4 ends it. runStep is the counter the toll booth run also uses, so its value on
    // entry decides where the flight begins.
    if (runStep > static_cast<int32_t>(kFleePoints.size()) - 1) {
        // The watches go first so that none fires for a ped the script no longer holds, and the
        // flee order must be given while the handle is still filled.
        ClearCallbacks();
        ped.FleeFrom(Player(), 0);
        ped.Reset();
        return;
    }
    if (ped.IsOnScreen()) {
        ped.GoToOnFoot(kFleePoints[static_cast<size_t>(std::max(runStep, 0))], kFleeFlags);
        SetState(MVK_SCRIPT_FN(cDefender::CheckFleeProgress));
        return;
    }
    ped.Delete(0);
}

void cDefender::CheckFleeProgress() {
    if (ped.IsValid()) {
        // No upper bound is needed here: GetToFleeTarget has just tested runStep, and
        // IncrementFleeCounter goes back through that test after raising it.
        ped.OnNearPoint(kFleePoints[static_cast<size_t>(std::max(runStep, 0))], kFleeRadius,
                        MakeCallback(MVK_SCRIPT_FN(cDefender::IncrementFleeCounter)));
    }
}

void cDefender::IncrementFleeCounter() {
    ++runStep;
    SetState(MVK_SCRIPT_FN(cDefender::GetToFleeTarget));
}

// --- cAmbushCar ---------------------------------------------------------------------

namespace {

struct sCarRow {
    sFixedVector point;
    int32_t heading;
};

// Indexed by the row given to SetUp; row 4, for example, stands at (328.12, 800.39) with heading
// 290.
constexpr std::array<sCarRow, cAmbushCar::kCount> kAmbushCars{{
    {Point(332.28, 889.71), 110},
    {Point(326.57, 878.15), 230},
    {Point(334.38, 871.36), 198},
    {Point(328.78, 859.36), 120},
    {Point(328.12, 800.39), 290},
    {Point(333.38, 796.41), 60},
    {Point(325.33, 848.57), 230},
    {Point(332.03, 843.40), 100},
    {Point(328.13, 810.33), 250},
}};

constexpr int32_t kColourThree = 3;
constexpr int32_t kColourTwentyOne = 21;
constexpr int32_t kFullDamage = 100;

}  // namespace

void cAmbushCar::SetUp(const ModelRequest& request, int32_t row, bool isSturdy, bool hasSiren, bool isColour3,
                       bool isColour21) {
    // The car keeps a model request of its own and repeats it only when it is for another model or
    // not loaded, so setting up again with the same loaded model costs nothing.
    if (model.GetIndex() != request.GetIndex() || !model.IsLoaded()) model.Request(request.GetIndex());
    // A row outside the table falls back to the nearest end instead of reading past it.
    index = std::clamp(row, 0, kCount - 1);
    sturdy = isSturdy ? 1 : 0;
    siren = hasSiren ? 1 : 0;
    colour3 = isColour3 ? 1 : 0;
    colour21 = isColour21 ? 1 : 0;
    vehicle.Assign(creation::CreateVehicle(model, kFirstPlayer, 1, 0));
    if (vehicle.IsValid()) {
        const sCarRow& at = kAmbushCars[static_cast<size_t>(index)];
        vehicle.SetPosition(at.point, 0, 0);
        vehicle.SetHeading(at.heading);
        vehicle.SetTargetable(false);
        vehicle.ForceOnGround(true);
        vehicle.SetDoorsLocked(true);
        vehicle.SetActive(true);
        if (sturdy != 0) {
            vehicle.SetHealth(kSturdyHealth);
            vehicle.SetProofs(true, true, true, true, true, true, true, true, false);
        }
        if (siren != 0) vehicle.SetSiren(true);
        if (colour3 != 0) vehicle.SetColour(kColourThree);
        // With both colour flags set this one wins, because it is applied last.
        if (colour21 != 0) vehicle.SetColour(kColourTwentyOne);
    }
    SetState(MVK_SCRIPT_FN(cAmbushCar::NoState));
}

void cAmbushCar::Release() {
    if (!vehicle.IsValid()) return;
    // The settings are undone before Reset, as the car can't be reached through this handle
    // afterwards.
    vehicle.ForceOnGround(false);
    vehicle.SetDoorsLocked(false);
    vehicle.SetDamagePercent(kFullDamage);
    vehicle.Reset();
}

void cAmbushCar::OnEnterState() {
    // The test for life matters on entering ReleaseWhenOffScreen: the car is a wreck by then and
    // gets no new death watch.
    if (IsAlive(vehicle)) vehicle.OnDeath(MakeCallback(MVK_SCRIPT_FN(cAmbushCar::AmbushCarDead)));
}

void cAmbushCar::NoState() {}

void cAmbushCar::AmbushCarDead() {
    if (!vehicle.IsValid()) return;
    vehicle.ForceOnGround(false);
    vehicle.SetDoorsLocked(false);
    // A wreck in view is kept until it is out of sight. The off-screen watch calls this method
    // again, which then lets it go, or goes back to waiting if the wreck has come into view in the
    // meantime.
    if (vehicle.IsOnScreen()) {
        SetState(MVK_SCRIPT_FN(cAmbushCar::ReleaseWhenOffScreen));
        return;
    }
    vehicle.Reset();
}

void cAmbushCar::ReleaseWhenOffScreen() {
    if (vehicle.IsValid()) vehicle.OnOffScreen(MakeCallback(MVK_SCRIPT_FN(cAmbushCar::AmbushCarDead)));
}

// --- cCoverCar ----------------------------------------------------------------------

void cCoverCar::SetUp(const sFixedVector& at, int32_t degrees, const ModelRequest& request, bool half) {
    point = at;
    heading = degrees;
    halfDamage = half ? 1 : 0;
    vehicle.Assign(creation::CreateVehicle(request, kFirstPlayer, 1, 0));
    vehicle.SetPosition(point, 0, 0);
    vehicle.SetHeading(heading);
    vehicle.ForceOnGround(true);
    vehicle.SetTargetable(false);
    vehicle.SetDoorsLocked(true);
    vehicle.SetActive(true);
    // A percentage, with 100 as the full value that Release puts back: 50 for a car marked half,
    // 80 for the others.
    vehicle.SetDamagePercent(halfDamage != 0 ? 50 : 80);
}

void cCoverCar::Release() {
    // An empty handle (the yard never set up) takes none of these.
    vehicle.ForceOnGround(false);
    vehicle.SetTargetable(true);
    vehicle.SetDamagePercent(kFullDamage);
    vehicle.SetDoorsLocked(false);
    vehicle.SetProofs(false, false, false, false, false, false, false, false, false);
    vehicle.Reset();
}

// --- cCop ---------------------------------------------------------------------------

void cCop::SetUp(const sFixedVector& at, int32_t degrees) {
    point = at;
    heading = degrees;
    ped.Assign(creation::CreatePedDefault(kPedType, kFirstPlayer));
    ped.SetPosition(point, kUpright);
    ped.SetHeading(heading);
    ped.GiveWeapon(5, -1, false);
    ped.SetDamagedBy(kHurtByPlayerOnly);
    ped.SetAccuracy(50);
    ped.SetBurstLength(60);
    ped.SetWeaponSkill(kAimTen);
    // The player can't target the cop, and until SetCopVunerable only the player can hurt him, so
    // the duel can't be decided before it is seen.
    ped.SetTargetable(false);
    ped.SetCashDrop(0);
    ped.SetActive(true);
    SetState(MVK_SCRIPT_FN(cCop::NoState));
}

void cCop::OnEnterState() {
    if (IsAlive(ped)) ped.OnDeath(MakeCallback(MVK_SCRIPT_FN(cCop::CopDead)));
}

void cCop::NoState() {}

void cCop::WaitForPlayer() {
    // The duel waits for the cop to come into view. The callback only changes state, so the orders
    // in SetCopVunerable are given on entry and not at every post.
    if (ped.IsValid()) ped.OnVisible(MakeCallback(MVK_SCRIPT_FN(cCop::SetStateSetCopVunerable)));
}

void cCop::SetStateSetCopVunerable() { SetState(MVK_SCRIPT_FN(cCop::SetCopVunerable)); }

void cCop::SetCopVunerable() {
    if (!ped.IsValid()) return;
    // From here the cop killer's shots count, and damage to the cop is raised to 150. Without a
    // target he becomes vulnerable but gets no order to attack.
    ped.SetDamagedBy(kHurtByAnyone);
    ped.SetDamageMultiplier(150);
    if (target.IsValid()) ped.KillTarget(target, kKillTask);
}

void cCop::CopDead() {
    if (ped.IsValid()) ped.Reset();
}

// --- cCopKiller ---------------------------------------------------------------------

void cCopKiller::SetUp(const sFixedVector& at, int32_t degrees) {
    point = at;
    heading = degrees;
    ped.Assign(creation::CreatePedDefault(kPedType, kFirstPlayer));
    if (!ped.IsValid()) return;
    ped.SetPosition(point, kUpright);
    ped.SetHeading(heading);
    ped.SetAltAnimations(true);
    ped.GiveWeapon(8, -1, false);
    ped.SetWeaponSkill(kAimTen);
    ped.SetDamagedBy(kHurtByPlayerOnly);
    ped.SetBurstLength(30);
    ped.SetAccuracy(80);
    ped.SetCashDrop(0);
    ped.SetActive(true);
    SetState(MVK_SCRIPT_FN(cCopKiller::NoState));
}

void cCopKiller::Start() {
    blip = CreateMarkerOnEntity(ped, kEntityBlipKind, 1);
    SetState(MVK_SCRIPT_FN(cCopKiller::StartShooting));
}

void cCopKiller::Release() {
    ClearIfValid(blip);
    if (ped.IsValid()) {
        // A cop killer still alive is killed before he is let go, so he doesn't fight on after the
        // battle is cleared.
        if (ped.IsAlive()) ped.SetHealth(0);
        ped.Reset();
    }
    // The target is a handle of his own on the cop, so it has to be let go as well.
    if (target.IsValid()) target.Reset();
}

void cCopKiller::OnEnterState() {
    if (IsAlive(ped)) ped.OnDeath(MakeCallback(MVK_SCRIPT_FN(cCopKiller::WhenCopKillerDead)));
}

void cCopKiller::NoState() {}

void cCopKiller::StartShooting() {
    if (target.IsValid()) ped.KillTarget(target, kKillTask);
    // Moves on at once, so the order to kill the cop is given a single time and the next state
    // only watches for the result.
    SetState(MVK_SCRIPT_FN(cCopKiller::WaitToKillCop));
}

// A cop already dead or gone gets no watch: the cop killer never turns on
// the player then.
void cCopKiller::WaitToKillCop() {
    if (IsAlive(target)) target.OnDeath(MakeCallback(MVK_SCRIPT_FN(cCopKiller::AttackPlayer)));
}

void cCopKiller::AttackPlayer() {
    if (!ped.IsValid()) return;
    // Called as a callback without a change of state, so the watch on his own death stays in
    // place. His accuracy drops from the 80 he used on the cop to 20 against the player.
    ped.SetAccuracy(20);
    ped.KillTarget(Player(), 0);
}

void cCopKiller::WhenCopKillerDead() {
    ClearIfValid(blip);
    if (ped.IsValid()) ped.Reset();
}

}  // namespace hesa04
