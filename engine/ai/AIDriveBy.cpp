#include "engine/ai/AIDriveBy.h"

#include "engine/peds/Ped.h"

void cAIDriveBy::Process(sTaskContext& context, sTaskResult& result) {
    const cPed* ped = context.ped;
    // Ammunition is the weapon's business: an empty gun keeps the ped
    // seated and aiming rather than ending and restarting the task.
    const bool armed = ped != nullptr && ped->GetVehicle() != nullptr &&
                       ped->GetWeaponInventory().HasDriveByWeapon(false) &&
                       (ped->PedFlags() & cPed::kFlagDriveByAllowed) != 0;
    if (!armed) {
        result.End(1);
        return;
    }
    AimFromVehicle(context, result);
    result.finished = 0;
}
