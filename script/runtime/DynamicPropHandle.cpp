/*
 * Passes script commands to a dynamic prop. Each call looks the entity up again and casts it to
 * the type it needs, so a wrong kind of entity ends as a null pointer, just as a missing one does.
 * Most commands go through On, whose true means that the command was passed to the prop and says
 * nothing of its effect. KeepActive and Collect go without it, because their answer can depend on
 * what the prop or the handle reports.
 */
#include "script/runtime/DynamicPropHandle.h"

#include <algorithm>

#include "engine/world/DynDoorProp.h"
#include "engine/world/DynamicProp.h"
#include "engine/world/RaceMarkerProp.h"

namespace {

constexpr int32_t kMaxHealth = 127;

// Runs the command on the prop; false when there is none.
template <class Prop, class Command>
bool On(Prop* prop, Command&& command) {
    if (prop == nullptr) return false;
    command(*prop);
    return true;
}

}  // namespace

cDynamicProp* DynamicProp::GetProp() const { return dynamic_cast<cDynamicProp*>(GetEntity()); }

int32_t DynamicProp::GetHealth() const {
    const cDynamicProp* prop = GetProp();
    return prop != nullptr ? prop->GetHealth() : 0;
}

bool DynamicProp::SetHealth(int32_t health) const {
    return On(GetProp(), [health](cDynamicProp& prop) {
        // Clamped before the cast: 200 becomes 127, where the cast alone would make it -56.
        prop.SetHealth(static_cast<int8_t>(std::clamp(health, 0, kMaxHealth)));
        // Only props whose broken model holds this marker value are killed; others stay in the
        // world with zero health.
        if (prop.GetHealth() == 0 && prop.GetBrokenModel() == cDynamicProp::kDiesAtZeroHealth) prop.Kill();
    });
}

bool DynamicProp::SetPropClass(int32_t classIndex) const {
    return On(GetProp(), [classIndex](cDynamicProp& prop) { prop.SetPropClass(classIndex); });
}

bool DynamicProp::FadeOut() const {
    return On(GetProp(), [](cDynamicProp& prop) { prop.FadeOutProp(); });
}

bool DynamicProp::ApplyImpulse(const sFixedVector& point, const sFixedVector& impulse) const {
    return On(GetProp(), [&](cDynamicProp& prop) { prop.ApplyForce(point, impulse, cPhysical::kForceOwn, nullptr); });
}

bool DynamicProp::KeepActive() const {
    cDynamicProp* prop = GetProp();
    // False also when the list is full.
    return prop != nullptr && prop->AddToCollisionList();
}

bool DynamicProp::SetAwake(bool flag) const {
    return On(GetProp(), [flag](cDynamicProp& prop) { prop.SetAwake(flag); });
}

bool DynamicProp::SetMass(int32_t mass) const {
    return On(GetProp(), [mass](cDynamicProp& prop) { prop.SetMassProperties(mass); });
}

bool DynamicProp::SetAnchorPoint(const sFixedVector& point) const {
    return On(GetProp(), [&](cDynamicProp& prop) { prop.SetAnchor(point); });
}

bool DynamicProp::OpenDoor(bool autoClose) const {
    // Cast straight to the door type, since GetProp would let through props that are not doors.
    return On(dynamic_cast<cDynDoorProp*>(GetEntity()), [autoClose](cDynDoorProp& door) { door.StartOpening(autoClose); });
}

bool DynamicProp::CloseDoor(bool autoClose) const {
    return On(dynamic_cast<cDynDoorProp*>(GetEntity()), [autoClose](cDynDoorProp& door) { door.StartClosing(autoClose); });
}

bool DynamicProp::SetDoorSpeed(int32_t speed) const {
    // The speed keeps only its low 8 bits, so 256 arrives as 0.
    return On(dynamic_cast<cDynDoorProp*>(GetEntity()),
              [speed](cDynDoorProp& door) { door.SetDoorSpeed(static_cast<uint8_t>(speed)); });
}

bool DynamicProp::Collect() {
    cDynamicProp* prop = GetProp();
    if (prop == nullptr) return false;
    if (prop->GetTypeId() == cDynRaceMarkerProp::kTypeId) {
        // This path does not empty the handle, unlike Delete below, so the script can still refer
        // to the marker while it vanishes.
        prop->RemoveQuietly(false);
        return true;
    }
    // Destroying the prop here would leave every other handle pointing at
    // a freed prop: it goes with its last handle instead.
    return Delete(0);
}

bool DynamicProp::SetStateTopFlag(bool flag) const {
    return On(GetProp(), [flag](cDynamicProp& prop) { prop.SetSmashable(flag); });
}
