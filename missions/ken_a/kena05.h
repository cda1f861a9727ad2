#pragma once
// KEN_A05: a van with two armed men waits until the player comes near, then
// drives off along its route. The player closes in, makes the crew leave
// the van (by hurting it, by the route's end or by taking it), drives it to
// the lock-up while a pretend police car may chase him, parks it in the
// garage and cuts into it. The mission costs 5000 to take on; unpaid, only
// the refusal scene plays.
//
//   RegisterKenA05Module();   // the shell's wiring; the director starts it

#include <cstdint>

#include "missions/ken_a/KenAFrame.h"
#include "missions/ken_a/kena05crew.h"
#include "missions/ken_a/kena05intro.h"
#include "script/library/PursuitMonitor.h"
#include "script/runtime/Location.h"
#include "script/runtime/ModelRequest.h"

namespace kena05 {

inline constexpr uint32_t kMissionId = 949;

// The mission's texts (its own table; the global table's 1013 names the
// missing money).
inline constexpr uint16_t kTextStart = 1328;
inline constexpr uint16_t kTextHome = 1329;
inline constexpr uint16_t kTextCut = 1330;
inline constexpr uint16_t kTextFindVan = 1331;
inline constexpr uint16_t kTextAttackVan = 1332;
inline constexpr uint16_t kTextGetInVan = 1333;
inline constexpr uint16_t kTextBackHome = 1334;
inline constexpr uint16_t kTextVanGettingAway = 1335;
inline constexpr uint16_t kTextBackInVan = 1336;
inline constexpr uint16_t kTextFirstHome = 1337;
inline constexpr uint16_t kTextDontDamage = 1338;
inline constexpr uint16_t kTextVanEscaping = 1339;
inline constexpr uint16_t kTextPark = 1340;
inline constexpr uint16_t kTextVanDestroyed = 1341;
inline constexpr uint16_t kTextVanLost = 1342;
inline constexpr uint16_t kTextLockupRoute = 1343;
inline constexpr uint16_t kTextMoneyShort = 1013;

inline constexpr int32_t kBuyIn = 5000;

inline constexpr sFixedVector kGaragePoint{-609853, 890634, 0};
inline constexpr sFixedVector kPlayerOutside{-598097, 890060, 0};
inline constexpr sFixedVector kVanInGarage{-625049, 891494, 0};
inline constexpr sFixedVector kHomeBoxCentre{-586977, 885043, 0};
inline constexpr sFixedVector kHomeBoxHalfSizes{32174, 59740, 0};
inline constexpr sFixedVector kCutCamera{-536739, 891535, 122880};
inline constexpr sFixedVector kCutCameraLook{-625049, 891494, -40960};

// The mission's own failure texts and the frame's ways out, as this
// mission's fails give them: (0, 3, text) for a reason, (0, 0, 0) for the
// player dead or arrested and (0, 5, 0) for the unpaid buy-in.
inline constexpr uint32_t kKindRefused = 5;

class cKEN_A05 : public cScriptProcess<cKEN_A05, 10> {
public:
    static constexpr int32_t kVanModel = 9;
    static constexpr int32_t kAttackerModel = 85;
    static constexpr int32_t kStartRange = 100 * kFixedOne;
    static constexpr int32_t kAttackRange = 40 * kFixedOne;
    static constexpr int32_t kJackRange = 5 * kFixedOne;
    static constexpr int32_t kLockupNear = 100 * kFixedOne;
    static constexpr int32_t kLockupRadius = 55 * kFixedOne;
    static constexpr int32_t kCrewLetGo = 100 * kFixedOne;
    static constexpr int32_t kOutsideTolerance = 10 * kFixedOne;
    static constexpr int32_t kFleeHealth = 130;
    static constexpr int32_t kFleeRange = 150;
    static constexpr int32_t kJackedRange = 100;
    static constexpr int32_t kLoseFrames = 300;
    static constexpr int32_t kWarningFrames = 60;
    static constexpr int32_t kVanDeadFrames = 60;
    static constexpr int32_t kRefusalFrames = 210;

    cKEN_A05() = default;
    ~cKEN_A05() override;
    cKEN_A05(const cKEN_A05&) = delete;
    cKEN_A05& operator=(const cKEN_A05&) = delete;

    // The start routine.
    void Launch();
    void OnEnterState() override;

    // --- states and callbacks ---
    void LoadedCars();
    void State_PlayIntro();
    void Callback_PlayIntro_Done();
    void State_StartVan();
    void Event_NearVan();
    void State_InterceptVan();
    void Event_CloseToVan();
    void State_AttackVan();
    void Callback_AttackVan_Damaged();
    void Callback_AttackVan_Jacked();
    void Callback_JackingFailed();
    void Callback_VanStuck();
    void Callback_AttackVanRouteEnd();
    void State_VanFlees();
    void Callback_VanFlees_Attacked();
    void Callback_VanOutOfRangeEnemy();
    void State_GoonsLeaveVan();
    void State_GetInVan();
    void Callback_GetInVan_EnterVehicle();
    void Cleanup_GetInVan();
    void Callback_VanOutOfRangeFriendly();
    void Callback_GetInVan_DamageDelay();
    void Callback_GetInVan_WhenDamaged();
    void State_TakeVanHome();
    void Event_LeftVan();
    void Event_Home();
    void Event_LeftLockup();
    void Callback_TakeVanHome_CleanupDriver();
    void Callback_TakeVanHome_CleanupGunner();
    void Cleanup_TakeVanHome();
    void State_ParkVanInLockup();
    void Callback_SetGarageCallback();
    void Callback_ParkVanInLockup_MakeSafe();
    void Cleanup_ParkVanInLockup();
    void Callback_ParkVanInLockup_Done();
    void Callback_MinigameDone();
    void Callback_MinigameFadeout();
    void Callback_CloseGarage();
    void Callback_PlayerOut();
    void Passed();
    void Fail_VanDead();
    void Callback_VanDeadEndMission();
    void Fail_VanLost();
    void Fail_PlayerDead();
    void BuyInNotSuccessful();
    void BuyInNotSuccessfulEndMission();

    Marker lockupMarker;
    cPursuitMonitor pursuit;
    cAIEnemy enemy;
    cNewIntro intro;
    cCopsIgnorePlayer copsIgnore;
    cAIAttacker attacker;
    ModelRequest vanModel;
    ModelRequest spareModel;
    ModelRequest attackerModel;
    Area lockupArea;
    Area homeBox;
    uint8_t attackerStarted = 0;
    uint8_t notYetInVan = 0;
    uint8_t jacked = 0;
    uint8_t damageWarningArmed = 0;
    uint8_t firstTrip = 0;

private:
    // Van death leads to Fail_VanDead while the van stands.
    void WatchVanDeath();
    bool PlayerSitsInVan() const;
    void StartPursuit(int32_t range);
    void SetPursuitHandles(bool friendly);
    void LetGoOfCrewMember(cSuperAIPed& man);
    // The death and arrest watch again, after a callback cleared its own
    // callbacks without leaving the state.
    void RearmPlayerWatch();
    // What a way out must not leave behind: a taken hand-over, a dark
    // screen, the scene camera, the bookend, the helpers' holds, the police
    // switch's mode.
    void CleanUpForEnd();

    // The frame of the pending look at the stuck van; 0 when none.
    uint32_t mStuckLookFrame = 0;
};

// The main process of the running module; null while it is not running.
cKEN_A05* RunningProcess();

}  // namespace kena05

extern kena::tModule<kena05::cKEN_A05> gKEN_A05;
// Puts the module in its row of the module table; the shell's wiring calls
// it.
void RegisterKenA05Module();
