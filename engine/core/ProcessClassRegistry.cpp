#include "engine/core/ProcessClassRegistry.h"

#include "engine/core/Process.h"
#include "engine/foundation/Pool.h"
#include "engine/foundation/Trace.h"
#include "engine/world/EntityPools.h"

namespace {

tProcessClassTable& Table() {
    // Built inside the first registration, whatever static initialiser runs
    // first, so no registration is overwritten afterwards.
    static tProcessClassTable table = [] {
        tProcessClassTable fresh{};
        for (sProcessClassEntry& entry : fresh) entry = {kUnregisteredClassId, 0, nullptr, nullptr};
        return fresh;
    }();
    return table;
}

// Classes that answer an id of their own without registering it live in the
// pool of the class they derive from.
uint32_t RegisteringClassId(uint32_t typeId) {
    if (typeId >= 11 && typeId <= 17) return 10;  // explosions
    if (typeId == 75) return 59;                   // the rain emitter
    return typeId;
}

// The pool index of a class type id, or kNoEntityPool when the class has no
// pool of its own. Ids nothing registered count as having none: their
// table entry's pool 0 names no real pool of theirs.
uint32_t PoolIndexOfClass(uint32_t typeId) {
    const uint32_t id = RegisteringClassId(typeId);
    if (id >= kProcessClassCount) return kNoEntityPool;
    const sProcessClassEntry& entry = Table()[id];
    if (entry.id == kUnregisteredClassId || entry.poolIndex >= kEntityPoolCount) return kNoEntityPool;
    return entry.poolIndex;
}

constexpr uint16_t kRefIndexMask = 0x7F;
constexpr int kRefTypeShift = 7;

struct sBaseClassRegistration {
    sBaseClassRegistration() {
        RegisterProcessClass(0, kNoEntityPool, 0, "cProcess");
        RegisterProcessClass(4, kNoEntityPool, 0, "cEntity");
    }
};
const sBaseClassRegistration gBaseClassRegistration;

}  // namespace

void RegisterProcessClass(uint32_t id, uint32_t poolIndex, uint32_t parentId, const char* name) {
    if (id >= kProcessClassCount || (id != 0 && parentId >= kProcessClassCount)) {
        FatalError("RegisterProcessClass: id %u or parent %u outside the registry", id, parentId);
    }
    tProcessClassTable& table = Table();
    table[id] = {id, poolIndex, name, id == 0 ? nullptr : &table[parentId]};
}

const tProcessClassTable& GetProcessClassTable() { return Table(); }

uint16_t GetEntityPoolRef(const cProcess* entity) {
    if (!entity) return kNullEntityPoolRef;
    const auto typeId = static_cast<uint32_t>(entity->GetTypeId());
    const uint32_t poolIndex = PoolIndexOfClass(typeId);
    // An entity outside every pool (its class has none) takes element 0.
    uint32_t element = 0;
    if (poolIndex != kNoEntityPool) element = EntityPool(poolIndex).IndexOf(dynamic_cast<const void*>(entity));
    return static_cast<uint16_t>((typeId << kRefTypeShift) | (element & kRefIndexMask));
}

int32_t GetPoolSlotFraction(uint16_t ref) {
    const uint32_t poolIndex = PoolIndexOfClass(ref >> kRefTypeShift);
    if (poolIndex == kNoEntityPool) return 0;
    const uint32_t capacity = EntityPool(poolIndex).Capacity();
    if (capacity == 0) return 0;
    return static_cast<int32_t>((ref & kRefIndexMask) * 4096u / capacity);
}
