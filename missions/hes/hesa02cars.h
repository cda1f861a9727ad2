#pragma once
// HES_A02's pursuit cars and the jetty's loose barrels. A chase car wraps
// one pretend-cop car that the library makes near the player, keeps after
// him and makes again 90 frames after it is wrecked; the main process
// switches its first auto-create flag with the flow. A barrel stays the
// mission's until it is moved 3 units off its point or destroyed.

#include <array>
#include <cstdint>

#include "engine/foundation/FixedMath.h"
#include "missions/hes/hesa02gang.h"
#include "script/library/PursuitCars.h"
#include "script/runtime/DynamicPropHandle.h"
#include "script/runtime/ModelRequest.h"
#include "script/runtime/ScriptProcess.h"

namespace hesa02 {

class cChaseCar : public cScriptProcess<cChaseCar, 10u> {
public:
    static constexpr int32_t kCrewType = 12;
    static constexpr int32_t kPlacement = 3;
    static constexpr int32_t kRecreateFrames = 90;
    static constexpr int32_t kBurstLength = 30;
    static constexpr int32_t kAccuracy = 40;
    static constexpr int32_t kWeaponA = 5;
    static constexpr int32_t kWeaponB = 8;

    cChaseCar() = default;
    ~cChaseCar() override;
    cChaseCar(const cChaseCar&) = delete;
    cChaseCar& operator=(const cChaseCar&) = delete;

    void StartChaseCar(const ModelRequest& request);
    // The first auto-create flag, which the flow switches.
    void SetFirstFlag(bool on) { copCar.createEnabled[0] = on ? 1 : 0; }
    // The clean-up's end: the car's callbacks gone, its police level
    // dropped, car and crew given back.
    void Dismiss();

    cPretendCopCar copCar;
    ModelRequest model;
};

inline constexpr std::array<sFixedVector, 3> kBarrelPoints{
    Point(311.60, 2110.73), Point(286.79, 2099.36), Point(309.99, 2114.53)};

class cBarrel : public cScriptProcess<cBarrel, 10u> {
public:
    static constexpr int32_t kPropClass = 93;
    static constexpr int32_t kMovedRadius = 3 * kFixedOne;

    cBarrel() = default;
    cBarrel(const cBarrel&) = delete;
    cBarrel& operator=(const cBarrel&) = delete;

    void SetUpBarrel(int32_t barrelIndex);

    // --- states ---
    void CheckBarrel();
    void ReleaseBarrel();

    int32_t index = 0;
    DynamicProp barrel;

private:
    const sFixedVector& BarrelPoint() const { return kBarrelPoints[static_cast<size_t>(index)]; }
};

}  // namespace hesa02
