#include "script/runtime/DynamicPropHandle.h"

#include <algorithm>

#include "engine/world/DynDoorProp.h"
#include "engine/world/DynamicProp.h"
#include "engine/world/RaceMarkerProp.h"

namespace {

constexpr int32_t kMaxHealth = 127;

}  // namespace

cDynamicProp* DynamicProp::GetProp() const { return dynamic_cast<cDynamicProp*>(GetEntity()); }

int32_t DynamicProp::GetHealth() const {
    const cDynamicProp* prop = GetProp();
    return prop != nullptr ? prop->GetHealth() : 0;
}

void DynamicProp::SetHealth(int32_t health) {
    cDynamicProp* prop = GetProp();
    if (prop == nullptr) return;
    prop->SetHealth(static_cast<int8_t>(std::clamp(health, 0, kMaxHealth)));
    if (prop->GetHealth() == 0 && prop->GetBrokenModel() == cDynamicProp::kDiesAtZeroHealth) prop->Kill();
}

void DynamicProp::SetPropClass(int32_t classIndex) {
    if (cDynamicProp* prop = GetProp()) prop->SetPropClass(classIndex);
}

void DynamicProp::FadeOut() {
    if (cDynamicProp* prop = GetProp()) prop->FadeOutProp();
}

void DynamicProp::ApplyImpulse(const sFixedVector& point, const sFixedVector& impulse) {
    if (cDynamicProp* prop = GetProp()) prop->ApplyForce(point, impulse, cPhysical::kForceOwn, nullptr);
}

void DynamicProp::KeepActive() {
    if (cDynamicProp* prop = GetProp()) prop->AddToCollisionList();
}

void DynamicProp::SetAwake(bool flag) {
    if (cDynamicProp* prop = GetProp()) prop->SetAwake(flag);
}

void DynamicProp::SetMass(int32_t mass) {
    if (cDynamicProp* prop = GetProp()) prop->SetMassProperties(mass);
}

void DynamicProp::SetAnchorPoint(const sFixedVector& point) {
    if (cDynamicProp* prop = GetProp()) prop->SetAnchor(point);
}

void DynamicProp::OpenDoor(bool autoClose) {
    if (auto* door = dynamic_cast<cDynDoorProp*>(GetEntity())) door->StartOpening(autoClose);
}

void DynamicProp::CloseDoor(bool autoClose) {
    if (auto* door = dynamic_cast<cDynDoorProp*>(GetEntity())) door->StartClosing(autoClose);
}

void DynamicProp::SetDoorSpeed(int32_t speed) {
    if (auto* door = dynamic_cast<cDynDoorProp*>(GetEntity())) door->SetDoorSpeed(static_cast<uint8_t>(speed));
}

void DynamicProp::Collect() {
    cDynamicProp* prop = GetProp();
    if (prop == nullptr) return;
    if (prop->GetTypeId() == cDynRaceMarkerProp::kTypeId) {
        prop->RemoveQuietly(false);
        return;
    }
    // Removed as a delete without a fade: destroying it here would leave
    // every other handle pointing at a freed prop.
    prop->SetWorldOwned(false);
    AssignFromEngine(nullptr);
}

void DynamicProp::SetStateTopFlag(bool flag) {
    if (cDynamicProp* prop = GetProp()) prop->SetSmashable(flag);
}
