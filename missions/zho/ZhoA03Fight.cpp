// ZHO_A03's gang fight: the stage tables, the gang members, the revenge
// meter and the main process's operations that run a stage.

#include "engine/core/FrameCounters.h"
#include "engine/core/RandomInt.h"
#include "missions/zho/ZhoA03.h"
#include "script/runtime/EntityCreation.h"
#include "script/runtime/HUDText.h"
#include "script/runtime/HudLeftEdge.h"
#include "script/runtime/MarkerCommands.h"
#include "script/runtime/ScriptPlayer.h"
#include "script/runtime/WorldProbes.h"

namespace zhoa03 {

// Indexed by stage. EngageGang measures the player's distance from this point, and the two groups
// are set on each other once he is within kFightRange of it.
const std::array<sFixedVector, kStages> kStagePoints{{
    {3086991, -1609154, 0},
    {2148843, -2414592, 0},
    {2410086, -1843445, 0},
    {1927782, -1166499, 0},
    {2666209, -1236910, 0},
}};

// The first pair of numbers indexes kFootSpawns and the second kCarSpawns. Stage k starts at foot
// row 15k and car row 3k, so stage 2 begins at 30 and 6. Rows moved or added in the spawn tables
// have to be matched here.
const std::array<sStageRange, kStages> kStageRanges{{
    {0, 15, 0, 2},
    {15, 30, 3, 5},
    {30, 45, 6, 8},
    {45, 60, 9, 11},
    {60, 75, 12, 14},
}};

// Fifteen rows per stage, in stage order. The rows at the head of a block place the opening gang
// in slot order, with no visibility test; those after them serve the replacements drawn by
// UpdateGangPeds.
const std::array<sFixedVector, kFootPoints> kFootSpawns{{
    {3043860, -1655685, 0}, {3049553, -1606369, 0}, {3093135, -1579008, 0}, {3136512, -1569177, 0},
    {3102679, -1694351, 0}, {3104358, -1655562, 0}, {3136430, -1635983, 0}, {3168133, -1632706, 0},
    {3269099, -1440194, 0}, {3209584, -1374740, 0}, {3269427, -1349591, 0}, {2986680, -1877729, 0},
    {3048243, -1871708, 0}, {3021168, -1816535, 0}, {3083509, -1847255, 0},

    {2064424, -2386206, 0}, {2117468, -2395791, 0}, {2178088, -2387640, 0}, {2191892, -2385797, 0},
    {2069135, -2446909, 0}, {2083471, -2448343, 0}, {2151669, -2447769, 0}, {2193080, -2446540, 0},
    {2371502, -2447646, 0}, {2368880, -2387968, 0}, {2445598, -2383339, 0}, {1974681, -2428887, 0},
    {2004336, -2455347, 0}, {1973207, -2389073, 0}, {2005360, -2359091, 0},

    {2161459, -1796055, 0}, {2216099, -1798881, 0}, {2218803, -1831280, 0}, {2220195, -1874452, 0},
    {2278973, -1783357, 0}, {2281144, -1809612, 0}, {2282004, -1883136, 0}, {2279915, -1909882, 0},
    {2281431, -1589166, 0}, {2222448, -1627176, 0}, {2281799, -1610178, 0}, {2529853, -1871134, 0},
    {2527846, -1812602, 0}, {2568314, -1812766, 0}, {2486312, -1872035, 0},

    {1899110, -1115217, 0}, {1900748, -1129472, 0}, {1897840, -1197383, 0}, {1899192, -1222615, 0},
    {1952276, -1121607, 0}, {1957888, -1176330, 0}, {1954365, -1194803, 0}, {1973739, -1185218, 0},
    {1845207, -1380147, 0}, {1891246, -1425039, 0}, {1956331, -1405992, 0}, {2035384, -988815, 0},
    {1995325, -985825, 0}, {1897553, -970588, 0}, {1862860, -992419, 0},

    {2636185, -1286184, 0}, {2635325, -1252638, 0}, {2632581, -1185095, 0}, {2634547, -1175879, 0},
    {2696929, -1319485, 0}, {2696888, -1300930, 0}, {2696642, -1192714, 0}, {2696519, -1179156, 0},
    {2633646, -990453, 0}, {2711674, -1074790, 0}, {2695331, -989798, 0}, {2636021, -1606819, 0},
    {2619555, -1533173, 0}, {2606694, -1534033, 0}, {2693611, -1519288, 0},
}};

// Three rows per stage, each a position and a heading in degrees. The first of the three is where
// the stage's opening car is placed.
const std::array<sCarPoint, kCarPoints> kCarSpawns{{
    {{3099115, -1617100, 0}, 90}, {{3242270, -1365565, 0}, 180}, {{2863063, -1852170, 0}, 90},
    {{2151505, -2427002, 0}, 90}, {{2427699, -2489098, 0}, 0},   {{2019614, -2521784, 0}, 0},
    {{2195660, -1771765, 0}, 90}, {{2445271, -1833328, 0}, 270}, {{2242682, -1588592, 0}, 180},
    {{1913405, -1152532, 0}, 180}, {{2012119, -1011015, 0}, 270}, {{1931264, -1461657, 0}, 0},
    {{2675220, -1267097, 0}, 0},  {{2649743, -968540, 0}, 180},  {{2674769, -1607065, 0}, 0},
}};

namespace {

constexpr int32_t kGangWeapon = 5;
constexpr int32_t kFootVisibleRadius = 12288;
constexpr int32_t kCarVisibleRadius = 20480;
constexpr int32_t kHelpFrames = 150;
constexpr int32_t kTextFrames = 210;
// Bits 24 and 25, passed with the gang's order in EngageGang. The orders that follow a replacement
// pass 0 instead.
constexpr uint32_t kGangAttackFlags = (1u << 24) | (1u << 25);
constexpr int32_t kMeterColour = 1;
constexpr int32_t kMeterStyle = 2;

constexpr uint16_t kTextFight = 1335;
constexpr uint16_t kTextMeterHelp = 1336;
constexpr uint16_t kTextDriveByHelp = 1337;
constexpr uint16_t kTextTruckHelp = 1350;
constexpr uint16_t kTextStageOne = 1340;
constexpr uint16_t kTextStageTwo = 1341;
constexpr int32_t kTextMeter = 1346;

int32_t Now() { return static_cast<int32_t>(ScriptFrameCounter()); }
const ScriptPlayer& Player() { return GetScriptPlayer(0); }
// False both for an empty slot and for one that holds a body, so UpdateGangPeds asks IsValid
// separately before it touches the marker and the group.
bool IsUp(const Entity& entity) { return entity.IsValid() && entity.IsAlive(); }
void Objective(uint16_t text) { PrintObjective(text, kTextFrames, true, true); }

}  // namespace

// --- a gang member ----------------------------------------------------------------

void cGangPed::Create(const sFixedVector& position, int32_t weapon) {
    spawnPosition = position;
    if (blip.IsValid()) blip.Clear();
    ped.Reset();
    ped.Assign(creation::CreatePedDefault(kGangKind, 0));
    if (ped.IsValid()) {
        ped.SetPosition(position, 1);
        ped.GiveWeapon(weapon, -1, false);
        if (RandomInt(0, 4) <= 2) ped.SetDropsWeapon(false);
        ped.SetWeaponSkill(5461);
        ped.SetAccuracy(50);
        ped.SetBurstLength(30);
        ped.SetDamageMultiplier(80);
        ped.SetForceRun(true);
        ped.SetCollisionMode(0);
        ped.SetAIFlag(13);
        ped.SetAIFlag(14);
        ped.SetCashDrop(0);
        ped.SetScriptByte(0);
        ped.SetMoverBit0Inverse(1);
        blip = CreateMarkerOnEntity(ped, 4, 1);
    }
    SetState(MVK_SCRIPT_FN(cGangPed::Idle));
}

// The watch is put on a living man only, so entering WaitBeforeReleasing after his death does not
// set it again.
void cGangPed::OnEnterState() {
    if (IsUp(ped)) ped.OnDeath(MakeCallback(MVK_SCRIPT_FN(cGangPed::WhenGangPedDead)));
}

// Nothing to poll: the man acts on his group's orders, and the death watch is what moves this
// process on.
void cGangPed::Idle() {}

void cGangPed::WhenGangPedDead() {
    if (blip.IsValid()) blip.Clear();
    SetState(MVK_SCRIPT_FN(cGangPed::WaitBeforeReleasing));
}

void cGangPed::WaitBeforeReleasing() {
    WaitFrames(kReleaseFrames, MakeCallback(MVK_SCRIPT_FN(cGangPed::ReleaseGangPed)));
}

void cGangPed::ReleaseGangPed() {
    if (blip.IsValid()) blip.Clear();
    // The body stays in the world; the empty slot is what the main process
    // counts.
    ped.Reset();
}

// --- the revenge meter ------------------------------------------------------------

void cRevengeMeter::CreateMeter() {
    bar.Create(MissionHudLeftX(), kMeterY, kMeterColour, kMeterStyle, kRevengeTarget, kTextMeter);
    bar.SetValue(0, false);
}

void cRevengeMeter::SetValue(int32_t value) {
    // Kills made before the bar exists are ignored here without being lost, because CountKill
    // passes the running total: after three early kills, the fourth shows as 4.
    if (bar.IsValid()) bar.SetValue(value, true);
}

void cRevengeMeter::DestroyMeter() {
    ClearCallbacks();
    if (bar.IsValid()) bar.Destroy();
}

// --- the stages -------------------------------------------------------------------

void cZHO_A03::SetUpStage() {
    const sStageRange& range = kStageRanges[static_cast<size_t>(stage)];
    footFirst = range.footFirst;
    footEnd = range.footEnd;
    carFirst = range.carFirst;
    carEnd = range.carEnd;
    // The target accumulates because kills is not set back between stages. Were the step 10, the
    // targets would run 10, 20, 30, and a stage that ended on 11 kills would leave 9 for the next.
    killTarget += kKillsPerStage;
    SetUpStageActors();
    stageCleared = 0;
    stageEngaged = 0;
    if (fightStarted == 1) Objective(RandomInt(0, 2) != 0 ? kTextStageTwo : kTextStageOne);
    SetState(MVK_SCRIPT_FN(cZHO_A03::KillGang));
}

void cZHO_A03::CreateChaseCar(int32_t point) {
    const sCarPoint& car = kCarSpawns[static_cast<size_t>(point)];
    chaseCar.Create(gangCarModel, car.position, car.heading, truck);
}

void cZHO_A03::SetUpStageActors() {
    spawnedThisStage = 0;
    for (size_t slot = 0; slot < gang.size(); ++slot) {
        gang[slot].Create(kFootSpawns[static_cast<size_t>(footFirst)], kGangWeapon);
        killCounted[slot] = 0;
        // Moving footFirst past the opening points keeps them out of the range from which
        // replacements are drawn. carFirst is not moved, so the opening car's point can come up
        // again.
        ++footFirst;
        ++spawnedThisStage;
    }
    CreateChaseCar(carFirst);
    // The driver and shooter take two places in the stage's creation limit. Cars made later by
    // UpdateChaseCar add nothing to it.
    spawnedThisStage += 2;
}

void cZHO_A03::KillGang() {
    // UpdateGangPeds sets this flag during a pass, and it is acted on here at the next poll,
    // before more men can be made.
    if (revengeComplete == 1) {
        ClearCallbacks();
        SetState(MVK_SCRIPT_FN(cZHO_A03::SendPlayerHome));
        return;
    }
    if (stageEngaged != 1) EngageGang();
    UpdateGangPeds();
    UpdateChaseCar();
    if (helpDone == 0) ShowGangHelp();
    if (stageCleared == 1) {
        SetState(MVK_SCRIPT_FN(cZHO_A03::FinishGangOff));
        return;
    }
    WaitFrames(15, MakeCallback(MVK_SCRIPT_FN(cZHO_A03::KillGang)));
}

void cZHO_A03::FinishGangOff() {
    // Reaching the kill target is not enough to move on: the men still up must fall too.
    // UpdateGangPeds is not called in this state, so they are neither counted nor replaced.
    if (IsStageCleared()) {
        if (revengeComplete == 1) {
            SetState(MVK_SCRIPT_FN(cZHO_A03::SendPlayerHome));
            return;
        }
        // The stages wrap round: with the five rows of the stage tables, stage 4 is followed by
        // stage 0. This also keeps the index within those tables.
        stage = (stage + 1) % kStages;
        SetState(MVK_SCRIPT_FN(cZHO_A03::SetUpStage));
        return;
    }
    EngageGang();
    WaitFrames(30, MakeCallback(MVK_SCRIPT_FN(cZHO_A03::FinishGangOff)));
}

void cZHO_A03::EngageGang() {
    const sFixedVector& point = kStagePoints[static_cast<size_t>(stage)];
    if (Length(Sub(Player().GetPosition(), point)) >= kFightRange) return;
    for (cGangPed& member : gang) {
        if (!IsUp(member.ped)) continue;
        // Taking the man out first keeps him from being entered twice, since FinishGangOff calls
        // this again at its polls while survivors remain.
        gangGroup.RemoveMember(member.ped);
        gangGroup.AddMember(member.ped);
        member.ped.SetAIFlag(14);
        member.ped.SetAIFlag(13);
    }
    gangGroup.AttackCollective(playerGroup, kGangAttackFlags);
    playerGroup.AttackCollective(gangGroup, 0);
    fightStarted = 1;
    stageEngaged = 1;
}

void cZHO_A03::CountKill() {
    ++kills;
    // Stops one short of full. UpdateGangPeds writes the full value together with revengeComplete,
    // so the bar fills when the fight is marked as won.
    if (kills <= kRevengeTarget - 1) revengeMeter.SetValue(kills);
}

// Handles the slots whose man is down: takes a body out of the group, counts the kill once, then
// refills the slot if the stage still needs men. A slot that cannot be refilled stays down, and
// killCounted keeps later polls from counting it again.
void cZHO_A03::UpdateGangPeds() {
    for (size_t slot = 0; slot < gang.size(); ++slot) {
        cGangPed& member = gang[slot];
        if (IsUp(member.ped)) continue;
        if (member.ped.IsValid()) {
            if (member.blip.IsValid()) member.blip.Clear();
            gangGroup.RemoveMember(member.ped);
        }
        if (killCounted[slot] == 0) {
            killCounted[slot] = 1;
            CountKill();
        }
        // Tested before the stage target, so when one kill meets both, the revenge ends the fight
        // and stageCleared is left alone.
        if (kills > kRevengeTarget - 1) {
            revengeMeter.SetValue(kRevengeTarget);
            revengeComplete = 1;
            continue;
        }
        if (kills >= killTarget) {
            stageCleared = 1;
            continue;
        }
        if (spawnedThisStage >= kStageCreations) continue;
        // One draw per slot and poll. A point equal to the last one used is refused, so two
        // replacements in a row do not appear on the same spot; the slot waits for the next poll.
        const int32_t index = RandomInt(footFirst, footEnd);
        if (index == lastFootPoint) continue;
        const sFixedVector& point = kFootSpawns[static_cast<size_t>(index)];
        // Nobody comes into being in view: the slot is tried again next poll.
        if (IsPointVisible(point, kFootVisibleRadius, 0)) continue;
        member.Create(point, kGangWeapon);
        // Replacements join the group at once, while the opening men join when EngageGang first
        // finds the player in range. The attack orders are repeated after the group has changed.
        gangGroup.AddMember(member.ped);
        gangGroup.AttackCollective(playerGroup, 0);
        playerGroup.AttackCollective(gangGroup, 0);
        ++spawnedThisStage;
        lastFootPoint = index;
        killCounted[slot] = 0;
    }
}

// Counts driver and shooter once each as they go down, including a man whose health was set to 0
// when the car went into the water. A new car is considered when both have been counted.
void cZHO_A03::UpdateChaseCar() {
    if (shooterCounted == 0 && !IsUp(chaseCar.shooter)) {
        if (chaseCar.shooter.IsValid() && chaseCar.shooterBlip.IsValid()) chaseCar.shooterBlip.Clear();
        chaseCar.ReleaseShooter();
        shooterCounted = 1;
        CountKill();
    }
    if (driverCounted == 0 && !IsUp(chaseCar.driver)) {
        if (chaseCar.driver.IsValid() && chaseCar.driverBlip.IsValid()) chaseCar.driverBlip.Clear();
        chaseCar.ReleaseDriver();
        driverCounted = 1;
        CountKill();
    }
    if (shooterCounted == 0 || driverCounted == 0) return;
    chaseCar.car.Reset();
    chaseCar.target.Reset();
    chaseCar.ReleaseDriver();
    chaseCar.ReleaseShooter();
    if (kills >= killTarget) return;
    const int32_t index = RandomInt(carFirst, carEnd);
    // Returning here leaves both counted flags at 1, so the next poll comes straight back to this
    // draw and may pick another point.
    if (IsPointVisible(kCarSpawns[static_cast<size_t>(index)].position, kCarVisibleRadius, 0)) return;
    shooterCounted = 0;
    driverCounted = 0;
    CreateChaseCar(index);
}

bool cZHO_A03::IsStageCleared() {
    bool anyAlive = false;
    for (cGangPed& member : gang) {
        if (member.ped.IsValid() && !member.ped.IsAlive()) {
            if (member.blip.IsValid()) member.blip.Clear();
        }
        if (IsUp(member.ped)) anyAlive = true;
    }
    // The chase crew is judged by its markers, which the death and water callbacks clear, so this
    // works although UpdateChaseCar does not run in FinishGangOff.
    return !anyAlive && !chaseCar.driverBlip.IsValid() && !chaseCar.shooterBlip.IsValid();
}

// Takes at most one step per call, with helpSteps going 0, 1, 3, 7. A message shown at frame 1000
// sets the deadline to 1150, and the next step needs a later frame than that. KillGang stops
// calling once helpDone is set.
void cZHO_A03::ShowGangHelp() {
    const int32_t now = Now();
    if ((helpSteps & 1u) == 0) {
        Objective(kTextFight);
        helpDeadline = now + kHelpFrames;
        helpSteps |= 1u;
    } else if ((helpSteps & 2u) == 0) {
        if (now <= helpDeadline) return;
        Objective(kTextMeterHelp);
        revengeMeter.CreateMeter();
        helpDeadline = now + kHelpFrames;
        helpSteps |= 2u;
    } else if ((helpSteps & 4u) == 0) {
        if (now <= helpDeadline) return;
        if (Player().HasDriveByWeapon()) {
            Objective(kTextDriveByHelp);
            helpDeadline = now + kHelpFrames;
        }
        // The step is marked done even without a drive-by weapon. The deadline is then the old
        // one, already past, so the truck message can follow at the next poll if the player is in
        // the truck.
        helpSteps |= 4u;
    } else if (now > helpDeadline && truck.IsValid() && Player().GetVehicle().Equals(truck)) {
        Objective(kTextTruckHelp);
        helpDone = 1;
    }
}

void cZHO_A03::ReleaseGang() {
    for (cGangPed& member : gang) {
        if (!member.ped.IsValid()) continue;
        // Done while the handle still names the man, since the group needs it to find him. Men on
        // foot are let go without a new order, whereas Release sends a living chase crew after the
        // player.
        gangGroup.RemoveMember(member.ped);
        if (member.blip.IsValid()) member.blip.Clear();
        member.ped.Reset();
    }
    if (chaseCar.car.IsValid()) {
        chaseCar.car.Reset();
        chaseCar.target.Reset();
    }
    if (chaseCar.driver.IsValid()) chaseCar.ReleaseDriver();
    if (chaseCar.shooter.IsValid()) chaseCar.ReleaseShooter();
}

}  // namespace zhoa03
