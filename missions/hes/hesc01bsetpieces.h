#pragma once
// HES_C01's second module: the river's set pieces, the bank gunmen and
// boats, the bridge cars and the second group.

#include <array>
#include <cstdint>

#include "script/runtime/DynamicPropHandle.h"
#include "script/runtime/Location.h"
#include "script/runtime/ModelRequest.h"
#include "script/runtime/PedHandle.h"
#include "script/runtime/ScriptProcess.h"
#include "script/runtime/VehicleHandle.h"

namespace hesc01 {

class cSetPieceBridgeCops : public cScriptProcess<cSetPieceBridgeCops, 10u> {
public:
    static constexpr int32_t kCars = 4;

    cSetPieceBridgeCops() = default;
    cSetPieceBridgeCops(const cSetPieceBridgeCops&) = delete;
    cSetPieceBridgeCops& operator=(const cSetPieceBridgeCops&) = delete;

    Area area;
    std::array<Vehicle, kCars> cars;
    std::array<Ped, kCars> drivers;
    ModelRequest carModel;

    // Callbacks, cars and drivers gone, the model let go.
    void Remove();
};

class cSetPieceManager : public cScriptProcess<cSetPieceManager, 10u> {
public:
    static constexpr int32_t kProps = 15;

    cSetPieceManager() = default;
    cSetPieceManager(const cSetPieceManager&) = delete;
    cSetPieceManager& operator=(const cSetPieceManager&) = delete;

    int32_t firstStage = 0;
    std::array<Vehicle, 2> boats;
    ModelRequest boatModel;
    int32_t removalFrame = 0;
    int32_t bridgeFlag = 0;
    Area bridgeTrigger;
    cSetPieceBridgeCops bridgeCops;
    int32_t secondGroupFlag = 0;
    Area secondGroupTrigger;
    std::array<DynamicProp, kProps> props;

    // Everything it staged deleted.
    void Remove();
    void MONITOR();
};

}  // namespace hesc01
