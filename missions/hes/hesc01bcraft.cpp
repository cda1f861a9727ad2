#include "missions/hes/hesc01bcraft.h"

#include "missions/hes/hesc01handles.h"
#include "script/runtime/EntityCreation.h"
#include "script/runtime/ScriptPlayer.h"

namespace hesc01 {

namespace {

constexpr int32_t kCrewPedType = 19;

const ScriptPlayer& Player() { return GetScriptPlayer(0); }

}  // namespace

bool cEnemyHeli::SpawnHeli(const ModelRequest& model, bool side, bool /*visible*/) {
    const sFixedVector at = Player().GetPosition();
    heli.Assign(creation::CreateVehicle(model, 0, 0, 0));
    if (heli.IsValid()) pilot.Assign(creation::CreatePedInVehicle(kCrewPedType, heli, 0, 0, 0));
    if (!heli.IsValid() || !pilot.IsValid()) {
        Remove();
        return false;
    }
    ReplaceGunner();
    heli.SetPosition({at.x + (side ? -kSide : kSide), at.y, at.z + kHeight}, 0, 1);
    retreatThreshold = heli.GetHealth() - 10;
    stopFlag = 0;
    finalFlag = 0;
    return true;
}

void cEnemyHeli::ReplaceGunner() {
    if (gunner.IsValid()) {
        if (gunner.IsAttached()) gunner.Detach();
        gunner.Delete(0);
    }
}

void cEnemyHeli::Remove() {
    ClearCallbacks();
    ClearIfValid(marker);
    DeleteIfValid(gunner);
    DeleteIfValid(pilot);
    DeleteIfValid(heli);
}

void cEnemyHeli::WAIT() {}
void cEnemyHeli::RETREAT() {}
void cEnemyHeli::FINALATTACK() {}

void cEnemySki::DeleteSki() {
    ClearCallbacks();
    if (ski.IsValid()) reportHandle.Fire();
    ClearIfValid(marker);
    LeaveGroupAndDelete(driver);
    DeleteIfValid(ski);
}

void cEnemySki::ADVANCE() {}
void cEnemySpeeder::GOTODEST() {}

}  // namespace hesc01
