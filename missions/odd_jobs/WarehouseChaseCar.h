#pragma once
// A chase car of the warehouse raid: a driver and a gunman, both shooting
// from the car, holding a fixed place beside the player's vehicle. A car
// left far behind out of sight is put back on a hidden road point behind
// the player; a burning car blows up; a car near the destination
// safehouse drives off and is let go once out of sight.

#include <cstdint>

#include "engine/foundation/FixedMath.h"
#include "script/runtime/Location.h"
#include "script/runtime/ModelRequest.h"
#include "script/runtime/PedHandle.h"
#include "script/runtime/ScriptProcess.h"
#include "script/runtime/VehicleHandle.h"

namespace warehouseoj {

// Where a called-off chase car drives: the first spawn point.
inline constexpr sFixedVector kChaseHome{-1657283, 4801413, 0};

class cChaseCar : public cScriptProcess<cChaseCar, 10> {
public:
    static constexpr int32_t kCrewModel = 8;
    static constexpr int32_t kCrewWeapon = 8;
    static constexpr int32_t kCrewAIFlag = 13;
    static constexpr int32_t kDriveValue = 120;
    static constexpr int32_t kDamagePercent = 170;
    static constexpr int32_t kLaunchSpeed = 50;
    static constexpr uint32_t kChaseStyle = 33;
    static constexpr uint32_t kHomeStyle = 0x20000021;
    static constexpr int32_t kDriveDistance = 163840;  // 40 units
    static constexpr int32_t kNearPlayer = 184320;     // 45 units
    static constexpr int32_t kNearSafehouse = 307200;  // 75 units
    static constexpr int32_t kBehind = -122880;        // 30 units
    static constexpr int32_t kVisibleRadius = 20480;   // 5 units
    static constexpr int32_t kClearRadius = 40960;     // 10 units
    static constexpr int32_t kUnseenFrames = 120;
    static constexpr int32_t kCheckFrames = 10;
    static constexpr int32_t kBurnFrames = 60;

    cChaseCar() = default;
    cChaseCar(const cChaseCar&) = delete;
    cChaseCar& operator=(const cChaseCar&) = delete;
    ~cChaseCar() override = default;

    void Create(const ModelRequest& request, const sFixedVector& spawn, int32_t heading, const sFixedVector& offset,
                const sFixedVector& safehouse);
    void OnEnterState() override;
    // One look at the car: the countdown to a reposition, and the
    // reposition once it has run out.
    void CheckRetreat();
    // False when no road point was found or it would be seen.
    bool Reposition();
    // The car sent home by the raid.
    void Recall();

    // --- states ---
    void StartDriveBy();
    void CheckForRetreat();
    void BlowCar();
    void CarDead();
    void BackOff();
    void ReleaseWhenOffScreen();
    // --- events ---
    void SetStateCheckForRetreat();
    void SetStateBlowCar();
    void SetStateCarDead();
    void SetStateReleaseWhenOffScreen();

    Area clearArea;
    uint8_t waiting = 0;
    Marker blip;
    int32_t deadline = 0;
    int32_t now = 0;
    int32_t roadHeading = 0;
    Ped driver;
    Ped gunman;
    sFixedVector repositionTarget{};
    sFixedVector roadPoint{};
    sFixedVector safehousePoint{};
    sFixedVector holdOffset{};
    Vehicle vehicle;
    ModelRequest model;

private:
    void LetCrewAndCarGo();
    void Launch() const;
};

}  // namespace warehouseoj
