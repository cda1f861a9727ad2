#pragma once
// HES_B01's guards: five armed men at each of the first two scramblers.
// A cover guard waits until the player comes near or hurts him, then
// fights from the mission's cover points (a two-box guard attacks outright
// once the player is in his second box); a standard guard stands, a patrol
// guard walks between two points, and either calls the main process when
// alerted. When the next scrambler is armed the guards still there leave:
// they flee and are deleted once out of sight.

#include <array>
#include <cstdint>

#include "engine/foundation/FixedMath.h"
#include "script/library/CoverManager.h"
#include "script/library/SuperAIPed.h"
#include "script/runtime/CollectiveHandle.h"
#include "script/runtime/HeldCallbackHandle.h"
#include "script/runtime/Location.h"
#include "script/runtime/PedHandle.h"
#include "script/runtime/ScriptProcess.h"

namespace hesb01 {

// What a guard is made from.
struct sGoonData {
    sFixedVector spawn{};
    int32_t heading = 0;
    int32_t mode = 0;
    int32_t weapon = 0;
    int32_t weaponAngle = 0;
    // Patrol points (mode 1) or the corners of box A (mode 3).
    sFixedVector point1{};
    sFixedVector point2{};
    // The corners of box B.
    sFixedVector point3{};
    sFixedVector point4{};
    sFixedVector coverPoint{};
    uint8_t twoBox = 0;
    uint8_t coverThreat = 0;
};

class cGoon : public cScriptProcess<cGoon, 10u> {
public:
    enum eMode : int32_t { kPatrol = 1, kStandard = 2, kCover = 3 };
    static constexpr int32_t kPedKind = 14;
    static constexpr int32_t kPatrolFrames = 150;
    static constexpr int32_t kAlertRange = 15;
    static constexpr int32_t kLeaveRange = 40;
    static constexpr int32_t kOffScreenFrames = 60;
    // {min, max} of the cover ped's draws.
    static constexpr std::array<int32_t, 2> kCoverFrames{30, 60};

    cGoon() = default;
    cGoon(const cGoon&) = delete;
    cGoon& operator=(const cGoon&) = delete;

    // The guard's data, its target, group, reset flag and cover manager.
    void Load(const sGoonData& data, const Ped& targetPed, Collective& guardGroup, bool resetFlag,
              cCoverManager& cover);
    void Setup();
    void StartAttack();
    // Its entities deleted, its blip gone (the mission's clean-up).
    void Release();
    void OnEnterState() override;

    // --- states ---
    void AttackUseCoverState();
    void SetupStartCover();
    void StartCover();
    void SetupAbandonCover();
    void AttackTarget();
    void AttackPatrol();
    void SetupNextPatrolPoint();
    void NextPatrolPoint();
    void SetupLastPatrolPoint();
    void ClearPatrolForAttack();
    void AttackCallBack();
    void AttackStandard();
    void ClearForAttackStandard();
    void AttackStandardCallBack();
    void StartCleanUp();
    void SetupFleePlayer();
    void FleePlayer();
    void SetupOffscreenTimer();
    void OffScreenTimer();
    void SetupDelete();
    void Delete();

    cSuperAIPed actor;
    sFixedVector spawn{};
    int32_t spawnHeading = 0;
    uint8_t blipFlag = 1;
    int32_t weapon = 0;
    int32_t weaponAngle = 0;
    Ped target;
    Collective* group = nullptr;
    uint8_t resetFlag = 0;
    cHeldCallbackHandle attackCallback{*this};
    Area boxA;
    Area boxB;
    sFixedVector point1{};
    sFixedVector point2{};
    sFixedVector point3{};
    sFixedVector point4{};
    sFixedVector coverPoint{};
    uint8_t twoBoxFlag = 0;
    uint8_t coverThreatFlag = 0;
    uint8_t attackFlag = 0;
    cCoverManager* coverManager = nullptr;
    int32_t mode = 0;

private:
    const Ped& GuardPed() const { return actor.actor.ped; }
    // On the way to a patrol point; hurt or approached, the alert.
    void WalkPatrol(const sFixedVector& point, const sScriptFn<cGoon>& next);
    void WatchForAlert(const sScriptFn<cGoon>& alert);
    void SetLostCover();
};

}  // namespace hesb01
