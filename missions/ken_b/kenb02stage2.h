#pragma once
// KEN_B02's walk-in at the destination: Vevar and the player each walked
// from the stopped car in through the door, each setting its own inside
// flag, which the main process reads to close the door and play the outro.
#include <cstdint>

#include "engine/foundation/FixedMath.h"
#include "script/runtime/PedHandle.h"
#include "script/runtime/ScriptProcess.h"

namespace kenb02 {

// Whether a is nearer to the near point than to the far one (x, y and z).
bool IsNearerTo(const sFixedVector& a, const sFixedVector& nearPoint, const sFixedVector& farPoint);

class cVevarLeaveCar : public cScriptProcess<cVevarLeaveCar, 10> {
public:
    static constexpr int32_t kGetOffFrames = 15;
    static constexpr int32_t kReach = 3 * kFixedOne;
    static constexpr uint32_t kWalkFlags = 0x3000000;

    cVevarLeaveCar() = default;
    ~cVevarLeaveCar() override { vevar.Reset(); }
    cVevarLeaveCar(const cVevarLeaveCar&) = delete;
    cVevarLeaveCar& operator=(const cVevarLeaveCar&) = delete;

    void Start(const Ped& ped, const sFixedVector& point);
    // The walk given up: Vevar put at the point inside, counted as inside.
    void PutInside();

    // --- states ---
    void SetStateGetKenOffTruck();
    void WorkOutDoorRoute();
    void GoToDoor();
    void GoThroughDoor();
    void VevarInside();
    void ReleaseVevar();

    bool inside = false;
    Ped vevar;
    sFixedVector getOffPoint{};
};

class cPlayerLeaveCar : public cScriptProcess<cPlayerLeaveCar, 10> {
public:
    cPlayerLeaveCar() = default;
    cPlayerLeaveCar(const cPlayerLeaveCar&) = delete;
    cPlayerLeaveCar& operator=(const cPlayerLeaveCar&) = delete;

    void Start();
    void PutInside();

    // --- states ---
    void GoToDoor();
    void GoThroughDoor();
    void PlayerInside();

    bool inside = false;
};

}  // namespace kenb02
