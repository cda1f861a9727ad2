#pragma once
// The static registry of process classes by type id: name, parent class and
// the entity pool that holds the class's objects. Classes register from
// their static initialisers; the ids are also the program's kind tests.

#include <array>
#include <cstdint>

class cProcess;

struct sProcessClassEntry {
    uint32_t id;         // kUnregisteredClassId until the class registers
    uint32_t poolIndex;  // entity pool; kNoEntityPool (13) for none
    const char* name;    // null while unregistered
    const sProcessClassEntry* parent;
};

constexpr uint32_t kProcessClassCount = 81;
constexpr uint32_t kUnregisteredClassId = 81;

using tProcessClassTable = std::array<sProcessClassEntry, kProcessClassCount>;

// parentId is ignored for id 0, which has no parent.
void RegisterProcessClass(uint32_t id, uint32_t poolIndex, uint32_t parentId, const char* name);
const tProcessClassTable& GetProcessClassTable();

// Type id in bits 7-15, element index in the class's pool in bits 0-6; a
// null process gives 127.
uint16_t GetEntityPoolRef(const cProcess* entity);
constexpr uint16_t kNullEntityPoolRef = 127;
// The element index of a compact reference as a 4.12 fraction of its pool's
// capacity.
int32_t GetPoolSlotFraction(uint16_t ref);
