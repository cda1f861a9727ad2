#include "missions/hes/hesc01parts.h"

#include <algorithm>

#include "engine/core/Game.h"
#include "engine/core/RandomInt.h"
#include "missions/hes/hesc01.h"
#include "missions/hes/hesc01handles.h"
#include "platform/base/EnginePlatform.h"
#include "script/runtime/EntityCreation.h"
#include "script/runtime/HudLeftEdge.h"
#include "script/runtime/LocationSearches.h"
#include "script/runtime/MarkerCommands.h"
#include "script/runtime/MissionFrame.h"
#include "script/runtime/ScriptPlayer.h"
#include "script/runtime/WorldProbes.h"

namespace hesc01 {

namespace {

constexpr int32_t kFirstPlayer = 0;
constexpr int32_t kTolerance = 4096;
constexpr int32_t kBarY = 200;
constexpr int32_t kBarColour = 13;
constexpr int32_t kBarStyle = 12;
constexpr int32_t kBarMaximum = 127;
constexpr int32_t kMarkerKind = 4;
constexpr int32_t kMarkerColour = 9;
// Vedezo's aim spread (10 degrees) and the shoot-out Vevar's maximum speed
// index (a sprint).
constexpr int32_t kVedezoAimSpread = 1820;
constexpr int32_t kVevarGait = 3;

const ScriptPlayer& Player() { return GetScriptPlayer(kFirstPlayer); }

bool Inside(const Area& area, const Entity& entity) { return area.ContainsEntity(entity.GetEntity(), kTolerance); }

}  // namespace

// --- Vedezo -------------------------------------------------------------------------

const std::array<cVedezo::sNode, cVedezo::kNodes> cVedezo::kRoute{{
    {{-1894809, 1546158, 10240}, 0},
    {{-1892802, 1611735, 10240}, 1},
    {{-1893539, 1782415, 10240}, 0},
    {{-1792327, 1781800, 10240}, 0},
    {{-1792000, 1894277, 10240}, 2},
    {{-1792409, 2024448, 10240}, 3},
    {{-1874575, 2028257, 10240}, 0},
    {{-1874247, 2314117, 10240}, 4},
    {{-1836441, 2634219, 12288}, 5},
    {{-1792000, 2650644, 0}, 6},
    {{-1736253, 2604728, 0}, 0},
    {{-1595924, 2593382, 0}, 7},
    {{-1580482, 2521210, 0}, 0},
    {{-1546240, 2294497, 0}, 0},
    {{-1429708, 1992581, 0}, 0},
    {{-1394032, 1992130, 0}, 0},
    {{-1393500, 2098339, -30720}, 8},
}};

void cVedezo::Create(const Collective& group) {
    vedezo.Assign(creation::CreatePed(kVedezoPedType, kVedezoVariant, kFirstPlayer));
    vedezo.SetPosition(kRoute[0].point);
    vedezo.TurnToFacePoint(kRoute[1].point);
    vedezo.SetAltAnimations(true);
    vedezo.SetCashDrop(0);
    vedezo.GiveWeapon(kVedezoWeapon, 6, false);
    vedezo.SetWeaponSkill(kVedezoAimSpread);
    vedezo.SetAccuracy(25);
    vedezo.SetBurstLength(1);
    vedezo.SetDamagedBy(1);
    vedezo.ClearEnemies();
    vedezo.SetFlagBit17(false);
    vedezo.SetAnimOffset(0);
    vedezo.SetProofs(true, true, true, true, true, true, true, true, false);
    vedezo.SetTargetable(false);
    if (group.IsValid() && vedezo.IsValid()) Collective(group).AddMember(vedezo);
    ClearIfValid(marker);
    if (vedezo.IsValid()) {
        marker = CreateMarkerOnEntity(vedezo, kMarkerKind, 1);
        ConfigureMarker(marker, kMarkerColour, 0, 4096, 0);
    }
    lurkerRow = 0;
    routeIndex = 0;
    currentAction = 0;
    targetAction = 0;
    advancing = 0;
    SetState(MVK_SCRIPT_FN(cVedezo::ADVANCE));
}

void cVedezo::CreateHealthBar() {
    healthBar.Create(MissionHudLeftX(), kBarY, kBarColour, kBarStyle, kBarMaximum, kTextVedezoBar);
    healthBar.SetValue(kBarMaximum, false);
}

bool cVedezo::TakeDamage(int32_t amount) {
    if (!vedezo.IsValid()) return false;
    const int32_t health = vedezo.GetHealth() - amount;
    if (health <= 0) {
        vedezo.SetHealth(0);
        healthBar.SetValue(0, true);
        return false;
    }
    vedezo.SetHealth(health);
    healthBar.SetValue(health, true);
    return true;
}

void cVedezo::OnEnterState() {
    if (!IsAlive(vedezo)) return;
    vedezo.OnDeath(MakeCallback(MVK_SCRIPT_FN(cVedezo::GLOBAL_Dead)));
    vedezo.OnOutOfAmmo(MakeCallback(MVK_SCRIPT_FN(cVedezo::GLOBAL_OutOfAmmo)));
    vedezo.OnDamaged(MakeCallback(MVK_SCRIPT_FN(cVedezo::GLOBAL_Damaged)));
}

void cVedezo::GLOBAL_Damaged() { healthBar.SetValue(vedezo.GetHealth(), true); }

void cVedezo::GLOBAL_OutOfAmmo() { vedezo.GiveWeapon(kVedezoWeapon, 6, false); }

void cVedezo::GLOBAL_Dead() {
    healthBar.Destroy();
    SetState(MVK_SCRIPT_FN(cVedezo::INVALID));
    deadCallback.Fire();
}

void cVedezo::INVALID() {
    ClearCallbacks();
    if (vedezo.IsValid()) LeaveGroup(vedezo);
    ClearIfValid(marker);
    if (nodeArea.IsValid()) nodeArea.Release();
    if (!vedezo.IsValid()) return;
    if (deleteFlag != 0) {
        vedezo.Delete(0);
    } else {
        vedezo.Reset();
    }
}

void cVedezo::ADVANCE() {
    advancing = 1;
    // The last node holds him: the index never passes it.
    routeIndex = std::min(routeIndex + 1, kLastNode);
    const sFixedVector& node = kRoute[static_cast<size_t>(routeIndex)].point;
    nodeArea.SetCentreRadius3D(node, kNodeRadius);
    vedezo.GoToOnFoot(node, kRunFlags);
    vedezo.OnEnterArea(nodeArea, MakeCallback(MVK_SCRIPT_FN(cVedezo::ADVANCE_AtDest)));
    SetCleanupHandle(MakeCallback(MVK_SCRIPT_FN(cVedezo::ADVANCE_CleanUp)));
    WaitFrames(kTimeOutFrames, MakeCallback(MVK_SCRIPT_FN(cVedezo::ADVANCE_TimeOut)));
    if (Inside(nodeArea, vedezo)) ArriveAt(routeIndex);
}

void cVedezo::ADVANCE_AtDest() { ArriveAt(routeIndex); }

void cVedezo::ArriveAt(int32_t node) {
    const bool walkOn = node < 16 && (kWalkOnMask & (1u << node)) != 0;
    // At the last node he stays: nothing lies past it.
    if (walkOn && node < kLastNode) {
        SetState(MVK_SCRIPT_FN(cVedezo::ADVANCE));
        return;
    }
    const int32_t action = kRoute[static_cast<size_t>(node)].action;
    if (targetAction != 0 && action < targetAction && node < kLastNode) {
        SetState(MVK_SCRIPT_FN(cVedezo::ADVANCE));
        return;
    }
    currentAction = action;
    targetAction = 0;
    switch (action) {
        case 1: SetState(MVK_SCRIPT_FN(cVedezo::TAKECOVER)); break;
        case 2: SetState(MVK_SCRIPT_FN(cVedezo::WATCHROCKETMAN)); break;
        case 3: SetState(MVK_SCRIPT_FN(cVedezo::SHOOTROCKETMAN)); break;
        case 4: SetState(MVK_SCRIPT_FN(cVedezo::LURKERGO)); break;
        case 5: SetState(MVK_SCRIPT_FN(cVedezo::CONTROLROOM)); break;
        // 6 to 8: he stands at the node until the flow sends him on.
        default: break;
    }
}

void cVedezo::ADVANCE_TimeOut() {
    const sFixedVector node = nodeArea.GetCentre();
    if (vedezo.IsOnScreen() || IsPointVisible(node, kUnstickRadius, kFirstPlayer)) {
        WaitFrames(kRetryFrames, MakeCallback(MVK_SCRIPT_FN(cVedezo::ADVANCE_TimeOut)));
        return;
    }
    vedezo.SetIdle(0, false);
    vedezo.SetPosition(node, 1);
    ArriveAt(routeIndex);
}

void cVedezo::ADVANCE_CleanUp() { advancing = 0; }

void cVedezo::TAKECOVER() {
    cHES_C01* main = MainProcess();
    bool pinned = false;
    if (main != nullptr) {
        for (size_t i : {size_t{1}, size_t{7}}) {
            cGrunt& grunt = main->grunts[i];
            if (!grunt.ped.IsValid() || grunt.engaged != 0) continue;
            grunt.ped.KillTarget(vedezo, kKillFlags);
            grunt.SetState(MVK_SCRIPT_FN(cGrunt::ATTACKVEDEZO));
            vedezo.KillTarget(grunt.ped, kKillFlags);
            pinned = true;
        }
    }
    if (!pinned) {
        SetState(MVK_SCRIPT_FN(cVedezo::ADVANCE));
        return;
    }
    SubscribeEvent(main->gruntAlarm, MakeCallback(MVK_SCRIPT_FN(cVedezo::TAKECOVER_CheckAttacker)));
    WaitFrames(kCoverBleedFrames, MakeCallback(MVK_SCRIPT_FN(cVedezo::TAKECOVER_Update)));
}

void cVedezo::TAKECOVER_Update() {
    if (vedezo.IsValid()) {
        const int32_t health = std::max(vedezo.GetHealth() - 1, 0);
        vedezo.SetHealth(health);
        healthBar.SetValue(health, true);
    }
    WaitFrames(kCoverBleedFrames, MakeCallback(MVK_SCRIPT_FN(cVedezo::TAKECOVER_Update)));
}

void cVedezo::TAKECOVER_CheckAttacker() {
    const cHES_C01* main = MainProcess();
    if (main == nullptr) return;
    const auto free = [&](size_t i) {
        const cGrunt& grunt = main->grunts[i];
        return grunt.ped.IsValid() && grunt.engaged == 0;
    };
    if (!free(1) && !free(7)) SetState(MVK_SCRIPT_FN(cVedezo::ADVANCE));
}

void cVedezo::WATCHROCKETMAN() { vedezo.SetIdle(0, false); }

void cVedezo::SHOOTROCKETMAN() {
    const cHES_C01* main = MainProcess();
    if (main != nullptr && IsAlive(main->rocketMan.ped)) vedezo.KillTarget(main->rocketMan.ped, kKillFlags);
}

void cVedezo::LURKERGO() {
    cHES_C01* main = MainProcess();
    if (main == nullptr) return;
    main->lurkerMovedSlot = MakeCallback(MVK_SCRIPT_FN(cVedezo::LURKERGO_LurkerUpdated));
    // The row behind the front one, kept on the grid.
    const int32_t row = std::clamp(main->lurkerFrontRow - 1, 0, cLurker::kRows - 1);
    const sFixedVector target{kLurkerColumnX, cLurker::RowY(row), kLurkerZ};
    nodeArea.SetCentreRadius3D(target, kNodeRadius);
    if (row < lurkerRow) lurkerRow = row;
    if (Inside(nodeArea, vedezo)) {
        lurkerRow = row;
        SetState(MVK_SCRIPT_FN(cVedezo::LURKERKILL));
        return;
    }
    vedezo.TurnToFacePoint(target);
    vedezo.GoToOnFoot(target, kRunFlags);
    vedezo.OnEnterArea(nodeArea, MakeCallback(MVK_SCRIPT_FN(cVedezo::LURKERGO_AtDest)));
}

void cVedezo::LURKERGO_AtDest() {
    const cHES_C01* main = MainProcess();
    if (main != nullptr) lurkerRow = std::clamp(main->lurkerFrontRow - 1, 0, cLurker::kRows - 1);
    SetState(MVK_SCRIPT_FN(cVedezo::LURKERKILL));
}

void cVedezo::LURKERKILL() {
    cHES_C01* main = MainProcess();
    if (main == nullptr) return;
    main->lurkerMovedSlot = MakeCallback(MVK_SCRIPT_FN(cVedezo::LURKERKILL_LurkerUpdated));
    const Ped* target = nullptr;
    for (const cLurker& lurker : main->lurkers) {
        if (lurker.ped.IsValid() && lurker.row == main->lurkerFrontRow) {
            target = &lurker.ped;
            break;
        }
    }
    if (target != nullptr) {
        vedezo.KillTarget(*target, kKillFlags);
    } else {
        lurkersDoneCallback.Fire();
    }
}

void cVedezo::LURKERGO_LurkerUpdated() { SetState(MVK_SCRIPT_FN(cVedezo::LURKERGO)); }
void cVedezo::LURKERKILL_LurkerUpdated() { SetState(MVK_SCRIPT_FN(cVedezo::LURKERGO)); }

void cVedezo::CONTROLROOM() {
    ClearIfValid(marker);
    if (!vedezo.IsValid()) return;
    marker = CreateMarkerOnEntity(vedezo, kMarkerKind, 1);
    ConfigureMarker(marker, kMarkerColour, 0, 4096, 0);
    vedezo.SetHeading(180);
    vedezo.LookAround(255, 0x40000000u, 0);
    vedezo.SetProofs(true, true, true, true, true, true, true, true, false);
    vedezo.SetTargetable(false);
}

// --- the shoot-out ------------------------------------------------------------------

bool cShootOut::AddPed(const Ped& ped) {
    if (count >= kFighters) return false;
    ped.SetProofs(false, false, false, false, false, true, false, false, false);
    ped.SetTargetable(true);
    fighters[static_cast<size_t>(count)].Start(ped, fightArea, searchArea);
    ++count;
    return true;
}

sFixedVector cShootOutPed::RandomYardPoint() {
    int32_t x0 = kYardMinX, x1 = kYardMaxX, y0 = kYardMinY, y1 = kYardMaxY;
    const int32_t x = RandomIntSorted(x0, x1);
    const int32_t y = RandomIntSorted(y0, y1);
    return {x, y, 0};
}

void cShootOutPed::Start(const Ped& ped, const Area& fightArea, const Area& search) {
    searchArea = &search;
    fighter.Assign(ped);
    taskArea.Assign(fightArea);
    fighter.SetCashDrop(0);
    fighter.SetScriptByte(1);
    fighter.SetTaskLocation(taskArea);
    fighter.SetFlagBit17(false);
    SetState(MVK_SCRIPT_FN(cShootOutPed::BEGIN));
}

void cShootOutPed::OnEnterState() {
    if (IsAlive(fighter)) fighter.OnDeath(MakeCallback(MVK_SCRIPT_FN(cShootOutPed::GLOBAL_Dead)));
}

void cShootOutPed::GLOBAL_Dead() {
    cHES_C01* main = MainProcess();
    if (fighter.IsValid() && RandomInt(0, 2) == 1 && main != nullptr) main->KeepBody(fighter);
    Remove(false);
}

void cShootOutPed::BEGIN() {
    WaitFrames(RandomInt(15, 90), MakeCallback(MVK_SCRIPT_FN(cShootOutPed::BEGIN_Timeout)));
}

void cShootOutPed::BEGIN_Timeout() { SetState(MVK_SCRIPT_FN(cShootOutPed::MOVE)); }

void cShootOutPed::MOVE() {
    const sFixedVector point = RandomYardPoint();
    moveArea.SetCentreRadius(point, kNodeRadius);
    fighter.GoToOnFoot(point, 0);
    fighter.OnEnterArea(moveArea, MakeCallback(MVK_SCRIPT_FN(cShootOutPed::MOVE_AtDest)));
    WaitFrames(RandomInt(10, 40), MakeCallback(MVK_SCRIPT_FN(cShootOutPed::MOVE_TimeOut)));
}

void cShootOutPed::MOVE_AtDest() { SetState(MVK_SCRIPT_FN(cShootOutPed::GETTARGET)); }
void cShootOutPed::MOVE_TimeOut() { SetState(MVK_SCRIPT_FN(cShootOutPed::GETTARGET)); }

void cShootOutPed::GETTARGET() {
    WaitFrames(kSearchFrames, MakeCallback(MVK_SCRIPT_FN(cShootOutPed::GETTARGET_Timeout)));
    GETTARGET_Update();
}

void cShootOutPed::GETTARGET_Update() {
    if (searchArea != nullptr) target.Assign(search::FindPedInLocation(*searchArea, false, true, false, false));
    if (target.IsValid() && target.GetPedType() != fighter.GetPedType() && target.GetPedType() != 6) {
        SetState(MVK_SCRIPT_FN(cShootOutPed::ATTACK));
        return;
    }
    if (target.IsValid()) target.Reset();
    WaitFrames(1, MakeCallback(MVK_SCRIPT_FN(cShootOutPed::GETTARGET_Update)));
}

void cShootOutPed::GETTARGET_Timeout() {
    if (target.IsValid()) target.Reset();
    target.Assign(Player());
    SetState(MVK_SCRIPT_FN(cShootOutPed::ATTACK));
}

void cShootOutPed::ATTACK() {
    if (!IsAlive(target)) {
        if (target.IsValid()) target.Reset();
        SetState(MVK_SCRIPT_FN(cShootOutPed::MOVE));
        return;
    }
    fighter.KillTarget(target, kKillFlags);
    OnDeathOrDone(target, MakeCallback(MVK_SCRIPT_FN(cShootOutPed::ATTACK_MoveOn)));
    WaitFrames(RandomInt(90, 180), MakeCallback(MVK_SCRIPT_FN(cShootOutPed::ATTACK_MoveOn)));
    SetCleanupHandle(MakeCallback(MVK_SCRIPT_FN(cShootOutPed::ATTACK_CleanUp)));
}

void cShootOutPed::ATTACK_MoveOn() { SetState(MVK_SCRIPT_FN(cShootOutPed::MOVE)); }

void cShootOutPed::ATTACK_CleanUp() {
    if (target.IsValid()) target.Reset();
}

void cShootOutPed::Remove(bool kill) {
    ClearCallbacks();
    if (target.IsValid()) target.Reset();
    if (!fighter.IsValid()) return;
    if (kill) {
        fighter.SetPosition(RandomYardPoint(), 1);
        fighter.Kill(true);
        cHES_C01* main = MainProcess();
        if (main != nullptr) main->KeepBody(fighter);
    }
    LeaveGroup(fighter);
    fighter.ClearTaskLocation();
    fighter.Reset();
}

void cShootOutVevar::Create() {
    vevar.Assign(creation::CreatePed(6, 6, kFirstPlayer));
    if (!vevar.IsValid()) return;
    vevar.SetAltAnimations(true);
    vevar.SetCashDrop(0);
    vevar.SetDamageMultiplier(0);
    vevar.SetTargetable(false);
    vevar.SetAnimOffset(0);
    vevar.SetMaxGait(kVevarGait);
    vevar.SetProofs(true, true, true, true, true, true, true, true, false);
    vevar.SetCollisionMode(1);
    vevar.SetPosition({-1759068, 1475174, 0}, 1);
    vevar.SetHeading(-175);
    ClearIfValid(marker);
    marker = CreateMarkerOnEntity(vevar, kMarkerKind, 1);
    nodeIndex = 0;
    SetState(MVK_SCRIPT_FN(cShootOutVevar::WAIT));
}

void cShootOutVevar::Remove() {
    ClearCallbacks();
    if (vevar.IsValid()) LeaveGroup(vevar);
    ClearIfValid(marker);
    if (vevar.IsValid()) vevar.Delete(0);
}

void cShootOutVevar::OnEnterState() {
    if (IsAlive(vevar)) vevar.OnDeath(MakeCallback(MVK_SCRIPT_FN(cShootOutVevar::GLOBAL_Dead)));
}

void cShootOutVevar::GLOBAL_Dead() {
    ClearCallbacks();
    if (vevar.IsValid()) LeaveGroup(vevar);
    ClearIfValid(marker);
    vevar.Reset();
}

void cShootOutVevar::WAIT() { WaitFrames(5, MakeCallback(MVK_SCRIPT_FN(cShootOutVevar::WAIT_TimeOut))); }
void cShootOutVevar::WAIT_TimeOut() { SetState(MVK_SCRIPT_FN(cShootOutVevar::RUN)); }

void cShootOutVevar::RUN() {
    const sFixedVector& node = kPath[static_cast<size_t>(nodeIndex)];
    nodeArea.SetCentreRadius(node, kNodeRadius);
    vevar.GoToOnFoot(node, kRunFlags);
    vevar.OnEnterArea(nodeArea, MakeCallback(MVK_SCRIPT_FN(cShootOutVevar::RUN_AtNode)));
    if (Inside(nodeArea, vevar)) RUN_AtNode();
}

void cShootOutVevar::RUN_AtNode() {
    ++nodeIndex;
    if (nodeIndex > kNodes - 1) {
        // He stays where he is after the last node.
        ClearCallbacks();
        return;
    }
    SetState(MVK_SCRIPT_FN(cShootOutVevar::RUN));
}

}  // namespace hesc01
