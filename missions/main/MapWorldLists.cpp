/*
 * Turns the garage and safehouse managers' records into the small structs and numbers that the
 * map's lists read. The managers are asked afresh on each call and nothing is cached here, so an
 * answer holds only for the moment it is given. A null record becomes a default struct or -1
 * instead of an error. The stored-car answer joins several sources: safehouse to lock-up point,
 * point to garage id, garage id to storage slot.
 */
#include "missions/main/MapWorldLists.h"

#include <array>

#include "missions/main/GarageManager.h"
#include "missions/main/SafehouseManager.h"

// The three coordinates must match exactly, with no tolerance, so the caller has to pass a
// garage's own position and not a point near it. If two garages share a position, the lower index
// is returned.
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

// Clears both outputs before returning false, so a caller that skips the result reads zeros and
// not values left from an earlier call.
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

bool cMapWorldPlacesAnswers::IsGarageListHidden() const { return GetGarageManager().IsGarageListHidden(); }

bool cMapWorldPlacesAnswers::AreLocationRowsHidden() const { return GetGarageManager().AreLocationRowsHidden(); }

int32_t cMapWorldPlacesAnswers::GarageCount() const { return GetGarageManager().GarageCount(); }

sMapGarage cMapWorldPlacesAnswers::Garage(int32_t index) const {
    const sGarageEntry* garage = GetGarageManager().Garage(index);
    if (garage == nullptr) return {};
    return {garage->state, garage->kind, garage->position};
}

int32_t cMapWorldPlacesAnswers::GarageKindIcon(int32_t kind) const { return GetGarageKindIcon(kind); }

int32_t cMapWorldPlacesAnswers::SafehouseCount() const {
    // With no manager the count is 0, so a loop over the safehouses ends before its first step.
    return HasSafehouseManager() ? SafehouseManager().SafehouseCount() : 0;
}

sMapSafehouse cMapWorldPlacesAnswers::Safehouse(int32_t index) const {
    const sSafehouse* safehouse = HasSafehouseManager() ? SafehouseManager().Safehouse(index) : nullptr;
    if (safehouse == nullptr) return {};
    // Every state other than kOwned gives false here.
    return {safehouse->state == sSafehouse::kOwned, safehouse->doorPoint};
}

// The slots are scanned upwards and the first filled one of the garage wins. Say the lock-up point
// is garage 4's position, slot 0 is garage 4 but empty, slot 1 is garage 2 with a car, and slot 2
// is garage 4 with vehicle 130: the answer is 130. An unknown safehouse and a lock-up with no car
// both give -1.
int32_t cMapWorldPlacesAnswers::StoredCarModel(int32_t index) const {
    const sSafehouse* safehouse = HasSafehouseManager() ? SafehouseManager().Safehouse(index) : nullptr;
    if (safehouse == nullptr) return -1;
    const int32_t garage = GetGarageIdAt(safehouse->lockupPoint);
    for (int32_t slot = 0; slot < kStorageSlotCount; ++slot) {
        if (GetStorageSlotGarage(slot) == garage && GetStorageSlotVehicle(slot) != kStorageNoVehicle) {
            return GetStorageSlotVehicle(slot);
        }
    }
    return -1;
}

bool cMapWorldPlacesAnswers::Table33Entry(int32_t index, int32_t& textId, sFixedVector& position) const {
    return GetTable33Entry(index, textId, position);
}

bool cMapWorldPlacesAnswers::Table46Entry(int32_t index, int32_t& textId, sFixedVector& position) const {
    return GetTable46Entry(index, textId, position);
}
