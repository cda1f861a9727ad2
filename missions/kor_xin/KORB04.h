#pragma once
// KOR_B04, the headquarters: after the intro the player picks up a
// briefcase, drives to the Koreans' walled compound, plants four bombs
// there one after another through the bomb-planting game, survives the
// guards and the blasts and escapes through the water by the gate. The
// compound (its guards, its bomb sites, the damage each blast does and the
// final blast) is run by the headquarters process, which reports back to
// the main process through two handles.

#include <array>
#include <cstdint>

#include "engine/foundation/FixedMath.h"
#include "script/library/CombatPed.h"
#include "script/library/CoverManager.h"
#include "script/library/CutsceneBookend.h"
#include "script/library/Route.h"
#include "script/runtime/DynamicPropHandle.h"
#include "script/runtime/EntityHandle.h"
#include "script/runtime/FireHandle.h"
#include "script/runtime/HeldCallbackHandle.h"
#include "script/runtime/Location.h"
#include "script/runtime/ModelRequest.h"
#include "script/runtime/PedHandle.h"
#include "script/runtime/PickupHandle.h"
#include "script/runtime/ScriptProcess.h"
#include "script/runtime/ScriptSequences.h"
#include "script/runtime/VehicleHandle.h"

namespace korb04 {

inline constexpr uint32_t kMissionId = 1003;
inline constexpr int32_t kDescriptor = 98;
inline constexpr int32_t kIntroCarModel = 66;
inline constexpr int32_t kEscapeCarModel = 39;
inline constexpr int32_t kGuardModel = 12;
inline constexpr int32_t kBombWeapon = 24;
inline constexpr int32_t kBombSlot = 9;
inline constexpr int32_t kEmptyWeapon = 29;
// The headquarters building's two world-object groups.
inline constexpr uint32_t kBuildingGroupA = 6;
inline constexpr uint32_t kBuildingGroupB = 7;

// World units to 4.12, each rounded to the nearest step.
constexpr sFixedVector At(double x, double y, double z = 0.0) {
    return {static_cast<int32_t>(x * kFixedOne + (x < 0 ? -0.5 : 0.5)),
            static_cast<int32_t>(y * kFixedOne + (y < 0 ? -0.5 : 0.5)),
            static_cast<int32_t>(z * kFixedOne + (z < 0 ? -0.5 : 0.5))};
}
constexpr int32_t Units(double u) { return static_cast<int32_t>(u * kFixedOne + (u < 0 ? -0.5 : 0.5)); }

// --- places -------------------------------------------------------------------------
inline constexpr sFixedVector kBriefcasePoint = At(34.88, 1670.21);
inline constexpr sFixedVector kEscapeMarkerPoint = At(200.60, 1177.28, -7.50);
inline constexpr sFixedVector kEscapeAreaCentre = At(200.59, 1169.47);
inline constexpr sFixedVector kEscapeAreaHalf = At(17.86, 8.29);
inline constexpr sFixedVector kCompoundCentre = At(220.35, 1260.06);
inline constexpr sFixedVector kCompoundHalf = At(78.59, 80.04);
inline constexpr sFixedVector kGatePoint = At(200.00, 1180.00);
inline constexpr int32_t kGateLockRadius = Units(30.0);
inline constexpr sFixedVector kGateMarkerPoint = At(275.07, 1336.84);
inline constexpr sFixedVector kAtGateCentre = At(275.10, 1337.33);
inline constexpr sFixedVector kAtGateHalf = At(5.93, 2.19);
inline constexpr sFixedVector kApproachCentre = At(279.74, 1317.41);
inline constexpr sFixedVector kApproachHalf = At(223.36, 236.22);
inline constexpr sFixedVector kEscapeCarPoint = At(185.99, 1161.83, -7.50);
inline constexpr int32_t kEscapeCarHeading = 180;

// --- the intro's places ---------------------------------------------------------------
inline constexpr sFixedVector kIntroCarStart = At(109.89, 1609.87);
inline constexpr sFixedVector kIntroCarMark = At(73.56, 1609.90);
inline constexpr sFixedVector kIntroCarLeave = At(35.55, 1609.98);
inline constexpr sFixedVector kIntroPlayerMark = At(72.28, 1614.05);
inline constexpr sFixedVector kIntroParking = At(60.15, 1615.60);
inline constexpr int32_t kIntroParkingHeading = 240;
inline constexpr sFixedVector kIntroClearCentre = At(32.38, 1609.95);
inline constexpr sFixedVector kIntroClearHalf = At(108.56, 10.15);

inline constexpr const char* kIntroScene = "CSS_KOR_B04_Intro.seq";

// The player stands inside the compound walls, as the compound watcher
// last saw him. It lives as long as the program: a new run reads what the
// last one left until its watcher starts.
bool IsPlayerInsideCompound();
void SetPlayerInsideCompound(bool inside);

// A group's swap entry, when it is a group swap, and the world's group take
// the state; anything else is left alone.
void SetBuildingGroupState(uint32_t group, uint32_t state);

// --- the weapon sets -----------------------------------------------------------------

struct sWeaponSet {
    int32_t weapon;
    int32_t spread;
    int32_t burst;
    int32_t accuracy;
};
inline constexpr std::array<sWeaponSet, 5> kWeaponSets{{
    {8, 35, 40, 35},
    {9, 40, 45, 35},
    {6, 35, 45, 40},
    {9, 40, 35, 45},
    {13, 40, 50, 25},
}};
// The set's weapon and aim into the combat ped; an index outside the table
// leaves the ped's defaults.
void ApplyWeaponSet(cCombatPed& combat, int32_t set);

// Option words of the combat peds, by bit.
constexpr uint32_t Bit(int32_t n) { return uint32_t{1} << n; }
// The variant that holds while the player is inside the walls or outside.
void ApplyInsideOrOutside(cCombatPed& combat);

class cKoreanHQ;
class cEnemy_Guarding_Group;

// --- the final blast's explosions ---------------------------------------------------

class cMyExplosion : public cScriptProcess<cMyExplosion, 10u> {
public:
    static constexpr int32_t kRadius = Units(20.0);
    static constexpr int32_t kResetFrames = 60;

    cMyExplosion() = default;
    cMyExplosion(const cMyExplosion&) = delete;
    cMyExplosion& operator=(const cMyExplosion&) = delete;

    Area area;
    sFixedVector point{};

    void Place(const sFixedVector& at);
    void Start();
    void Explode();
    void Reset();
};

// --- the blow-up scene ---------------------------------------------------------------

class cBlowupScene : public cScriptSequence<cBlowupScene, 1u, 10u> {
public:
    static constexpr int32_t kMaxExplosions = 4;
    static constexpr int32_t kMaxFires = 4;
    static constexpr std::array<int32_t, 4> kSounds{761, 468, 469, 688};

    cBlowupScene() = default;
    ~cBlowupScene() override;
    cBlowupScene(const cBlowupScene&) = delete;
    cBlowupScene& operator=(const cBlowupScene&) = delete;

    const char* file = nullptr;
    std::array<sFixedVector, kMaxExplosions> explosions{};
    std::array<int32_t, kMaxExplosions> explosionHeadings{};
    std::array<sFixedVector, kMaxFires> fires{};
    int32_t explosionCount = 0;
    int32_t fireCount = 0;
    int32_t currentExplosion = 0;
    DynamicProp bombProp;
    sFixedVector bombPoint{};
    int32_t bombHeading = 0;
    sFixedVector runInPoint{};
    cHeldCallbackHandle doScene{*this};
    cHeldCallbackHandle finished{*this};
    int32_t slot = kRefusedSlot;
    std::array<Fire, kMaxFires> fireHandles;
    // The white flash is up and not yet faded back.
    uint8_t flashUp = 0;

    void Start(const sCallbackHandle& doSceneHandle, const sCallbackHandle& finishedHandle);
    void PlayerRunIn();
    void Explosion1();
    void Callback_Explosions();
    void Callback_Flash();
    void Callback_FlashOver();
    void Finished();
    void Cleanup();
    // The mission ends while the scene plays.
    void Abandon();

private:
    uint8_t mPlaying = 0;
};

// --- a bomb site ---------------------------------------------------------------------

class cBombSite : public cScriptProcess<cBombSite, 10u> {
public:
    static constexpr uint16_t kHelpText = 354;
    static constexpr int32_t kHelpFrames = 29970;
    static constexpr int32_t kTransitionFrames = 45;

    cBombSite() = default;
    cBombSite(const cBombSite&) = delete;
    cBombSite& operator=(const cBombSite&) = delete;

    uint8_t armed = 0;
    int32_t variant = 0;
    int32_t presses = 0;
    uint8_t planted = 0;
    cHeldCallbackHandle stage{*this};
    cHeldCallbackHandle exploded{*this};
    uint8_t visited = 0;
    sFixedVector bombPoint{};
    int32_t bombHeading = 0;
    Marker halo;
    cBlowupScene scene;

    void OnObjectThrown(const sObjectThrownReport& thrown) override;

    // --- states ---
    void Set_GetInside();
    void GetInside();
    void CanPlantBomb();
    void LeftHalo();
    void StartPlantBombMiniGame();
    void PlantBombMiniGameTransitionDone();
    void EndPlantBombMiniGame();
    void BombPlanted();

    // --- callbacks ---
    void Set_CanPlantBomb();
    void BombDoScene();
    void BombExploded();
};

// --- a set piece ---------------------------------------------------------------------

struct sSetPiecePed {
    sFixedVector point;
    int32_t heading;
    int32_t weaponSet;
    bool flag80;
    enum class eRole : uint8_t { kDive, kRoute, kCover } role;
    // The dive's target or the cover position; unused by a route.
    sFixedVector target;
    // A route's points.
    const sFixedVector* routePoints;
    int32_t routeCount;
};

class cSetPiece : public cScriptProcess<cSetPiece, 10u> {
public:
    static constexpr int32_t kMaxPeds = 4;

    cSetPiece() = default;
    cSetPiece(const cSetPiece&) = delete;
    cSetPiece& operator=(const cSetPiece&) = delete;

    int32_t pedCount = 0;
    std::array<cCombatPed, kMaxPeds> peds;
    std::array<cRoute, kMaxPeds> routes;
    Area trigger;

    void Setup(int32_t index, cCoverManager& cover);
    bool AddSetPiecePed(const sFixedVector& point, int32_t heading, int32_t weaponSet, bool flag80);
    void Spawn();

    // --- states ---
    void Set_Begin();
    void Begin();
};

// --- guards --------------------------------------------------------------------------

class cEnemy_Guard : public cScriptProcess<cEnemy_Guard, 10u> {
public:
    cEnemy_Guard() = default;
    cEnemy_Guard(const cEnemy_Guard&) = delete;
    cEnemy_Guard& operator=(const cEnemy_Guard&) = delete;

    uint8_t dived = 0;
    cRoute route;
    uint8_t routeInUse = 0;
    cCoverManager* coverManager = nullptr;
    sFixedVector coverPoint{};
    cEnemy_Guarding_Group* group = nullptr;
    cCombatPed combat;
    uint8_t dead = 0;
    uint8_t flag80 = 0;
    uint8_t idleKind = 0;
    uint8_t reacting = 0;
    uint8_t spawned = 0;
    // The combat ped's option word as the set-up wrote it.
    uint32_t setupFlags = 0;

    void OnEnterState() override;
    // Spawned into the world for the group; false when it was not (dead,
    // already there, or not made).
    bool Spawn(cEnemy_Guarding_Group& owner);
    // Out of the world with the group: deleted, or let go (keep).
    void Remove(bool keep);

    // --- states ---
    void Dead();
    void Set_InitialBehaviour();
    void InitialBehaviour();
    void React();

    // --- callbacks ---
    void InitialDive();
    void ShotFromOutside();
};

class cEnemy_Guarding_Group : public cScriptProcess<cEnemy_Guarding_Group, 10u> {
public:
    static constexpr int32_t kMaxGuards = 5;

    cEnemy_Guarding_Group() = default;
    cEnemy_Guarding_Group(const cEnemy_Guarding_Group&) = delete;
    cEnemy_Guarding_Group& operator=(const cEnemy_Guarding_Group&) = delete;

    int32_t deadCount = 0;
    int32_t guardCount = 0;
    std::array<cEnemy_Guard, kMaxGuards> guards;
    Area activation;
    Area react;
    // Switched off for good.
    uint8_t deactivated = 0;

    void Setup(int32_t index, cCoverManager& cover);
    void ArmActivation();
    void GuardDied();

    // --- states ---
    void Set_Create();
    void Create();
    void Set_Remove();
    void Remove();
    void Set_React();
    void React();
    void Set_Stationary();
    void Stationary();
    void Deactivate();

private:
    void Watch();
};

// --- the compound watcher ------------------------------------------------------------

class cInsideCompound : public cScriptProcess<cInsideCompound, 10u> {
public:
    cInsideCompound() = default;
    cInsideCompound(const cInsideCompound&) = delete;
    cInsideCompound& operator=(const cInsideCompound&) = delete;

    Area compound;

    void Start();
    void AmInside();
    void Set_AmOutside();
    void AmOutside();
    // The main process is done with it: no watch, no area.
    void Stop();

private:
    void MakeArea();
};

// --- the headquarters ----------------------------------------------------------------

class cKoreanHQ : public cScriptProcess<cKoreanHQ, 10u> {
public:
    static constexpr int32_t kSites = 4;
    static constexpr int32_t kGroups = 6;
    static constexpr int32_t kSetPieces = 3;
    static constexpr int32_t kExplosions = 13;
    static constexpr int32_t kPickups = 4;
    static constexpr int32_t kStingers = 3;
    static constexpr int32_t kClearPasses = 20;

    cKoreanHQ() = default;
    cKoreanHQ(const cKoreanHQ&) = delete;
    cKoreanHQ& operator=(const cKoreanHQ&) = delete;

    std::array<cSetPiece, kSetPieces> setPieces;
    std::array<Pickup, kPickups> pickups;
    ModelRequest escapeCarModel;
    Vehicle escapeCar;
    std::array<cMyExplosion, kExplosions> explosions;
    DynamicProp debris43;
    DynamicProp debris50;
    DynamicProp debris48;
    std::array<DynamicProp, 5> debris47;
    std::array<DynamicProp, 5> debris46;
    DynamicProp debris49;
    std::array<uint8_t, 4> stageDone{};
    cHeldCallbackHandle escape{*this};
    cHeldCallbackHandle arrived{*this};
    std::array<cBombSite, kSites> sites;
    Marker gateMarker;
    Area atGate;
    int32_t smallBlasts = 0;
    std::array<::Object, kStingers> stingers;
    Area approach;
    cCoverManager cover;
    std::array<cEnemy_Guarding_Group, kGroups> groups;

    void OnEnterState() override;
    void Setup(const sCallbackHandle& arrivedHandle, const sCallbackHandle& escapeHandle);
    void Cleanup();
    void PlaceEscapeCar();
    void ArmSite(int32_t site);
    // The temporary box between the corners: everybody in it but the player
    // dies, every vehicle is wrecked, the compound pickups in it go.
    void ClearZone(const sFixedVector& a, const sFixedVector& b);

    // --- states ---
    void Loaded();
    void ReadyToGo();
    void Set_AtThegate();
    void AtTheGate();
    void Set_BlownUp1();
    void Set_BlownUp2();
    void Set_BlownUp3();
    void BlownUp();
    void SmallBombsDone();
    void Set_BigBang();
    void BigBang();

    // --- callbacks ---
    void Set_LockGate();
    void Blowup1_Damage();
    void Blowup2_Damage();
    void Blowup3_Damage();
    void Blowup4_Damage();

private:
    void SmallBlast(int32_t stage);
    void PlaceDebris(DynamicProp& prop, int32_t propClass, const sFixedVector& at, int32_t heading);
};

// --- the intro -----------------------------------------------------------------------

class cIntro : public cScriptSequence<cIntro, 1u, 10u> {
public:
    cIntro() = default;
    ~cIntro() override;
    cIntro(const cIntro&) = delete;
    cIntro& operator=(const cIntro&) = delete;

    int32_t slot = kRefusedSlot;
    cHeldCallbackHandle done{*this};
    ModelRequest carModel;
    Vehicle car;
    Ped driver;
    Area clearing;

    void Start(const ModelRequest& request, const sCallbackHandle& doneHandle);
    void SceneIn_Finished();
    void EndOfCutscene();
    void SceneOut_Finished();
    // The mission ends while the scene is staged or plays.
    void Abandon();

private:
    void SetupActors();
    cCutsceneBookendHold mBookend;
    uint8_t mPlaying = 0;
};

// --- the main process ----------------------------------------------------------------

class cKOR_B04 : public cScriptProcess<cKOR_B04, 10u> {
public:
    cKOR_B04() = default;
    cKOR_B04(const cKOR_B04&) = delete;
    cKOR_B04& operator=(const cKOR_B04&) = delete;

    ModelRequest introCarModel;
    Pickup briefcase;
    Marker briefcaseMarker;
    cKoreanHQ hq;
    Marker escapeMarker;
    Area escapeArea;
    cIntro intro;
    cInsideCompound insideCompound;

    void Init();
    void OnEnterState() override;

    // --- states ---
    void Set_LoadDone();
    void DoIntro();
    void IntroSetup();
    void GetBriefcase();
    void Set_Instructions();
    void Instructions();
    void Set_HQ_Escape();
    void HQ_Escape();
    void Set_Pause_BeforePassed();
    void Pause_BeforePassed();
    void Set_Passed();
    void Passed();
    void PlayerDead();
    void PlayerBusted();
    void Failed();

    // --- callbacks ---
    void ArrivedAtHQ();

private:
    void LeaveCompound();
};

// The running mission's main process, or null.
cKOR_B04* RunningMission();

// The module's row of the module table takes this module.
void RegisterKorB04Module();

}  // namespace korb04
