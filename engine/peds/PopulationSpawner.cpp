#include "engine/peds/PopulationSpawner.h"

#include "engine/core/Entity.h"
#include "engine/core/SectorGrid.h"
#include "engine/peds/Player.h"

namespace {

// The ped and vehicle sector lists.
constexpr uint32_t kClearedLists = 0x33;
constexpr int32_t kFirstDynamicPropType = 35;
constexpr int32_t kLastDynamicPropType = 39;

// Props are never smashed or knocked loose before the props' damage comes,
// so until then every prop stays.
class cClearVisitor : public cSectorEntityVisitor {
public:
    bool Visit(cEntity& entity) override {
        const int32_t type = entity.GetTypeId();
        if (type < kFirstDynamicPropType || type > kLastDynamicPropType) entity.Delete(false);
        return ++mVisited < kClearAroundPlayerLimit;
    }

private:
    int32_t mVisited = 0;
};

}  // namespace

void ClearAroundPlayer(int32_t playerIndex) {
    const sFixedVector* position = GetPlayerPosition(playerIndex);
    if (position == nullptr) return;
    // The player's own sector only: no reach beyond the point.
    cClearVisitor visitor;
    SectorGrid().VisitSectorEntities(*position, 0, kClearedLists, visitor);
}
