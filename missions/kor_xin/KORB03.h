#pragma once
// KOR_B03, the dock: after the intro the player is sent to a dock, where
// five waves of gunmen wait along the quay, each woken in turn as he moves
// on. At the quay's end a short scene shows the Koreans' boat pulling away;
// the player takes the jetski (or a boat of his own), chases the boat along
// its escape route while it drops sea mines, and passes when it is
// destroyed. Losing the boat fails the mission.

#include <array>
#include <cstdint>
#include <span>

#include "engine/foundation/FixedMath.h"
#include "script/library/CombatPed.h"
#include "script/library/CoverManager.h"
#include "script/library/CutsceneBookend.h"
#include "script/library/PursuitMonitor.h"
#include "script/library/Route.h"
#include "script/runtime/CollectiveHandle.h"
#include "script/runtime/DynamicPropHandle.h"
#include "script/runtime/EntityHandle.h"
#include "script/runtime/HeldCallbackHandle.h"
#include "script/runtime/Location.h"
#include "script/runtime/ModelRequest.h"
#include "script/runtime/PedHandle.h"
#include "script/runtime/PickupHandle.h"
#include "script/runtime/ScriptProcess.h"
#include "script/runtime/ScriptSequences.h"
#include "script/runtime/VehicleHandle.h"

namespace korb03 {

inline constexpr uint32_t kMissionId = 1002;
inline constexpr int32_t kDescriptor = 97;
inline constexpr int32_t kBoatModel = 11;
inline constexpr int32_t kJetskiModel = 43;
inline constexpr int32_t kIntroCarModel = 66;
inline constexpr int32_t kGunmanModel = 12;
inline constexpr uint16_t kLostText = 1337;

// World units to 4.12, each rounded to the nearest step.
constexpr sFixedVector At(double x, double y, double z = 0.0) {
    return {static_cast<int32_t>(x * kFixedOne + (x < 0 ? -0.5 : 0.5)),
            static_cast<int32_t>(y * kFixedOne + (y < 0 ? -0.5 : 0.5)),
            static_cast<int32_t>(z * kFixedOne + (z < 0 ? -0.5 : 0.5))};
}
constexpr int32_t Units(double u) { return static_cast<int32_t>(u * kFixedOne + (u < 0 ? -0.5 : 0.5)); }

// --- the dock -----------------------------------------------------------------------------
inline constexpr sFixedVector kDockMarker = At(-720.05, 815.07);
inline constexpr sFixedVector kArrivalCentre = At(-720.39, 823.72);
inline constexpr sFixedVector kArrivalHalf = At(6.38, 11.45);
inline constexpr sFixedVector kStinger = At(-720.04, 820.01);
inline constexpr sFixedVector kEscapeCentre = At(-763.17, 884.65);
inline constexpr sFixedVector kEscapeHalf = At(36.42, 34.25);
inline constexpr sFixedVector kJetskiPoint = At(-756.28, 899.75, -7.50);
inline constexpr int32_t kJetskiHeading = 270;
inline constexpr sFixedVector kBoatBerth = At(-755.36, 883.63, -7.50);
inline constexpr int32_t kBoatHeading = 270;
inline constexpr std::array<sFixedVector, 4> kBoatGuards{At(27.76, 1456.58, -6.00), At(10.49, 1461.50),
                                                         At(19.83, 1457.14, -6.00), At(-9.46, 1462.65)};
// Within this of the Koreans' boat, the chase begins.
inline constexpr int32_t kChaseDistance = Units(80.0);

// --- the escape route -----------------------------------------------------------------------
inline constexpr int32_t kRoutePoints = 34;
inline constexpr std::array<sFixedVector, kRoutePoints> kEscapeRoute{
    At(-912.85, 852.75, -7.50), At(-943.85, 683.73, -7.50), At(-726.54, 602.10, -7.50), At(-929.83, 534.91, -7.50),
    At(-823.34, 488.66),        At(-928.57, 415.51),        At(-946.58, 304.31),        At(-984.73, 205.15),
    At(-822.21, 261.14),        At(-877.52, 125.64, -7.50), At(-761.44, 36.80, -7.50),  At(-663.73, 147.19, -7.50),
    At(-505.04, 14.36, -7.50),  At(-585.94, -138.30, -7.50), At(-577.73, -294.85, -7.50), At(-511.67, -363.27, -7.50),
    At(-445.72, -283.02, -7.50), At(-466.34, -82.35, -7.50), At(-424.38, 109.39, -7.50), At(-302.61, 301.80),
    At(-258.88, 421.15),        At(-329.81, 595.00),        At(-255.37, 734.47),        At(-379.91, 831.35, -7.50),
    At(-282.34, 965.68, -7.50), At(-118.54, 1038.91, -7.50), At(-49.16, 1134.87, -7.50), At(-106.74, 1231.66),
    At(-120.69, 1316.42),       At(-126.28, 1366.12),       At(-96.74, 1406.39),        At(-61.28, 1432.02),
    At(-25.86, 1442.30),        At(13.90, 1453.52, -7.50)};
// While the boat is inside one of these boxes it drops no mine.
inline constexpr std::array<sFixedVector, 3> kNoMineCentres{At(-917.11, 775.00), At(-499.11, -208.05),
                                                            At(-342.58, 255.11)};
inline constexpr std::array<sFixedVector, 3> kNoMineHalves{At(116.86, 55.08), At(132.96, 53.34), At(77.15, 47.42)};

// --- the water guard ------------------------------------------------------------------------
inline constexpr sFixedVector kWaterBoxCentre = At(-819.67, 854.26, -7.50);
inline constexpr sFixedVector kWaterBoxHalf = At(39.65, 105.70);
inline constexpr std::array<sFixedVector, 2> kWaterGunmen{At(-798.74, 843.85), At(-799.29, 896.53)};

// --- the scenes -----------------------------------------------------------------------------
inline constexpr sFixedVector kIntroCarStart = At(-493.17, 495.03);
inline constexpr sFixedVector kIntroCarFacing = At(-493.60, 449.11);
inline constexpr sFixedVector kIntroCarSpot = At(-483.43, 444.62);
inline constexpr int32_t kIntroCarSpotHeading = 190;
inline constexpr sFixedVector kIntroPlayerMark = At(-497.90, 449.02);
inline constexpr sFixedVector kIntroCarMarkIn = At(-493.60, 449.11);
inline constexpr sFixedVector kIntroCarMarkOut = At(-492.75, 431.98);
inline constexpr sFixedVector kMidtroBoatDestination = At(-912.85, 852.75, -7.50);
inline constexpr sFixedVector kMidtroBoatFacing = At(-943.85, 683.73, -7.50);

inline constexpr const char* kIntroScene = "CSS_KOR_B03_INTRO.seq";
inline constexpr const char* kMidtroScene = "CSS_KOR_B03_MIDTRO.seq";

// --- the waves ------------------------------------------------------------------------------
inline constexpr int32_t kWaveCount = 5;
inline constexpr int32_t kWaveRouteCount = 7;
inline constexpr int32_t kCoverPointCount = 7;
// Which ped of waves B, C and D dives.
inline constexpr std::array<int32_t, 3> kDivers{0, 2, 3};
// Wave E's fourth gunman: the mission gives him no place of his own; he
// stands among the others of his wave, facing the quay as they do.
inline constexpr sFixedVector kWaveEFourthSpawn = At(-723.12, 899.10);
inline constexpr int32_t kWaveEFourthHeading = 90;

class cKOR_B03;

// --- the scenes ---------------------------------------------------------------------------

class cIntroCutscene : public cScriptSequence<cIntroCutscene, 1u, 10u> {
public:
    cIntroCutscene() = default;
    ~cIntroCutscene() override;
    cIntroCutscene(const cIntroCutscene&) = delete;
    cIntroCutscene& operator=(const cIntroCutscene&) = delete;

    int32_t slot = kRefusedSlot;
    cHeldCallbackHandle done{*this};
    Ped driver;
    ModelRequest carModel;
    Vehicle car;

    void Start(const ModelRequest& model, const sCallbackHandle& doneHandle);
    // The mission ends while the scene is staged or plays: the car and its
    // driver go and the bookend is handed back, as at the scene's end.
    void Abandon();

    // --- handle targets and states ---
    void SceneIn_Finished();
    void CutsceneEnd();
    void SceneOut_OkToFinished();
    void SceneOut_Finished();

private:
    void ReleaseStaging();
    cCutsceneBookendHold mBookend;
    uint8_t mPlaying = 0;
};

class cMidtroCutscene : public cScriptSequence<cMidtroCutscene, 1u, 10u> {
public:
    cMidtroCutscene() = default;
    cMidtroCutscene(const cMidtroCutscene&) = delete;
    cMidtroCutscene& operator=(const cMidtroCutscene&) = delete;

    Vehicle boat;
    cHeldCallbackHandle done{*this};
    int32_t slot = kRefusedSlot;

    void Start(const Vehicle& enemyBoat, const sCallbackHandle& doneHandle);
    void Abandon();

    void CutsceneOver();
    void BackToGame();

private:
    uint8_t mPlaying = 0;
};

// --- the boat and its mines -------------------------------------------------------------

class cMySeaMine : public cScriptProcess<cMySeaMine, 10u> {
public:
    cMySeaMine() = default;
    ~cMySeaMine() override;
    cMySeaMine(const cMySeaMine&) = delete;
    cMySeaMine& operator=(const cMySeaMine&) = delete;

    DynamicProp mine;
    Area triggerCircle;
    Marker mineMarker;
    int32_t slot = 0;

    void Drop(const sFixedVector& point, int32_t mineSlot);
    void Cleanup();

    // --- callbacks ---
    void InExplode();
    void TimeOutExplode();

private:
    void Explode();
};

// The boat's one pending mine drop: arming it again replaces the time set
// before, so coming back into range (which the range watch reports as it
// starts, and the chase's start once more) never runs two drops at once.
class cMineClock : public cScriptProcess<cMineClock, 10u> {
public:
    cMineClock() = default;
    cMineClock(const cMineClock&) = delete;
    cMineClock& operator=(const cMineClock&) = delete;

    cHeldCallbackHandle onTick{*this};

    void Arm(int32_t frames);
    void Stop() { ClearCallbacks(); }
    void Tick();
};

class cKoreanBoat : public cScriptProcess<cKoreanBoat, 10u> {
public:
    static constexpr int32_t kMines = 3;

    cKoreanBoat() = default;
    cKoreanBoat(const cKoreanBoat&) = delete;
    cKoreanBoat& operator=(const cKoreanBoat&) = delete;

    const sFixedVector* routePoints = nullptr;
    int32_t routePointCount = 0;
    cRoute route;
    cPursuitMonitor rangeMonitor;
    Vehicle boat;
    Ped driver;
    Marker boatMarker;
    cHeldCallbackHandle destroyed{*this};
    cHeldCallbackHandle lost{*this};
    std::array<cMySeaMine, kMines> mines;
    uint8_t droppingMines = 0;
    std::array<Ped, 2> gunners;
    Ped deckGunman;
    uint8_t atEndOfRoute = 0;
    std::array<Area, 3> noMineBoxes;
    cMineClock mineClock;

    void Create(const ModelRequest& model, const sFixedVector& position, int32_t heading);
    void SetEscapeRoute(int32_t count, const sFixedVector* points);
    void StartChase();
    // Safe to run more than once: the lost report runs it from inside the
    // main process's end and again on its own way out.
    void Cleanup();

    void OnEnterState() override;

    // --- callbacks ---
    void StopTheBoat();
    void Set_AtEndOfRoute();
    void Dead();
    void BoatLost();
    void OutOfRange();
    void BackInRange();
    void CreateMine();

private:
    void SetRouteSpeed(int32_t mph);
    void ScheduleMine(int32_t frames);
    bool InNoMineBox() const;
};

// --- the water guard ------------------------------------------------------------------------

class cCheatingPlayer : public cScriptProcess<cCheatingPlayer, 10u> {
public:
    cCheatingPlayer() = default;
    cCheatingPlayer(const cCheatingPlayer&) = delete;
    cCheatingPlayer& operator=(const cCheatingPlayer&) = delete;

    Ped firstGunman;
    Ped secondGunman;
    Area waterBox;

    void Start();
    void Stop();

    // --- states ---
    void Set_PlayerInWater();
    void PlayerInWater();
    void Set_PlayerOutOfWater();
    void PlayerOutOfWater();

private:
    void SetBox();
};

// --- the main process ---------------------------------------------------------------------

class cKOR_B03 : public cScriptProcess<cKOR_B03, 15u> {
public:
    cKOR_B03() = default;
    cKOR_B03(const cKOR_B03&) = delete;
    cKOR_B03& operator=(const cKOR_B03&) = delete;

    int32_t failReason = 0;
    cIntroCutscene intro;
    cMidtroCutscene midtro;
    ModelRequest boatModel;
    ModelRequest jetskiModel;
    ModelRequest introCarModel;
    std::array<Pickup, 6> pickups;
    Marker boatMarker;
    Area escapeTrigger;
    cKoreanBoat enemyBoat;
    Marker jetskiMarker;
    Vehicle playersBoat;
    Vehicle jetski;
    uint8_t boatMoving = 0;
    uint8_t toldToGetBack = 0;
    uint8_t boatPhase = 0;
    std::array<Ped, 4> boatGuards;
    Area waveTrigger;
    cCoverManager coverManager;
    Collective dockGroup;
    std::array<cCombatPedManager, kWaveCount> waves;
    std::array<int32_t, 3> diverIndexes{};
    std::array<cRoute, kWaveRouteCount> waveRoutes;
    Marker dockMarker;
    Area dockArrivalBox;
    ::Object stinger;
    uint8_t missionOver = 0;
    cCheatingPlayer waterGuard;
    // Set as the boat-escape scene begins: from then on the hook arms no
    // dock watchers. The escape box's enter trigger fires at once for a
    // player already inside it, so arming it again in the scene's own
    // states would start the scene over and over.
    uint8_t escapeBegun = 0;

    void Init();
    void OnEnterState() override;
    void DockSetup();
    void CleanUp();

    // --- the waves (the dock fight's own file) ---
    void AddCoverPoints();
    void FillWaves();
    void CreateWave(int32_t wave, bool reactNow);
    void MakeDiverGo(int32_t wave);
    void FreezeDockFight();
    void ReleaseDockFight();
    void RemoveWavePeds(bool deletePeds);
    // A wave whose peds all died is reset by its manager, its records
    // emptied: a count of 0 after the filling means it was made too.
    bool WaveCreated(int32_t wave) const;
    // The boat the player sits in or last left counts as one to chase in.
    bool IsSuitableBoat(const Vehicle& vehicle) const;

    // --- states and callbacks, in the order they come ---
    void Set_IntroSetup();
    void DoIntroCutscene();
    void GoToDocks();
    void Set_KillDealers();
    void KillDealers();
    void CreateWaveA();
    void WaveA_Triggered();
    void Set_WaveA_Reacted();
    void WaveA_Reacted();
    void Set_CreateWaveB();
    void CreateWaveB();
    void WaveB_HardIfInCar();
    void WaveB_EasierIfOutOfCar();
    void Set_WaveB_Reacted();
    void WaveB_Reacted();
    void Set_CreateWaveC();
    void CreateWaveC();
    void Set_MakeDiverBGo();
    void MakeDiverBGo();
    void WaveC_Triggered();
    void Set_WaveC_Reacted();
    void WaveC_Reacted();
    void Set_CreateWaveD();
    void CreateWaveD();
    void Set_WaveD_Reacted();
    void WaveD_Reacted();
    void Set_CreateWaveE();
    void CreateWaveE();
    void Set_WaveE_Reacted();
    void Set_BoatEscapeCutscene();
    void BoatEscapeCutscene();
    void Set_BeginBoatEscapeCutscene();
    void BeginBoatEscapeCutscene();
    void BoatEscapeCutscene_End();
    void BoatEscape();
    void Set_GetBoat();
    void Set_InBoat();
    void InBoat();
    void DestroyedJetskiEarly();
    void Set_StartBoatMoving();
    void StartBoatMoving();
    void CreateBoatGuys();
    void BoatDestroyed();
    void Pause_BeforePassed();
    void Passed();
    void BoatLost();
    void PlayerDead();
    void PlayerBusted();
    void Failed();

private:
    void SetWaveTrigger(const sFixedVector& centre, const sFixedVector& half, const sScriptFn<cKOR_B03>& handler);
    void SetWaveBWeapons(bool hard);
    // Takes back the proofs the pause before the pass gave the player.
    void ClearPassProofs();
};

// The running mission's main process, or null.
cKOR_B03* RunningMission();

// The module's row of the module table takes this module.
void RegisterKorB03Module();

}  // namespace korb03
