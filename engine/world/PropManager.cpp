#include "engine/world/PropManager.h"

#include <unordered_map>

#include "engine/audio/SoundManager.h"
#include "engine/core/Garages.h"
#include "engine/foundation/SlotFlags.h"
#include "engine/world/DynamicProp.h"
#include "engine/world/Physical.h"

namespace {

sSectorHandOver gHandOver;
bool gInitialised = false;
uint32_t gUpdates = 0;
uint32_t gTableResets = 0;
uint32_t gTableRemovals = 0;
tSlotFlags<kPropStaticRecords> gStaticFlags;

// Props answer the id of the base prop class until the prop classes exist.
constexpr int32_t kPlainPropTypeId = 35;
constexpr int32_t kPropSoundType = cSoundManager::kTypeKinded;
constexpr int32_t kGarageDoorSoundType = 6;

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
    // Garage doors sound as their own kind; other props by their type, which
    // the sound manager takes only for the few that make sounds.
    const bool door = PropInfoKind(propType) == kPropInfoGarageDoor;
    prop->SetSoundSlot(SoundManager().RegisterEntity(prop, door ? kGarageDoorSoundType : kPropSoundType, propType));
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

void InitProps() { gInitialised = true; }

bool ArePropsInitialised() { return gInitialised; }

void UpdateProps() { ++gUpdates; }

uint32_t PropUpdates() { return gUpdates; }

void ResetPropTable() { ++gTableResets; }

uint32_t PropTableResets() { return gTableResets; }

void RemoveFromPropTable(cPhysical& body) {
    body.SetInPropTable(false);
    ++gTableRemovals;
}

uint32_t PropTableRemovals() { return gTableRemovals; }

void ResetPropStatics() { gStaticFlags.Reset(); }

bool PropStaticFlag(int32_t record) { return gStaticFlags.Get(record); }

void SetPropStaticFlag(int32_t record, bool on) { gStaticFlags.Set(record, on); }
