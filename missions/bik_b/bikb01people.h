/*
 * Declares the processes and tuning values for two groups, onlookers under a crowd manager and
 * riders under a gang. Each manager holds its members by value in a fixed array, so they are built
 * and destroyed with it. None of the classes keeps a pointer to its parent; they keep held
 * callback handles instead, and an onlooker has separate ones for the warning and for being
 * detected. Distances are fixed-point integers with 4096 to the unit, as 30720 for 7.5 shows.
 */
#pragma once
// BIK_B01's people on the way: fifteen onlookers who stand along the route
// while the player is near, watch him, warn when he comes close and give
// him away when he stays close on foot or slowly, or kills one of them;
// and the three rival bikers who ride their loops round a block until the
// player has brought two of them down.

#include <array>
#include <cstdint>

#include "missions/bik_b/bikb01parts.h"
#include "script/runtime/HeldCallbackHandle.h"
#include "script/runtime/Location.h"
#include "script/runtime/ModelRequest.h"
#include "script/runtime/PedHandle.h"
#include "script/runtime/ScriptProcess.h"
#include "script/runtime/VehicleHandle.h"

namespace bikb01 {

struct sOnlookerRow {
    sFixedVector point;
    int32_t heading;
};
// The size is written out as 15, the same as the onlookers array in the crowd manager, so the two
// have to change together. A sixteenth row would not compile, but a missing one would: the last
// entry would then be filled with zeros and stand for point 0, 0 with heading 0.
inline constexpr std::array<sOnlookerRow, 15> kOnlookers{{{Point(1101.73, 471.79, 0.00), 110},
                                                          {Point(1089.16, 461.77, 0.00), 50},
                                                          {Point(1079.58, 471.53, 0.00), 110},
                                                          {Point(1031.49, 400.86, 0.00), 260},
                                                          {Point(1026.94, 398.02, 0.00), 70},
                                                          {Point(1018.66, 472.55, 0.00), 300},
                                                          {Point(1015.58, 476.13, 0.00), 160},
                                                          {Point(885.70, 356.88, 0.00), 340},
                                                          {Point(882.71, 360.68, 0.00), 180},
                                                          {Point(917.09, 341.05, 0.00), 220},
                                                          {Point(915.46, 336.88, 0.00), 0},
                                                          {Point(911.78, 338.95, 0.00), 90},
                                                          {Point(742.13, 120.72, 0.00), 0},
                                                          {Point(741.81, 127.08, 0.00), 180},
                                                          {Point(744.52, 123.98, 0.00), 250}}};

class cAICrowd : public cScriptProcess<cAICrowd, 10> {
public:
    // The ranges nest, from 80 units through 35 and 7.5 down to 2.5. Keep them in that order when
    // tuning, since a smaller range is only ever reached from inside the larger ones.
    static constexpr int32_t kAppear = 80 * kFixedOne;
    static constexpr int32_t kFace = 35 * kFixedOne;
    static constexpr int32_t kClose = 30720;  // 7.5
    static constexpr int32_t kWalkBack = 10240;  // 2.5
    // 10.0 in Vehicle::GetSpeed's units.
    static constexpr int32_t kPassingSpeed = 40960;
    static constexpr int32_t kCloseFrames = 150;

    cAICrowd() = default;
    // The handles below are built from *this and so are tied to this very object. Deleting the
    // copy operations also leaves the class without implicit moves, so an onlooker stays at the
    // address it was built at.
    cAICrowd(const cAICrowd&) = delete;
    cAICrowd& operator=(const cAICrowd&) = delete;

    void OnEnterState() override;
    // One frame's look at the player.
    void Watch();
    void SetPresent(bool present);

    // --- states ---
    void State_Monitor();
    void Callback_Dive();
    void State_Dive();
    void Callback_GetUp();
    void Callback_AtPoint();
    void Callback_Dead();
    void State_Detected();

    Ped ped;
    sFixedVector point{};
    int32_t heading = 0;
    uint8_t present = 0;
    uint8_t warned = 0;
    int32_t closeCounter = 0;
    cHeldCallbackHandle warning{*this};
    cHeldCallbackHandle detection{*this};

private:
    void ArmPed();
};

class cCrowdManager : public cScriptProcess<cCrowdManager, 10> {
public:
    static constexpr uint16_t kTextWarning = 1367;
    static constexpr int32_t kWarningFrames = 210;

    cCrowdManager() = default;
    cCrowdManager(const cCrowdManager&) = delete;
    cCrowdManager& operator=(const cCrowdManager&) = delete;

    void Place();
    void Stop();

    // --- states ---
    void State_Warning();
    void ResetWarning();
    void State_Detected();

    std::array<cAICrowd, 15> onlookers;
    int32_t active = 0;
    uint8_t warningShown = 0;
    cHeldCallbackHandle owner{*this};
};

class cAIBiker : public cScriptProcess<cAIBiker, 10> {
public:
    // With nine points to a loop, a waypoint index runs from 0 to 8 and has to wrap to 0 after 8.
    static constexpr int32_t kLoopPoints = 9;
    static constexpr int32_t kFallHealth = 79;
    static constexpr int32_t kFallCheckFrames = 29;
    // Eight units, which is 32768 in fixed point.
    static constexpr int32_t kWaypointReach = 8 * kFixedOne;

    cAIBiker() = default;
    cAIBiker(const cAIBiker&) = delete;
    cAIBiker& operator=(const cAIBiker&) = delete;

    void OnEnterState() override;
    void Setup(const ModelRequest& model, int32_t route);
    void SetBlip(bool on);
    void Release();
    void CheckDriveBy();
    void CheckFall();

    // --- states ---
    void State_Active();
    void Callback_AtWaypoint();
    void Callback_WhenDead();

    Ped rider;
    Vehicle bike;
    Marker blip;
    int32_t route = 0;
    int32_t waypoint = 0;
    cHeldCallbackHandle owner{*this};
    // The rider may fall off: set once, so the bike's later state entries
    // leave it be.
    uint8_t mayFall = 0;
};

class cAIGang : public cScriptProcess<cAIGang, 10> {
public:
    static constexpr int32_t kChaseMph = 80;

    cAIGang() = default;
    cAIGang(const cAIGang&) = delete;
    cAIGang& operator=(const cAIGang&) = delete;

    void OnEnterState() override;
    void Setup(const ModelRequest& model);
    bool HasLiveRider() const;

    // --- states ---
    void State_Running();
    void Callback_WhenDead();
    void State_Stopped();

    std::array<cAIBiker, 3> bikers;
    // Both counts start at 0, so a test for enough deaths would already hold before a requirement
    // is set: 0 deaths meet a need of 0. Set this one before any comparison.
    int32_t requiredDeaths = 0;
    int32_t deathCount = 0;
    cHeldCallbackHandle owner{*this};
};

}  // namespace bikb01
