#include "missions/hes/hesc01bshowdown.h"

#include "missions/hes/hesc01handles.h"

namespace hesc01 {

void cSdVevar::OnEnterState() {
    if (vevar.IsValid() && vevar.IsAlive()) vevar.OnDeath(MakeCallback(MVK_SCRIPT_FN(cSdVevar::GLOBAL_Dead)));
}

void cSdVevar::GLOBAL_Dead() {
    ClearCallbacks();
    ClearIfValid(marker);
    deadHandle.Fire();
    deadHandle.Clear();
}

void cSdVevar::WAIT() {}
void cSdVedezo::WAIT() {}

}  // namespace hesc01
