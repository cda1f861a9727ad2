// KOR_B03's dock fight: the five waves along the quay, their cover points
// and short routes, the divers, wave B's weapons by the player's vehicle,
// and the fight frozen for the boat-escape scene and released after it.

#include "missions/kor_xin/KORB03.h"

#include "script/runtime/ScriptPlayer.h"

namespace korb03 {

namespace {

constexpr int32_t kCoverKind = 1;
constexpr int32_t kCoverNear = Units(10.0);
constexpr int32_t kCoverFar = Units(35.0);
constexpr int32_t kClearRadius = Units(3.0);

constexpr uint32_t kBit16 = 1u << 16;
constexpr uint32_t kBit17 = 1u << 17;
constexpr uint32_t kBit21 = 1u << 21;
constexpr uint32_t kCreatedKillWord = 0x1040000;
constexpr uint32_t kBit21KillWord = 0x4000000;
constexpr uint32_t kDefaultKillWord = 0x3040000;
constexpr uint32_t kDefaultBit21KillWord = 0x7040000;
// The bits the filling lays over the record's option word.
constexpr uint32_t kPatternMask = 0x1ffc00;

struct sCoverPoint {
    sFixedVector hide;
    sFixedVector stepOut;
    int32_t heading;
};
constexpr std::array<sCoverPoint, kCoverPointCount> kCoverPoints{{
    {At(-657.58, 834.75), At(-657.99, 840.29), 270},
    {At(-652.87, 849.23), At(-653.12, 843.04), 270},
    {At(-651.13, 894.57), At(-655.03, 894.54), 180},
    {At(-644.28, 894.45), At(-640.02, 894.35), 180},
    {At(-720.31, 906.90), At(-720.27, 901.99), 90},
    {At(-722.93, 891.78), At(-722.96, 896.58), 90},
    {At(-692.80, 901.46), At(-692.72, 897.50), 90},
}};

constexpr std::array kRoute1{At(-663.61, 840.19), At(-656.75, 839.52)};
constexpr std::array kRoute2{At(-656.38, 842.52), At(-649.66, 845.13), At(-648.38, 852.36)};
constexpr std::array kRoute3{At(-648.90, 854.88), At(-651.10, 846.05), At(-656.50, 844.72)};
constexpr std::array kRoute4{At(-646.52, 852.37), At(-648.03, 842.45), At(-654.95, 840.99)};
constexpr std::array kRoute5{At(-643.34, 850.66), At(-646.29, 838.88), At(-652.52, 837.46)};
constexpr std::array kRoute6{At(-655.73, 890.54), At(-653.43, 876.62)};
constexpr std::array kRoute7{At(-623.62, 887.14), At(-626.28, 880.37), At(-633.74, 876.49)};
constexpr std::array<std::span<const sFixedVector>, kWaveRouteCount> kRoutes{kRoute1, kRoute2, kRoute3, kRoute4,
                                                                             kRoute5, kRoute6, kRoute7};

struct sWeaponSet {
    int32_t weapon;
    int32_t spread;
    int32_t burst;
    int32_t accuracy;
};
constexpr sWeaponSet kPistol{5, 30, 20, 40};
constexpr sWeaponSet kSmg{8, 35, 40, 35};
constexpr sWeaponSet kRifle{13, 40, 50, 25};
// What wave B carries against a player who comes in a vehicle.
constexpr sWeaponSet kWaveBHard{13, 15, 100, 50};

struct sWavePed {
    int32_t wave;
    sFixedVector spawn;
    int32_t heading;
    sWeaponSet weapons;
    uint32_t bits;
    // 1 to 7, 0 for none.
    int32_t cover;
    int32_t route;
};

constexpr uint32_t B(int32_t bit) { return 1u << bit; }

constexpr std::array<sWavePed, 22> kWavePeds{{
    {0, At(-679.93, 834.26), 300, kPistol, 0, 0, 0},
    {0, At(-670.29, 839.16), 330, kSmg, B(4) | B(6) | B(8), 1, 1},
    {0, At(-672.93, 844.66), 220, kPistol, B(7), 0, 2},
    {1, At(-657.40, 859.14), 180, kSmg, B(0) | B(8), 0, 0},
    {1, At(-651.86, 858.80), 180, kPistol, B(6) | B(8), 0, 3},
    {1, At(-646.37, 855.94), 180, kSmg, B(6), 0, 4},
    {1, At(-643.44, 853.96), 180, kPistol, B(4) | B(6), 2, 5},
    {2, At(-658.81, 894.89), 180, kRifle, B(4) | B(8), 3, 0},
    {2, At(-640.02, 894.25), 180, kSmg, B(4), 4, 0},
    {2, At(-674.90, 907.54), 90, kPistol, B(0), 0, 0},
    {2, At(-656.63, 899.62), 180, kSmg, B(6) | B(8), 0, 6},
    {2, At(-623.07, 893.01), 180, kPistol, B(6), 0, 7},
    {2, At(-649.98, 879.56), 180, kSmg, B(8), 0, 0},
    {2, At(-627.44, 874.34), 270, kSmg, 0, 0, 0},
    {3, At(-715.15, 902.34), 90, kRifle, B(4), 7, 0},
    {3, At(-719.26, 898.01), 90, kSmg, 0, 0, 0},
    {3, At(-712.40, 894.25), 90, kPistol, 0, 0, 0},
    {3, At(-705.26, 907.39), 90, kRifle, B(0) | B(8), 0, 0},
    {4, At(-724.91, 891.24), 90, kRifle, B(4), 6, 0},
    {4, At(-721.14, 906.96), 90, kRifle, B(4) | B(8), 5, 0},
    {4, At(-725.10, 903.62), 90, kPistol, 0, 0, 0},
    {4, kWaveEFourthSpawn, kWaveEFourthHeading, kSmg, 0, 0, 0},
}};

// Waves B, C and D: the diver's dive point.
constexpr std::array<sFixedVector, 3> kDivePoints{At(-647.21, 859.91), At(-674.52, 900.51), At(-705.23, 901.05)};

struct sBox {
    sFixedVector centre;
    sFixedVector half;
};
constexpr sBox kWaveATrigger{At(-692.32, 835.02), At(2.44, 14.46)};
constexpr sBox kAfterWaveA{At(-678.49, 835.53), At(3.82, 15.69)};
constexpr sBox kAfterWaveB{At(-650.47, 841.46), At(10.12, 6.03)};
constexpr sBox kDiverBox{At(-650.92, 849.82), At(10.54, 2.42)};
constexpr sBox kWaveCTrigger{At(-642.15, 865.07), At(22.24, 2.68)};
constexpr sBox kAfterWaveC{At(-661.89, 904.25), At(2.39, 14.97)};
constexpr sBox kAfterWaveD{At(-693.47, 903.22), At(1.36, 16.46)};

const ScriptPlayer& Player() { return GetScriptPlayer(0); }
bool Up(const Entity& entity) { return entity.IsValid() && entity.IsAlive(); }

void GiveSet(cCombatPed& record, const sWeaponSet& set) {
    record.weaponType = set.weapon;
    record.weaponAmmo = -1;
    record.weaponSkill = set.spread;
    record.burstLength = set.burst;
    record.accuracy = set.accuracy;
}

// The cover peds let go of their points; abort keeps them where they
// stand (their tasks dropped), else they start over from idle.
void WalkCoverPeds(cCoverManager& manager, bool abort) {
    for (cCoverPed& coverPed : manager.peds) {
        if (!coverPed.IsPedAlive()) continue;
        coverPed.ClearCallbacks();
        if (coverPed.target.IsValid()) coverPed.target.Reset();
        coverPed.ResetCover(abort);
    }
}

}  // namespace

// --- filling -------------------------------------------------------------------------------

void cKOR_B03::AddCoverPoints() {
    for (const sCoverPoint& point : kCoverPoints) {
        coverManager.AddCoverPoint(point.hide, point.stepOut, point.heading, kCoverKind, kCoverNear, kCoverFar);
    }
}

void cKOR_B03::FillWaves() {
    for (int32_t r = 0; r < kWaveRouteCount; ++r) {
        cRoute& route = waveRoutes[static_cast<size_t>(r)];
        const std::span<const sFixedVector> points = kRoutes[static_cast<size_t>(r)];
        route.points = points.data();
        route.pointCount = static_cast<int32_t>(points.size());
        route.waitTable = nullptr;
        route.waitAtPoints = 0;
        route.loop = 0;
    }
    for (const sWavePed& row : kWavePeds) {
        cCombatPedManager& wave = waves[static_cast<size_t>(row.wave)];
        if (wave.count >= cCombatPedManager::kMaxPeds) continue;
        cCombatPed& record = wave.peds[static_cast<size_t>(wave.count)];
        ++wave.count;
        record.active = 1;
        record.pedType = kGunmanModel;
        record.spawnPos = row.spawn;
        record.spawnHeading = row.heading;
        GiveSet(record, row.weapons);
        record.minRange = 13;
        record.maxRange = 17;
        record.flags = (record.flags & ~kPatternMask) | cCombatPed::kDefaultFlags | row.bits;
        if (row.bits & (B(8))) record.flags &= ~B(9);
        record.killWord = (record.flags & kBit21) != 0 ? kDefaultBit21KillWord : kDefaultKillWord;
        record.coverManager = row.cover != 0 ? &coverManager : nullptr;
        if (row.cover != 0) record.coverPos = kCoverPoints[static_cast<size_t>(row.cover - 1)].hide;
        record.route = row.route != 0 ? &waveRoutes[static_cast<size_t>(row.route - 1)] : nullptr;
    }
    diverIndexes = kDivers;
    for (size_t i = 0; i < kDivers.size(); ++i) {
        waves[i + 1].peds[static_cast<size_t>(kDivers[i])].diveTarget = kDivePoints[i];
    }
    // Nothing of the world stands where the first diver of wave B is made.
    Area circle;
    circle.SetCentreRadius(kWavePeds[3].spawn, kClearRadius);
    circle.Clear(true, true, true, true, false);
    circle.Clear();
}

bool cKOR_B03::WaveCreated(int32_t wave) const {
    const cCombatPedManager& manager = waves[static_cast<size_t>(wave)];
    return manager.spawned != 0 || manager.count == 0;
}

void cKOR_B03::CreateWave(int32_t wave, bool reactNow) {
    cCombatPedManager& manager = waves[static_cast<size_t>(wave)];
    if (WaveCreated(wave)) return;
    for (int32_t i = 0; i < manager.count && i < cCombatPedManager::kMaxPeds; ++i) {
        cCombatPed& record = manager.peds[static_cast<size_t>(i)];
        record.flags = (record.flags & ~kBit17) | kBit16;
        record.killWord = kCreatedKillWord | ((record.flags & kBit21) != 0 ? kBit21KillWord : 0u);
    }
    manager.SpawnWave(Player(), dockGroup, reactNow, true, false);
}

void cKOR_B03::MakeDiverGo(int32_t wave) {
    const int32_t index = diverIndexes[static_cast<size_t>(wave - 1)];
    cCombatPed& diver = waves[static_cast<size_t>(wave)].peds[static_cast<size_t>(index)];
    if (Up(diver.ped)) diver.SetState(MVK_SCRIPT_FN(cCombatPed::MakeDive));
}

void cKOR_B03::SetWaveTrigger(const sFixedVector& centre, const sFixedVector& half,
                              const sScriptFn<cKOR_B03>& handler) {
    waveTrigger.SetCentreSize(centre, half);
    Player().OnEnterArea(waveTrigger, MakeCallback(handler));
}

// --- the waves in turn ------------------------------------------------------------------------

void cKOR_B03::CreateWaveA() {
    CreateWave(0, false);
    SetWaveTrigger(kWaveATrigger.centre, kWaveATrigger.half, MVK_SCRIPT_FN(cKOR_B03::WaveA_Triggered));
}

void cKOR_B03::WaveA_Triggered() { waves[0].CauseReaction(); }

void cKOR_B03::Set_WaveA_Reacted() { SetState(MVK_SCRIPT_FN(cKOR_B03::WaveA_Reacted)); }

void cKOR_B03::WaveA_Reacted() {
    SetWaveTrigger(kAfterWaveA.centre, kAfterWaveA.half, MVK_SCRIPT_FN(cKOR_B03::Set_CreateWaveB));
}

void cKOR_B03::Set_CreateWaveB() {
    if (!WaveCreated(1)) SetState(MVK_SCRIPT_FN(cKOR_B03::CreateWaveB));
}

// Wave B reacts as it is made, which enters WaveB_Reacted before the
// spawn returns: nothing may follow it here.
void cKOR_B03::CreateWaveB() {
    WaveB_HardIfInCar();
    CreateWave(1, true);
}

void cKOR_B03::SetWaveBWeapons(bool hard) {
    constexpr std::array<sWeaponSet, 3> kOwnSets{kPistol, kSmg, kPistol};
    for (size_t i = 1; i <= 3; ++i) {
        cCombatPed& record = waves[1].peds[i];
        GiveSet(record, hard ? kWaveBHard : kOwnSets[i - 1]);
        if (Up(record.ped)) record.LoadWeapons(true);
    }
}

void cKOR_B03::WaveB_HardIfInCar() {
    if (!Player().GetVehicle().IsValid()) return;
    SetWaveBWeapons(true);
    Player().OnExitVehicle(MakeCallback(MVK_SCRIPT_FN(cKOR_B03::WaveB_EasierIfOutOfCar)));
}

void cKOR_B03::WaveB_EasierIfOutOfCar() {
    if (Player().GetVehicle().IsValid()) return;
    SetWaveBWeapons(false);
    Player().OnEnterVehicle(MakeCallback(MVK_SCRIPT_FN(cKOR_B03::WaveB_HardIfInCar)));
}

void cKOR_B03::Set_WaveB_Reacted() { SetState(MVK_SCRIPT_FN(cKOR_B03::WaveB_Reacted)); }

void cKOR_B03::WaveB_Reacted() {
    SetWaveTrigger(kAfterWaveB.centre, kAfterWaveB.half, MVK_SCRIPT_FN(cKOR_B03::Set_CreateWaveC));
}

void cKOR_B03::Set_CreateWaveC() {
    if (!WaveCreated(2)) SetState(MVK_SCRIPT_FN(cKOR_B03::CreateWaveC));
}

void cKOR_B03::CreateWaveC() {
    CreateWave(2, false);
    SetWaveTrigger(kDiverBox.centre, kDiverBox.half, MVK_SCRIPT_FN(cKOR_B03::Set_MakeDiverBGo));
}

void cKOR_B03::Set_MakeDiverBGo() { SetState(MVK_SCRIPT_FN(cKOR_B03::MakeDiverBGo)); }

void cKOR_B03::MakeDiverBGo() {
    MakeDiverGo(1);
    SetWaveTrigger(kWaveCTrigger.centre, kWaveCTrigger.half, MVK_SCRIPT_FN(cKOR_B03::WaveC_Triggered));
}

void cKOR_B03::WaveC_Triggered() { waves[2].CauseReaction(); }

void cKOR_B03::Set_WaveC_Reacted() { SetState(MVK_SCRIPT_FN(cKOR_B03::WaveC_Reacted)); }

void cKOR_B03::WaveC_Reacted() {
    SetWaveTrigger(kAfterWaveC.centre, kAfterWaveC.half, MVK_SCRIPT_FN(cKOR_B03::Set_CreateWaveD));
}

void cKOR_B03::Set_CreateWaveD() {
    if (!WaveCreated(3)) SetState(MVK_SCRIPT_FN(cKOR_B03::CreateWaveD));
}

void cKOR_B03::CreateWaveD() {
    CreateWave(3, true);
    MakeDiverGo(2);
}

void cKOR_B03::Set_WaveD_Reacted() { SetState(MVK_SCRIPT_FN(cKOR_B03::WaveD_Reacted)); }

void cKOR_B03::WaveD_Reacted() {
    SetWaveTrigger(kAfterWaveD.centre, kAfterWaveD.half, MVK_SCRIPT_FN(cKOR_B03::Set_CreateWaveE));
}

void cKOR_B03::Set_CreateWaveE() {
    if (!WaveCreated(4)) SetState(MVK_SCRIPT_FN(cKOR_B03::CreateWaveE));
}

void cKOR_B03::CreateWaveE() {
    CreateWave(4, true);
    MakeDiverGo(3);
}

void cKOR_B03::Set_WaveE_Reacted() {}

// --- freezing, releasing and removing ---------------------------------------------------------

void cKOR_B03::FreezeDockFight() {
    WalkCoverPeds(coverManager, true);
    coverManager.ClearCallbacks();
    for (cCombatPedManager& wave : waves) {
        for (cCombatPed& record : wave.peds) {
            record.ClearCallbacks();
            if (Up(record.ped)) record.ped.SetIdle(0, false);
        }
    }
}

void cKOR_B03::ReleaseDockFight() {
    WalkCoverPeds(coverManager, false);
    coverManager.SetState(MVK_SCRIPT_FN(cCoverManager::State_Update));
    for (size_t w = 0; w < waves.size(); ++w) {
        for (cCombatPed& record : waves[w].peds) {
            // The quay's far end (waves D and E) fights on wherever it is;
            // the earlier waves only where the player can see them.
            if (w >= 3 || (Up(record.ped) && record.ped.IsOnScreen())) {
                record.SetState(MVK_SCRIPT_FN(cCombatPed::ForceAttack));
                continue;
            }
            record.ClearCallbacks();
            record.ClearOrders();
            if (record.ped.IsValid()) record.ped.Delete(0);
        }
    }
}

void cKOR_B03::RemoveWavePeds(bool deletePeds) {
    for (cCombatPedManager& wave : waves) {
        wave.ClearCallbacks();
        for (cCombatPed& record : wave.peds) {
            record.ClearCallbacks();
            record.ClearOrders();
            if (!record.ped.IsValid()) continue;
            if (deletePeds) {
                record.ped.Delete(0);
            } else {
                record.ped.Reset();
            }
        }
        wave.count = 0;
        wave.deadCount = 0;
        wave.spawned = 0;
        wave.reacted = 0;
    }
}

}  // namespace korb03
