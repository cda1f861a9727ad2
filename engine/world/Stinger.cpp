#include "engine/world/Stinger.h"

#include "engine/core/ProcessClassRegistry.h"
#include "engine/renderer/ModelInstance.h"
#include "engine/renderer/RenderWorld.h"
#include "engine/vehicles/Vehicle.h"
#include "engine/world/Contact.h"

static_assert(sizeof(cStinger) <= kEntityPoolUnits[kObjectPool]);

namespace {

struct sStingerClassRegistration {
    sStingerClassRegistration() {
        RegisterProcessClass(cStinger::kTypeId, kObjectPool, cObject::kTypeId, "cStinger");
    }
};
const sStingerClassRegistration gStingerClassRegistration;

// Raised a little off the road so that wheels meet it.
constexpr int32_t kLift = 819;
// 5.0 across the road, 0.2 deep and 0.5 high.
constexpr sFixedVector kStripSize{5 * kFixedOne, 819, 2048};

}  // namespace

cStinger::cStinger(cEntity* owner, const sFixedVector& position, const sShortVector& forward)
    : cObject(kProcessList), mInstance(std::make_unique<cModelInstance>()) {
    mInstance->TakeModel(kModelId);
    LinkModel();
    SetPlayerIndex(owner != nullptr ? owner->GetPlayerIndex() : 0);
    SetForward(forward);
    SetPosition({position.x, position.y, position.z + kLift});
    AddCollisionFlags(collision::kVehicles);
    SetCollisionBox(kStripSize);
    SetCollidable(true);
}

// The instance leaves its render list and gives the model back as it goes.
cStinger::~cStinger() = default;

void cStinger::SetPosition(const sFixedVector& position) {
    cEntity::SetPosition(position);
    OnTransformChanged();
}

void cStinger::OnTransformChanged() {
    LinkModel();
    mInstance->SetNodeMatrix(GetMatrix(), 0);
}

void cStinger::OnContact(const sContact& contact) {
    cObject::OnContact(contact);
    cEntity* other = contact.other.Get<cEntity>();
    if (other == nullptr) return;
    const int32_t type = other->GetTypeId();
    if (type < cWheeledVehicle::kFirstTypeId || type > cWheeledVehicle::kLastTypeId) return;
    auto* vehicle = dynamic_cast<cWheeledVehicle*>(other);
    if (vehicle == nullptr) return;
    vehicle->BurstTyre(false);
    vehicle->BurstTyre(true);
}

// Attaching takes the model's node defaults, so the instance joins the
// list only once its model is ready; until then each move tries again.
void cStinger::LinkModel() {
    mInstance->AttachWhenReady(RenderWorld().RenderList(cRenderWorld::kPropList).Children());
}
