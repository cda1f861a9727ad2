#pragma once
// KEN_A09's garage yard: the four defended cars, each telling the main
// process of every hit and of its loss; the destructible props the fight
// takes cover behind, removed once shot to pieces; and the yard rule, which
// takes health off the cars in turn while the player stays out of the yard.

#include <array>
#include <cstdint>

#include "engine/foundation/FixedMath.h"
#include "script/runtime/DynamicPropHandle.h"
#include "script/runtime/HeldCallbackHandle.h"
#include "script/runtime/Location.h"
#include "script/runtime/ModelRequest.h"
#include "script/runtime/PedHandle.h"
#include "script/runtime/ScriptProcess.h"
#include "script/runtime/VehicleHandle.h"

namespace kena09 {

inline constexpr int32_t kDefendedCars = 4;
inline constexpr int32_t kCoverProps = 4;

// The yard the player must not leave, and the smaller box inside it he must
// come back into to stop the damage.
inline constexpr sFixedVector kYardCentre{-491520, 901120, 0};
inline constexpr sFixedVector kYardHalfSizes{327680, 245760, 0};
inline constexpr sFixedVector kReturnCentre{-460800, 901120, 0};
inline constexpr sFixedVector kReturnHalfSizes{215040, 163840, 0};

inline constexpr uint16_t kOutOfYardObjective = 1330;

// One defended car: every hit and its destruction fire the parent callback
// (the main process sums the cars into its bar).
class cAttackPoint : public cScriptProcess<cAttackPoint, 10> {
public:
    static constexpr int32_t kDriverType = 14;

    cAttackPoint() = default;
    cAttackPoint(const cAttackPoint&) = delete;
    cAttackPoint& operator=(const cAttackPoint&) = delete;

    // The car, then the process rests in its hook with only the hook's
    // watches armed.
    void Create();
    void CreateDriver();
    void ShowMarker();
    void OnEnterState() override;

    // --- states ---
    void SetupAttackPointDamaged();
    void AttackPointDamaged();
    void SetupAttackPointDead();
    void AttackPointDead();

    Vehicle car;
    ModelRequest model;
    sFixedVector position{};
    int32_t heading = 0;
    int32_t health = 0;
    int32_t colour = 0;
    int32_t param2466 = 0;
    Marker marker;
    cHeldCallbackHandle spareCallback{*this};
    cHeldCallbackHandle parentCallback{*this};
    Ped driver;
};

// One destructible cover prop.
class cRandomCover : public cScriptProcess<cRandomCover, 10> {
public:
    static constexpr int32_t kPropKind = 6;
    static constexpr int32_t kPropClass = 8;
    static constexpr int32_t kPropHealth = 50;

    cRandomCover() = default;
    cRandomCover(const cRandomCover&) = delete;
    cRandomCover& operator=(const cRandomCover&) = delete;

    void Create();
    void Delete();

    DynamicProp prop;
    sFixedVector position{};
    int32_t heading = 0;
};

// The yard rule.
class cOutsideOfArea : public cScriptProcess<cOutsideOfArea, 10> {
public:
    static constexpr int32_t kRoundFrames = 5;

    cOutsideOfArea() = default;
    cOutsideOfArea(const cOutsideOfArea&) = delete;
    cOutsideOfArea& operator=(const cOutsideOfArea&) = delete;

    void Stop();

    // --- states ---
    void StartExitArea();
    void PlayerLeavingArea();
    void PlayerLeftArea();
    void StillOutOfArea();
    void PlayerReEnteredArea();

    std::array<Vehicle, kDefendedCars> cars;
    int32_t carIndex = 0;
    Area leaveArea;
    Area returnArea;
    cHeldCallbackHandle parentCallback{*this};
};

}  // namespace kena09
