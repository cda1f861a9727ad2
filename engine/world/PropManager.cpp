#include "engine/world/PropManager.h"

namespace {

sSectorHandOver gHandOver;

}  // namespace

void SpawnSectorProps(const sSector* sector) {
    if (sector) {
        gHandOver.Record(*sector, kSectorBlockProps);
    } else {
        ++gHandOver.count;
        gHandOver.column = -1;
        gHandOver.row = -1;
        gHandOver.blockLength = 0;
    }
}

sSectorHandOver& SectorPropsHandOver() { return gHandOver; }
