#include "engine/renderer/TextureNames.h"

#include <bitset>

#include "engine/foundation/Trace.h"

namespace {

constexpr int32_t kNameCount = kLastReservedTextureName - kFirstReservedTextureName + 1;

// A set bit is a name in use. The lowest free name is handed out first, so
// the names in use stay few and low.
std::bitset<kNameCount> gTaken;
// No name below this index is free.
int32_t gLowestFree = 0;

}  // namespace

int16_t AllocateTextureName() {
    for (int32_t index = gLowestFree; index < kNameCount; ++index) {
        if (!gTaken[index]) {
            gTaken[index] = true;
            gLowestFree = index + 1;
            return static_cast<int16_t>(kFirstReservedTextureName + index);
        }
    }
    gLowestFree = kNameCount;
    Trace("no free GL texture name: all %d reserved names are taken", kNameCount);
    return -1;
}

void FreeTextureName(int16_t name) {
    if (name < kFirstReservedTextureName || name > kLastReservedTextureName) return;
    const int32_t index = name - kFirstReservedTextureName;
    gTaken[index] = false;
    if (index < gLowestFree) gLowestFree = index;
}
