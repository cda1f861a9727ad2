#pragma once
// HES_C01's second module, Vevar's two escapes. The decoy: his first boat
// waits at its mooring until the player sees it, then speeds off and is
// taken away once nobody looks. The real one: his boat runs down the river
// ahead of the player's boat, he lands at the jetty, runs along it to a
// car, drives the car along the road to Vuze's place, waits there for the
// player and walks to the showdown; there the player's state flags follow
// him in and out of the place. The flow makes the boat, the car and Vevar,
// stores its handles and starts the first state.

#include <array>
#include <cstdint>

#include "engine/foundation/FixedMath.h"
#include "script/runtime/HeldCallbackHandle.h"
#include "script/runtime/Location.h"
#include "script/runtime/ModelRequest.h"
#include "script/runtime/PedHandle.h"
#include "script/runtime/ScriptProcess.h"
#include "script/runtime/VehicleHandle.h"

namespace hesc01 {

class cVevarEscapeFake : public cScriptProcess<cVevarEscapeFake, 10u> {
public:
    static constexpr sFixedVector kDestination{-1059880, 2115706, 0};
    static constexpr int32_t kDestinationRadius = 81920;
    static constexpr int32_t kSetOffFrames = 30;
    static constexpr int32_t kInformFrames = 90;
    static constexpr int32_t kRemoveRetryFrames = 60;

    cVevarEscapeFake() = default;
    cVevarEscapeFake(const cVevarEscapeFake&) = delete;
    cVevarEscapeFake& operator=(const cVevarEscapeFake&) = delete;

    Ped vevar;
    Vehicle boat;
    Marker marker;
    Area area;
    cHeldCallbackHandle boatLeavesHandle{*this};

    void OnEnterState() override;
    void GLOBAL_BoatDead();
    void WAIT();
    void WAIT_BoatOnScreen();
    void ESCAPE();
    void ESCAPE_SetOff();
    void ESCAPE_Inform();
    void ESCAPE_AtDest();
    void DONE();
    void DONE_Remove();
};

class cVevarEscape : public cScriptProcess<cVevarEscape, 10u> {
public:
    static constexpr int32_t kRiverNodes = 8;
    static constexpr int32_t kJettyPoints = 6;
    static constexpr int32_t kCarPoints = 9;
    static constexpr std::array<sFixedVector, kRiverNodes> kRiver{{
        {-1356267, 1878302, -30720},
        {-1439948, 1046814, 0},
        {-2364456, -682967, 0},
        {-2365317, -1481809, 0},
        {-2365317, -1652408, 0},
        {-2503393, -1842380, 0},
        {-2522439, -2292408, 0},
        {-2557911, -2330951, 0},
    }};
    static constexpr std::array<sFixedVector, kJettyPoints> kJetty{{
        {-2581790, -2279096, -24576},
        {-2601205, -2364989, -24576},
        {-2601328, -2425856, 0},
        {-2631516, -2425896, 0},
        {-2653716, -2426142, 0},
        {-2692833, -2426961, 0},
    }};
    static constexpr std::array<sFixedVector, kCarPoints> kCarRoute{{
        {-2943385, -2524692, 0},
        {-3059998, -2558730, 0},
        {-3276144, -2490900, 0},
        {-4623974, -2491514, 0},
        {-4641873, -3061350, 0},
        {-5628805, -3097640, 0},
        {-5692088, -3298222, 0},
        {-5708390, -3787980, 0},
        {-5740134, -3806576, 0},
    }};
    static constexpr int32_t kNodeRadius = 102400;
    static constexpr int32_t kJettyPointRadius = 12288;
    static constexpr int32_t kCarPointRadius = 61440;
    static constexpr int32_t kRunDistance = 172032;
    static constexpr int32_t kWaitDistance = 471040;
    static constexpr int32_t kCarRetryFrames = 30;
    static constexpr sFixedVector kCarPark{-2725396, -2410496, 0};
    static constexpr int32_t kCarHeading = -100;
    static constexpr sFixedVector kBoatMooring{-2557583, -2276515, -30720};
    static constexpr int32_t kBoatHeading = 185;
    static constexpr sFixedVector kShowdownWalk{-5765242, -3780812, 0};
    static constexpr sFixedVector kPlace{-5702901, -3781058, 0};
    static constexpr int32_t kCopsOnRadius = 225280;
    static constexpr int32_t kCopsOffRadius = 245760;

    cVevarEscape() = default;
    cVevarEscape(const cVevarEscape&) = delete;
    cVevarEscape& operator=(const cVevarEscape&) = delete;

    Vehicle boat;
    Ped vevar;
    Marker marker;
    // The river node, then the jetty point, then the car-route point.
    int32_t index = 0;
    Area area;
    cHeldCallbackHandle nodeHandle{*this};
    ModelRequest carModel;
    Vehicle car;
    cHeldCallbackHandle arrivalHandle{*this};

    void BOATDRIVE();
    void BOATDRIVE_ReachedNode();
    void BOATDRIVE_BoatDead();
    void JETTYIDLE();
    void JETTYIDLE_Run();
    void JETTYRUN();
    void JETTYRUN_AtDest();
    void GETINCAR();
    void GETINCAR_EntersVehicle();
    void DRIVECAR();
    void DRIVECAR_AtDest();
    void IDLECAR();
    void IDLECAR_PlayerNear();
    void IDLECAR_VevarExitsVehicle();
    void COPSON();
    void COPSON_NearEnd();
    void COPSOFF();
    void COPSOFF_NearEnd();

    // Ends the escape: Vevar deleted, the boat and the car deleted (remove)
    // or let go.
    void EndEscape(bool remove);
    // The escape ended before Vevar's car arrived: his boat was lost.
    bool EndedShort() const { return mEnded != 0 && index < kCarPoints; }

private:
    uint8_t mEnded = 0;
};

}  // namespace hesc01
