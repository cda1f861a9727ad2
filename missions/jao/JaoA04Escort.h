#pragma once
// JAO_A04's escort: Bao, who must live to reach the club, and his two
// bodyguards. Bao follows the player or takes cover near him, rides along in
// his car, fights back now and then when hurt and shows his health in a bar;
// the guards first kill the rocket man, then hold spots near the player in
// each area and, after the escape, walk beside Bao.

#include <cstdint>

#include "engine/foundation/FixedMath.h"
#include "script/runtime/HeldCallbackHandle.h"
#include "script/runtime/HudBarHandle.h"
#include "script/runtime/Location.h"
#include "script/runtime/PedHandle.h"
#include "script/runtime/ScriptProcess.h"

namespace jaoa04 {

inline constexpr int32_t kAreas = 7;
inline constexpr int32_t kSearchStart = 40960000;

// A spot of a spot list: the point and the heading to take there.
struct sSpot {
    sFixedVector at;
    int32_t heading;
};

class cAIBao : public cScriptProcess<cAIBao, 10u> {
public:
    Ped bao;
    Marker marker;
    HudBar healthBar;
    int32_t currentArea = 0;
    sFixedVector coverSpot{};
    int32_t coverHeading = 0;
    int32_t bestDistance = kSearchStart;
    uint8_t rideAlong = 0;
    uint8_t follow = 0;
    uint8_t bleed = 0;
    cHeldCallbackHandle deathReport{*this};

    void OnEnterState() override;
    void State_Follow();
    void State_FindCover();
    void FollowPlayer();
    void HeadForCover();
    void AtCover();
    void State_EnterCar();
    void State_InCar();
    void State_ExitCar();
    void ResumeState();
    void State_Attack();
    void State_Hide();
    void ForceDamage();
    void State_Dead();
    void Callback_EnterCar();
    void Callback_ExitCar();
    void Callback_WhenDamaged();
    void Callback_WhenDead();
    void SetBlip(bool on, bool large);
    // The flow's last word on Bao: nothing of him is left with the mission.
    void Cleanup();
};

class cAIGuard : public cScriptProcess<cAIGuard, 10u> {
public:
    Ped guard;
    Marker marker;
    int32_t number = 0;
    int32_t currentArea = 0;
    int32_t mode = 0;
    Ped target;
    Ped leader;
    sFixedVector spot{};
    int32_t spotHeading = 0;
    int32_t bestDistance = kSearchStart;

    void OnEnterState() override;
    void State_Follow();
    void State_Protect();
    void FollowPlayer();
    void AtWaypoint();
    void FollowBao();
    void HasTarget();
    void State_Attack();
    void NoTarget();
    void WaitForThreatClearance();
    void State_EnterCar();
    void State_InCar();
    void State_ExitCar();
    void ResumeState();
    void Callback_EnterCar();
    void Callback_ExitCar();
    void Callback_WhenDead();
    void SetBlip(bool on);
    void Release(bool keep);

    bool IsUp() const { return guard.IsValid() && guard.IsAlive(); }

private:
    // The follow state's callbacks anew: the old arrival watch and
    // repetition die, the death, leader and target watches come back.
    void RenewFollowCallbacks();
};

}  // namespace jaoa04
