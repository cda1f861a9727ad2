#include "engine/foundation/FixedResourceIds.h"

#include <array>

#include "engine/foundation/ByteOrder.h"
#include "engine/foundation/ResourceManager.h"
#include "engine/foundation/Trace.h"

namespace {

constexpr uint32_t kTableBytes = kFixedResourceIdCount * 2;

std::array<uint16_t, kFixedResourceIdCount> gFixedIds{};

bool IsEntry(int32_t entry) { return entry >= 0 && entry < kFixedResourceIdCount; }

}  // namespace

bool LoadFixedResourceIds(cResourceManagerThread& manager) {
    ClearFixedResourceIds();
    if (manager.GetResourceSize(0) < kTableBytes) {
        Trace("game.pak: resource 0 is too short for the fixed-id table");
        return false;
    }
    uint8_t bytes[kTableBytes];
    if (!manager.ReadResourceData(0, bytes, kTableBytes)) return false;
    for (int32_t i = 0; i < kFixedResourceIdCount; ++i) {
        gFixedIds[i] = ReadLittleEndian16(bytes + 2 * i);
    }
    return true;
}

uint16_t FixedResourceId(int32_t entry) { return IsEntry(entry) ? gFixedIds[entry] : 0; }

void SetFixedResourceId(int32_t entry, uint16_t id) {
    if (IsEntry(entry)) gFixedIds[entry] = id;
}

void ClearFixedResourceIds() { gFixedIds.fill(0); }
