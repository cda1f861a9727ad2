#pragma once
// HES_C01's second module: the player's boat down the river and the camera
// that follows it. Vedezo drives the boat node by node along Vevar's river
// route and the flow hears each node through the checkpoint handle; the
// boat's damage shows on a HUD bar, and its destruction kills Vedezo and
// the player. The camera hangs behind and above the boat and swings
// towards where the player shoots.

#include <cstdint>

#include "engine/foundation/FixedMath.h"
#include "script/runtime/HeldCallbackHandle.h"
#include "script/runtime/HudBarHandle.h"
#include "script/runtime/Location.h"
#include "script/runtime/PedHandle.h"
#include "script/runtime/ScriptProcess.h"
#include "script/runtime/VehicleHandle.h"

namespace hesc01 {

class cPlayerBoat : public cScriptProcess<cPlayerBoat, 10u> {
public:
    static constexpr int32_t kArriveRadius = 73728;
    static constexpr int32_t kNodeRadius = 102400;
    static constexpr uint32_t kDriveFlags = 0x20000000u;
    static constexpr int32_t kDriveSpeed = 163840;
    static constexpr int32_t kDriveValue = 4096;

    cPlayerBoat() = default;
    // The player's boarding settings go with the boat.
    ~cPlayerBoat() override;
    cPlayerBoat(const cPlayerBoat&) = delete;
    cPlayerBoat& operator=(const cPlayerBoat&) = delete;

    Vehicle boat;
    Ped vedezo;
    // The river node the boat drives to; past the last one, 8.
    int32_t nodeIndex = 0;
    Area area;
    int32_t savedWeapon = 0;
    int32_t slot6Weapon = 0;
    int32_t slot6Value = 0;
    HudBar damageBar;
    cHeldCallbackHandle checkpointHandle{*this};

    void OnEnterState() override;
    void GLOBAL_BoatDead();
    void GLOBAL_BoatDamaged();
    void GOTODEST();
    void GOTODEST_ReachedNode();
};

// The camera's smoothed points: what it looks at, where it stands and the
// aim offset added to both.
struct sBoatCamPoints {
    sFixedVector lookAt{};
    sFixedVector position{};
    sFixedVector aimOffset{};
};

// Share (of 4096) of the remaining way each point moves a frame; the aim
// swings out faster than it settles back.
inline constexpr int32_t kBoatCamFollowShare = 122;
inline constexpr int32_t kBoatCamAimShare = 409;

// One camera step for a boat at boat with the forward vector forward (its
// z is dropped): snapped onto the targets, or moved towards them by their
// shares. aimTarget is the offset aimed at while aiming.
sBoatCamPoints StepBoatCamera(const sBoatCamPoints& from, const sFixedVector& boat, const sFixedVector& forward,
                              const sFixedVector& aimTarget, bool snap, bool aim);

class cPlayerBoatCam : public cScriptProcess<cPlayerBoatCam, 10u> {
public:
    static constexpr int32_t kWaitFrames = 30;
    static constexpr int32_t kAimFrames = 5;
    // Where the player aims: this far ahead of him.
    static constexpr int32_t kAimReach = 49152;
    static constexpr int32_t kSnapBlend = 30;

    cPlayerBoatCam() = default;
    cPlayerBoatCam(const cPlayerBoatCam&) = delete;
    cPlayerBoatCam& operator=(const cPlayerBoatCam&) = delete;

    Vehicle vehicle;
    sFixedVector lookAt{};
    sFixedVector position{};
    sFixedVector aimOffset{};
    // The camera aims while the frame counter is below it.
    int32_t aimUntil = 0;
    sFixedVector aimTarget{};

    void UpdateBoatCamera(bool snap, bool aim);
    void WAIT();
    void WAIT_Delay();
    void MONITOR();
    void MONITOR_Update();
    void MONITOR_PlayerFiredWeapon();
};

}  // namespace hesc01
