// KOR_B04's people: the set pieces placed after each small blast, the
// guard groups that hold the compound while the player is near them, and
// the watcher that tells the guards whether he is inside the walls.

#include "missions/kor_xin/KORB04.h"
#include "engine/core/RandomInt.h"
#include "script/runtime/MissionControlCommands.h"
#include "script/runtime/ScriptPlayer.h"
#include "script/runtime/ScriptSwitches.h"

namespace korb04 {

namespace {

const ScriptPlayer& Player() { return GetScriptPlayer(0); }
bool Up(const Entity& entity) { return entity.IsValid() && entity.IsAlive(); }
// An area that was not made, or was already cleared, counts as not holding the player.
bool PlayerIn(const Area& area) { return area.IsValid() && area.ContainsEntity(Player().GetEntity(), kFixedOne); }

// Bits 10 to 20 of the option word (21 with the guards that set it).
constexpr uint32_t kPatternBits = 0x7ffu << 10;
// Bits 10, 12, 14, 16, 17 and 18. Bits 10 and 14 are the pair ApplyInsideOrOutside sets for a
// player outside, so a ped starts in that variant.
constexpr uint32_t kPattern = 0x75400;
// The same pattern with bit 21 added.
constexpr uint32_t kBit21Pattern = 0x275400;
constexpr uint32_t kKillWord = 0x3040000;
// The kill word with bit 26 added; it goes with bit 21 of the option word, here and in
// AddSetPiecePed.
constexpr uint32_t kBit21KillWord = 0x7040000;
// Two-bit fields: the whole field is cleared before one of its bits is set, so the two are not
// left up together.
constexpr uint32_t kCoverField = Bit(4) | Bit(5);
constexpr uint32_t kRouteField = Bit(6) | Bit(7);
constexpr int32_t kMinRange = 13;
constexpr int32_t kMaxRange = 17;
constexpr int32_t kRoutePointRadius = Units(1.5);
constexpr uint8_t kInsideValue = 0;
constexpr uint8_t kOutsideValue = 100;

// --- the set pieces ---

using eRole = sSetPiecePed::eRole;

constexpr std::array<sFixedVector, 1> kPiece0Route{At(231.74, 1336.38)};
constexpr std::array<sFixedVector, 2> kPiece1RouteA{At(224.78, 1272.02), At(237.48, 1266.75)};
constexpr std::array<sFixedVector, 3> kPiece1RouteB{At(270.67, 1276.93), At(255.53, 1272.10), At(249.06, 1266.56)};
constexpr std::array<sFixedVector, 2> kPiece2Route{At(143.08, 1198.55), At(153.76, 1197.60)};

// Setup walks the whole ped array, so a row must fill all four places; an empty one would become a
// ped at the origin.
struct sSetPieceRow {
    sFixedVector triggerCentre;
    sFixedVector triggerHalf;
    std::array<sSetPiecePed, cSetPiece::kMaxPeds> peds;
};

// Indexed by set piece. The triggers are strips to be crossed: the first is x 215.31 ± 1.53, about
// 3 units wide and 14 long.
constexpr std::array<sSetPieceRow, cKoreanHQ::kSetPieces> kSetPieceRows{{
    {At(215.31, 1334.57),
     At(1.53, 7.22),
     {{{At(241.06, 1328.19), 270, 2, false, eRole::kDive, At(239.94, 1337.00), nullptr, 0},
       {At(250.52, 1329.32), 270, 0, true, eRole::kDive, At(250.19, 1336.94), nullptr, 0},
       {At(270.05, 1335.51), 270, 4, false, eRole::kRoute, {}, kPiece0Route.data(), 1},
       {At(281.53, 1287.61), 0, 0, true, eRole::kCover, At(279.08, 1287.30), nullptr, 0}}}},
    {At(243.43, 1248.35),
     At(15.30, 2.49),
     {{{At(225.08, 1261.85), 180, 1, false, eRole::kDive, At(235.99, 1261.63), nullptr, 0},
       {At(209.53, 1274.68), 0, 0, false, eRole::kRoute, {}, kPiece1RouteA.data(), 2},
       {At(282.39, 1281.50), 0, 3, false, eRole::kRoute, {}, kPiece1RouteB.data(), 3},
       {At(202.91, 1252.87), 0, 4, true, eRole::kCover, At(203.26, 1253.32), nullptr, 0}}}},
    {At(175.94, 1195.52),
     At(2.11, 14.92),
     {{{At(160.03, 1185.27), 90, 1, false, eRole::kCover, At(161.34, 1189.65), nullptr, 0},
       {At(145.62, 1214.90), 180, 0, true, eRole::kCover, At(146.51, 1208.74), nullptr, 0},
       {At(142.60, 1213.39), 180, 0, false, eRole::kRoute, {}, kPiece2Route.data(), 2},
       {At(156.56, 1266.87), 0, 2, true, eRole::kCover, At(150.93, 1262.59), nullptr, 0}}}},
}};

// --- the guard groups ---

struct sPatrol {
    // Points and pauses are parallel arrays with count entries each. The counts are written by
    // hand below and must follow the arrays. A patrol that does not loop is set to turn back at
    // its end.
    const sFixedVector* points;
    const int32_t* pauses;
    int32_t count;
    bool loop;
};

constexpr std::array<sFixedVector, 4> kPatrolAPoints{At(147.37, 1327.23), At(154.97, 1331.07), At(166.38, 1328.98),
                                                     At(171.92, 1313.50)};
constexpr std::array<int32_t, 4> kPatrolAPauses{50, 0, 0, 50};
constexpr std::array<sFixedVector, 2> kPatrolBPoints{At(232.98, 1219.10), At(250.26, 1238.30)};
constexpr std::array<int32_t, 2> kPatrolBPauses{40, 55};
constexpr std::array<sFixedVector, 2> kPatrolCPoints{At(196.24, 1200.48), At(170.89, 1199.72)};
constexpr std::array<int32_t, 2> kPatrolCPauses{45, 45};
constexpr std::array<sFixedVector, 3> kPatrolDPoints{At(258.32, 1318.97), At(277.72, 1324.79), At(244.32, 1334.82)};
constexpr std::array<int32_t, 3> kPatrolDPauses{80, 55, 60};
constexpr std::array<sFixedVector, 2> kPatrolEPoints{At(243.96, 1308.99), At(278.39, 1308.43)};
constexpr std::array<int32_t, 2> kPatrolEPauses{10, 10};

constexpr sPatrol kPatrolA{kPatrolAPoints.data(), kPatrolAPauses.data(), 4, false};
constexpr sPatrol kPatrolB{kPatrolBPoints.data(), kPatrolBPauses.data(), 2, false};
constexpr sPatrol kPatrolC{kPatrolCPoints.data(), kPatrolCPauses.data(), 2, false};
constexpr sPatrol kPatrolD{kPatrolDPoints.data(), kPatrolDPauses.data(), 3, true};
constexpr sPatrol kPatrolE{kPatrolEPoints.data(), kPatrolEPauses.data(), 2, false};

// One guard's post. A null patrol means he stays there, and only then does idle choose how he
// stands. The cover point is read only with hasCover.
struct sGuardRow {
    sFixedVector point;
    int32_t heading;
    int32_t weaponSet;
    bool flag80;
    bool idle;
    bool bit21;
    const sPatrol* patrol;
    bool hasCover;
    sFixedVector cover;
};

// One group's areas and guards. The react box lies within the activation box in all six rows, and
// the group's states count on that: on leaving the react box the player is still checked against
// the larger one.
struct sGroupRow {
    sFixedVector activationCentre;
    sFixedVector activationHalf;
    sFixedVector reactCentre;
    sFixedVector reactHalf;
    // Its watcher is armed at the set-up; the others wait for the blasts.
    bool armedAtSetup;
    // Guards past this count are empty fillers that Setup does not read.
    int32_t count;
    std::array<sGuardRow, cEnemy_Guarding_Group::kMaxGuards> guards;
};

constexpr sGuardRow Guard(sFixedVector point, int32_t heading, int32_t set, bool f80, bool idle, bool bit21 = false,
                          const sPatrol* patrol = nullptr) {
    return {point, heading, set, f80, idle, bit21, patrol, false, {}};
}
// A guard with a cover point; this form gives him no patrol.
constexpr sGuardRow CoverGuard(sFixedVector point, int32_t heading, int32_t set, bool f80, bool idle, bool bit21,
                               sFixedVector cover) {
    return {point, heading, set, f80, idle, bit21, nullptr, true, cover};
}

// Shared by groups 3 and 5, which also use the same four posts and headings and differ in weapon
// sets and flag80. Neither is armed at the set-up, so they do not both appear there from the
// start.
constexpr sFixedVector kCentreActivation = At(206.67, 1257.55);
constexpr sFixedVector kCentreActivationHalf = At(68.39, 30.49);
constexpr sFixedVector kCentreReact = At(213.37, 1268.22);
constexpr sFixedVector kCentreReactHalf = At(39.33, 16.28);

constexpr std::array<sGroupRow, cKoreanHQ::kGroups> kGroupRows{{
    {At(157.54, 1320.90),
     At(58.03, 65.14),
     At(160.79, 1315.26),
     At(20.58, 23.85),
     true,
     4,
     {Guard(At(174.91, 1335.44), 255, 2, false, false), Guard(At(156.40, 1321.40), 210, 1, true, true),
      Guard(At(153.87, 1318.24), 30, 0, false, true), Guard(At(152.31, 1334.25), 0, 3, true, false, false, &kPatrolA),
      {}}},
    {At(249.22, 1234.93),
     At(63.46, 54.59),
     At(243.73, 1230.95),
     At(17.81, 28.97),
     true,
     3,
     {Guard(At(240.48, 1236.13), 0, 1, false, false, true, &kPatrolB),
      CoverGuard(At(248.67, 1226.48), 345, 3, true, true, true, At(255.24, 1234.53)),
      CoverGuard(At(247.24, 1230.67), 165, 4, false, true, true, At(254.18, 1207.92)), {}, {}}},
    {At(200.13, 1200.30),
     At(59.24, 20.71),
     At(196.75, 1197.02),
     At(32.26, 16.09),
     true,
     4,
     {Guard(At(180.67, 1198.84), 0, 0, false, false, false, &kPatrolC),
      Guard(At(189.10, 1204.98), 180, 0, false, false),
      Guard(At(193.38, 1193.13), 15, 1, true, true),
      CoverGuard(At(194.84, 1197.69), 195, 4, true, true, false, At(211.07, 1201.13)), {}}},
    {kCentreActivation,
     kCentreActivationHalf,
     kCentreReact,
     kCentreReactHalf,
     false,
     4,
     {Guard(At(207.76, 1274.98), 265, 3, false, false), Guard(At(216.69, 1260.67), 45, 0, true, false),
      Guard(At(204.05, 1265.60), 250, 4, false, false), Guard(At(220.91, 1272.19), 100, 0, true, false), {}}},
    {At(280.10, 1332.96),
     At(85.94, 55.03),
     At(256.54, 1321.94),
     At(26.19, 17.20),
     true,
     4,
     {Guard(At(264.82, 1326.87), 195, 3, true, false, false, &kPatrolD),
      Guard(At(280.11, 1318.96), 245, 1, false, false),
      CoverGuard(At(249.53, 1328.43), 165, 0, true, false, false, At(288.67, 1331.58)),
      Guard(At(245.75, 1314.67), 0, 3, true, false, false, &kPatrolE), {}}},
    {kCentreActivation,
     kCentreActivationHalf,
     kCentreReact,
     kCentreReactHalf,
     false,
     4,
     {Guard(At(207.76, 1274.98), 265, 4, true, false), Guard(At(216.69, 1260.67), 45, 1, false, false),
      Guard(At(204.05, 1265.60), 250, 2, true, false), Guard(At(220.91, 1272.19), 100, 4, false, false), {}}},
}};

}  // namespace

// Set 2, for example, gives weapon 6, skill 35, burst 45 and accuracy 40. The table's spread goes
// into weaponSkill, and the ammunition is -1 for each set.
void ApplyWeaponSet(cCombatPed& combat, int32_t set) {
    if (set < 0 || set >= static_cast<int32_t>(kWeaponSets.size())) return;
    const sWeaponSet& weapons = kWeaponSets[static_cast<size_t>(set)];
    combat.weaponType = weapons.weapon;
    combat.weaponAmmo = -1;
    combat.weaponSkill = weapons.spread;
    combat.burstLength = weapons.burst;
    combat.accuracy = weapons.accuracy;
}

// Swaps two pairs of bits and leaves the rest. With the player inside, the pattern 0x75400 loses
// bits 10 and 14 and gains 11 and 15, which makes 0x79800. The flag is read at the moment of the
// call, so the callers apply it again whenever a guard's orders change.
void ApplyInsideOrOutside(cCombatPed& combat) {
    if (IsPlayerInsideCompound()) {
        combat.flags = (combat.flags | Bit(11) | Bit(15)) & ~(Bit(10) | Bit(14));
    } else {
        combat.flags = (combat.flags | Bit(10) | Bit(14)) & ~(Bit(11) | Bit(15));
    }
}

// --- a set piece ---------------------------------------------------------------------

bool cSetPiece::AddSetPiecePed(const sFixedVector& point, int32_t heading, int32_t weaponSet, bool flag80) {
    // A full set piece refuses the ped and stays as it was.
    if (pedCount >= kMaxPeds) return false;
    cCombatPed& combat = peds[static_cast<size_t>(pedCount)];
    combat.spawnPos = point;
    combat.spawnHeading = heading;
    combat.pedType = kGuardModel;
    ApplyWeaponSet(combat, weaponSet);
    combat.minRange = kMinRange;
    combat.maxRange = kMaxRange;
    combat.route = nullptr;
    // Bits 10 to 20 are replaced as a block. Bit 21 lies outside the mask, so one already up
    // survives and adds bit 26 to the kill word below.
    uint32_t flags = (combat.flags & ~kPatternBits) | kPattern;
    flags &= ~(Bit(8) | Bit(9));
    if (flag80) flags |= Bit(8);
    flags &= ~Bit(20);
    combat.flags = flags;
    combat.killWord = kKillWord | ((flags & Bit(21)) != 0 ? Bit(26) : 0u);
    combat.divePending = 0;
    combat.routeRun = 1;
    combat.active = 1;
    ++pedCount;
    return true;
}

void cSetPiece::Setup(int32_t index, cCoverManager& cover) {
    const sSetPieceRow& row = kSetPieceRows[static_cast<size_t>(index)];
    trigger.SetCentreSize(row.triggerCentre, row.triggerHalf);
    pedCount = 0;
    for (const sSetPiecePed& ped : row.peds) {
        // Taken before the call, which raises pedCount; afterwards n is the index of the ped just
        // added.
        const auto n = static_cast<size_t>(pedCount);
        if (!AddSetPiecePed(ped.point, ped.heading, ped.weaponSet, ped.flag80)) break;
        cCombatPed& combat = peds[n];
        switch (ped.role) {
            case eRole::kDive:
                // Begin looks for this bit to send the ped into his dive.
                combat.flags |= Bit(0);
                combat.diveTarget = ped.target;
                break;
            case eRole::kRoute: {
                cRoute& route = routes[n];
                route.points = ped.routePoints;
                route.pointCount = ped.routeCount;
                route.waitTable = nullptr;
                route.waitAtPoints = 0;
                route.running = 1;
                // The combat ped keeps a pointer into this set piece's own routes, so the set
                // piece must stay in place as long as its peds do.
                combat.route = &route;
                combat.flags = (combat.flags & ~kRouteField) | Bit(6);
                break;
            }
            case eRole::kCover:
                combat.coverManager = &cover;
                combat.coverPos = ped.target;
                // Set pieces take bit 4 of the cover field, where the group guards take bit 5.
                combat.flags = (combat.flags & ~kCoverField) | Bit(4);
                break;
        }
    }
}

// Puts the peds into the world and then watches the trigger; they get their orders from Begin when
// the player enters it.
void cSetPiece::Spawn() {
    for (int32_t i = 0; i < pedCount; ++i) {
        cCombatPed& combat = peds[static_cast<size_t>(i)];
        // A ped the pool refuses is left out; the rest still come.
        if (!combat.Create(Player(), sCallbackHandle{}, true, false, false)) continue;
        combat.ped.SetDamagedBy(1);
    }
    if (trigger.IsValid()) Player().OnEnterArea(trigger, MakeCallback(MVK_SCRIPT_FN(cSetPiece::Set_Begin)));
}

void cSetPiece::Set_Begin() { SetState(MVK_SCRIPT_FN(cSetPiece::Begin)); }

void cSetPiece::Begin() {
    // The trigger works once.
    trigger.Clear();
    for (int32_t i = 0; i < pedCount; ++i) {
        cCombatPed& combat = peds[static_cast<size_t>(i)];
        // Leaves out the peds that Create refused and those whose handle no longer holds.
        if (!combat.ped.IsValid()) continue;
        if ((combat.flags & Bit(3)) == 0) combat.SetState(MVK_SCRIPT_FN(cCombatPed::ReactToDamage));
        // Comes after ReactToDamage so that a ped with bit 0 is left in the dive state.
        if ((combat.flags & Bit(0)) != 0) combat.SetState(MVK_SCRIPT_FN(cCombatPed::MakeDive));
    }
}

// --- a guard -------------------------------------------------------------------------

void cEnemy_Guard::OnEnterState() {
    // The death handle is renewed on entering a state, but not for a guard already counted as
    // dead.
    if (dead == 0) combat.onDeath = MakeCallback(MVK_SCRIPT_FN(cEnemy_Guard::Dead));
}

bool cEnemy_Guard::Spawn(cEnemy_Guarding_Group& owner) {
    // A dead guard stays dead when his group comes back, so only the survivors return.
    if (dead != 0 || spawned != 0) return false;
    // Marked before the ped is made: a guard the pool refuses is not tried again until Remove
    // takes the mark down.
    spawned = 1;
    group = &owner;
    // The orders a removal cleared come back as the set-up wrote them.
    combat.flags = setupFlags;
    combat.flags &= ~(Bit(8) | Bit(9) | Bit(20));
    if (flag80 != 0) combat.flags |= Bit(8);
    combat.coverManager = coverManager;
    combat.coverPos = coverPoint;
    combat.flags = (combat.flags & ~(Bit(4) | Bit(5))) | Bit(5);
    // The patrol is run by the guard's own route process, started in InitialBehaviour, and not by
    // the combat ped.
    combat.route = nullptr;
    if (!combat.Create(Player(), MakeCallback(MVK_SCRIPT_FN(cEnemy_Guard::ShotFromOutside)), true, false, true)) {
        return false;
    }
    combat.ped.SetDamagedBy(1);
    SetState(MVK_SCRIPT_FN(cEnemy_Guard::InitialBehaviour));
    return true;
}

// Works for living, dead and unspawned guards alike. The callbacks, the patrol and the orders go
// before the ped, so nothing is still steering him when he is deleted or let go. The dead mark is
// kept, while the spawned mark goes down so that a survivor can be made again.
void cEnemy_Guard::Remove(bool keep) {
    ClearCallbacks();
    if (routeInUse != 0) route.End();
    route.ped.Reset();
    combat.ClearCallbacks();
    combat.ClearOrders();
    if (combat.ped.IsValid()) {
        if (keep) {
            // Only the handle is dropped; the ped himself stays in the world.
            combat.ped.Reset();
        } else {
            combat.ped.Delete(0);
        }
    }
    spawned = 0;
    group = nullptr;
}

void cEnemy_Guard::Dead() {
    ClearCallbacks();
    dead = 1;
    // The group is copied and cleared before the report. The last death makes the group
    // deactivate, which calls Remove on this same guard, and a cleared group also keeps one death
    // from being counted twice.
    cEnemy_Guarding_Group* owner = group;
    group = nullptr;
    if (owner != nullptr) owner->GuardDied();
}

void cEnemy_Guard::Set_InitialBehaviour() { SetState(MVK_SCRIPT_FN(cEnemy_Guard::InitialBehaviour)); }

void cEnemy_Guard::InitialBehaviour() {
    // Reached again when the first dive ends: the guard then skips his post and turns on the
    // player, in the way that fits which side of the walls he is on.
    if (dived != 0) {
        if (IsPlayerInsideCompound()) {
            SetState(MVK_SCRIPT_FN(cEnemy_Guard::React));
        } else {
            SetState(MVK_SCRIPT_FN(cEnemy_Guard::ShotFromOutside));
        }
        return;
    }
    const Ped& ped = combat.ped;
    if (!Up(ped)) return;
    combat.onReaction = MakeCallback(MVK_SCRIPT_FN(cEnemy_Guard::ShotFromOutside));
    const sCallbackHandle dive = MakeCallback(MVK_SCRIPT_FN(cEnemy_Guard::InitialDive));
    // Both alarms lead to the same dive, which in turn leads back to this state with dived set.
    ped.OnThreatened(dive);
    ped.OnOutOfRange(dive);
    if (routeInUse != 0) {
        route.onFoot = 1;
        route.ped.Reset();
        route.ped = ped;
        route.arrivalRadius = kRoutePointRadius;
        route.currentPoint = 0;
        // A patrol starts again at its first point but keeps a direction it already has.
        if (route.direction == 0) route.direction = 1;
        route.ended = 0;
        route.giveOrders = 1;
        route.running = 1;
        route.run = 0;
        route.SetState(MVK_SCRIPT_FN(cRoute::Update));
    } else if (idleKind != 0) {
        ped.StandStill(true);
    } else {
        ped.SetIdle(0, false);
    }
}

void cEnemy_Guard::InitialDive() {
    const Ped& ped = combat.ped;
    if (!Up(ped)) return;
    const sShortVector side = ped.GetSideVector();
    const int32_t sign = RandomInt(0, 2) != 0 ? 1 : -1;
    // The dive goes along the ped's side vector, to one side or the other by the random sign: with
    // a draw of 0 all three components are negated.
    ped.Dive({sign * side.x, sign * side.y, sign * side.z}, 0, Entity());
    ped.OnDiveFinished(MakeCallback(MVK_SCRIPT_FN(cEnemy_Guard::Set_InitialBehaviour)));
    // Set only when a dive was really ordered; InitialBehaviour uses it to tell the return from
    // the dive from the first entry.
    dived = 1;
}

// Sends a guard to attack from where he is. One who already reacts inside the react box is left to
// it.
void cEnemy_Guard::ShotFromOutside() {
    if (reacting != 0) return;
    combat.flags &= ~(Bit(14) | Bit(15));
    ApplyInsideOrOutside(combat);
    // Bit 3 goes up with the attack order and keeps React and the set pieces from asking for
    // ReactToDamage. For the pattern alone, with the player outside, the result is 0x75400 with
    // bits 3 and 19, or 0xf5408.
    combat.flags |= Bit(3) | Bit(19);
    combat.SetState(MVK_SCRIPT_FN(cCombatPed::Set_AttackPlayer));
}

// The group calls this when the player enters the react box. The patrol or the current tasks end
// first, so that old orders do not compete with the reaction.
void cEnemy_Guard::React() {
    reacting = 1;
    if (routeInUse != 0) {
        route.End();
    } else if (Up(combat.ped)) {
        combat.ped.AbortTasks();
    }
    combat.flags &= ~Bit(19);
    ApplyInsideOrOutside(combat);
    if ((combat.flags & Bit(3)) == 0) combat.SetState(MVK_SCRIPT_FN(cCombatPed::ReactToDamage));
}

// --- a guard group -------------------------------------------------------------------

void cEnemy_Guarding_Group::Setup(int32_t index, cCoverManager& cover) {
    const sGroupRow& row = kGroupRows[static_cast<size_t>(index)];
    activation.SetCentreSize(row.activationCentre, row.activationHalf);
    react.SetCentreSize(row.reactCentre, row.reactHalf);
    guardCount = 0;
    deadCount = 0;
    deactivated = 0;
    // Bounded by the row's count and by the array, so a count set too high cannot run past the
    // guards.
    for (int32_t i = 0; i < row.count && i < kMaxGuards; ++i) {
        const sGuardRow& spec = row.guards[static_cast<size_t>(i)];
        cEnemy_Guard& guard = guards[static_cast<size_t>(i)];
        cCombatPed& combat = guard.combat;
        const bool first = i == 0;
        combat.pedType = kGuardModel;
        combat.spawnPos = spec.point;
        combat.spawnHeading = spec.heading;
        ApplyWeaponSet(combat, spec.weaponSet);
        combat.minRange = kMinRange;
        combat.maxRange = kMaxRange;
        combat.route = nullptr;
        combat.active = 1;
        // Bit 21 is cleared along with the pattern bits, so the row alone decides it.
        combat.flags = (combat.flags & ~(kPatternBits | Bit(21))) | (spec.bit21 ? kBit21Pattern : kPattern);
        combat.killWord = spec.bit21 ? kBit21KillWord : kKillWord;
        // The first of a group goes for the player as soon as it is made.
        combat.divePending = first ? 1 : 0;
        combat.routeRun = first ? 0 : 1;
        // Spawn starts from this copy each time. Bit 8 is not in it by way of flag80, which is
        // stored apart and applied at the spawn.
        guard.setupFlags = combat.flags;
        guard.flag80 = spec.flag80 ? 1 : 0;
        guard.idleKind = spec.idle ? 1 : 0;
        guard.coverManager = spec.hasCover ? &cover : nullptr;
        guard.coverPoint = spec.hasCover ? spec.cover : sFixedVector{};
        guard.routeInUse = spec.patrol != nullptr ? 1 : 0;
        if (spec.patrol != nullptr) {
            cRoute& route = guard.route;
            route.points = spec.patrol->points;
            route.pointCount = spec.patrol->count;
            route.waitTable = spec.patrol->pauses;
            route.waitAtPoints = 1;
            route.lookAround = 1;
            // Loop and turnBack are opposites, so a patrol has just one way to go on from its last
            // point.
            route.loop = spec.patrol->loop ? 1 : 0;
            route.turnBack = spec.patrol->loop ? 0 : 1;
        }
        ++guardCount;
    }
    // Must come last: with the player already in the box it goes to Create, which needs the guards
    // filled in.
    if (row.armedAtSetup) ArmActivation();
}

void cEnemy_Guarding_Group::ArmActivation() {
    // Deactivate clears both areas, so a finished group that gets here is not armed again.
    if (!activation.IsValid() || !react.IsValid()) return;
    // A player already in the box is served now instead of waiting for him to enter it.
    if (PlayerIn(activation)) {
        SetState(MVK_SCRIPT_FN(cEnemy_Guarding_Group::Create));
        return;
    }
    Player().OnEnterArea(activation, MakeCallback(MVK_SCRIPT_FN(cEnemy_Guarding_Group::Set_Create)));
}

// Deaths add up over removals. If two of four guards die and the player leaves and returns, the
// other two come back with deadCount at 2, and their deaths bring it to 4 and switch the group
// off.
void cEnemy_Guarding_Group::GuardDied() {
    ++deadCount;
    if (deadCount >= guardCount) SetState(MVK_SCRIPT_FN(cEnemy_Guarding_Group::Deactivate));
}

// Looks at where the player is before it sets a watch, as he may have moved since the state was
// entered. In group 3 at y 1260, x 160 is within the activation box (138.28 to 275.06) but short
// of the react box (from 174.04), so both watches are set; at x 200 the group reacts, and at x 100
// it is removed.
void cEnemy_Guarding_Group::Watch() {
    if (!PlayerIn(activation)) {
        SetState(MVK_SCRIPT_FN(cEnemy_Guarding_Group::Remove));
        return;
    }
    Player().OnLeaveArea(activation, MakeCallback(MVK_SCRIPT_FN(cEnemy_Guarding_Group::Set_Remove)));
    if (PlayerIn(react)) {
        SetState(MVK_SCRIPT_FN(cEnemy_Guarding_Group::React));
        return;
    }
    Player().OnEnterArea(react, MakeCallback(MVK_SCRIPT_FN(cEnemy_Guarding_Group::Set_React)));
}

void cEnemy_Guarding_Group::Set_Create() { SetState(MVK_SCRIPT_FN(cEnemy_Guarding_Group::Create)); }

void cEnemy_Guarding_Group::Create() {
    // The results are ignored: dead guards and refused peds are passed over and the others still
    // come.
    for (int32_t i = 0; i < guardCount; ++i) guards[static_cast<size_t>(i)].Spawn(*this);
    Watch();
}

void cEnemy_Guarding_Group::Set_Remove() { SetState(MVK_SCRIPT_FN(cEnemy_Guarding_Group::Remove)); }

// Dead guards are removed too, bodies included. Arming again closes the circle, so the group
// returns with its survivors when the player does.
void cEnemy_Guarding_Group::Remove() {
    for (int32_t i = 0; i < guardCount; ++i) guards[static_cast<size_t>(i)].Remove(false);
    ArmActivation();
}

void cEnemy_Guarding_Group::Set_React() { SetState(MVK_SCRIPT_FN(cEnemy_Guarding_Group::React)); }

void cEnemy_Guarding_Group::React() {
    for (int32_t i = 0; i < guardCount; ++i) guards[static_cast<size_t>(i)].React();
    if (PlayerIn(react)) {
        // Only the react box is watched here. Leaving it leads to Stationary, whose Watch checks
        // the activation box again.
        Player().OnLeaveArea(react, MakeCallback(MVK_SCRIPT_FN(cEnemy_Guarding_Group::Set_Stationary)));
        return;
    }
    SetState(MVK_SCRIPT_FN(cEnemy_Guarding_Group::Stationary));
}

void cEnemy_Guarding_Group::Set_Stationary() { SetState(MVK_SCRIPT_FN(cEnemy_Guarding_Group::Stationary)); }

// The player has left the react box: the guards present are told to attack, and the group goes
// back to watching both boxes.
void cEnemy_Guarding_Group::Stationary() {
    for (int32_t i = 0; i < guardCount; ++i) {
        cEnemy_Guard& guard = guards[static_cast<size_t>(i)];
        if (guard.spawned == 0 || guard.dead != 0) continue;
        cCombatPed& combat = guard.combat;
        // Clears both inside and outside pairs and the attack bits, so the words set next do not
        // mix with those of an earlier order.
        combat.flags &= ~(Bit(3) | Bit(10) | Bit(11) | Bit(14) | Bit(15) | Bit(19));
        ApplyInsideOrOutside(combat);
        combat.flags |= Bit(3) | Bit(19);
        combat.SetState(MVK_SCRIPT_FN(cCombatPed::Set_AttackPlayer));
    }
    Watch();
}

// The end of a group whose guards are all dead. Remove gets true, so the bodies stay where they
// fell, and without its areas the group cannot be armed again.
void cEnemy_Guarding_Group::Deactivate() {
    ClearCallbacks();
    deactivated = 1;
    for (int32_t i = 0; i < guardCount; ++i) guards[static_cast<size_t>(i)].Remove(true);
    activation.Clear();
    react.Clear();
}

// --- the compound watcher ------------------------------------------------------------

void cInsideCompound::MakeArea() {
    // Makes the area only when there is none, so the states can call it freely and a start after
    // Stop gets a new one.
    if (!compound.IsValid()) compound.SetCentreSize(kCompoundCentre, kCompoundHalf);
}

// Picks the first state from where the player stands now, so the flag is right before he crosses a
// wall. The box runs from y 1180.02 to 1340.10, which leaves the escape area, ending at y 1177.76,
// outside it.
void cInsideCompound::Start() {
    MakeArea();
    if (PlayerIn(compound)) {
        SetState(MVK_SCRIPT_FN(cInsideCompound::AmInside));
    } else {
        SetState(MVK_SCRIPT_FN(cInsideCompound::AmOutside));
    }
}

// Writes the bytes and the flag before it watches for the way out. Guards read the flag when their
// orders change, so those already fighting are not switched over from here.
void cInsideCompound::AmInside() {
    SetPlayerByteE(0, kInsideValue);
    SetPlayerByteF(0, kInsideValue);
    SetPlayerInsideCompound(true);
    MakeArea();
    Player().OnLeaveArea(compound, MakeCallback(MVK_SCRIPT_FN(cInsideCompound::Set_AmOutside)));
}

void cInsideCompound::Set_AmOutside() { SetState(MVK_SCRIPT_FN(cInsideCompound::AmOutside)); }

void cInsideCompound::AmOutside() {
    SetPlayerByteE(0, kOutsideValue);
    SetPlayerByteF(0, kOutsideValue);
    SetPlayerInsideCompound(false);
    MakeArea();
    Player().OnEnterArea(compound, MakeCallback(MVK_SCRIPT_FN(cInsideCompound::AmInside)));
}

// The flag and the two bytes keep their last values; the main process frees the bytes itself right
// after this call.
void cInsideCompound::Stop() {
    ClearCallbacks();
    if (compound.IsValid()) compound.Clear();
}

}  // namespace korb04
