#pragma once
// KEN_A11: after the intro the player drives to a house, where a runner
// flees on foot to a gang's hide-out. The player keeps up with him, fights
// him and two gunmen in cover, then a boss and his passenger who come by
// car; the survivor of those two runs or drives off, and the mission passes
// when he dies. The runner dead or lost, or the escaper lost, fails it. An
// accident scene stands on the road to the house.
//
//   RegisterKenA11Module();   // the shell's wiring; the director starts it

#include <cstdint>

#include "missions/ken_a/kena11accident.h"
#include "missions/ken_a/kena11gang.h"
#include "script/library/DoorHandler.h"
#include "script/runtime/Overlay.h"
#include "script/runtime/ScriptSequences.h"

constexpr int32_t kKenA11Descriptor = 53;

namespace kena11 {

// The mission's texts (its own table).
inline constexpr uint16_t kIntroHeading = 1327;
inline constexpr uint16_t kMidtroHeading = 1328;
inline constexpr uint16_t kTextToHouse = 1329;
inline constexpr uint16_t kTextFollow = 1330;
inline constexpr uint16_t kTextGoToHouse = 1331;
inline constexpr uint16_t kTextOnFoot = 1332;
inline constexpr uint16_t kTextKeepUp = 1333;
inline constexpr uint16_t kTextOutOfView = 1334;
inline constexpr uint16_t kTextKillGang = 1335;
inline constexpr uint16_t kTextEscaping = 1336;
inline constexpr uint16_t kTextGettingAway = 1337;
inline constexpr uint16_t kTextRunnerDead = 1338;
inline constexpr uint16_t kTextLost = 1339;
inline constexpr uint16_t kTextHouseRoute = 1340;
// The global table's hint to go on foot.
inline constexpr uint16_t kTextOnFootHelp = 344;

inline constexpr sFixedVector kSkipPoint = Point(63.57, 572.54, 0.0);
inline constexpr int32_t kSkipHeading = -90;
inline constexpr sFixedVector kHousePoint = Point(17.79, 570.87, 0.0);
inline constexpr sFixedVector kHintCentre = Point(43.20, 572.41, 0.0);
inline constexpr sFixedVector kHintHalfSizes = Point(31.82, 22.26, 0.0);
inline constexpr sFixedVector kIntroDoor = Point(325.63, -59.60, 0.0);
inline constexpr sFixedVector kMidtroPedStart = Point(40.54, 573.52, 0.0);
inline constexpr sFixedVector kMidtroPedWalk = Point(24.30, 572.20, 0.0);
inline constexpr sFixedVector kMidtroPlayerWalk = Point(20.65, 572.03, 0.0);
inline constexpr sFixedVector kMidtroPedLeave = Point(38.67, 551.28, 0.0);

// The opening scene: the player walks out through a door.
class cIntroCS : public cScriptSequence<cIntroCS, 1, 10> {
public:
    static constexpr const char* kScene = "CSS_KEN_A11_Intro.seq";

    cIntroCS() = default;
    cIntroCS(const cIntroCS&) = delete;
    cIntroCS& operator=(const cIntroCS&) = delete;

    // --- states ---
    void Begin();
    void SequenceWalkOut();
    void SequenceEnd();

    cHeldCallbackHandle done{*this};
    cDoorHandler door;
    int32_t slot = 0;
};

// The scene at the house: a ped walks off and becomes the runner.
class cMidtroCS : public cScriptSequence<cMidtroCS, 1, 10> {
public:
    static constexpr const char* kScene = "CSS_KEN_A11_Midtro.seq";
    static constexpr int32_t kPedModel = 8;

    cMidtroCS() = default;
    cMidtroCS(const cMidtroCS&) = delete;
    cMidtroCS& operator=(const cMidtroCS&) = delete;

    // --- states ---
    void BEGIN();
    void Sequence1();
    void Sequence2();
    void Sequence3();
    void SequenceEnd();
    void FINISH();

    cHeldCallbackHandle createRunner{*this};
    cHeldCallbackHandle finished{*this};
    Ped ped;
    int32_t slot = 0;
    // Event 2 came: the runner has his ped.
    bool runnerMade = false;
};

// The state names below are the mission's own; a test framework's FAIL
// macro, included before this header, must not rewrite them.
#pragma push_macro("FAIL")
#undef FAIL
class cKEN_A11 : public cScriptProcess<cKEN_A11, 10> {
public:
    static constexpr int32_t kChaseRange = 125 * kFixedOne;
    static constexpr int32_t kHouseRadius = 3 * kFixedOne;
    static constexpr int32_t kHintRepeatFrames = 300;
    static constexpr int32_t kHintTouchControl = 2;
    static constexpr float kHintTouchSeconds = 7.0f;
    static constexpr int32_t kLostRange = 200 * kFixedOne;
    static constexpr int32_t kFarRange = 150 * kFixedOne;
    static constexpr int32_t kNearRange = 100 * kFixedOne;
    static constexpr int32_t kPassFrames = 30;
    static constexpr int32_t kSkipWaitFrames = 30;
    static constexpr int32_t kFadeFrames = 15;

    cKEN_A11() = default;
    ~cKEN_A11() override;
    cKEN_A11(const cKEN_A11&) = delete;
    cKEN_A11& operator=(const cKEN_A11&) = delete;

    // The mission's start.
    void Init();
    void OnEnterState() override;
    // Adds the trip-skip point unless the record has it or is full.
    static void RegisterTripSkipPoint();

    // --- states and callbacks ---
    void Init_DelayStart();
    void INTRO();
    void INTRO_Done();
    void GOTOHOUSE();
    void GOTOHOUSE_Hint();
    void GOTOHOUSE_AtDest();
    void GOTOHOUSE_CleanUp();
    void GOTOHOUSE_TripSkip();
    void MIDTRO();
    void MIDTRO_CreateRunner();
    void MIDTRO_Done();
    void CHASE();
    void CHASE_GangAttacks();
    void CHASE_Update();
    void GANGFIGHT();
    void GANGFIGHT_EnemyDead();
    void BOSS();
    void BOSS_EnemyDead();
    void BOSSESCAPE();
    void BOSSESCAPE_Escaped();
    void BOSSESCAPE_EnemyDead();
    void BOSSESCAPE_EnemyLost();
    void BOSSCHASE();
    void BOSSCHASE_EnemyDead();
    void BOSSCHASE_EnemyFar();
    void BOSSFAR();
    void BOSSFAR_EnemyDead();
    void BOSSFAR_EnemyLost();
    void BOSSFAR_EnemyNear();
    void PASS();
    void PASS_Delay();
    void FAIL();
    void FAIL_BOSSLOST();
    void FAIL_GUYSDEAD();
    void FAIL_GUYSLOST();
    void TRIPSKIP();
    void TRIPSKIP_FadedOut();
    void TRIPSKIP_Delay();

    cIntroCS intro;
    cMidtroCS midtro;
    cRunner runner;
    Marker houseMarker;
    Area hintArea;
    int32_t hintTimer = 0;
    uint8_t runnerOutOfViewShown = 0;
    cGang gang;
    cBoss boss;
    cBoss passenger;
    int32_t escaping = 0;
    cAccidentScene accident;

private:
    cBoss& Escaper() { return escaping == 0 ? boss : passenger; }
    // The boss and the passenger let go, each that still holds his ped.
    void CleanupBosses();
};
#pragma pop_macro("FAIL")

}  // namespace kena11

// The module of row 53.
using CKEN_A11 = cScriptModule<kena11::cKEN_A11, &kena11::cKEN_A11::Init>;

extern CKEN_A11 gKEN_A11;
// Puts the module in its row of the module table; the shell's wiring calls
// it.
void RegisterKenA11Module();
