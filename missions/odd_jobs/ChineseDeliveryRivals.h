#pragma once
// The food delivery job's rival gang: the manager that brings its members
// into play at a doorstep or behind the delivery vehicle, and the members.
// Here they hold what the job writes into them and answer its calls; the
// doorstep and ramming modes and the members' own states are still to
// come, so entering DOORSTEP or RAMWAIT and dismissing a rival do nothing.

#include <array>
#include <cstdint>

#include "script/runtime/CollectiveHandle.h"
#include "script/runtime/Location.h"
#include "script/runtime/ModelRequest.h"
#include "script/runtime/PedHandle.h"
#include "script/runtime/ScriptProcess.h"
#include "script/runtime/VehicleHandle.h"

namespace chinese {

inline constexpr int32_t kRivalSlots = 3;

// The rivals' modes, written by the job.
enum eRivalMode : int32_t {
    kRivalsIdle = 0,
    kRivalsDoorstep = 1,
    kRivalsRamming = 2,
};

class cRival : public cScriptProcess<cRival, 10> {
public:
    cRival() = default;
    cRival(const cRival&) = delete;
    cRival& operator=(const cRival&) = delete;
    ~cRival() override = default;

    // Sends the rival away at the end of a shift.
    void Dismiss();

    Ped ped;
};

class cRivalManager : public cScriptProcess<cRivalManager, 10> {
public:
    cRivalManager() = default;
    cRivalManager(const cRivalManager&) = delete;
    cRivalManager& operator=(const cRivalManager&) = delete;
    ~cRivalManager() override = default;

    // --- states the job enters ---
    void DOORSTEP();
    void RAMWAIT();

    // A rival's ped within the radius (4.12) of the player; onFootOnly
    // skips rivals in a vehicle.
    bool IsRivalNear(int32_t radius, bool onFootOnly) const;

    std::array<cRival, kRivalSlots> rivals;
    ModelRequest vehicleModel;
    Vehicle gangCar;
    Collective gang;
    int32_t rivalKind = 0;
    int32_t rivalCount = 0;
    uint8_t createMissing = 0;
    uint8_t firstDoorstep = 0;
    int32_t mode = kRivalsIdle;
    Area startArea;
};

}  // namespace chinese
