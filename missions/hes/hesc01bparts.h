#pragma once
// HES_C01's second module, the pieces its flow starts and steers: the five
// scenes, the enemy craft of the river chase, the player's boat and its
// camera, the river's set pieces and the showdown pair. Here they hold
// what the flow reads and writes in them and the handles it gives them;
// their own play is small: a scene gives its cues in order, a few frames
// apart, with no sequence of its own yet; a craft holds its crew.

#include <array>
#include <cstdint>

#include "engine/foundation/FixedMath.h"
#include "script/runtime/DynamicPropHandle.h"
#include "script/runtime/HeldCallbackHandle.h"
#include "script/runtime/HudBarHandle.h"
#include "script/runtime/Location.h"
#include "script/runtime/ModelRequest.h"
#include "script/runtime/PedHandle.h"
#include "script/runtime/ScriptProcess.h"
#include "script/runtime/VehicleHandle.h"

namespace hesc01 {

// Frames between a least scene's cues.
inline constexpr int32_t kCueFrames = 10;

// --- the scenes ---------------------------------------------------------------------

// The gate: fires endSetup at its second cue and done at its end.
class cMidtro4 : public cScriptProcess<cMidtro4, 10u> {
public:
    static constexpr const char* kScene = "CSS_HES_C01_Midtro4.seq";
    static constexpr sFixedVector kViewPoint{-1736253, 2604564, 0};
    static constexpr int32_t kNearGate = 81920;

    cMidtro4() = default;
    cMidtro4(const cMidtro4&) = delete;
    cMidtro4& operator=(const cMidtro4&) = delete;

    int32_t slot = -1;
    cHeldCallbackHandle endSetupHandle{*this};
    cHeldCallbackHandle doneHandle{*this};
    sFixedVector savedPosition{};

    // The player's place kept, the player shown the gate from the view
    // point when he is away from it, and the screen lit again.
    void Start(const sCallbackHandle& endSetup, const sCallbackHandle& done);
    void Start_Delay();
    void SeqInterpBack();
    void SeqEnd();
};

// Vevar's boat leaving and the player's boat: three cues.
class cMidtro5 : public cScriptProcess<cMidtro5, 10u> {
public:
    static constexpr const char* kScene = "CSS_HES_C01_Midtro5.seq";

    cMidtro5() = default;
    cMidtro5(const cMidtro5&) = delete;
    cMidtro5& operator=(const cMidtro5&) = delete;

    int32_t slot = -1;
    cHeldCallbackHandle pannedAheadHandle{*this};
    cHeldCallbackHandle moveBoatHandle{*this};
    cHeldCallbackHandle endHandle{*this};

    void Start(const sCallbackHandle& pannedAhead, const sCallbackHandle& moveBoat, const sCallbackHandle& end);
    void SequencePannedAhead();
    void SequenceMoveBoat();
    void SequenceEnd();
};

// The jetty: the player and Vedezo walk up from the landing.
class cMidtro5b : public cScriptProcess<cMidtro5b, 10u> {
public:
    static constexpr const char* kScene = "CSS_HES_C01_Midtro5b.seq";
    static constexpr sFixedVector kRunStart{-2601205, -2364989, -24576};
    static constexpr sFixedVector kMidway{-2601328, -2425856, 0};
    static constexpr int32_t kMidwayRadius = 12288;
    static constexpr uint32_t kRunFlags = 0x20C00000u;

    cMidtro5b() = default;
    cMidtro5b(const cMidtro5b&) = delete;
    cMidtro5b& operator=(const cMidtro5b&) = delete;

    int32_t slot = -1;
    cHeldCallbackHandle playerRunHandle{*this};
    cHeldCallbackHandle vedezoRunHandle{*this};
    cHeldCallbackHandle doneHandle{*this};
    Ped vedezo;
    Area midway;

    void Start(const sCallbackHandle& playerRun, const sCallbackHandle& vedezoRun, const sCallbackHandle& done);
    void Seq_PlayerRun();
    void Seq_VedezoRun();
    void Seq_End();
    // The walks up the jetty the flow starts at the scene's two cues.
    void PlayerRun();
    void VedezoRun(const Ped& ped);
};

// Vuze's place: the flow stores the handles, clears the flags and enters
// Begin.
class cMidtro6 : public cScriptProcess<cMidtro6, 10u> {
public:
    static constexpr const char* kScene = "CSS_HES_C01_Midtro6.seq";

    cMidtro6() = default;
    cMidtro6(const cMidtro6&) = delete;
    cMidtro6& operator=(const cMidtro6&) = delete;

    int32_t slot = -1;
    cHeldCallbackHandle doneHandle{*this};
    cHeldCallbackHandle setupHandle{*this};
    Ped vedezo;
    Ped vevar;
    Ped vuze;
    uint8_t playerWalkedIn = 0;
    uint8_t vedezoWalkedIn = 0;

    void Begin();
    void IntroSetup();
    void Finish();
};

// The finale's end: the flow stores the handles and enters Begin.
class cOutro : public cScriptProcess<cOutro, 10u> {
public:
    static constexpr const char* kScene = "CSS_HES_C01_Outro.seq";
    static constexpr int32_t kCast = 7;

    cOutro() = default;
    cOutro(const cOutro&) = delete;
    cOutro& operator=(const cOutro&) = delete;

    int32_t slot = -1;
    cHeldCallbackHandle setupHandle{*this};
    cHeldCallbackHandle doneHandle{*this};
    // Vedezo, Vuze, two police officers, three federal agents.
    std::array<Ped, kCast> cast;

    void Begin();
    void IntroSetup();
    void Finished();
};

// --- the enemy craft ----------------------------------------------------------------

class cEnemyHeli : public cScriptProcess<cEnemyHeli, 10u> {
public:
    static constexpr int32_t kHeight = 26624;
    static constexpr int32_t kSide = 163840;

    cEnemyHeli() = default;
    cEnemyHeli(const cEnemyHeli&) = delete;
    cEnemyHeli& operator=(const cEnemyHeli&) = delete;

    Vehicle heli;
    Ped pilot;
    Ped gunner;
    Marker marker;
    sFixedVector attackOffset{};
    int32_t retreatThreshold = 0;
    uint8_t stopFlag = 0;
    uint8_t finalFlag = 0;

    // The helicopter and its pilot made beside the player, up in the air;
    // false (nothing left behind) when either is missing.
    bool SpawnHeli(const ModelRequest& model, bool side, bool visible);
    // The gunner put back on board.
    void ReplaceGunner();
    // Gunner, pilot and helicopter deleted.
    void Remove();

    void WAIT();
    void RETREAT();
    void FINALATTACK();
};

class cEnemySki : public cScriptProcess<cEnemySki, 10u> {
public:
    cEnemySki() = default;
    cEnemySki(const cEnemySki&) = delete;
    cEnemySki& operator=(const cEnemySki&) = delete;

    Vehicle ski;
    Ped driver;
    Marker marker;
    // Where the ski keeps station in the player boat's axes.
    sFixedVector station{};
    cHeldCallbackHandle reportHandle{*this};

    void DeleteSki();
    void ADVANCE();
};

class cEnemySpeeder : public cScriptProcess<cEnemySpeeder, 10u> {
public:
    cEnemySpeeder() = default;
    cEnemySpeeder(const cEnemySpeeder&) = delete;
    cEnemySpeeder& operator=(const cEnemySpeeder&) = delete;

    Vehicle boat;
    Ped driver;
    Ped gunner1;
    Ped gunner2;
    Marker marker;
    Area area;
    int32_t nodeIndex = 0;
    cHeldCallbackHandle reportHandle{*this};

    void GOTODEST();
};

// --- the player's boat and its camera -----------------------------------------------

class cPlayerBoat : public cScriptProcess<cPlayerBoat, 10u> {
public:
    cPlayerBoat() = default;
    // The player's boarding settings go with the boat.
    ~cPlayerBoat() override;
    cPlayerBoat(const cPlayerBoat&) = delete;
    cPlayerBoat& operator=(const cPlayerBoat&) = delete;

    Vehicle boat;
    Ped vedezo;
    int32_t nodeIndex = 0;
    Area area;
    int32_t savedWeapon = 0;
    int32_t slot6Weapon = 0;
    int32_t slot6Value = 0;
    HudBar damageBar;
    cHeldCallbackHandle checkpointHandle{*this};

    void GOTODEST();
};

class cPlayerBoatCam : public cScriptProcess<cPlayerBoatCam, 10u> {
public:
    cPlayerBoatCam() = default;
    cPlayerBoatCam(const cPlayerBoatCam&) = delete;
    cPlayerBoatCam& operator=(const cPlayerBoatCam&) = delete;

    Vehicle vehicle;
    sFixedVector lookAt{};
    sFixedVector position{};
    sFixedVector aimOffset{};
    int32_t aimUntil = 0;
    sFixedVector aimTarget{};

    void UpdateBoatCamera(bool snap, bool aim);
    void WAIT();
};

// --- the river's set pieces ---------------------------------------------------------

class cSetPieceBridgeCops : public cScriptProcess<cSetPieceBridgeCops, 10u> {
public:
    static constexpr int32_t kCars = 4;

    cSetPieceBridgeCops() = default;
    cSetPieceBridgeCops(const cSetPieceBridgeCops&) = delete;
    cSetPieceBridgeCops& operator=(const cSetPieceBridgeCops&) = delete;

    Area area;
    std::array<Vehicle, kCars> cars;
    std::array<Ped, kCars> drivers;
    ModelRequest carModel;

    // Callbacks, cars and drivers gone, the model let go.
    void Remove();
};

class cSetPieceManager : public cScriptProcess<cSetPieceManager, 10u> {
public:
    static constexpr int32_t kProps = 15;

    cSetPieceManager() = default;
    cSetPieceManager(const cSetPieceManager&) = delete;
    cSetPieceManager& operator=(const cSetPieceManager&) = delete;

    int32_t firstStage = 0;
    std::array<Vehicle, 2> boats;
    ModelRequest boatModel;
    int32_t removalFrame = 0;
    int32_t bridgeFlag = 0;
    Area bridgeTrigger;
    cSetPieceBridgeCops bridgeCops;
    int32_t secondGroupFlag = 0;
    Area secondGroupTrigger;
    std::array<DynamicProp, kProps> props;

    // Everything it staged deleted.
    void Remove();
    void MONITOR();
};

// --- the showdown -------------------------------------------------------------------

class cSdVevar : public cScriptProcess<cSdVevar, 10u> {
public:
    cSdVevar() = default;
    cSdVevar(const cSdVevar&) = delete;
    cSdVevar& operator=(const cSdVevar&) = delete;

    Ped vevar;
    Marker marker;
    Area area;
    cHeldCallbackHandle deadHandle{*this};

    void OnEnterState() override;
    void GLOBAL_Dead();
    void WAIT();
};

class cSdVedezo : public cScriptProcess<cSdVedezo, 10u> {
public:
    cSdVedezo() = default;
    cSdVedezo(const cSdVedezo&) = delete;
    cSdVedezo& operator=(const cSdVedezo&) = delete;

    Ped vedezo;
    Ped target;
    Marker marker;
    int32_t ringIndex = 0;
    cHeldCallbackHandle deadHandle{*this};

    void WAIT();
};

}  // namespace hesc01
