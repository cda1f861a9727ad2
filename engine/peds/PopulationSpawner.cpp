#include "engine/peds/PopulationSpawner.h"

#include <algorithm>
#include <array>

#include "engine/ai/Idle.h"
#include "engine/core/Entity.h"
#include "engine/core/SectorGrid.h"
#include "engine/core/Zones.h"
#include "engine/foundation/RandomStreams.h"
#include "engine/peds/Player.h"
#include "engine/peds/PopulationLists.h"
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

// --- the spawner ---

sPopulationSpawner::sPopulationSpawner(int32_t player) : playerIndex(player & 3) {
    RegisterFrameSlot(pedJob, kPedJobPeriod);
    RegisterFrameSlot(vehicleJob, kVehicleJobPeriod);
}

sPopulationSpawner::~sPopulationSpawner() {
    spawnDoor.Assign(nullptr);
    UnregisterFrameSlot(pedJob);
    UnregisterFrameSlot(vehicleJob);
}

void sPopulationSpawner::Reset() {
    categoryPercents.fill({});
    policePercent = kFullPercent;
    trafficBackOff = 0;
    helicopterCooldown = 0;
    afterCooldown = 1;
    dropsMoney = 1;
    spawnDoor.Assign(nullptr);
}

void sPopulationSpawner::SetSpawnDoor(cEntity* door) { spawnDoor.Assign(door); }

cEntity* sPopulationSpawner::SpawnDoor() const { return spawnDoor.Get<cEntity>(); }

cPlayer* sPopulationSpawner::Player() const { return PlayerTable().Get(playerIndex); }

const sPopulationRecord& sPopulationSpawner::ZoneRecord(int32_t& zoneIndex) const {
    cPopulationZones& zones = PopulationZones();
    zoneIndex = zones.FindForPlayer(playerIndex);
    return zones.GetRecord(zoneIndex, CurrentZonePeriod());
}

void sPopulationSpawner::Update(bool /*forcePeds*/, bool /*forceVehicles*/) {}

// --- creation ---

namespace {

// Room in the "Ped" pool and the random ped list, made by removing the
// lowest-scored random ped when either is full.
bool MakeRoomForPed() {
    if (EntityPool(kPedPool).FreeCount() != 0 && !RandomPedList().IsFull()) return true;
    return RemoveLowestScoredPed(RandomPedList(), false);
}

cPed* NewPed(const sPopulationSpawner& spawner) {
    if (!MakeRoomForPed()) return nullptr;
    auto* ped = new cPopulationPed();
    if (ped == nullptr) return nullptr;
    ped->SetPlayerIndex(static_cast<uint8_t>(spawner.playerIndex));
    return ped;
}

}  // namespace

cPed* CreatePopulationPed(const sPopulationSpawner& spawner, int32_t type, int32_t model) {
    cPed* ped = NewPed(spawner);
    if (ped == nullptr) return nullptr;
    if (!ped->SetPedType(type, model)) {
        delete ped;
        return nullptr;
    }
    ped->SetWorldOwned(true);
    return ped;
}

bool CanCreatePed() { return MakeRoomForPed(); }

cPed* CreatePedForScript(const sPopulationSpawner& spawner) {
    cPed* ped = NewPed(spawner);
    if (ped != nullptr) ped->AddScriptRef();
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

// The attendants' kind: a civilian of the stalls' own model, idling.
constexpr int32_t kAttendantType = 1;
constexpr int32_t kAttendantModel = 5;
constexpr uint16_t kAttendantIdleKind = 4;

}  // namespace

cPed* CreatePropAttendant(const sFixedVector& position, int32_t heading) {
    ++gAttendantRequests;
    // The attendants belong to player 0's world.
    const sPopulationSpawner* spawner = nullptr;
    if (cPlayer* player = PlayerTable().Get(0)) spawner = &player->Spawner();
    cPed* ped = spawner != nullptr ? CreatePopulationPed(*spawner, kAttendantType, kAttendantModel) : nullptr;
    if (ped == nullptr) return nullptr;
    ped->ChooseVariant(true);
    ped->SetPosition(position);
    ped->SetHeading(heading);
    auto* idle = new cIdle(kAttendantIdleKind, 0, static_cast<int16_t>(heading));
    if (idle != nullptr && !ped->GiveTask(idle, 0, true)) delete idle;
    return ped;
}

uint32_t PropAttendantRequestCount() { return gAttendantRequests; }
