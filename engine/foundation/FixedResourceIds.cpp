/*
 * Holds the fixed-id table in one static array and answers lookups from it. LoadFixedResourceIds
 * must run first, as the ids read as 0 until then; GetBackgroundTextureId takes its own table's
 * resource id from the array and loads that table afresh on each call.
 */
#include "engine/foundation/FixedResourceIds.h"

#include <array>
#include <cstddef>
#include <memory>

#include "engine/foundation/ByteOrder.h"
#include "engine/foundation/ResourceManager.h"
#include "engine/foundation/Trace.h"

namespace {

constexpr uint32_t kTableBytes = kFixedResourceIdCount * 2;

std::array<uint16_t, kFixedResourceIdCount> gFixedIds{};

bool IsEntry(int32_t entry) { return entry >= 0 && entry < kFixedResourceIdCount; }

}  // namespace

bool LoadFixedResourceIds(cResourceManagerThread& manager) {
    // Clearing first means that both failure returns below leave zeros, not ids from an earlier
    // load.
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

uint16_t GetBackgroundTextureId(uint32_t entry) {
    // Id 0 is the fixed-id table itself: the texture table is missing.
    const uint16_t tableId = FixedResourceId(kFixedIdBackgroundTextures);
    uint32_t size = 0;
    const std::unique_ptr<uint8_t[]> table =
        tableId != 0 ? ResourceManager().LoadResourceData(tableId, &size) : nullptr;
    if (table == nullptr) {
        Trace("Background texture table (resource %u): cannot read it", tableId);
        return kNoResourceId;
    }
    // Halving the size rather than doubling entry avoids 32-bit wrap-around, and an odd last byte
    // is ignored: 5 bytes hold entries 0 and 1, so entry 2 is refused.
    if (entry >= size / 2) {
        Trace("Background texture table: no entry %u in %u", entry, size / 2);
        return kNoResourceId;
    }
    const uint16_t id = ReadLittleEndian16(table.get() + 2 * static_cast<size_t>(entry));
    return id != 0 ? id : kNoResourceId;
}
