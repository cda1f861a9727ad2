#include "missions/main/MapWorldLists.h"

#include <array>

#include "missions/main/GarageManager.h"

int32_t GetGarageIdAt(const sFixedVector& point) {
    const GarageManager& garages = GetGarageManager();
    for (int32_t i = 0; i < garages.GarageCount(); ++i) {
        const sFixedVector& at = garages.Garage(i)->position;
        if (at.x == point.x && at.y == point.y && at.z == point.z) return i;
    }
    return -1;
}

int32_t GetGarageKindIcon(int32_t kind) { return GarageManager::GetBlipIcon(kind); }

namespace {

bool EmptyTableEntry(int32_t& textId, sFixedVector& position) {
    textId = 0;
    position = {0, 0, 0};
    return false;
}

}  // namespace

bool GetTable33Entry(int32_t /*index*/, int32_t& textId, sFixedVector& position) {
    return EmptyTableEntry(textId, position);
}

bool GetTable46Entry(int32_t /*index*/, int32_t& textId, sFixedVector& position) {
    return EmptyTableEntry(textId, position);
}
