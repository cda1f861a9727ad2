#include "engine/peds/PopulationSpawner.h"

#include <array>

#include "engine/core/Entity.h"
#include "engine/core/SectorGrid.h"
#include "engine/foundation/RandomStreams.h"
#include "engine/peds/Player.h"
#include "engine/world/DynamicProp.h"
#include "engine/world/EntityPools.h"

namespace {

// The ped and vehicle sector lists.
constexpr uint32_t kClearedLists = 0x33;

// A dynamic prop goes only once it has been smashed or knocked loose.
class cClearVisitor : public cSectorEntityVisitor {
public:
    bool Visit(cEntity& entity) override {
        const auto* prop = IsDynamicPropTypeId(entity.GetTypeId()) ? dynamic_cast<const cDynamicProp*>(&entity) : nullptr;
        if (prop == nullptr || prop->IsSmashed() || prop->ContactsAsBody()) entity.Delete(false);
        return ++mVisited < kClearAroundPlayerLimit;
    }

private:
    int32_t mVisited = 0;
};

// A ped of the random population, from the "Ped" pool.
class cPopulationPed final : public cPed, public tPooledEntity<kPedPool> {
public:
    static constexpr uint8_t kPedList = 0;

    using tPooledEntity<kPedPool>::operator new;
    using tPooledEntity<kPedPool>::operator delete;

    cPopulationPed() : cPed(kPedList, 0) { SetAlive(); }
};
static_assert(sizeof(cPopulationPed) <= kEntityPoolUnits[kPedPool]);

// The highest roll (0..99) that gives each police model, by wanted level;
// a roll above all of them gives model 0, and at level 6 a roll above 70
// gives model 1.
struct sPoliceModelRolls {
    int32_t model3;
    int32_t model2;
};
constexpr std::array<sPoliceModelRolls, 4> kPoliceModelRolls = {{{20, -1}, {30, 40}, {40, 55}, {40, 60}}};
constexpr int32_t kFirstPoliceModelLevel = 3;
constexpr int32_t kTopLevelModel1Above = 70;

}  // namespace

int32_t PickPoliceModel(const sPopulationSpawner& spawner) {
    const cPlayer* player = PlayerTable().Get(spawner.playerIndex);
    const int32_t level = player != nullptr ? player->Wanted().GetLevel() : 0;
    const int32_t row = level - kFirstPoliceModelLevel;
    if (row < 0 || row >= static_cast<int32_t>(kPoliceModelRolls.size())) return 0;
    const int32_t roll = Random16A(100);
    const sPoliceModelRolls& rolls = kPoliceModelRolls[static_cast<size_t>(row)];
    if (roll <= rolls.model3) return 3;
    if (roll <= rolls.model2) return 2;
    if (level == cWanted::kMaxLevel && roll > kTopLevelModel1Above) return 1;
    return 0;
}

cPed* CreatePopulationPed(const sPopulationSpawner& spawner, int32_t type, int32_t model) {
    auto* ped = new cPopulationPed();
    if (ped == nullptr) return nullptr;
    if (!ped->SetPedType(type, model)) {
        delete ped;
        return nullptr;
    }
    ped->SetPlayerIndex(static_cast<uint8_t>(spawner.playerIndex));
    return ped;
}

void ClearAroundPlayer(int32_t playerIndex) {
    const sFixedVector* position = GetPlayerPosition(playerIndex);
    if (position == nullptr) return;
    // The player's own sector only: no reach beyond the point.
    cClearVisitor visitor;
    SectorGrid().VisitSectorEntities(*position, 0, kClearedLists, visitor);
}

namespace {

uint32_t gAttendantRequests = 0;

}  // namespace

cPed* CreatePropAttendant(const sFixedVector& /*position*/, int32_t /*heading*/) {
    ++gAttendantRequests;
    return nullptr;
}

uint32_t PropAttendantRequestCount() { return gAttendantRequests; }
