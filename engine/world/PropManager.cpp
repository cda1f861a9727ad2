#include "engine/world/PropManager.h"

#include <unordered_map>

#include "engine/core/Garages.h"
#include "engine/world/DynamicProp.h"

namespace {

sSectorHandOver gHandOver;

// Props answer the id of the base prop class until the prop classes exist.
constexpr int32_t kPlainPropTypeId = 35;

std::unordered_map<uint16_t, uint8_t>& InfoKinds() {
    static std::unordered_map<uint16_t, uint8_t> kinds;
    return kinds;
}

}  // namespace

void SpawnSectorProps(const sSector* sector) {
    if (sector) {
        gHandOver.Record(*sector, kSectorBlockProps);
    } else {
        gHandOver = {.count = gHandOver.count + 1};
    }
}

sSectorHandOver& SectorPropsHandOver() { return gHandOver; }

cDynamicProp* CreateProp(uint16_t propType, int32_t /*option*/, const sFixedVector* position) {
    auto* prop = new cDynamicProp(kPlainPropTypeId);
    if (prop == nullptr) return nullptr;
    prop->SetPropType(propType);
    prop->SetDefinition(propType, 0);
    if (position != nullptr) {
        prop->SetPosition(*position);
        // The door test compares where the prop stands with the garage.
        if (PropInfoKind(propType) == kPropInfoGarageDoor) AttachGarageDoor(propType, *prop);
    }
    return prop;
}

uint8_t PropInfoKind(uint16_t propType) {
    const auto it = InfoKinds().find(propType);
    return it != InfoKinds().end() ? it->second : 0;
}

void SetPropInfoKind(uint16_t propType, uint8_t kind) { InfoKinds()[propType] = kind; }

void ClearPropInfoKinds() { InfoKinds().clear(); }
