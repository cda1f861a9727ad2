#pragma once
// JAO_B01's sub-processes of the defence: the goon boats that make attack
// runs at Bao's anchored boat, the rescue helicopter that hovers round it
// once the defence has lasted long enough, and the area monitor that drains
// the boat while the player is away from it and fails the mission when he
// goes too far. Each tells the flow only through the handles the flow
// stores in it.

#include <cstdint>

#include "engine/foundation/FixedMath.h"
#include "script/runtime/HeldCallbackHandle.h"
#include "script/runtime/Location.h"
#include "script/runtime/ModelRequest.h"
#include "script/runtime/PedHandle.h"
#include "script/runtime/ScriptProcess.h"
#include "script/runtime/VehicleHandle.h"

namespace jaob01 {

// A goon boat with its driver and two gunmen standing on it. An empty
// driver handle marks the slot free.
class cGoon : public cScriptProcess<cGoon, 10u> {
public:
    struct sRecord {
        ModelRequest model;
        sFixedVector position{};
        int32_t health = 0;
        int32_t damagePercent = 0;
    };

    static constexpr int32_t kRunFastMph = 120;
    static constexpr int32_t kRunSlowMph = 15;
    static constexpr int32_t kNearAttackPoint = 81920;
    static constexpr int32_t kFarFromAttackPoint = 122880;

    Ped driver;
    Ped gunman1;
    Ped gunman2;
    Marker driverMarker;
    Vehicle target;
    cHeldCallbackHandle deathCallback{*this};
    Vehicle boat;
    sRecord record;
    sFixedVector attackPoint{};

    // The boat at the record's start, facing the target, its driver and its
    // two gunmen.
    void Create(const Vehicle& attacked);
    void OnEnterState() override;

    void StartAttackRun();
    void AtAttackPoint();
    void WaitAtAttackPoint();
    void WaitOver();
    void FleeAttackPoint();
    void SetupFleeTimer();
    void FleeTimer();
    void FleeTimerOver();
    void SetupFleeToDie();
    void FleeToDie();
    void GoonDead();
    // The boat is destroyed: the driver goes (which frees the slot), the
    // gunmen fall into the water, and the flow hears of it once.
    void CallGoonDead();

private:
    void DriveHome();
    void MakeGunman(Ped& gunman, const sFixedVector& offset);
};

// The helicopter that comes for Bao once the defence has lasted long enough.
class cHeliRescue : public cScriptProcess<cHeliRescue, 10u> {
public:
    struct sRecord {
        ModelRequest model;
        sFixedVector position{};
        int32_t heading = 0;
    };

    static constexpr int32_t kHoverCount = 4;
    static constexpr int32_t kTurnFrames = 90;
    static constexpr int32_t kPauseFrames = 150;

    Vehicle helicopter;
    sRecord record;
    Ped pilot;
    int32_t currentHover = 0;
    int32_t previousHover = 0;

    void Create();
    // A hover point other than the last one.
    void PickHoverPoint();

    void Start();
    void HeliMove();
    void SetupTurnTo();
    void TurnTo();
    void SetupTurnTimerFinished();
    void TurnTimerFinished();
    void WaitTimerFinished();
};

// Keeps the player near Bao's boat during the defence.
class cOutsideOfArea : public cScriptProcess<cOutsideOfArea, 10u> {
public:
    static constexpr int32_t kDrain = 2;
    static constexpr int32_t kDrainFrames = 10;

    Vehicle boat;
    Area innerArea;
    Area returnArea;
    Area failCheckArea;
    Area graceArea;
    uint8_t heliArrived = 0;
    cHeldCallbackHandle damageCallback{*this};
    cHeldCallbackHandle failureCallback{*this};

    void StartExitArea();
    void PlayerLeavingArea();
    void PlayerLeftArea();
    void PlayerReEnteredArea();
    void StillOutOfArea();
    void SetupPlayerEnteredFailArea();
    void PlayerEnteredFailArea();
    void StillInFailCheckArea();
    void SetupPlayerLeftFailCheckArea();
    void PlayerLeftFailCheckArea();
    // Callbacks, areas and the boat let go; the flow's handles stay.
    void Stop();

private:
    void DrainStep();
    void FailureStep();
};

}  // namespace jaob01
