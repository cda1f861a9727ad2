#pragma once
// KEN_A06's two fake police cars that chase the player on the drive to the
// tattoo parlour: ordered once he has left the place where the drive began,
// dismissed when he nears the parlour or the drive is called off.

#include <array>
#include <cstdint>

#include "engine/foundation/FixedMath.h"
#include "script/library/PursuitCars.h"
#include "script/runtime/Location.h"
#include "script/runtime/ModelRequest.h"
#include "script/runtime/ScriptProcess.h"

namespace kena06 {

// The officers' settings of one car, each drawn once per car.
struct sOfficerDraws {
    int32_t accuracyMin;
    int32_t accuracyEnd;
    int32_t weapon;
    int32_t burstMin;
    int32_t burstEnd;
};

class cAttackingCars : public cScriptProcess<cAttackingCars, 10> {
public:
    static constexpr int32_t kCars = 2;
    static constexpr int32_t kCircleRadius = 204800;
    // The parlour's GPS point: the circle round it ends the chase.
    static constexpr sFixedVector kParlourGpsPoint{1690296, -30105, 0};
    static constexpr int32_t kOfficerType = 17;
    static constexpr int32_t kPoliceLevel = 3;
    static constexpr int32_t kRespawnDelay = 180;
    static constexpr uint16_t kChaseText = 1336;
    static constexpr std::array<sOfficerDraws, kCars> kDraws{{{45, 55, 5, 40, 60}, {20, 40, 8, 20, 55}}};

    cAttackingCars() = default;
    cAttackingCars(const cAttackingCars&) = delete;
    cAttackingCars& operator=(const cAttackingCars&) = delete;

    // The drive begins: the cars come once the player leaves 50 units
    // round where he is now.
    void Start();

    // --- states ---
    void Set_Create();
    void Create();
    // The chase is over (also the owner's call): both cars go.
    void End();

    std::array<cPretendCopCar, kCars> cars;
    ModelRequest carModel;
    Area area;
    uint8_t created = 0;
    uint8_t started = 0;
};

}  // namespace kena06
