#include "script/runtime/PickupCreation.h"

#include "engine/foundation/Pool.h"
#include "engine/world/EntityPools.h"
#include "engine/peds/Player.h"
#include "engine/world/Pickups.h"
#include "engine/world/WeaponPickups.h"

namespace {

constexpr int32_t kCreatingPlayer = 0;

sFixedVector CreatingPlayerPosition() {
    const sFixedVector* position = GetPlayerPosition(kCreatingPlayer);
    return position != nullptr ? *position : sFixedVector{0, 0, 0};
}

// The script's own pickup, moved to where the script wants it; the handle
// holds the one script reference.
Pickup HandOver(cBasePickup* pickup, const sFixedVector& position) {
    if (pickup == nullptr) return Pickup();
    pickup->SetMadeByScript(true);
    Pickup handle(pickup);
    pickup->SetPosition(position);
    return handle;
}

}  // namespace

namespace creation {

Pickup CreatePickup(int32_t type, const sFixedVector& position, int32_t quantity, int32_t, int32_t) {
    cBasePickup* pickup =
        CreatePickupByKind(type, CreatingPlayerPosition(), quantity, cBasePickup::kNoTimer, kCreatingPlayer);
    return HandOver(pickup, position);
}

Pickup CreateGenericPickup(const sFixedVector& position, int32_t kind, int32_t quantity, int32_t) {
    // As the factory does: a nearly full pool first makes room.
    if (EntityPool(kPickupPool).FreeCount() < cPickupManager::kLowFreeElements) ForceFreePickup();
    cPickupGeneric* pickup =
        cPickupGeneric::CreateForScript(CreatingPlayerPosition(), static_cast<uint16_t>(quantity),
                                        static_cast<uint8_t>(kind), kCreatingPlayer);
    return HandOver(pickup, position);
}

}  // namespace creation
