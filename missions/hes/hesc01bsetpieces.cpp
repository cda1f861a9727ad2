#include "missions/hes/hesc01bsetpieces.h"

#include "missions/hes/hesc01handles.h"

namespace hesc01 {

void cSetPieceBridgeCops::Remove() {
    ClearCallbacks();
    for (Ped& driver : drivers) DeleteIfValid(driver);
    for (Vehicle& car : cars) DeleteIfValid(car);
    carModel.Release();
}

void cSetPieceManager::Remove() {
    ClearCallbacks();
    for (Vehicle& boat : boats) DeleteIfValid(boat);
    bridgeCops.Remove();
    for (DynamicProp& prop : props) DeleteIfValid(prop);
}

void cSetPieceManager::MONITOR() {}

}  // namespace hesc01
