#include "engine/vehicles/Vehicle.h"

#include "engine/foundation/SlotFlags.h"
#include "engine/vehicles/VehicleInfo.h"
#include "engine/world/EntityPools.h"

namespace {

constexpr uint8_t kPedList = 0;
constexpr int32_t kNoDefault = -1;

tSlotFlags<kVehicleStaticSlots> gSlotFlags;
uint32_t gVehicleUpdates = 0;

// The ped a vehicle seats for itself, from the "Ped" pool, until peds are
// built whole.
class cSeatedPed final : public cPed, public tPooledEntity<kPedPool> {
public:
    using tPooledEntity<kPedPool>::operator new;
    using tPooledEntity<kPedPool>::operator delete;

    cSeatedPed() : cPed(kPedList, 0) { SetAlive(); }
    void Render(const cBaseCam&) override {}
};
static_assert(sizeof(cSeatedPed) <= kEntityPoolUnits[kPedPool]);

}  // namespace

void cSeats::Init(uint8_t mode, cVehicle& vehicle) {
    mVehicle = &vehicle;
    mInitMode = mode;
    for (cWeakRef& occupant : mOccupants) occupant.Assign(nullptr);
}

bool cVehicle::HasDriver() const { return VehicleInfoManager().ModelInfo(mModel).carriesDriver; }

int32_t cVehicle::GetSeatPedType(int32_t seat) const {
    return seat == 0 ? VehicleInfoManager().ModelInfo(mModel).seat0PedType : kNoDefault;
}

int32_t cVehicle::GetSeatPedVariant(int32_t seat) const {
    return seat == 0 ? VehicleInfoManager().ModelInfo(mModel).seat0PedVariant : kNoDefault;
}

cPed* cVehicle::CreateOccupant(int32_t seat, int32_t pedType, int32_t variant, uint8_t) {
    if (seat < 0 || seat >= cSeats::kSeatCount || mSeats.IsSeatTaken(seat)) return nullptr;
    auto* ped = new cSeatedPed();
    if (ped == nullptr) return nullptr;
    ped->SetPedType(pedType, variant);
    ped->SetPosition(GetPosition());
    ped->SetVehicle(this);
    mSeats.SetOccupant(seat, ped);
    return ped;
}

void FreeVehicleElement(void* element) {
    if (element != nullptr) FreeEntityElement(kVehiclePool, element);
}

void ResetVehicleStatics() { gSlotFlags.Reset(); }

bool VehicleSlotFlag(int32_t slot) { return gSlotFlags.Get(slot); }

void SetVehicleSlotFlag(int32_t slot, bool on) { gSlotFlags.Set(slot, on); }

void UpdateVehicles() { ++gVehicleUpdates; }

uint32_t VehicleUpdates() { return gVehicleUpdates; }
