#pragma once
// ZHO_C01's ground fights on the construction site: the guards placed
// during the intro, the fight after the midtro, the fight after building A
// (four gunmen walk routes, and a reinforcement car comes once enough have
// died) and the fight after building B (a second car). Each set-up fills
// the cover manager, writes the gunmen into the two squads and starts
// them; the mission sets a fight off after its pause and hears through its
// cleared handle, once, when every gunman of the fight is dead.
//
//   fights.carModel = &carModel;
//   fights.SetUpWaveC();                           // gunmen made, waiting
//   fights.SetOffWaveC(MakeCallback(...Cleared));  // later: they react

#include <array>
#include <cstdint>

#include "engine/foundation/FixedMath.h"
#include "script/library/CombatPed.h"
#include "script/library/CoverManager.h"
#include "script/library/Route.h"
#include "script/runtime/CollectiveHandle.h"
#include "script/runtime/HeldCallbackHandle.h"
#include "script/runtime/ScriptProcess.h"
#include "script/runtime/VehicleHandle.h"

class ModelRequest;

namespace zhoc01 {

inline constexpr int32_t kGunmanModel = 19;
inline constexpr int32_t kCarModel = 87;
inline constexpr int32_t kRouteCount = 4;
// Squad 1's deaths that bring the reinforcement car, unless it has fewer
// gunmen than that.
inline constexpr int32_t kReinforceDeaths = 4;
inline constexpr int32_t kCarSpeed = 120;
inline constexpr int32_t kCarStopRange = 81920;
inline constexpr int32_t kSpawnVisibleRadius = 40960;
inline constexpr int32_t kHandBrakeFrames = 15;

struct sCoverSpot {
    sFixedVector point;
    sFixedVector facing;
    int32_t heading;
};

// One gunman's own values; the rest of his record is the same for all.
struct sGunman {
    sFixedVector position;
    int32_t heading;
    int32_t weapon;
    int32_t angle;
    int32_t fireDelay;
    int32_t accuracy;
    uint32_t flags;
    // Where he looks for cover when flags has 0x10.
    sFixedVector coverSearch;
    // 1 to 4 when flags has 0x40, else 0.
    int32_t route;
};

enum class eReinforcement : uint8_t { kWaveC, kWaveD };

struct sReinforcementSpawns {
    sFixedVector s0;
    sFixedVector s1;
};
inline constexpr sReinforcementSpawns kWaveCSpawns{{-4687175, -6863831, 0}, {-4486799, -6841139, 0}};
inline constexpr sReinforcementSpawns kWaveDSpawns{{-4669685, -7154810, 0}, {-4673536, -6870548, 0}};

class cGroundFights : public cScriptProcess<cGroundFights, 10u> {
public:
    cGroundFights();
    ~cGroundFights() override;
    cGroundFights(const cGroundFights&) = delete;
    cGroundFights& operator=(const cGroundFights&) = delete;

    std::array<cRoute, kRouteCount> routes;
    cCoverManager cover;
    cCombatPedManager squad1;
    cCombatPedManager squad2;
    Collective gang;
    Vehicle carC;
    Vehicle carD;
    // The mission's request of the reinforcement cars' model.
    const ModelRequest* carModel = nullptr;
    int32_t exitsC = 0;
    int32_t exitsD = 0;
    uint8_t waveCSent = 0;
    uint8_t waveDSent = 0;
    // Called once when the fight set off last is over.
    cHeldCallbackHandle cleared{*this};

    // --- the set-ups (gunmen made, waiting for their reaction) ---
    // The guards: squad 1 reacts at once, squad 2 stands by unseen.
    void SetUpIntro();
    void SetUpWaveB();
    void SetUpWaveC();
    void SetUpWaveD();

    // --- setting a fight off ---
    void SetOffWaveB(const sCallbackHandle& onCleared);
    void SetOffWaveC(const sCallbackHandle& onCleared);
    void SetOffWaveD(const sCallbackHandle& onCleared);

    // --- between fights ---
    // Every gunman stops where he is, and the cover is given up.
    void StandDown();
    // Every gunman let go of (or deleted) and both squads empty.
    void EmptySquads(bool deletePeds);
    // Both cars let go of.
    void ReleaseCars();

    // --- the squads' reports and the cars ---
    void CheckIfAllWaveBDead();
    void CheckIfEnoughDiedForReinforcements_WaveC();
    void CheckIfEnoughDiedForReinforcements_WaveD();
    void CheckIfAllWaveCDead();
    void CheckIfAllWaveDDead();
    void Set_StopWaveC_Car();
    void Set_StopWaveD_Car();
    void StopWaveC_Car();
    void StopWaveD_Car();
    void EndHandBrakeTurn_WaveC();
    void EndHandBrakeTurn_WaveD();
    void ImOut_WaveC();
    void ImOut_WaveD();

    // Every gunman of both squads is dead (or a squad never had one made).
    bool AllDead() const;

private:
    void AddCover(const sCoverSpot* spots, size_t count);
    void WriteGunman(cCombatPedManager& squad, const sGunman& gunman);
    void StartSquad(cCombatPedManager& squad);
    void ArmReports(const sScriptFn<cGroundFights>& check, bool eachDeath);
    void SendReinforcements(eReinforcement wave);
    void StopCar(eReinforcement wave);
    void EndHandBrakeTurn(eReinforcement wave);
    void PassengerOut(eReinforcement wave);
    bool EnoughDied() const;
    void ClearedNow();
    Vehicle& CarOf(eReinforcement wave) { return wave == eReinforcement::kWaveC ? carC : carD; }
    sScriptFn<cGroundFights> AllDeadCheckOf(eReinforcement wave) const;
};

}  // namespace zhoc01
